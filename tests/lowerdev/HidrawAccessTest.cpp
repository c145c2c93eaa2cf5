// The udev rule's access check (varkel-hidraw-access), run as udev runs it: a separate process
// given a hidraw node's folder in a fake sysfs tree, its exit status the answer. Then the rule
// itself, from the build folder and from an install laid out as the package lays it out.
#include "LowerdevTestSupport.h"
#include "SimKeyboard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

constexpr int Access = 0, NoAccess = 1, UsageError = 2;

using Descriptor = std::vector<uint8_t>;

Descriptor Join(std::initializer_list<Descriptor> parts)
{
    Descriptor bytes;
    for (const Descriptor &part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// The typing interface: a boot keyboard (Generic Desktop, Keyboard), its keys on the Keyboard page.
const Descriptor BootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};
// A keyboard with report id 1, as it shares a node with other collections.
const Descriptor KeyboardWithId = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x01, 0x05, 0x07, 0x19, 0x00, 0x29, 0xFF, 0x15, 0x00,
    0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x0E, 0x81, 0x00, 0xC0};
// A keypad (Generic Desktop, Keypad) whose input names no usage.
const Descriptor Keypad = {0x05, 0x01, 0x09, 0x07, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0};
// Media keys (Consumer Control): no typed text.
const Descriptor ConsumerControl = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x19, 0x00, 0x2A, 0x3C, 0x02, 0x15, 0x00, 0x26,
    0x3C, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};
// The configuration collection with one feature report (id 5, 5 bytes).
const Descriptor Configuration = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05,
                                  0x75, 0x08, 0x95, 0x05, 0xB1, 0x02, 0xC0};

// The configuration collection with body spliced in before its End Collection.
Descriptor ConfigurationWith(const Descriptor &body)
{
    Descriptor bytes(Configuration.begin(), Configuration.end() - 1);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.push_back(0xC0);
    return bytes;
}

Descriptor Padded(Descriptor bytes, size_t size)
{
    bytes.resize(size, 0x00);  // main items of tag 0: ignored by the kernel and the parser
    return bytes;
}

Descriptor RandomBytes(size_t size)
{
    std::mt19937 random(20240611);
    Descriptor bytes(size);
    for (uint8_t &b : bytes)
        b = uint8_t(random());
    return bytes;
}

struct Outcome {
    int status = -1;
    QString err;
};

Outcome RunProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << qPrintable(program) << " did not exit normally: " << qPrintable(process.errorString());
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// A fake sysfs tree with the kernel's layout for a USB keyboard's hidraw nodes:
//   sys/devices/.../1-1:1.N/0003:1209:0005.000N/report_descriptor
//   sys/devices/.../1-1:1.N/0003:1209:0005.000N/hidraw/hidrawN/device -> ../..
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString sys() const { return dir.path() + "/sys"; }

    // Adds hidraw node `number` and returns its devpath (what udev's %p gives); descriptor
    // nullopt leaves the report_descriptor file out.
    QString addNode(int number, const std::optional<Descriptor> &descriptor)
    {
        const QString hid = QString("/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.%1/0003:1209:0005.%2")
                                .arg(number)
                                .arg(number + 1, 4, 16, QLatin1Char('0'));
        const QString devpath = hid + QString("/hidraw/hidraw%1").arg(number);
        EXPECT_TRUE(QDir().mkpath(sys() + devpath));
        EXPECT_EQ(::symlink("../..", qPrintable(sys() + devpath + "/device")), 0);
        if (descriptor)
            WriteFile(sys() + hid + "/report_descriptor", Bytes(*descriptor));
        return devpath;
    }

    // Runs the check from the build folder as the rule does: one argument, %S%p.
    Outcome check(const QString &devpath) { return RunProgram(QStringLiteral(VARKEL_ACCESS_HELPER), {sys() + devpath}); }

    QTemporaryDir dir;
};

using HidrawAccess = FakeSysfs;
using UdevRule = FakeSysfs;

}  // namespace

