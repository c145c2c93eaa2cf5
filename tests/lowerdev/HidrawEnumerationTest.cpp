// The hidraw backend on a fake sysfs tree: enumeration order, id matching, filtering, product
// strings, open errors found without opening, and report calls on closed handles.
#include "HidrawBackend.h"
#include "LowerdevTestSupport.h"
#include "SimKeyboard.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lowerdev;

namespace {

// A keyboard descriptor with one 8-byte input report and no report id, given to hidraw0 so a
// Generic Desktop keyboard (page 0x0001, usage 6) exists on a node whose ids do not match the
// Varkel ones.
const std::vector<uint8_t> BootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0xC0};

// One collection as the filter callback was handed it, kept so a test can compare the whole
// enumeration with a table of expected rows after the call returns.
struct Seen {
    std::string node;
    uint32_t index;
    // Report lengths in bytes; for the vendor descriptor the three collections give feature 1032,
    // feature 6 and input 5, which is how the filters below tell them apart.
    uint32_t input, feature;
    std::string product;
    // The errno the backend gives for the node; 0 when it could be opened with the asked access,
    // ENOENT for hidraw10, which has no file under dev.
    int openError;
};

// Records the collection and returns 0, so it accepts nothing: List relies on this to walk every
// matching collection while OpenHidDevice opens none and leaves count at 0.
int Collect(void *context, const LowerdevCollection *c, uint32_t, uint32_t)
{
    static_cast<std::vector<Seen> *>(context)->push_back(
        {c->node, c->index, c->inputLength, c->featureLength, c->product, c->openError});
    return 0;
}

// Accepts only the 1032-byte feature collection, one per matching node, so hidraw2 and hidraw10
// give a count of 2.
int LongFilter(void *, const LowerdevCollection *, uint32_t, uint32_t featureLength)
{
    return featureLength == 1032;
}

// Accepts the 1032-byte collection only on the node whose path is in context, to make the backend
// pick one chosen node.
int OnlyNode(void *context, const LowerdevCollection *c, uint32_t, uint32_t featureLength)
{
    return featureLength == 1032 && std::string(c->node) == *static_cast<std::string *>(context);
}

