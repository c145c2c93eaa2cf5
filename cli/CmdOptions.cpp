// varkelctl options: every option as loaded, "Name=value" in the order of the option file; a
// value from the user's own option file ends in "  ; from <its path>".
#include "Commands.h"

#include "config/AppOptions.h"
#include "config/OptionFile.h"

#include <QStringList>
#include <cstdio>

namespace {

QString rect(const OptRect &r) { return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); }
QString point(const OptPoint &p) { return QStringLiteral("%1,%2").arg(p.x).arg(p.y); }
// The low byte comes first and the top byte is dropped, so 0x00FF8040 prints as "64,128,255".
QString colour(uint32_t c) { return QStringLiteral("%1,%2,%3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF); }

// Each of the six bytes becomes two lowercase hex digits, joined by commas, e.g.
// "01,ab,00,00,00,ff".
QString bytes(const std::array<uint8_t, 6> &b)
{
    QStringList parts;
    for (uint8_t v : b)
        parts << QString::asprintf("%02x", v);
    return parts.join(QLatin1Char(','));
}

QString polygon(const AppOptions &o)
{
    // No points gives an empty value rather than a lone key index.
    if (o.UnRectPointCount == 0)
        return {};
    // The key index leads and each point follows as "x,y", so key 5 with points (1,2) and (3,4)
    // prints as "5,1,2,3,4".
    QStringList parts{QString::number(o.UnRectKeyIndex)};
    for (int i = 0; i < o.UnRectPointCount; ++i)
        parts << point(o.UnRectPoints[size_t(i)]);
    return parts.join(QLatin1Char(','));
}

}  // namespace

int CmdOptions(const QStringList &args)
{
    // The command takes no arguments; any argument prints the usage and exits with 2.
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: varkelctl options\n");
        return 2;
    }
    if (!LoadProgramData())
        return 1;
    const AppOptions &o = Options();
    // The password bytes are never printed; only "(set)" or "(none)" appears, and "(set)" means at
    // least one byte differs from a value-initialised array.
    const bool hasPassword = o.PSD != std::array<uint8_t, 6>{};
    // The order of this list is the output order, and each name is also the key looked up in the
    // user's option names, so a renamed entry loses its source note.
    const QList<QPair<QString, QString>> lines = {
        {"Debug", QString::number(o.Debug)}, {"Suwnd", QString::number(o.Suwnd)},
        {"MatchStr", QString::number(o.MatchStr)}, {"Macro_Opt_X", QString::number(o.Macro_Opt_X)},
        {"BtnTips", QString::number(o.BtnTips)}, {"rcKB", rect(o.rcKB)},
        {"ApplyNow", QString::number(o.ApplyNow)}, {"VID", QString::number(o.VID)},
        {"PID", QString::number(o.PID)}, {"USBString", o.USBString}, {"appdir", o.appdir},
        {"Title", o.Title}, {"Pop", QString::number(o.Pop)}, {"TrayIcon", QString::number(o.TrayIcon)},
        {"GoWithNoDev", QString::number(o.GoWithNoDev)}, {"Gest", QString::number(o.Gest)},
        {"LedMask", QString::number(o.LedMask)}, {"AlwaysGameMode", QString::number(o.AlwaysGameMode)},
        {"KeyUnSet", QString::number(o.KeyUnSet)}, {"ShowLED", QString::number(o.ShowLED)},
        {"MinDelay", QString::number(o.MinDelay)}, {"MacroDir", QString::number(o.MacroDir)},
        {"MacroHasMsKey", QString::number(o.MacroHasMsKey)}, {"ListTrans", QString::number(o.ListTrans)},
        {"rcMacroList", rect(o.rcMacroList)}, {"rcKeyList", rect(o.rcKeyList)},
        {"LEDParam", bytes(o.LEDParam)}, {"UnRectKey", polygon(o)},
        {"ptMin", point(o.ptMin)}, {"ptExit", point(o.ptExit)}, {"ptApplyBtn", point(o.ptApplyBtn)},
        {"ApplyH", QString::number(o.ApplyH)}, {"BtnWH", point(o.BtnWH)}, {"MinBtnWH", point(o.MinBtnWH)},
        {"PSD", hasPassword ? QStringLiteral("(set)") : QStringLiteral("(none)")},
        {"Txt_clr", colour(o.Txt_clr)}, {"Btn_txt_clr_nr", colour(o.Btn_txt_clr_nr)},
        {"Btn_txt_clr_ov", colour(o.Btn_txt_clr_ov)}, {"Btn_txt_clr_dn", colour(o.Btn_txt_clr_dn)},
        {"Menu_txt_clr_nr", colour(o.Menu_txt_clr_nr)}, {"Menu_txt_clr_ov", colour(o.Menu_txt_clr_ov)},
        {"Menu_txt_clr_dn", colour(o.Menu_txt_clr_dn)}, {"LstBox_txt_clr_nr", colour(o.LstBox_txt_clr_nr)},
        {"LstBox_txt_clr_dn", colour(o.LstBox_txt_clr_dn)}, {"LstBox_bkg_clr", colour(o.LstBox_bkg_clr)},
        {"LstBox_item_clr", colour(o.LstBox_item_clr)}, {"ClrKeyOv", colour(o.ClrKeyOv)},
        {"ClrKeyDn", colour(o.ClrKeyDn)}, {"ClrKeyHasFunc", colour(o.ClrKeyHasFunc)},
    };
    // A value from the user's own option file says so; the rest come from the shipped cfg.ini.
    for (const auto &[name, value] : lines) {
        // The suffix is added only when the user's own option file named this option; otherwise
        // the line ends at the value.
        const QString source = UserOptionNames().contains(name) ? QStringLiteral("  ; from ") + UserOptionsPath() : QString();
        std::printf("%s=%s%s\n", qUtf8Printable(name), qUtf8Printable(value), qUtf8Printable(source));
    }
    // The LedOpt lines come after the named options, are numbered from 1, print six values each
    // and never get a source suffix.
    for (int n = 0; n < LedOptCount; ++n) {
        const auto &p = o.LedOpt[size_t(n)];
        std::printf("LedOpt%d=%d,%d,%d,%d,%d,%d\n", n + 1, p[0], p[1], p[2], p[3], p[4], p[5]);
    }
    return 0;
}
