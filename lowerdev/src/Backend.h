#pragma once
// What a backend offers: the nodes it can see with their collections, and open collections.
#include "ReportDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lowerdev {

// One device node (one hidraw node, or one simulated keyboard) with its top-level collections.
struct HidNode {
    std::string node;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
    std::vector<HidCollection> collections;
};

// One opened collection. Calls report failure through Fail() (errno and the last error).
class Device {
public:
    virtual ~Device() = default;
    virtual bool setFeature(const uint8_t *buffer, uint32_t length) = 0;
    virtual bool getFeature(uint8_t *buffer, uint32_t length) = 0;
    // A descriptor that polls readable when an input report waits; -1 when the collection has
    // no input reports.
    virtual int inputFd() const = 0;
    // Reads the waiting input report: bytes copied (> 0), 0 when what was read belongs to
    // another collection or nothing was there after all, -1 on failure.
    virtual int readInput(uint8_t *buffer, uint32_t length) = 0;
    // The descriptor whose flock stands for the whole keyboard among processes: the device node
    // itself (a lock on a device node holds across sessions and users).
    virtual int lockFd() const = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::vector<HidNode> enumerate(bool log) = 0;
    // The errno an open of node for reading (and writing when write) would fail with, as far as
    // it can be told without opening anything; 0 when the node looks openable.
    virtual int accessError(const HidNode &node, bool write) const = 0;
    // Opens collection index of node; on failure returns nullptr and sets error (an errno value).
    virtual std::unique_ptr<Device> open(const HidNode &node, uint32_t index, bool write, int &error) = 0;
};

// The backend the environment selects: the simulated keyboard when LOWERDEV_SIM is set, else
// hidraw. Read anew at every call so that a process (or a test) can switch between them.
std::unique_ptr<Backend> SelectBackend();

}  // namespace lowerdev