// The names of the files opened since the last call, as an inotify watch with IN_OPEN saw them.
std::vector<std::string> OpenedNames(int watch)
{
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    // The watch is non-blocking, so the loop ends once read finds no more events instead of
    // waiting.
    while ((got = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            names.push_back(event->len ? event->name : "");
            // Each event is a fixed header followed by len bytes of name; stepping by both reaches
            // the next event in the same buffer.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

// Builds a sysfs tree and a dev folder in a temporary folder and points the backend at them
// through LOWERDEV_SYSFS and LOWERDEV_DEV.
class HidrawTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Cleared first so variables left by an earlier test cannot point this one at another
        // tree; TearDown clears them again.
        ClearLowerdevEnvironment();
        const QString sys = dir.path() + "/sys";
        const QString usb = sys + "/devices/usb1/1-1";
        const QByteArray vendor = Bytes(SimReportDescriptor());
        // hidraw2: the keyboard on USB, its product string in the USB device above the node.
        WriteFile(usb + "/idVendor", "1209\n");
        WriteFile(usb + "/product", "Varkel Gaming Keyboard\n");
        WriteFile(usb + "/1-1:1.1/0003:1209:0005.0002/uevent",
                  "DRIVER=hid-generic\nHID_ID=0003:00001209:00000005\nHID_NAME=Varkel Varkel Gaming Keyboard\n");
        WriteFile(usb + "/1-1:1.1/0003:1209:0005.0002/report_descriptor", vendor);
        QDir().mkpath(sys + "/class/hidraw/hidraw2");
        // Only hidraw2's device entry is a link into the devices tree, so only it has a USB device
        // above it to take the product file from.
        ASSERT_EQ(::symlink(qPrintable(usb + "/1-1:1.1/0003:1209:0005.0002"),
                            qPrintable(sys + "/class/hidraw/hidraw2/device")), 0);
        // hidraw0: another vendor's keyboard.
        WriteFile(sys + "/class/hidraw/hidraw0/device/uevent", "HID_ID=0003:0000046D:0000C31C\nHID_NAME=Other\n");
        WriteFile(sys + "/class/hidraw/hidraw0/device/report_descriptor", Bytes(BootKeyboard));
        // hidraw10: the same ids without a USB parent (product from HID_NAME), no device file.
        WriteFile(sys + "/class/hidraw/hidraw10/device/uevent", "HID_ID=0005:00001209:00000005\nHID_NAME=Varkel BT\n");
        WriteFile(sys + "/class/hidraw/hidraw10/device/report_descriptor", vendor);
        // Entries that must be passed over.
        WriteFile(sys + "/class/hidraw/hidraw3/device/uevent", "HID_ID=0003:zz:0005\n");
        WriteFile(sys + "/class/hidraw/hidraw3/device/report_descriptor", vendor);
        WriteFile(sys + "/class/hidraw/hidraw4/device/report_descriptor", vendor);
        WriteFile(sys + "/class/hidraw/hidrawX/device/uevent", "HID_ID=0003:00001209:00000005\n");
        // hidraw10 gets no file here, which is what makes its open error ENOENT.
        for (const char *node : {"hidraw0", "hidraw2", "hidraw3", "hidraw4"})
            WriteFile(dir.path() + "/dev/" + node, "");
        setenv("LOWERDEV_SYSFS", qPrintable(sys + "/class/hidraw"), 1);
        setenv("LOWERDEV_DEV", qPrintable(dir.path() + "/dev"), 1);
    }
    void TearDown() override { ClearLowerdevEnvironment(); }

    std::vector<Seen> List(uint16_t page, uint16_t usage, const char16_t *match)
    {
        std::vector<Seen> seen;
        // Set to 99 so the check below proves the backend writes the count rather than leaving it.
        uint32_t count = 99;
        EXPECT_EQ(OpenHidDevice(page, usage, match, Collect, &seen, 0, 0, 0, LOWERDEV_ACCESS_WRITE, &count), nullptr);
        EXPECT_EQ(count, 0u);  // the collecting filter accepts nothing
        return seen;
    }

    std::string node(const char *name) const { return (dir.path() + "/dev/" + name).toStdString(); }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(HidrawTree, ListsMatchingCollectionsInNodeOrder)
{
    // Three collections each from hidraw2 and hidraw10, with hidraw2 first: numeric order, where a
    // plain string sort would put hidraw10 first. hidraw0's ids differ and the three odd entries
    // are dropped.
    const std::vector<Seen> seen = List(0xFF00, 1, u"VID_1209&PID_0005");
    ASSERT_EQ(seen.size(), 6u);
    const std::string usbProduct = "Varkel Gaming Keyboard";
    const std::vector<Seen> expected = {
        {node("hidraw2"), 0, 0, 1032, usbProduct, 0},       {node("hidraw2"), 1, 0, 6, usbProduct, 0},
        {node("hidraw2"), 2, 5, 0, usbProduct, 0},          {node("hidraw10"), 0, 0, 1032, "Varkel BT", ENOENT},
        {node("hidraw10"), 1, 0, 6, "Varkel BT", ENOENT},   {node("hidraw10"), 2, 5, 0, "Varkel BT", ENOENT}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].node, expected[i].node);
        EXPECT_EQ(seen[i].index, expected[i].index);
        EXPECT_EQ(seen[i].input, expected[i].input);
        EXPECT_EQ(seen[i].feature, expected[i].feature);
        EXPECT_EQ(seen[i].product, expected[i].product);
        EXPECT_EQ(seen[i].openError, expected[i].openError);
    }
}

TEST_F(HidrawTree, MatchTextIsACaseInsensitiveSubstringOfTheIds)
{
    // Case is ignored and part of the ids is enough; a different product id or usage finds
    // nothing, and a null match text accepts every node, leaving hidraw0 as the only keyboard
    // collection.
    EXPECT_EQ(List(0xFF00, 1, u"vid_1209&pid_0005").size(), 6u);
    EXPECT_EQ(List(0xFF00, 1, u"VID_1209").size(), 6u);
    EXPECT_EQ(List(0xFF00, 1, u"VID_1209&PID_0006").size(), 0u);
    EXPECT_EQ(List(0xFF00, 2, u"VID_1209&PID_0005").size(), 0u);
    EXPECT_EQ(List(0x0001, 6, u"vid_046d").size(), 1u);
    EXPECT_EQ(List(0x0001, 6, nullptr).size(), 1u);
}

TEST_F(HidrawTree, CountingOpensNothingAndCountsEveryAcceptedCollection)
{
    uint32_t count = 0;
    // With a count pointer given, the call only counts the accepted collections and returns no
    // handle.
    EXPECT_EQ(OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", LongFilter, nullptr, 0, 0, 0, LOWERDEV_ACCESS_WRITE, &count),
              nullptr);
    EXPECT_EQ(count, 2u);
}

