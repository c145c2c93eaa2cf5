#pragma once
// HID report descriptor parser: splits a descriptor into its top-level collections and sums the
// size of every report per type and report id. Pure functions over bytes; nothing here trusts
// the descriptor (truncated items, huge counts, unbalanced push/pop or collections are handled).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lowerdev {

enum class ReportType : uint8_t { Input = 0, Output = 1, Feature = 2 };

struct ReportSize {
    ReportType type;
    uint8_t id;      // 0 when the collection uses no report ids
    uint32_t bits;
};

struct HidCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    bool usesReportIds = false;
    std::vector<ReportSize> reports;

    // Largest report of the type in bytes, id byte included; 0 when there is none.
    uint32_t length(ReportType type) const;
    bool hasReport(ReportType type, uint8_t id) const;
};

// Largest report the parser accepts, in bytes without the id byte (the kernel's HID buffer limit).
constexpr uint32_t MaxReportBytes = 16384;
// Depth limits for Push and nested collections.
constexpr int MaxPushDepth = 16;
constexpr int MaxCollectionDepth = 64;

// What a descriptor says beyond the collections kept, for callers that judge the whole node (the
// udev access check).
struct DescriptorFacts {
    // Every item is complete, every collection closed, no End Collection or Pop stands alone and
    // no collection was left out as malformed (one left out for having no report is fine). The
    // kernel refuses a descriptor that is not.
    bool wellFormed = true;
    // Reading the node reads typed keys: a collection at any depth, kept or not, is a Generic
    // Desktop keyboard or keypad, or an Input item carries usages of the Keyboard/Keypad page.
    bool reportsKeys = false;
};

// The top-level collections that the descriptor describes completely and consistently, in
// descriptor order. A collection is left out when it has no report, when an item inside it is
// malformed (report id 0 or above 255, a report larger than MaxReportBytes, a Pop without Push,
// too deep a stack), or when the descriptor ends before its End Collection. facts, when given,
// receives what the descriptor says besides; an empty descriptor is not well formed.
std::vector<HidCollection> ParseReportDescriptor(const uint8_t *data, size_t size,
                                                 DescriptorFacts *facts = nullptr);

}  // namespace lowerdev
