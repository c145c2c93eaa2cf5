#pragma once
// The hidraw backend: nodes from sysfs (LOWERDEV_SYSFS, default /sys/class/hidraw), device
// files from LOWERDEV_DEV (default /dev), feature reports through HIDIOCSFEATURE/HIDIOCGFEATURE.
#include "Backend.h"

#include <optional>
#include <string_view>

namespace lowerdev {

struct UeventIds {
    uint16_t bus;
    uint16_t vendorId;
    uint16_t productId;
    std::string name;  // HID_NAME, empty when absent
};

// Reads HID_ID=bbbb:vvvvvvvv:pppppppp and HID_NAME from a uevent file's text; nothing when the
// HID_ID line is missing or malformed or an id does not fit 16 bits.
std::optional<UeventIds> ParseUevent(std::string_view text);

class HidrawBackend : public Backend {
public:
    HidrawBackend(std::string sysfsRoot, std::string devRoot);
    std::vector<HidNode> enumerate(bool log) override;
    int accessError(const HidNode &node, bool write) const override;
    std::unique_ptr<Device> open(const HidNode &node, uint32_t index, bool write, int &error) override;

private:
    std::optional<HidNode> readNode(const std::string &name, bool log) const;
    std::string usbProduct(const std::string &name) const;

    std::string sysfsRoot_;
    std::string devRoot_;
};

}  // namespace lowerdev