TEST_F(HidrawTree, ListingAndCountingOpenNoNode)
{
    // Non-blocking so OpenedNames can drain the events without hanging when there are none.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, qPrintable(dir.path() + "/dev"), IN_OPEN), 0);

    List(0xFF00, 1, nullptr);
    List(0x0001, 6, nullptr);
    uint32_t count = 0;
    OpenHidDevice(0xFF00, 1, nullptr, LongFilter, nullptr, 0, 1, 0, LOWERDEV_ACCESS_WRITE, &count);
    EXPECT_EQ(count, 2u);
    // Two listings and a count left every file under dev unopened.
    EXPECT_EQ(OpenedNames(watch), std::vector<std::string>());

    // The watch does see opens: opening picks the first accepted collection's node only.
    LowerdevHandle handle =
        OpenHidDevice(0xFF00, 1, nullptr, LongFilter, nullptr, 0, 0, 0, LOWERDEV_ACCESS_WRITE, nullptr);
    EXPECT_NE(handle, nullptr);
    // Only hidraw2 is opened: it holds the first accepted collection, so hidraw10 is never tried.
    EXPECT_EQ(OpenedNames(watch), std::vector<std::string>{"hidraw2"});
    CloseHidDevice(handle);
    ::close(watch);
}

TEST_F(HidrawTree, NeedsUser_OpenErrorIsCheckedForTheAccessAskedFor)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the access check lets root open every node";
    // With the node read-only, asking for write access reports EACCES while asking for no access
    // reports 0.
    ASSERT_EQ(::chmod(node("hidraw2").c_str(), 0444), 0);
    for (const auto &[access, expected] : {std::pair{LOWERDEV_ACCESS_WRITE, EACCES}, std::pair{0u, 0}}) {
        SCOPED_TRACE(access);
        std::vector<Seen> seen;
        uint32_t count = 0;
        OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", Collect, &seen, 0, 0, 0, access, &count);
        ASSERT_EQ(seen.size(), 6u);
        EXPECT_EQ(seen[0].node, node("hidraw2"));
        EXPECT_EQ(seen[0].openError, expected);
    }
}

TEST_F(HidrawTree, OpensTheFirstAcceptedCollectionAndClosesCleanly)
{
    LowerdevHandle handle =
        OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", LongFilter, nullptr, 0, 1, 0, LOWERDEV_ACCESS_WRITE, nullptr);
    ASSERT_NE(handle, nullptr);

    char16_t product[260];
    // 260 char16_t hold the whole product string; the call returns 1 on success.
    ASSERT_EQ(GetProductString(handle, product, 260), 1);
    EXPECT_EQ(std::u16string(product), u"Varkel Gaming Keyboard");
    char16_t shortBuffer[7];
    // Seven units leave room for six characters and the terminator, so the string is cut to
    // "Varkel".
    ASSERT_EQ(GetProductString(handle, shortBuffer, 7), 1);
    EXPECT_EQ(std::u16string(shortBuffer), u"Varkel");

    // The fake node is a plain file: the ioctl is refused and reported, not crashed on.
    uint8_t report[9] = {6};
    // The fake node is a plain file, so the feature ioctl fails with ENOTTY and the call returns
    // 0.
    EXPECT_EQ(SetFeature(handle, report, sizeof report), 0);
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(ENOTTY));

    // The first close returns 1 and the second 0; afterwards every call on the handle fails, with
    // EBADF as the last error, and GetInputReport gives -1.
    EXPECT_EQ(CloseHidDevice(handle), 1);
    EXPECT_EQ(CloseHidDevice(handle), 0);
    EXPECT_EQ(SetFeature(handle, report, sizeof report), 0);
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(EBADF));
    EXPECT_EQ(GetFeature(handle, report, sizeof report), 0);
    EXPECT_EQ(GetInputReport(handle, report, sizeof report, 0), -1);
    EXPECT_EQ(GetProductString(handle, product, 260), 0);
    EXPECT_EQ(CancelInputReport(handle), 0);
    // A pointer that was never a handle is refused the same way rather than used.
    EXPECT_EQ(SetFeature(reinterpret_cast<LowerdevHandle>(uintptr_t(0xdeadbeef)), report, sizeof report), 0);
}

TEST_F(HidrawTree, AnAcceptedNodeThatCannotBeOpenedIsLoggedWithTheReason)
{
    LogCollector log;
    // hidraw10 is accepted but has no dev file, so opening fails with ENOENT and the log names the
    // node, the match text and the system's error text.
    std::string wanted = node("hidraw10");
    EXPECT_EQ(OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", OnlyNode, &wanted, 0, 0, 0, LOWERDEV_ACCESS_WRITE, nullptr),
              nullptr);
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(ENOENT));
    EXPECT_TRUE(log.text().contains("cannot open " + QString::fromStdString(wanted) +
                                    " (VID_1209&PID_0005): No such file or directory"))
        << qPrintable(log.text());
}

