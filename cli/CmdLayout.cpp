// varkelctl layout [--raw]: every record the layout loaders produced, as the program sees them.
#include "Commands.h"

#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "macro/MacroList.h"

#include <cstdio>
#include <cstring>

namespace {

QString hexOf(const KeyInfo &record)
{
    // Hex of every byte of the KeyInfo as it lies in memory, with no separators.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(&record), sizeof record).toHex());
}

// Key codes are added only for FunType::Key functions, param only when it is non-zero, and the
// quoted label only when FunctionLabel, with macro names resolved by MacroNameOf, returns text.
QString describeFunction(const KeyFunc &f)
{
    QString text = QString::asprintf("funid=0x%08x", f.funid);
    if (f.type() == FunType::Key)
        text += QString::asprintf(" mod=0x%02x key=0x%02x key2=0x%02x modkey=0x%02x", f.modifiers, f.keyCode,
                                  f.keyCode2, f.modifierKey);
    if (f.param != 0)
        text += QString::asprintf(" param=0x%08x", f.param);
    const QString label = FunctionLabel(f, MacroNameOf);
    if (!label.isEmpty())
        text += QStringLiteral(" \"%1\"").arg(label);
    return text;
}

// Keys show their Fn layer too; LED and gesture records use only their first function.
QString describeRecord(const KeyInfo &k, bool withFnLayer)
{
    const KeyFunc &n = k.normal;
    QString text = QString::asprintf("rect=%d,%d,%d,%d matrix=%d ", n.left, n.top, n.right, n.bottom, n.matrixIndex);
    text += describeFunction(n);
    // A negative fnSlot leaves the Fn layer out.
    if (withFnLayer && k.fnSlot >= 0)
        text += QString::asprintf(" | fn slot=%d ", k.fnSlot) + describeFunction(k.fn);
    return text;
}

void print(const char *kind, int index, const KeyInfo &record, bool raw)
{
    // Only "KEY" records get their Fn layer, and --raw prints the bytes whatever the kind.
    const QString body = raw ? hexOf(record) : describeRecord(record, std::strcmp(kind, "KEY") == 0);
    std::printf("%s %d %s\n", kind, index, qUtf8Printable(body));
}

}  // namespace

int CmdLayout(const QStringList &args)
{
    bool raw = false;
    for (const QString &arg : args) {
        if (arg != QLatin1String("--raw")) {
            std::fprintf(stderr, "usage: varkelctl layout [--raw]\n");
            return 2;
        }
        raw = true;
    }
    if (!LoadProgramData())
        return 1;
    for (int i = 0; i < KeyCount; ++i)
        print("KEY", i, g_defKEY[i], raw);
    for (int i = 0; i < LedKeyCount; ++i)
        print("LED", i, LedKeyTable[i], raw);
    // Gesture records are listed only when the Gest option is non-zero.
    if (Options().Gest != 0)
        for (int i = 0; i < GestureCount; ++i)
            print("GEST", i, GestureDefaults[i], raw);
    std::printf("KeyCount %d\nLedKeyCount %d\n", KeyCount, LedKeyCount);
    return 0;
}
