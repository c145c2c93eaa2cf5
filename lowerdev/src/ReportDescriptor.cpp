#include "ReportDescriptor.h"

#include <algorithm>

namespace lowerdev {

namespace {

enum ItemType : uint8_t { Main = 0, Global = 1, Local = 2 };

namespace MainTag {
constexpr uint8_t Input = 0x8, Output = 0x9, Collection = 0xA, Feature = 0xB, EndCollection = 0xC;
}
namespace GlobalTag {
constexpr uint8_t UsagePage = 0x0, ReportSize = 0x7, ReportId = 0x8, ReportCount = 0x9, Push = 0xA,
                  Pop = 0xB;
}
namespace LocalTag {
constexpr uint8_t Usage = 0x0, UsageMinimum = 0x1, UsageMaximum = 0x2;
}

// The usages that mean typed keys.
constexpr uint32_t GenericDesktopPage = 0x01, KeyboardPage = 0x07;
constexpr uint16_t KeyboardUsage = 0x06, KeypadUsage = 0x07;

constexpr uint8_t LongItemPrefix = 0xFE;

struct Item {
    bool isLong = false;
    uint8_t type = 0;
    uint8_t tag = 0;
    uint8_t dataSize = 0;
    uint32_t value = 0;
};

// Reads the item at pos and moves pos past it; false when the descriptor ends inside the item.
bool ReadItem(const uint8_t *data, size_t size, size_t &pos, Item &item)
{
    const uint8_t prefix = data[pos];
    if (prefix == LongItemPrefix) {
        if (size - pos < 3)
            return false;
        const size_t dataSize = data[pos + 1];
        if (size - pos - 3 < dataSize)
            return false;
        item = Item{};
        item.isLong = true;
        pos += 3 + dataSize;
        return true;
    }
    static constexpr uint8_t DataSizes[4] = {0, 1, 2, 4};
    const uint8_t dataSize = DataSizes[prefix & 0x3];
    if (size - pos - 1 < dataSize)
        return false;
    item = Item{};
    item.type = (prefix >> 2) & 0x3;
    item.tag = prefix >> 4;
    item.dataSize = dataSize;
    for (uint8_t i = 0; i < dataSize; ++i)
        item.value |= uint32_t(data[pos + 1 + i]) << (8 * i);
    pos += 1 + dataSize;
    return true;
}

struct GlobalState {
    uint32_t usagePage = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint32_t reportId = 0;
    bool reportIdSet = false;
};

struct LocalState {
    bool hasUsage = false;
    uint32_t usage = 0;
    uint8_t usageDataSize = 0;
    bool keyUsage = false;    // a usage (or usage range end) on the Keyboard/Keypad page
    bool shortUsage = false;  // a usage of one or two bytes, on the page of the Usage Page item
};

class Parser {
public:
    std::vector<HidCollection> run(const uint8_t *data, size_t size)
    {
        size_t pos = 0;
        Item item;
        while (pos < size) {
            if (!ReadItem(data, size, pos, item)) {
                facts_.wellFormed = false;  // the descriptor ends inside an item
                break;
            }
            if (item.isLong)
                continue;
            switch (item.type) {
            case Main: mainItem(item); break;
            case Global: globalItem(item); break;
            case Local: localItem(item); break;
            default: break;  // reserved item type: skipped
            }
        }
        // A collection still open here was cut off and is dropped.
        if (depth_ > 0)
            facts_.wellFormed = false;
        return std::move(done_);
    }

    const DescriptorFacts &facts() const { return facts_; }

private:
    void mainItem(const Item &item)
    {
        switch (item.tag) {
        case MainTag::Collection: beginCollection(); break;
        case MainTag::EndCollection: endCollection(); break;
        case MainTag::Input:
            // A short usage may take its page from a Usage Page item after it, before this one.
            if (local_.keyUsage || (local_.shortUsage && global_.usagePage == KeyboardPage))
                facts_.reportsKeys = true;
            addReport(ReportType::Input);
            break;
        case MainTag::Output: addReport(ReportType::Output); break;
        case MainTag::Feature: addReport(ReportType::Feature); break;
        default: break;
        }
        local_ = LocalState{};
    }

    void globalItem(const Item &item)
    {
        switch (item.tag) {
        case GlobalTag::UsagePage: global_.usagePage = item.value; break;
        case GlobalTag::ReportSize: global_.reportSize = item.value; break;
        case GlobalTag::ReportCount: global_.reportCount = item.value; break;
        case GlobalTag::ReportId:
            global_.reportId = item.value;
            global_.reportIdSet = true;
            break;
        case GlobalTag::Push:
            if (stack_.size() >= size_t(MaxPushDepth))
                markBroken();
            else
                stack_.push_back(global_);
            break;
        case GlobalTag::Pop:
            if (stack_.empty()) {
                markBroken();
            } else {
                global_ = stack_.back();
                stack_.pop_back();
            }
            break;
        default: break;
        }
    }

