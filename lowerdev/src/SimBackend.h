#pragma once
// The simulated-keyboard backend: SimAttachedCount keyboards (the folder's "attached" file, else
// LOWERDEV_SIM_COUNT), each a node "sim:<n>" with the collections of SimReportDescriptor().
#include "Backend.h"
#include "SimKeyboard.h"

namespace lowerdev {

class SimBackend : public Backend {
public:
    explicit SimBackend(SimSettings settings);
    std::vector<HidNode> enumerate(bool log) override;
    int accessError(const HidNode &node, bool write) const override;
    std::unique_ptr<Device> open(const HidNode &node, uint32_t index, bool write, int &error) override;

private:
    SimSettings settings_;
};

}  // namespace lowerdev