TEST_F(HidrawAccess, OnlyANodeWithTheConfigurationCollectionGetsAccess)
{
    struct Case {
        const char *name;
        Descriptor descriptor;
        int expected;
    };
    const Case cases[] = {
        // The keyboard's interfaces.
        {"typing interface", BootKeyboard, NoAccess},
        {"configuration interface", lowerdev::SimReportDescriptor(), Access},
        {"configuration collection alone", Configuration, Access},
        {"configuration next to media keys", Join({ConsumerControl, Configuration}), Access},
        {"usage FF00:0001 in one four-byte item",
         {0x0B, 0x01, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0x85, 0x05, 0x75, 0x08, 0x95, 0x05, 0xB1, 0x02, 0xC0}, Access},
        // Keys on the node that holds the configuration collection: the keyboard is configured only
        // through that node.
        {"keyboard and configuration on one node", Join({KeyboardWithId, ConsumerControl, Configuration}), Access},
        {"configuration before the keyboard", Join({Configuration, KeyboardWithId}), Access},
        {"keypad and configuration", Join({Keypad, Configuration}), Access},
        {"keyboard nested in the configuration collection",
         ConfigurationWith({0x05, 0x01, 0x09, 0x06, 0xA1, 0x00, 0x85, 0x07, 0x95, 0x02, 0x81, 0x02, 0xC0}), Access},
        {"key usages in the configuration collection",
         ConfigurationWith({0x85, 0x07, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x95, 0x06, 0x81, 0x00}), Access},
        {"key usage carrying its page in four bytes",
         ConfigurationWith({0x85, 0x07, 0x0B, 0x04, 0x00, 0x07, 0x00, 0x95, 0x01, 0x81, 0x00}), Access},
        {"key page given after the usages",
         ConfigurationWith({0x85, 0x07, 0x19, 0x00, 0x29, 0x65, 0x05, 0x07, 0x95, 0x06, 0x81, 0x00}), Access},
        // Other collections.
        {"vendor page, usage 2",
         {0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x05, 0x75, 0x08, 0x95, 0x05, 0xB1, 0x02, 0xC0}, NoAccess},
        {"vendor page FF01, usage 1",
         {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05, 0x75, 0x08, 0x95, 0x05, 0xB1, 0x02, 0xC0}, NoAccess},
        {"configuration collection without reports", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0xC0}, NoAccess},
        {"media keys alone", ConsumerControl, NoAccess},
        // Malformed: the kernel would not take these, and neither does the check.
        {"empty", {}, NoAccess},
        {"cut before End Collection", Descriptor(Configuration.begin(), Configuration.end() - 1), NoAccess},
        {"cut inside an item", Join({Configuration, {0x06, 0x00}}), NoAccess},
        {"long item running past the end", Join({Configuration, {0xFE, 0xFF, 0x00, 0x01}}), NoAccess},
        {"End Collection without Collection", Join({Configuration, {0xC0}}), NoAccess},
        {"Pop without Push", Join({{0xB4}, Configuration}), NoAccess},
        {"collection with report id 0 next to it",
         Join({Configuration, {0xA1, 0x01, 0x85, 0x00, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0}}), NoAccess},
        {"random bytes", RandomBytes(512), NoAccess},
        {"all bits set", Descriptor(4096, 0xFF), NoAccess},
        // The kernel's size limit.
        {"configuration in 4096 bytes", Padded(Configuration, 4096), Access},
        {"configuration in 4097 bytes", Padded(Configuration, 4097), NoAccess},
        {"configuration in 64 KiB", Padded(Configuration, 65536), NoAccess},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = check(addNode(number++, c.descriptor));
        EXPECT_EQ(run.status, c.expected) << qPrintable(run.err);
        if (c.expected == NoAccess) {
            EXPECT_TRUE(run.err.contains("no access")) << qPrintable(run.err);
        }
    }
}

TEST_F(HidrawAccess, UnreadableDescriptorGivesNoAccess)
{
    // No report_descriptor file; one that is a folder; a node without its device link.
    const QString missing = addNode(0, std::nullopt);
    const QString folder = addNode(1, std::nullopt);
    ASSERT_TRUE(QDir().mkpath(sys() + folder + "/device/report_descriptor"));
    const QString unlinked = "/devices/virtual/hidraw/hidraw2";
    ASSERT_TRUE(QDir().mkpath(sys() + unlinked));
    for (const QString &devpath : {missing, folder, unlinked, QString("/no/such/node")}) {
        SCOPED_TRACE(qPrintable(devpath));
        EXPECT_EQ(check(devpath).status, NoAccess);
    }
}

TEST_F(HidrawAccess, WrongCommandLineIsAUsageError)
{
    const QString devpath = addNode(0, Configuration);
    ASSERT_EQ(check(devpath).status, Access);
    for (const QStringList &args : {QStringList{}, QStringList{""}, QStringList{sys() + devpath, sys() + devpath}}) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        const Outcome run = RunProgram(QStringLiteral(VARKEL_ACCESS_HELPER), args);
        EXPECT_EQ(run.status, UsageError);
        EXPECT_TRUE(run.err.contains("usage:")) << qPrintable(run.err);
    }
}

namespace {

// The rule's lines (comments and blank lines left out).
QStringList RuleLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qPrintable(path);
        return {};
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith('#'))
            lines << line;
    }
    return lines;
}

