// Report descriptor parsing: real-world-shaped descriptors give the collections and lengths the
// filters rely on; malformed ones lose only the broken collection and never crash.
#include "ReportDescriptor.h"
#include "SimKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace lowerdev;

namespace {

std::vector<HidCollection> Parse(const std::vector<uint8_t> &bytes)
{
    return ParseReportDescriptor(bytes.data(), bytes.size());
}

// A boot keyboard: modifiers, reserved byte, six key codes in; five LEDs and padding out.
const std::vector<uint8_t> BootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};

// A gaming keyboard's second interface: keyboard with id 1, consumer control with id 2, then a
// vendor collection with a long feature report (6) and a short one (5) under one usage.
const std::vector<uint8_t> CompositeVendor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0x00, 0x29, 0xFF, 0x15, 0x00,
    0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x0E, 0x81, 0x00, 0xC0,
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x00, 0x2A, 0x3C, 0x02, 0x15, 0x00, 0x26,
    0x3C, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x02,  // nested logical collection
    0x85, 0x06, 0x75, 0x08, 0x96, 0x07, 0x04, 0xB1, 0x02, 0x85, 0x05, 0x95, 0x05, 0xB1, 0x02,
    0x85, 0x07, 0x95, 0x04, 0x81, 0x02, 0xC0, 0xC0};

struct Lengths {
    uint16_t page, usage;
    uint32_t input, output, feature;
};

void ExpectCollections(const std::vector<HidCollection> &collections, const std::vector<Lengths> &expected)
{
    ASSERT_EQ(collections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(collections[i].usagePage, expected[i].page);
        EXPECT_EQ(collections[i].usage, expected[i].usage);
        EXPECT_EQ(collections[i].length(ReportType::Input), expected[i].input);
        EXPECT_EQ(collections[i].length(ReportType::Output), expected[i].output);
        EXPECT_EQ(collections[i].length(ReportType::Feature), expected[i].feature);
    }
}

}  // namespace

TEST(ReportDescriptor, BootKeyboardHasOneCollectionWithoutReportIds)
{
    const auto collections = Parse(BootKeyboard);
    ExpectCollections(collections, {{0x0001, 0x0006, 9, 2, 0}});
    EXPECT_FALSE(collections[0].usesReportIds);
}

TEST(ReportDescriptor, VendorCollectionsSumReportsPerId)
{
    const auto collections = Parse(CompositeVendor);
    // The vendor collection holds three reports: feature 6 (1031 bytes), feature 5 (5), input 7 (4).
    ExpectCollections(collections, {{0x0001, 0x0006, 15, 0, 0}, {0x000C, 0x0001, 3, 0, 0}, {0xFF00, 0x0001, 5, 0, 1032}});
    EXPECT_TRUE(collections[2].hasReport(ReportType::Input, 7));
    EXPECT_FALSE(collections[2].hasReport(ReportType::Input, 1));
}

TEST(ReportDescriptor, SimulatedKeyboardGivesTheFilterLengths)
{
    const auto &bytes = SimReportDescriptor();
    ExpectCollections(ParseReportDescriptor(bytes.data(), bytes.size()),
                      {{0xFF00, 1, 0, 0, 1032}, {0xFF00, 1, 0, 0, 6}, {0xFF00, 1, 5, 0, 0}});
}

TEST(ReportDescriptor, PushPopLongItemsAndExtendedUsages)
{
    const std::vector<uint8_t> bytes = {
        0xFE, 0x02, 0x10, 0xAA, 0xBB,                    // long item: skipped
        0x0B, 0x02, 0x00, 0x00, 0xFF, 0xA1, 0x01,        // usage FF00:0002 in one 4-byte item
        0x85, 0x03, 0x75, 0x08, 0x95, 0x10,              // id 3, 16 bytes
        0xA4,                                            // push
        0x75, 0x10, 0x95, 0x20, 0x91, 0x02,              // output: 32 x 16 bits = 64 bytes
        0xB4,                                            // pop: back to 16 x 8 bits
        0xB1, 0x02, 0xB1, 0x02,                          // feature: twice 16 bytes under id 3
        0xC0};
    ExpectCollections(Parse(bytes), {{0xFF00, 0x0002, 0, 65, 33}});
}