    void localItem(const Item &item)
    {
        if (item.tag != LocalTag::Usage && item.tag != LocalTag::UsageMinimum && item.tag != LocalTag::UsageMaximum)
            return;
        // The first usage names the collection that follows.
        if (item.tag != LocalTag::UsageMaximum && !local_.hasUsage) {
            local_.hasUsage = true;
            local_.usage = item.value;
            local_.usageDataSize = item.dataSize;
        }
        // A four-byte usage carries its own usage page, a shorter one takes the current one.
        if (item.dataSize == 4 ? item.value >> 16 == KeyboardPage : global_.usagePage == KeyboardPage)
            local_.keyUsage = true;
        if (item.dataSize < 4)
            local_.shortUsage = true;
    }

    void beginCollection()
    {
        // A four-byte usage carries its own usage page in the upper half.
        const bool extended = local_.hasUsage && local_.usageDataSize == 4;
        const uint32_t page = extended ? local_.usage >> 16 : global_.usagePage;
        const uint16_t usage = uint16_t(local_.usage);
        if (page == GenericDesktopPage && (usage == KeyboardUsage || usage == KeypadUsage))
            facts_.reportsKeys = true;
        if (depth_ == 0) {
            current_ = HidCollection{};
            broken_ = false;
            current_.usagePage = uint16_t(page);
            current_.usage = usage;
        }
        if (++depth_ > MaxCollectionDepth)
            breakCollection();
    }

    void endCollection()
    {
        if (depth_ == 0) {
            facts_.wellFormed = false;
            return;  // unbalanced End Collection: nothing open to close
        }
        if (--depth_ > 0)
            return;
        if (!broken_ && !current_.reports.empty())
            done_.push_back(std::move(current_));
        current_ = HidCollection{};
    }

    void addReport(ReportType type)
    {
        if (depth_ == 0)
            return;  // main items outside a collection belong to no collection
        if (global_.reportIdSet && (global_.reportId == 0 || global_.reportId > 255)) {
            breakCollection();
            return;
        }
        const uint64_t bits = uint64_t(global_.reportSize) * global_.reportCount;
        if (bits == 0)
            return;
        constexpr uint64_t MaxBits = uint64_t(MaxReportBytes) * 8;
        const uint8_t id = global_.reportIdSet ? uint8_t(global_.reportId) : 0;
        // Reports with and without an id cannot share one collection.
        if (!current_.reports.empty() && current_.usesReportIds != global_.reportIdSet) {
            breakCollection();
            return;
        }
        current_.usesReportIds = global_.reportIdSet;
        auto it = std::find_if(current_.reports.begin(), current_.reports.end(),
                               [&](const ReportSize &r) { return r.type == type && r.id == id; });
        const uint64_t before = it == current_.reports.end() ? 0 : it->bits;
        if (bits > MaxBits || before + bits > MaxBits) {
            breakCollection();
            return;
        }
        if (it == current_.reports.end())
            current_.reports.push_back({type, id, uint32_t(bits)});
        else
            it->bits = uint32_t(before + bits);
    }

    // A malformed item inside a collection: the collection is dropped.
    void breakCollection()
    {
        broken_ = true;
        facts_.wellFormed = false;
    }

    // A malformed global item: it drops the collection it stands in, if any.
    void markBroken()
    {
        facts_.wellFormed = false;
        if (depth_ > 0)
            broken_ = true;
    }

    GlobalState global_;
    std::vector<GlobalState> stack_;
    LocalState local_;
    int depth_ = 0;
    bool broken_ = false;
    HidCollection current_;
    std::vector<HidCollection> done_;
    DescriptorFacts facts_;
};

}  // namespace

uint32_t HidCollection::length(ReportType type) const
{
    uint32_t largest = 0;
    bool any = false;
    for (const ReportSize &r : reports) {
        if (r.type != type)
            continue;
        any = true;
        largest = std::max(largest, (r.bits + 7) / 8);
    }
    return any ? largest + 1 : 0;
}

bool HidCollection::hasReport(ReportType type, uint8_t id) const
{
    return std::any_of(reports.begin(), reports.end(),
                       [&](const ReportSize &r) { return r.type == type && r.id == id; });
}

std::vector<HidCollection> ParseReportDescriptor(const uint8_t *data, size_t size, DescriptorFacts *facts)
{
    if (!data || size == 0) {
        if (facts)
            *facts = DescriptorFacts{false, false};
        return {};
    }
    Parser parser;
    std::vector<HidCollection> collections = parser.run(data, size);
    if (facts)
        *facts = parser.facts();
    return collections;
}

}  // namespace lowerdev
