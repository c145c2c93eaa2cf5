/*
 * Simulates HID keyboards as nodes "sim:<n>", counted afresh on each enumerate and all described
 * by the same SimReportDescriptor bytes. Opening collection index 0, 1 or 2 gives a SimDevice in
 * the Device, Cmd or Input role, and every open of one keyboard shares a single SimKeyboard. Each
 * SimDevice has its own lock-file descriptor, and the Input role also a read-write FIFO from which
 * input reports are read. A feature call passes three checks in order (buffer length, plugged
 * state, injected failure list) before the keyboard sees it.
 */
#include "SimBackend.h"

#include "Support.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lowerdev {

namespace {

constexpr const char *NodePrefix = "sim:";

class SimDevice : public Device {
public:
    SimDevice(std::shared_ptr<SimKeyboard> keyboard, SimRole role, const SimSettings &settings, int number,
              int fifo, int lock)
        : keyboard_(std::move(keyboard)), role_(role), settings_(settings), number_(number), fifo_(fifo),
          lock_(lock)
    {
    }
    ~SimDevice() override
    {
        // Only the Input role holds a FIFO; the other roles keep -1 here, and inputFd returns that
        // -1 to them.
        if (fifo_ >= 0)
            ::close(fifo_);
        ::close(lock_);
    }

    bool setFeature(const uint8_t *buffer, uint32_t length) override
    {
        if (length == 0)
            return Fail(EINVAL);
        if (!plugged())
            return Fail(ENODEV);
        // This check comes after the length and plug checks, so only calls that get this far use
        // up a number of the process-wide call count.
        if (SimCallFails(settings_.failingCalls)) {
            keyboard_->traceFailure("SET", role_, length);
            return Fail(EIO);
        }
        return keyboard_->setFeature(role_, buffer, length);
    }

    bool getFeature(uint8_t *buffer, uint32_t length) override
    {
        if (length == 0)
            return Fail(EINVAL);
        if (!plugged())
            return Fail(ENODEV);
        if (SimCallFails(settings_.failingCalls)) {
            keyboard_->traceFailure("GET", role_, length);
            return Fail(EIO);
        }
        return keyboard_->getFeature(role_, buffer, length);
    }

    int inputFd() const override { return fifo_; }
    int lockFd() const override { return lock_; }

    int readInput(uint8_t *buffer, uint32_t length) override
    {
        if (!plugged()) {
            Fail(ENODEV);
            return -1;
        }
        // One read takes at most five bytes. A caller's buffer shorter than what was read gets
        // only the leading bytes.
        uint8_t report[5];
        const ssize_t got = ::read(fifo_, report, sizeof report);
        // The FIFO is non-blocking, so an empty FIFO gives EAGAIN, which returns 0 for no report
        // yet, as an interrupted read does.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        if (got <= 0) {
            Fail(got < 0 ? errno : ENODEV);
            return -1;
        }
        const size_t copied = std::min<size_t>(size_t(got), length);
        std::memcpy(buffer, report, copied);
        return int(copied);
    }

private:
    // An unplugged keyboard's handles fail for good, as a real node's do after a replug.
    bool plugged()
    {
        // Keyboard n stays plugged while the attached count, read again on every call, is at least
        // n. Once it drops below n the flag sticks: with number 3, a count of 2 fails the handle
        // with ENODEV, and a later count of 3 does not revive it.
        if (!unplugged_ && SimAttachedCount(settings_) < number_)
            unplugged_ = true;
        return !unplugged_;
    }

    std::shared_ptr<SimKeyboard> keyboard_;
    SimRole role_;
    SimSettings settings_;
    int number_;
    bool unplugged_ = false;
    int fifo_;
    int lock_;
};

// The file that stands for the keyboard in locks: every open collection has its own open file
// description of it, as every open of a device node does.
int OpenLockFile(const std::string &path, int &error)
{
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link; the file is created
    // owner-only on first use.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        error = errno;
    return fd;
}

// Opens the input FIFO read-write, so that it never reports a hang-up when a writer leaves.
int OpenInputFifo(const std::string &path, int &error)
{
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) {
        error = errno;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        error = errno;
    return fd;
}

// The keyboard number of a node "sim:<n>"; 0 for any other node.
int KeyboardNumber(const HidNode &node)
{
    // For example, "sim:3" gives 3, "sim:x" gives 0 through atoi, "sim:-2" is clamped to 0, and
    // "hidraw0" lacks the prefix and gives 0. Callers treat anything below 1 as no such node.
    if (node.node.rfind(NodePrefix, 0) != 0)
        return 0;
    return std::max(0, std::atoi(node.node.c_str() + std::strlen(NodePrefix)));
}

}  // namespace

SimBackend::SimBackend(SimSettings settings) : settings_(std::move(settings))
{
    // Restarts the process-wide call counter when the folder or failure text differs from the last
    // noted, so failing call numbers count from these settings.
    SimNoteSettings(settings_);
}

std::vector<HidNode> SimBackend::enumerate(bool log)
{
    const std::vector<uint8_t> &descriptor = SimReportDescriptor();
    std::vector<HidNode> nodes;
    // Read on each enumeration, so writing the attached file adds or removes nodes between
    // enumerations.
    const int count = SimAttachedCount(settings_);
    for (int n = 1; n <= count; ++n) {
        HidNode node;
        node.node = NodePrefix + std::to_string(n);
        node.vendorId = settings_.vendorId;
        node.productId = settings_.productId;
        node.product = settings_.product;
        node.collections = ParseReportDescriptor(descriptor.data(), descriptor.size());
        nodes.push_back(std::move(node));
    }
    if (log)
        Log("lowerdev: simulated keyboards in %s: %d", settings_.folder.c_str(), count);
    return nodes;
}

// A keyboard keeps its memory and input FIFO in the folder, which its first open creates when
// missing: an existing folder must allow creating and opening files in it.
int SimBackend::accessError(const HidNode &node, bool) const
{
    if (KeyboardNumber(node) < 1)
        return ENODEV;
    // AT_EACCESS checks with the effective ids. A missing folder passes because SimKeyboard::get
    // creates it on the first open; the write flag plays no part.
    if (::faccessat(AT_FDCWD, settings_.folder.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

std::unique_ptr<Device> SimBackend::open(const HidNode &node, uint32_t index, bool, int &error)
{
    const int number = KeyboardNumber(node);
    // The collection index picks the role in descriptor order: 0 is Device, 1 is Cmd, 2 is Input;
    // any larger index gives ENODEV.
    const SimRole roles[] = {SimRole::Device, SimRole::Cmd, SimRole::Input};
    if (number < 1 || index >= std::size(roles)) {
        error = ENODEV;
        return nullptr;
    }
    std::shared_ptr<SimKeyboard> keyboard = SimKeyboard::get(settings_, number);
    if (!keyboard) {
        // SimKeyboard::get returns null when the folder cannot be made; the errno that leaves is
        // reported, or EIO when none is set.
        error = errno ? errno : EIO;
        return nullptr;
    }
    const int lock = OpenLockFile(keyboard->lockPath(), error);
    if (lock < 0)
        return nullptr;
    int fifo = -1;
    // On a FIFO failure the lock descriptor is closed first, so nothing stays open.
    if (roles[index] == SimRole::Input && (fifo = OpenInputFifo(keyboard->inputFifoPath(), error)) < 0) {
        ::close(lock);
        return nullptr;
    }
    error = 0;
    return std::make_unique<SimDevice>(std::move(keyboard), roles[index], settings_, number, fifo, lock);
}

}  // namespace lowerdev

