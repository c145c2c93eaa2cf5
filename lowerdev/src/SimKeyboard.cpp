/*
 * Simulates the firmware behind the three simulated collections and keeps its state in a folder.
 * ReadSimSettings turns environment variables into SimSettings, and SimKeyboard::get hands out one
 * shared instance per folder and keyboard number, whose constructor loads or creates memory.bin. A
 * SET on the Device collection runs a short or long command, a SET on the Cmd collection runs a
 * profile request, and both rewrite the answer buffers that a later GET on the Device collection
 * copies out. Write commands save memory.bin at once, calls are appended to trace.log, and
 * SimCallFails numbers calls process-wide to fail chosen ones.
 */
#include "SimKeyboard.h"

#include "DeviceProtocol.h"
#include "Support.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lowerdev {

namespace {

// memory.bin is the four regions back to back; by the static_assert the config block is 136 bytes,
// the key table 1024, the macro chunks 8192 in all and the LED table 756, for 10108 bytes.
constexpr size_t MemConfig = 0;
constexpr size_t MemKeys = MemConfig + Proto::ConfigBlockSize;
constexpr size_t MemMacros = MemKeys + Proto::KeyTableSize;
constexpr size_t MemLed = MemMacros + Proto::MacroChunkCount * Proto::MacroChunkSize;
constexpr size_t MemSize = MemLed + Proto::LedTableSize;
static_assert(MemKeys == 136 && MemMacros == 1160 && MemLed == 9352 && MemSize == 10108,
              "memory.bin layout as documented in lowerdev.h");

// Upper bound for a keyboard count from LOWERDEV_SIM_COUNT or the attached file; 0 is accepted
// too.
constexpr int MaxSimKeyboards = 16;
constexpr size_t MaxRequestLength = Proto::RequestLength;

std::string Env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Parses "VID_xxxx&PID_xxxx" (any case).
bool ParseIdText(const std::string &text, uint16_t &vendorId, uint16_t &productId)
{
    unsigned vendor = 0, product = 0;
    char tail = 0;
    // The trailing %c converts only when text follows the product id, so "VID_1A2B&PID_3C4D"
    // converts two values and passes, while "VID_1A2B&PID_3C4Dx" converts three and fails.
    if (std::sscanf(text.c_str(), "%*1[Vv]%*1[Ii]%*1[Dd]_%4x&%*1[Pp]%*1[Ii]%*1[Dd]_%4x%c", &vendor,
                    &product, &tail) != 2)
        return false;
    vendorId = uint16_t(vendor);
    productId = uint16_t(product);
    return true;
}

// Comma-separated whole numbers; false on anything else.
template <typename T>
bool ParseNumberList(const std::string &text, int base, std::vector<T> &out, unsigned long long max)
{
    out.clear();
    size_t pos = 0;
    // The <= runs one more pass after the last comma, so a trailing comma or empty text yields an
    // empty piece and fails: " 3, 12" gives 3 and 12, while "3," fails.
    while (pos <= text.size()) {
        const size_t comma = std::min(text.find(',', pos), text.size());
        std::string piece = text.substr(pos, comma - pos);
        piece.erase(0, piece.find_first_not_of(' '));
        piece.erase(piece.find_last_not_of(' ') + 1);
        if (piece.empty())
            return false;
        char *end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(piece.c_str(), &end, base);
        // strtoull accepts a leading minus and wraps the value, so a piece starting with '-' is
        // refused separately; *end must be the terminator, so "12a" fails.
        if (errno != 0 || *end != '\0' || value > max || piece[0] == '-')
            return false;
        out.push_back(T(value));
        pos = comma + 1;
    }
    return true;
}

bool MakeFolders(const std::string &folder)
{
    size_t slash = 0;
    while (true) {
        // Makes each prefix of the path in turn and then the whole path, accepting ones that
        // exist: "a/b/c" makes "a", "a/b", then "a/b/c", each owner-only.
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// One process-wide count of feature calls across all keyboards and roles; key holds the folder and
// failure text it counts for.
struct CallCounter {
    std::mutex mutex;
    std::string key;
    uint64_t calls = 0;
};
CallCounter &Counter()
{
    static CallCounter counter;
    return counter;
}

}  // namespace

SimSettings ReadSimSettings()
{
    SimSettings settings;
    settings.folder = Env("LOWERDEV_SIM");
    const std::string id = Env("LOWERDEV_SIM_ID");
    uint16_t vendor, product;
    if (ParseIdText(id, vendor, product)) {
        settings.vendorId = vendor;
        settings.productId = product;
    }
    if (const std::string name = Env("LOWERDEV_SIM_PRODUCT"); !name.empty())
        settings.product = name;
    std::vector<int> count;
    // Taken only as exactly one decimal number from 0 to MaxSimKeyboards; otherwise settings.count
    // keeps its value.
    if (ParseNumberList(Env("LOWERDEV_SIM_COUNT"), 10, count, MaxSimKeyboards) && count.size() == 1)
        settings.count = count[0];
    std::vector<uint8_t> password;
    // Needs exactly six comma-separated hex bytes, each at most 0xFF; anything else keeps the
    // password already in settings.
    if (ParseNumberList(Env("LOWERDEV_SIM_PASSWORD"), 16, password, 0xFF) && password.size() == 6)
        std::copy(password.begin(), password.end(), settings.password.begin());
    settings.failText = Env("LOWERDEV_SIM_FAIL");
    // Call numbers count from 1: "2,5" fails the second and fifth counted call. Text that does not
    // parse fails no call, though failText still keeps it.
    if (!ParseNumberList(settings.failText, 10, settings.failingCalls, ~0ull))
        settings.failingCalls.clear();
    return settings;
}

int SimAttachedCount(const SimSettings &settings)
{
    const std::string path = settings.folder + "/attached";
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO; the fstat check then reads
    // only a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return settings.count;
    struct stat info {};
    char text[16] = {};
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    std::string value(text, size_t(std::max<ssize_t>(got, 0)));
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    std::vector<int> count;
    if (got >= 0 && ParseNumberList(value, 10, count, MaxSimKeyboards) && count.size() == 1)
        return count[0];
    // Logged once per process, and only for an attached file that opens but holds no valid count;
    // a file that cannot be opened falls back silently.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        Log("lowerdev: %s holds no keyboard count; it is ignored", path.c_str());
    return settings.count;
}

const std::vector<uint8_t> &SimReportDescriptor()
{
    // Three application collections on usage page 0xFF00, usage 1, bytes of 0..255.
    static const std::vector<uint8_t> descriptor = {
        // m_hDevice: feature report 6 of 1031 bytes.
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x15, 0x00, 0x26, 0xFF, 0x00,
        0x75, 0x08, 0x96, 0x07, 0x04, 0x09, 0x01, 0xB1, 0x02, 0xC0,
        // m_hCmd: feature report 5 of 5 bytes.
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05, 0x15, 0x00, 0x26, 0xFF, 0x00,
        0x75, 0x08, 0x95, 0x05, 0x09, 0x01, 0xB1, 0x02, 0xC0,
        // input: input report 7 of 4 bytes.
        0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x07, 0x15, 0x00, 0x26, 0xFF, 0x00,
        0x75, 0x08, 0x95, 0x04, 0x09, 0x01, 0x81, 0x02, 0xC0,
    };
    return descriptor;
}

std::array<uint8_t, 136> SimFactoryConfig()
{
    std::array<uint8_t, 136> block{};
    block[Proto::ConfigGlobalOffset] = 1;  // game mode on
    uint8_t *pro0 = block.data() + Proto::ConfigPro0Offset;
    uint8_t *pro1 = block.data() + Proto::ConfigPro1Offset;
    for (uint8_t *part : {pro0, pro1}) {
        part[5] = 1;     // lighting mode 0
        part[6] = 0x24;
        part[16] = 0xFF;
    }
    // Pro0 in the layout of the restore template.
    std::fill(pro0 + 17, pro0 + 34, 0x23);
    pro0[25] = 0x24;
    std::fill(pro0 + 51, pro0 + 58, 0x03);
    std::fill(pro0 + 58, pro0 + 61, 0x33);
    pro0[61] = Proto::BlockEndMarker[0];
    pro0[62] = Proto::BlockEndMarker[1];
    // Pro1: step 3 and percentage 4 for every mode.
    std::fill(pro1 + 17, pro1 + 34, 0x23);
    std::fill(pro1 + 52, pro1 + 59, 0x03);
    std::fill(pro1 + 59, pro1 + 62, 0x33);
    pro1[62] = Proto::BlockEndMarker[0];
    pro1[63] = Proto::BlockEndMarker[1];
    return block;
}

void SimNoteSettings(const SimSettings &settings)
{
    CallCounter &counter = Counter();
    std::lock_guard lock(counter.mutex);
    // Folder and failure text joined by a newline form the key; the count restarts only when the
    // key changes, so backends with equal settings share one numbering.
    const std::string key = settings.folder + '\n' + settings.failText;
    if (key != counter.key) {
        counter.key = key;
        counter.calls = 0;
    }
}

bool SimCallFails(const std::vector<uint64_t> &failingCalls)
{
    CallCounter &counter = Counter();
    std::lock_guard lock(counter.mutex);
    // The count rises before the lookup, so the first call is number 1, and it rises whether or
    // not the call then fails.
    const uint64_t call = ++counter.calls;
    return std::find(failingCalls.begin(), failingCalls.end(), call) != failingCalls.end();
}

std::shared_ptr<SimKeyboard> SimKeyboard::get(const SimSettings &settings, int number)
{
    static std::mutex registryMutex;
    // Weak pointers keep a keyboard alive only while some SimDevice holds it; a get after all are
    // closed builds a new instance, which loads memory.bin again.
    static std::map<std::pair<std::string, int>, std::weak_ptr<SimKeyboard>> registry;
    std::lock_guard lock(registryMutex);
    auto &slot = registry[{settings.folder, number}];
    std::shared_ptr<SimKeyboard> keyboard = slot.lock();
    if (!keyboard) {
        if (!MakeFolders(settings.folder))
            return nullptr;
        keyboard = std::make_shared<SimKeyboard>(settings.folder, number);
        slot = keyboard;
    }
    // The password is refreshed from the settings on every get, also for an instance already
    // alive.
    keyboard->setPassword(settings.password);
    return keyboard;
}

SimKeyboard::SimKeyboard(std::string folder, int number)
    : folder_(std::move(folder)), number_(number),
      shortAnswer_(Proto::ShortLength, 0), longAnswer_(Proto::LongLength, 0)
{
    shortAnswer_[0] = Proto::DeviceReportId;
    longAnswer_[0] = Proto::DeviceReportId;
    loadMemory();
}

void SimKeyboard::setPassword(const std::array<uint8_t, 6> &password)
{
    std::lock_guard lock(mutex_);
    password_ = password;
}

std::string SimKeyboard::fileName(const char *base, const char *extension) const
{
    std::string name = folder_ + "/" + base;
    // Keyboard 1 uses plain names and others carry their number: "memory.bin" for 1,
    // "memory-2.bin" for 2.
    if (number_ > 1)
        name += "-" + std::to_string(number_);
    return name + extension;
}

std::string SimKeyboard::inputFifoPath() const
{
    return fileName("input", "");
}

std::string SimKeyboard::lockPath() const
{
    return fileName("keyboard", ".lock");
}

std::string SimKeyboard::collectionName(SimRole role) const
{
    std::string name = role == SimRole::Device ? "dev" : role == SimRole::Cmd ? "cmd" : "in";
    if (number_ > 1)
        name += std::to_string(number_);
    return name;
}

// The trace holds every byte sent, the keyboard password included, so it is readable by its
// owner only.
void SimKeyboard::trace(const std::string &line) const
{
    // Opened for each line with O_APPEND; trace.log is one file for all keyboards in the folder,
    // told apart by collection names such as "dev" or "cmd2".
    const int fd = ::open((folder_ + "/trace.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;  // a lost trace line is not an error of the keyboard
    ::close(fd);
}

void SimKeyboard::traceFailure(const char *direction, SimRole role, uint32_t length)
{
    std::lock_guard lock(mutex_);
    trace(std::string(direction) + " " + collectionName(role) + " " + std::to_string(length) + " FAIL");
}

void SimKeyboard::loadMemory()
{
    std::string bytes;
    // Only a file of exactly MemSize bytes is taken; otherwise memory starts zeroed with the
    // factory config block and is written back at once.
    if (ReadSmallFile(fileName("memory", ".bin"), bytes, MemSize + 1) && bytes.size() == MemSize) {
        memory_.assign(bytes.begin(), bytes.end());
        return;
    }
    memory_.assign(MemSize, 0);
    const std::array<uint8_t, 136> factory = SimFactoryConfig();
    std::copy(factory.begin(), factory.end(), memory_.begin() + MemConfig);
    saveMemory();
}

void SimKeyboard::saveMemory() const
{
    const std::string path = fileName("memory", ".bin");
    const std::string temporary = path + ".tmp";
    // Writes a temporary file and renames it over memory.bin, so the file holds the old or the new
    // memory whole; after a failed write or close the temporary file is removed and the old one
    // stays.
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return;
    const bool written = std::fwrite(memory_.data(), 1, memory_.size(), file) == memory_.size();
    if (std::fclose(file) == 0 && written)
        std::rename(temporary.c_str(), path.c_str());
    else
        std::remove(temporary.c_str());
}

bool SimKeyboard::setFeature(SimRole role, const uint8_t *buffer, uint32_t length)
{
    std::lock_guard lock(mutex_);
    bool accepted = false;
    // Device SETs are told apart by length and Cmd SETs go to request; a wrong report id, any
    // other length or the Input role is rejected.
    if (role == SimRole::Device && buffer[0] == Proto::DeviceReportId) {
        if (length == Proto::ShortLength)
            accepted = shortCommand(buffer);
        else if (length == Proto::LongLength)
            accepted = longCommand(buffer);
    } else if (role == SimRole::Cmd && buffer[0] == Proto::CmdReportId) {
        accepted = request(buffer, length);
    }
    const std::string name = "SET " + collectionName(role) + " " + std::to_string(length) + " ";
    trace(name + (accepted ? HexBytes(buffer, length) : std::string("FAIL")));
    return accepted ? true : Fail(EPIPE);  // a stalled request, as a USB device answers it
}

bool SimKeyboard::getFeature(SimRole role, uint8_t *buffer, uint32_t length)
{
    std::lock_guard lock(mutex_);
    const std::vector<uint8_t> *answer = nullptr;
    // Only the Device role answers, and the length picks the buffer, which holds what the last
    // accepted command or request left, or zeros after byte 0 from the constructor.
    if (role == SimRole::Device && length == Proto::ShortLength)
        answer = &shortAnswer_;
    else if (role == SimRole::Device && length == Proto::LongLength)
        answer = &longAnswer_;
    const std::string name = "GET " + collectionName(role) + " " + std::to_string(length) + " ";
    if (!answer) {
        trace(name + "FAIL");
        return Fail(EPIPE);
    }
    std::copy(answer->begin(), answer->end(), buffer);
    trace(name + HexBytes(buffer, length));
    return true;
}

bool SimKeyboard::shortCommand(const uint8_t *report)
{
    if (report[1] != Proto::ShortGroup)
        return false;
    const uint8_t command = report[2];
    // The answer is cleared and echoed before the command is checked, so even a rejected short
    // command leaves this answer behind.
    std::fill(shortAnswer_.begin() + 1, shortAnswer_.end(), 0);
    shortAnswer_[Proto::AnswerGroupOffset] = Proto::ShortGroup;
    shortAnswer_[Proto::AnswerCommandOffset] = command;
    if (command == Proto::ShortPassword) {
        // A wrong password is still an accepted SET; only the acknowledge byte of the answer shows
        // that it did not match.
        const bool match = std::equal(password_.begin(), password_.end(), report + Proto::PasswordOffset);
        shortAnswer_[Proto::AnswerAckOffset] = match ? Proto::PasswordAck : 0x00;
        return true;
    }
    return command == Proto::ShortApplyBegin || command == Proto::ShortApplyEnd;
}

bool SimKeyboard::longCommand(const uint8_t *report)
{
    const uint8_t command = report[Proto::LongCommandOffset];
    const uint8_t target = report[Proto::LongTargetOffset];
    const uint8_t *payload = report + Proto::LongPayloadOffset;
    uint8_t *destination = nullptr;
    size_t size = 0;
    // Each command overwrites one whole memory region with its payload and saves memory.bin; the
    // key and LED commands also require their target byte.
    if (command == Proto::CmdSetProfile) {
        destination = memory_.data() + MemConfig;
        size = Proto::ConfigBlockSize;
    } else if (command == Proto::CmdSetKeyMatrix && target == Proto::TargetKeyMatrix) {
        destination = memory_.data() + MemKeys;
        size = Proto::KeyTableSize;
    } else if (command == Proto::CmdSetLedMatrix && target == Proto::TargetLedMatrix) {
        destination = memory_.data() + MemLed;
        size = Proto::LedTableSize;
    } else if (command == Proto::CmdSetMacroData && target >= Proto::TargetMacroFirst
               && (target - Proto::TargetMacroFirst) % Proto::TargetMacroStep == 0
               && (target - Proto::TargetMacroFirst) / Proto::TargetMacroStep < Proto::MacroChunkCount) {
        // Target TargetMacroFirst + k*TargetMacroStep with k below MacroChunkCount writes chunk k
        // at MemMacros + k*MacroChunkSize; a target off that grid is rejected.
        const int chunk = (target - Proto::TargetMacroFirst) / Proto::TargetMacroStep;
        destination = memory_.data() + MemMacros + size_t(chunk) * Proto::MacroChunkSize;
        size = Proto::MacroChunkSize;
    } else {
        return false;
    }
    std::copy(payload, payload + size, destination);
    saveMemory();
    return true;
}

bool SimKeyboard::request(const uint8_t *report, uint32_t length)
{
    // A Cmd report must be 2 to RequestLength bytes long with RequestGetProfile in byte 1; later
    // bytes are not looked at.
    if (length < 2 || length > MaxRequestLength || report[1] != Proto::RequestGetProfile)
        return false;
    std::fill(longAnswer_.begin() + 1, longAnswer_.end(), 0);
    longAnswer_[Proto::LongCommandOffset] = Proto::RequestGetProfile;
    // Copies the stored config block into the long answer, so a following long GET on the Device
    // collection reads it.
    std::copy(memory_.begin() + MemConfig, memory_.begin() + MemConfig + Proto::ConfigBlockSize,
              longAnswer_.begin() + Proto::LongPayloadOffset);
    return true;
}

}  // namespace lowerdev
