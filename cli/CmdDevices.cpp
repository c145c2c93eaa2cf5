// varkelctl devices: every HID collection with the configured ids on the keyboard's usage page,
// with its node, report lengths, product string and whether this user can open it.
#include "Commands.h"

#include "DeviceProtocol.h"
#include "config/AppOptions.h"
#include "device/CUSBDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Which of the program's collections the library's filters would choose this one as.
const char *Role(const HidCollectionInfo &c)
{
    // Feature length is tested before input length. A collection whose feature length matches is
    // named by it even when its input length also equals InputLength.
    if (c.featureLength == Proto::DeviceFeatureLength)
        return "commands (m_hDevice)";
    if (c.featureLength == Proto::CmdFeatureLength)
        return "requests (m_hCmd)";
    if (c.inputLength == Proto::InputLength)
        return "input reports";
    return "not used";
}

// openError holds an errno value: 0 prints "can be opened", and anything else prints its strerror
// text.
void PrintCollection(const HidCollectionInfo &c)
{
    std::printf("%s collection %u: usage %04X:%04X, input %u, output %u, feature %u bytes; %s\n",
                qUtf8Printable(c.node), c.index, c.usagePage, c.usage, c.inputLength, c.outputLength,
                c.featureLength, Role(c));
    std::printf("    product \"%s\", %s%s\n", qUtf8Printable(c.product),
                c.openError ? "cannot be opened: " : "can be opened", c.openError ? std::strerror(c.openError) : "");
}

// Printed only when some collection failed to open with EACCES or EPERM, not for other errors.
void PrintAccessHelp()
{
    std::printf(
        "\nAccess to the keyboard was denied. Its device nodes must be open to the user at the seat:\n"
        "  install the udev rule 70-varkel.rules (cmake --install puts it in <prefix>/lib/udev/rules.d;\n"
        "  with a prefix other than /usr copy it to /etc/udev/rules.d), then run\n"
        "  sudo udevadm control --reload && sudo udevadm trigger\n"
        "  and unplug and replug the keyboard. The rule is made from cfg.ini's VID and PID when\n"
        "  the program is built.\n");
}

}  // namespace

int CmdDevices(const QStringList &args)
{
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: varkelctl devices\n");
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    CUSBDriver driver;
    if (!driver.LoadLowerdev()) {
        std::fprintf(stderr, "varkelctl: cannot load the HID access library: %s\n",
                     qUtf8Printable(driver.LibraryError()));
        return 1;
    }
    // A non-empty LOWERDEV_SIM only changes the header line and suppresses the plug-in hint below.
    const QString simulated = qEnvironmentVariable("LOWERDEV_SIM");
    std::printf("Looking for VID_%04X&PID_%04X, usage page %04X, usage %u%s\n", Options().VID, Options().PID,
                Proto::UsagePage, Proto::Usage,
                simulated.isEmpty() ? "" : qUtf8Printable(QStringLiteral(" (simulated keyboard in %1)").arg(simulated)));

    const QList<HidCollectionInfo> collections = driver.ListCollections();
    bool denied = false;
    for (const HidCollectionInfo &c : collections) {
        PrintCollection(c);
        // Once any collection is refused, denied stays true for the rest of the loop.
        denied = denied || c.openError == EACCES || c.openError == EPERM;
    }
    // The keyboard count comes from the driver's own count, separately from the collection list.
    const uint32_t keyboards = driver.CountDevices();
    std::printf("%u keyboard%s found.\n", keyboards, keyboards == 1 ? "" : "s");
    if (denied)
        PrintAccessHelp();
    else if (collections.isEmpty() && simulated.isEmpty())
        std::printf("Is the keyboard plugged in? Without one, LOWERDEV_SIM=<folder> runs a simulated keyboard.\n");
    // Success needs at least one keyboard and no refused node. For example, two keyboards with one
    // node failing with EACCES still exits 1.
    return keyboards > 0 && !denied ? 0 : 1;
}