TEST_F(HidrawTree, NothingFoundReportsNoDevice)
{
    // A sysfs folder that does not exist yields no collections, and the last error is ENODEV.
    setenv("LOWERDEV_SYSFS", qPrintable(dir.path() + "/missing"), 1);
    EXPECT_EQ(OpenHidDevice(0xFF00, 1, u"VID_1209&PID_0005", nullptr, nullptr, 0, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(LowerdevGetLastError(), uint32_t(ENODEV));
}

// The product string of a keyboard whose HID device sits below the USB device "1-1.2" on the hub
// "1-1" of the root hub "usb1" (both hubs with a product file), or below no USB device at all.
TEST(HidrawProduct, ComesFromTheKeyboardsOwnUsbDeviceElseHidName)
{
    // Each case builds its own tree, so the walk up from the HID device meets a USB device with or
    // without a product file, or no USB device.
    struct Case {
        const char *name;
        bool onUsb;
        const char *deviceProduct;  // nullptr: the USB device has no product file
        const char *expected;
    };
    const Case cases[] = {
        {"USB device with a product", true, "Varkel Pad\n", "Varkel Pad"},
        {"USB device without a product, under hubs with one", true, nullptr, "Varkel HID"},
        {"no USB device above", false, nullptr, "Varkel HID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ClearLowerdevEnvironment();
        const QString sys = dir.path() + "/sys";
        const QString usb1 = sys + "/devices/pci0000:00/0000:00:14.0/usb1";
        const QString keyboard = usb1 + "/1-1/1-1.2";
        // The hub and root hub carry product files; the second case shows the backend does not
        // take them when the keyboard's own USB device has none.
        WriteFile(usb1 + "/idVendor", "1d6b\n");
        WriteFile(usb1 + "/product", "xHCI Host Controller\n");
        WriteFile(usb1 + "/1-1/idVendor", "05e3\n");
        WriteFile(usb1 + "/1-1/product", "USB2.0 Hub\n");
        WriteFile(keyboard + "/idVendor", "1209\n");
        if (c.deviceProduct)
            WriteFile(keyboard + "/product", c.deviceProduct);
        // The uhid path has no USB device above it, so only HID_NAME can give the product.
        const QString hid = c.onUsb ? keyboard + "/1-1.2:1.1/0003:1209:0005.0007"
                                    : sys + "/devices/virtual/misc/uhid/0003:1209:0005.0007";
        WriteFile(hid + "/uevent", "HID_ID=0003:00001209:00000005\nHID_NAME=Varkel HID\n");
        WriteFile(hid + "/report_descriptor", Bytes(SimReportDescriptor()));
        QDir().mkpath(sys + "/class/hidraw/hidraw7");
        ASSERT_EQ(::symlink(qPrintable(hid), qPrintable(sys + "/class/hidraw/hidraw7/device")), 0);
        setenv("LOWERDEV_SYSFS", qPrintable(sys + "/class/hidraw"), 1);
        setenv("LOWERDEV_DEV", qPrintable(dir.path() + "/dev"), 1);

        std::vector<Seen> seen;
        uint32_t count = 0;
        OpenHidDevice(0xFF00, 1, nullptr, Collect, &seen, 0, 0, 0, 0, &count);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].product, c.expected);
        // Cleared at the end of each case because that case's temporary folder is removed when the
        // loop turns.
        ClearLowerdevEnvironment();
    }
}

TEST(Uevent, ReadsIdsAndNameAndRefusesOddFiles)
{
    struct Case {
        const char *text;
        bool ok;
        uint16_t vendor, product;
        const char *name;
    };
    // CRLF line ends are accepted and a missing HID_NAME gives an empty name; HID_NAME without
    // HID_ID, a vendor of 0x00011209, a 12-digit field, a non-hex digit or an empty field are
    // refused.
    const Case cases[] = {
        {"DRIVER=hid-generic\nHID_ID=0003:00001209:00000005\nHID_NAME=Varkel Keyboard\n", true, 0x1209, 0x0005, "Varkel Keyboard"},
        {"HID_ID=0003:0000abcd:0000EF01", true, 0xABCD, 0xEF01, ""},
        {"HID_NAME=x\r\nHID_ID=0005:00001209:00000005\r\n", true, 0x1209, 0x0005, "x"},
        {"HID_ID=0003:00011209:00000005\n", false, 0, 0, ""},     // vendor beyond 16 bits
        {"HID_ID=0003:1209\n", false, 0, 0, ""},
        {"HID_ID=0003:000012G9:00000005\n", false, 0, 0, ""},
        {"HID_ID=0003::00000005\n", false, 0, 0, ""},
        {"HID_ID=0003:000000001209:00000005\n", false, 0, 0, ""},  // too many digits
        {"HID_NAME=no ids\n", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // ParseUevent returns an empty optional for a refused file, so fields are read only for
        // the accepted cases.
        const auto ids = ParseUevent(c.text);
        ASSERT_EQ(ids.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(ids->vendorId, c.vendor);
        EXPECT_EQ(ids->productId, c.product);
        EXPECT_EQ(ids->name, c.name);
    }
}
