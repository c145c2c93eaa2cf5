// varkel-hidraw-access SYSPATH: the check the udev rule runs for each hidraw node of the keyboard
// before it lets the user at the seat open the node (data/70-varkel.rules.in). SYSPATH is the
// node's folder in sysfs (the rule passes %S%p); the node's report descriptor is
// SYSPATH/device/report_descriptor, readable without root.
//
// Exit 0 (access) only when the descriptor is well formed and holds the configuration collection
// (usage page 0xFF00, usage 1, with reports: the collection the program opens). The typing
// interface alone stays root-only: whoever may read it reads every key typed, passwords included.
// A keyboard that puts its configuration collection on a node that also reports keys can only be
// configured through that node, so that node gets access (the message on standard error says so).
// Exit 1 (no access) in every other case, a descriptor that cannot be read or is larger than the
// kernel's limit among them; exit 2 for a wrong command line. The reason goes to standard error,
// which `udevadm test` shows.
#include "DeviceProtocol.h"
#include "ReportDescriptor.h"
#include "Support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The kernel's largest report descriptor (HID_MAX_DESCRIPTOR_SIZE).
constexpr size_t MaxDescriptorBytes = 4096;

enum Exit { Access = 0, NoAccess = 1, UsageError = 2 };

int Refuse(const char *path, const char *reason)
{
    std::fprintf(stderr, "varkel-hidraw-access: %s: %s, no access\n", path, reason);
    return NoAccess;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: varkel-hidraw-access SYSPATH (the hidraw node's folder in sysfs)\n");
        return UsageError;
    }
    const std::string path = std::string(argv[1]) + "/device/report_descriptor";

    // One byte more than the limit tells a descriptor of the largest size from a larger one.
    std::string bytes;
    errno = 0;
    if (!lowerdev::ReadSmallFile(path, bytes, MaxDescriptorBytes + 1))
        return Refuse(path.c_str(), errno ? std::strerror(errno) : "cannot be read");
    if (bytes.empty())
        return Refuse(path.c_str(), "empty report descriptor");
    if (bytes.size() > MaxDescriptorBytes)
        return Refuse(path.c_str(), "report descriptor larger than 4096 bytes");

    lowerdev::DescriptorFacts facts;
    const std::vector<lowerdev::HidCollection> collections = lowerdev::ParseReportDescriptor(
        reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &facts);
    if (!facts.wellFormed)
        return Refuse(path.c_str(), "malformed report descriptor");
    const bool configuration = std::any_of(collections.begin(), collections.end(), [](const auto &c) {
        return c.usagePage == Proto::UsagePage && c.usage == Proto::Usage;
    });
    if (!configuration)
        return Refuse(path.c_str(), "no configuration collection");
    if (facts.reportsKeys)
        std::fprintf(stderr, "varkel-hidraw-access: %s: the configuration collection shares the node with typed keys; "
                             "access given, as the keyboard cannot be configured otherwise\n", path.c_str());
    return Access;
}