TEST(ReportDescriptor, MalformedCollectionsAreDroppedAndTheRestKept)
{
    const std::vector<uint8_t> good = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05,
                                       0x75, 0x08, 0x95, 0x05, 0xB1, 0x02, 0xC0};
    struct Case {
        const char *name;
        std::vector<uint8_t> broken;
        bool wellFormed;  // a collection without reports is left out but not malformed
    };
    const Case cases[] = {
        {"report id 0", {0xA1, 0x01, 0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}, false},
        {"report id above 255", {0xA1, 0x01, 0x86, 0x00, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}, false},
        {"huge report count", {0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0}, false},
        {"report growing past the limit", {0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x30, 0x81, 0x02, 0x81, 0x02, 0xC0}, false},
        {"pop without push", {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0xB4, 0x81, 0x02, 0xC0}, false},
        {"push stack too deep", {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4,
                                 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0xA4, 0x81, 0x02, 0xC0}, false},
        {"zero-length collection", {0xA1, 0x01, 0xC0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), c.broken.begin(), c.broken.end());
        bytes.insert(bytes.end(), good.begin(), good.end());
        DescriptorFacts facts;
        const auto collections = ParseReportDescriptor(bytes.data(), bytes.size(), &facts);
        ASSERT_EQ(collections.size(), 2u);
        EXPECT_EQ(collections[1].length(ReportType::Feature), 6u);
        EXPECT_EQ(facts.wellFormed, c.wellFormed);
    }
}

TEST(ReportDescriptor, TruncatedDescriptorsKeepOnlyFinishedCollections)
{
    std::vector<uint8_t> bytes = BootKeyboard;
    bytes.insert(bytes.end(), CompositeVendor.begin(), CompositeVendor.end());
    const size_t ends[] = {BootKeyboard.size(), BootKeyboard.size() + 26, BootKeyboard.size() + 51, bytes.size()};
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        DescriptorFacts facts;
        const auto collections = ParseReportDescriptor(bytes.data(), cut, &facts);
        const size_t expected = cut < ends[0] ? 0 : cut < ends[1] ? 1 : cut < ends[2] ? 2 : cut < ends[3] ? 3 : 4;
        ASSERT_EQ(collections.size(), expected) << "cut at " << cut;
        // Whole where a top-level collection ends or between the Usage Page and Usage items before
        // one; any other cut is inside an item or a collection.
        const size_t b = BootKeyboard.size();
        const size_t outside[] = {2, 4, b + 2, b + 4, b + 28, b + 30, b + 54, b + 56};
        const bool whole = std::find(std::begin(ends), std::end(ends), cut) != std::end(ends)
                           || std::find(std::begin(outside), std::end(outside), cut) != std::end(outside);
        EXPECT_EQ(facts.wellFormed, whole) << "cut at " << cut;
        EXPECT_EQ(facts.reportsKeys, cut >= 6) << "cut at " << cut;  // from the keyboard's Collection item on
    }
    EXPECT_TRUE(ParseReportDescriptor(nullptr, 10).empty());
}

TEST(ReportDescriptor, ReportsWithAndWithoutIdsCannotShareACollection)
{
    const std::vector<uint8_t> bytes = {0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02,
                                        0x85, 0x02, 0x81, 0x02, 0xC0};
    EXPECT_TRUE(Parse(bytes).empty());
}

TEST(ReportDescriptor, RandomBytesNeverCrash)
{
    std::mt19937 random(1234);
    std::vector<uint8_t> bytes;
    for (int round = 0; round < 20000; ++round) {
        bytes.resize(random() % 300);
        for (uint8_t &b : bytes)
            b = uint8_t(random());
        DescriptorFacts facts;
        for (const HidCollection &c : ParseReportDescriptor(bytes.data(), bytes.size(), &facts))
            EXPECT_LE(c.length(ReportType::Feature), MaxReportBytes + 1);
    }
}
