#pragma once
// The simulated keyboard's firmware: answers the password and the configuration request, keeps
// its tables in memory.bin and writes one trace.log line per report call.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lowerdev {

// Which of the keyboard's three collections a handle belongs to.
enum class SimRole { Device, Cmd, Input };

struct SimSettings {
    std::string folder;
    uint16_t vendorId = 0x1209;
    uint16_t productId = 0x0005;
    std::string product = "Varkel Gaming Keyboard";
    int count = 1;
    std::array<uint8_t, 6> password{};
    std::vector<uint64_t> failingCalls;  // 1-based numbers of report calls that fail
    std::string failText;                // LOWERDEV_SIM_FAIL as given
};

// The settings from the environment; folder empty when LOWERDEV_SIM is not set. Malformed values
// fall back to their defaults.
SimSettings ReadSimSettings();

// How many keyboards are plugged in now: the whole number (0 to 16) in the folder's "attached"
// file, read at every call so that a test can unplug and replug; without the file, settings.count.
// A file that holds anything else (or is not a regular file) counts as missing, logged once.
int SimAttachedCount(const SimSettings &settings);

// The report descriptor the simulated keyboard reports (three vendor collections).
const std::vector<uint8_t> &SimReportDescriptor();

// The configuration block of a new keyboard.
std::array<uint8_t, 136> SimFactoryConfig();

class SimKeyboard {
public:
    // The keyboard number (1-based) of the folder; every handle of one keyboard in this process
    // shares one object, so a request on one collection is answered on another.
    static std::shared_ptr<SimKeyboard> get(const SimSettings &settings, int number);

    SimKeyboard(std::string folder, int number);

    bool setFeature(SimRole role, const uint8_t *buffer, uint32_t length);
    bool getFeature(SimRole role, uint8_t *buffer, uint32_t length);
    // Called for a report call that the failure list makes fail.
    void traceFailure(const char *direction, SimRole role, uint32_t length);

    std::string inputFifoPath() const;
    // The file that other programs lock while they write this keyboard: keyboard.lock
    // (keyboard-<n>.lock for keyboard n > 1).
    std::string lockPath() const;
    void setPassword(const std::array<uint8_t, 6> &password);

private:
    bool shortCommand(const uint8_t *report);
    bool longCommand(const uint8_t *report);
    bool request(const uint8_t *report, uint32_t length);
    void loadMemory();
    void saveMemory() const;
    std::string fileName(const char *base, const char *extension) const;
    std::string collectionName(SimRole role) const;
    void trace(const std::string &line) const;

    const std::string folder_;
    const int number_;
    std::mutex mutex_;
    std::array<uint8_t, 6> password_{};
    std::vector<uint8_t> memory_;
    std::vector<uint8_t> shortAnswer_;
    std::vector<uint8_t> longAnswer_;
};

// Restarts the count of report calls when the folder or the failure list differs from the one
// noted last (called at every OpenHidDevice).
void SimNoteSettings(const SimSettings &settings);
// Counts one report call of the process; true when the failure list names it.
bool SimCallFails(const std::vector<uint64_t> &failingCalls);

}  // namespace lowerdev
