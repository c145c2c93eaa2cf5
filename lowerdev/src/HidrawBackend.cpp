#include "HidrawBackend.h"

#include "Support.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lowerdev {

namespace {

constexpr size_t UeventLimit = 64 * 1024;
constexpr size_t DescriptorLimit = 64 * 1024;
constexpr size_t ProductLimit = 1024;
constexpr int UsbDeviceSearchDepth = 8;  // hidraw -> hid -> interface -> usb device, with margin
constexpr uint16_t BusUsb = 0x0003;
constexpr uint32_t MaxIoctlLength = (1u << _IOC_SIZEBITS) - 1;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

bool ParseHexField(std::string_view text, uint32_t &value)
{
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + uint32_t(digit);
    }
    return true;
}

// "hidraw<digits>" -> the number, else -1.
long NodeNumber(const char *name)
{
    if (std::strncmp(name, "hidraw", 6) != 0 || name[6] == '\0')
        return -1;
    long number = 0;
    for (const char *p = name + 6; *p; ++p) {
        if (*p < '0' || *p > '9' || number > 1000000)
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

bool FileExists(const std::string &path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

class HidrawDevice : public Device {
public:
    HidrawDevice(int fd, HidCollection collection) : fd_(fd), collection_(std::move(collection)) {}
    ~HidrawDevice() override { ::close(fd_); }

    bool setFeature(const uint8_t *buffer, uint32_t length) override
    {
        if (length == 0 || length > MaxIoctlLength)
            return Fail(EINVAL);
        std::vector<uint8_t> copy(buffer, buffer + length);
        if (::ioctl(fd_, HIDIOCSFEATURE(length), copy.data()) < 0)
            return Fail(errno);
        return true;
    }

    bool getFeature(uint8_t *buffer, uint32_t length) override
    {
        if (length == 0 || length > MaxIoctlLength)
            return Fail(EINVAL);
        const int got = ::ioctl(fd_, HIDIOCGFEATURE(length), buffer);
        if (got < 0)
            return Fail(errno);
        if (uint32_t(got) < length)
            std::memset(buffer + got, 0, length - uint32_t(got));
        return true;
    }

    int inputFd() const override { return collection_.length(ReportType::Input) ? fd_ : -1; }
    int lockFd() const override { return fd_; }

    int readInput(uint8_t *buffer, uint32_t length) override
    {
        // hidraw hands out one whole report per read; the buffer takes the largest possible.
        std::vector<uint8_t> report(MaxReportBytes + 1);
        const ssize_t got = ::read(fd_, report.data(), report.size());
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        if (got <= 0) {
            Fail(got < 0 ? errno : ENODEV);
            return -1;
        }
        size_t size = size_t(got);
        if (collection_.usesReportIds) {
            if (!collection_.hasReport(ReportType::Input, report[0]))
                return 0;  // a report of another collection of this node
        } else {
            report.insert(report.begin(), 0);  // report id 0 in front, as the buffers carry it
            ++size;
        }
        const size_t copied = std::min<size_t>(size, length);
        std::memcpy(buffer, report.data(), copied);
        return int(copied);
    }

private:
    int fd_;
    HidCollection collection_;
};

}  // namespace

std::optional<UeventIds> ParseUevent(std::string_view text)
{
    std::optional<UeventIds> ids;
    std::string name;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.substr(0, 7) == "HID_ID=" && !ids) {
            const std::string_view value = line.substr(7);
            const size_t first = value.find(':');
            const size_t second = first == std::string_view::npos ? first : value.find(':', first + 1);
            if (second == std::string_view::npos)
                return std::nullopt;
            uint32_t bus, vendor, product;
            if (!ParseHexField(value.substr(0, first), bus)
                || !ParseHexField(value.substr(first + 1, second - first - 1), vendor)
                || !ParseHexField(value.substr(second + 1), product) || bus > 0xFFFF || vendor > 0xFFFF
                || product > 0xFFFF)
                return std::nullopt;
            ids = UeventIds{uint16_t(bus), uint16_t(vendor), uint16_t(product), {}};
        } else if (line.substr(0, 9) == "HID_NAME=") {
            name = std::string(line.substr(9));
        }
    }
    if (ids)
        ids->name = std::move(name);
    return ids;
}

HidrawBackend::HidrawBackend(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot))
{
}

std::vector<HidNode> HidrawBackend::enumerate(bool log)
{
    std::vector<std::pair<long, std::string>> names;
    if (DIR *dir = ::opendir(sysfsRoot_.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const long number = NodeNumber(entry->d_name);
            if (number >= 0)
                names.emplace_back(number, entry->d_name);
        }
        ::closedir(dir);
    } else if (log) {
        Log("lowerdev: cannot read %s: %s", sysfsRoot_.c_str(), std::strerror(errno));
    }
    std::sort(names.begin(), names.end());

    std::vector<HidNode> nodes;
    for (const auto &entry : names) {
        if (auto node = readNode(entry.second, log))
            nodes.push_back(std::move(*node));
    }
    return nodes;
}

std::optional<HidNode> HidrawBackend::readNode(const std::string &name, bool log) const
{
    const std::string deviceDir = sysfsRoot_ + "/" + name + "/device";
    std::string text;
    if (!ReadSmallFile(deviceDir + "/uevent", text, UeventLimit))
        return std::nullopt;
    const std::optional<UeventIds> ids = ParseUevent(text);
    if (!ids) {
        if (log)
            Log("lowerdev: %s: no usable HID_ID in uevent, skipped", name.c_str());
        return std::nullopt;
    }
    std::string descriptor;
    if (!ReadSmallFile(deviceDir + "/report_descriptor", descriptor, DescriptorLimit))
        return std::nullopt;

    HidNode node;
    node.node = devRoot_ + "/" + name;
    node.vendorId = ids->vendorId;
    node.productId = ids->productId;
    if (ids->bus == BusUsb)
        node.product = usbProduct(name);
    if (node.product.empty())
        node.product = ids->name;
    node.collections = ParseReportDescriptor(reinterpret_cast<const uint8_t *>(descriptor.data()),
                                             descriptor.size());
    return node;
}

// The "product" file of the USB device the node belongs to: the first folder above the HID
// device that holds an idVendor file (hidraw -> hid -> interface -> device). The walk stops there
// even without a product file, so that a hub's or the host controller's name is never taken.
std::string HidrawBackend::usbProduct(const std::string &name) const
{
    char resolved[PATH_MAX];
    if (!::realpath((sysfsRoot_ + "/" + name + "/device").c_str(), resolved))
        return {};
    std::string dir = resolved;
    for (int depth = 0; depth < UsbDeviceSearchDepth && dir.size() > 1; ++depth) {
        if (FileExists(dir + "/idVendor")) {
            std::string product;
            if (!ReadSmallFile(dir + "/product", product, ProductLimit))
                return {};
            return std::string(Trimmed(product));
        }
        const size_t slash = dir.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            break;
        dir.resize(slash);
    }
    return {};
}

// Asks the kernel whether the caller may open the node as asked (with the effective ids, as open
// checks them); a missing node gives ENOENT.
int HidrawBackend::accessError(const HidNode &node, bool write) const
{
    const int mode = write ? R_OK | W_OK : R_OK;
    return ::faccessat(AT_FDCWD, node.node.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

std::unique_ptr<Device> HidrawBackend::open(const HidNode &node, uint32_t index, bool write, int &error)
{
    if (index >= node.collections.size()) {
        error = ENODEV;
        return nullptr;
    }
    const int fd = ::open(node.node.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::make_unique<HidrawDevice>(fd, node.collections[index]);
}

}  // namespace lowerdev