// Checks that the rule's one line that gives access does so only through the check at helper (run
// on the node, before the tag is set) and that nothing else opens the nodes up; returns the
// check's command line as that line gives it.
QString ExpectAccessOnlyThroughTheCheck(const QString &rulePath, const QString &helper)
{
    const QStringList lines = RuleLines(rulePath);
    const QRegularExpression keyboard(R"(^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="[0-9a-f]{4}", ATTRS\{idProduct\}=="[0-9a-f]{4}", )");
    const QRegularExpression program(R"re(PROGRAM=="([^"]*)")re");
    QString command;
    int granting = 0;
    for (const QString &line : lines) {
        SCOPED_TRACE(qPrintable(line));
        EXPECT_FALSE(line.contains('@')) << "a placeholder is left";
        EXPECT_FALSE(line.contains(QRegularExpression("\\b(MODE|GROUP|OWNER)\\s*:?=")));
        EXPECT_FALSE(line.contains("\\")) << "continued lines hide what a line does";
        const qsizetype tag = line.indexOf("TAG+=\"uaccess\"");
        if (tag < 0)
            continue;
        ++granting;
        EXPECT_TRUE(keyboard.match(line).hasMatch()) << "the keyboard's hidraw nodes only";
        const QRegularExpressionMatch check = program.match(line);
        EXPECT_TRUE(check.hasMatch()) << "grants access without the check";
        EXPECT_EQ(check.captured(1), helper + " %S%p");
        EXPECT_LT(check.capturedStart(), tag) << "the check must come before the tag";
        EXPECT_EQ(line.count("PROGRAM"), 1);
        command = check.captured(1);
    }
    EXPECT_EQ(granting, 1);
    return command;
}

}  // namespace

// The rule in the build folder names the check under the configured install prefix.
TEST_F(UdevRule, BuildFolderRuleGrantsAccessOnlyThroughTheCheck)
{
    ExpectAccessOnlyThroughTheCheck(QStringLiteral(VARKEL_UDEV_RULE), QStringLiteral(VARKEL_ACCESS_HELPER_INSTALLED));
}

// As cpack installs: prefix /usr under a staging folder (DESTDIR). The rule made then names
// /usr/lib/varkel, the check is there, and the rule's command line, run with udev's %S and %p,
// gives access to the configuration node only.
TEST_F(UdevRule, InstalledRuleRunsTheInstalledCheck)
{
    const QString stage = dir.path() + "/stage";
    for (const char *folder : {"data", "lowerdev"}) {
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", stage);
        install.setProcessEnvironment(env);
        install.start(QStringLiteral(VARKEL_CMAKE),
                      {"-DCMAKE_INSTALL_PREFIX=/usr", "-P", QString(VARKEL_BINARY_DIR "/%1/cmake_install.cmake").arg(folder)});
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << qPrintable(install.readAllStandardError());
    }
    const QString helper = "/usr/lib/varkel/varkel-hidraw-access";
    ASSERT_TRUE(QFileInfo(stage + helper).isExecutable());
    const QString command = ExpectAccessOnlyThroughTheCheck(stage + "/usr/lib/udev/rules.d/70-varkel.rules", helper);
    ASSERT_FALSE(command.isEmpty());

    const QString typing = addNode(0, BootKeyboard);
    const QString configuration = addNode(1, lowerdev::SimReportDescriptor());
    const auto runRule = [&](const QString &devpath) {
        QStringList args = QString(command).replace("%S", sys()).replace("%p", devpath).split(' ');
        return RunProgram(stage + args.takeFirst(), args).status;
    };
    EXPECT_EQ(runRule(typing), NoAccess);
    EXPECT_EQ(runRule(configuration), Access);
}

// udev splits the command line at blanks and substitutes after % and $: an install prefix with
// one of them would make a rule that runs something else, so the install stops.
TEST_F(UdevRule, InstallRefusesAPrefixTheRuleCannotName)
{
    for (const char *name : {"with blank", "with%percent", "with$dollar"}) {
        SCOPED_TRACE(name);
        QProcess install;
        install.start(QStringLiteral(VARKEL_CMAKE), {"-DCMAKE_INSTALL_PREFIX=" + dir.path() + "/" + name, "-P",
                                                      VARKEL_BINARY_DIR "/data/cmake_install.cmake"});
        ASSERT_TRUE(install.waitForFinished(60000));
        EXPECT_NE(install.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(install.readAllStandardError()).simplified().contains(
            "udev rule cannot name the access check"));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/" + name + "/lib/udev/rules.d/70-varkel.rules"));
    }
}
