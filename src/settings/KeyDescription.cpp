/*
 * Builds the hover texts for a key. The function tooltip gives its factory name with its normal
 * function, its Fn function for keys with a keyboard Fn slot, and any odd-record note; the colour
 * tooltip gives the name with the colour.
 */
#include "settings/KeyDescription.h"

#include "config/HexColour.h"
#include "config/KeyLayout.h"
#include "settings/KeyAssignment.h"
#include "settings/OddRecord.h"
#include "settings/ProfileRecord.h"

namespace {
// The name printed on key k: its factory function.
QString keyName(int k)
{
    return FunctionLabel(g_defKEY[k].normal);
}

// "what: function", or what alone when the function says nothing more.
QString line(const QString &what, const QString &function)
{
    // line("Esc", "") and line("Esc", "Esc") give "Esc", while line("Esc", "Mute") gives "Esc:
    // Mute".
    return function.isEmpty() || function == what ? what : what + QStringLiteral(": ") + function;
}
}  // namespace

QString KeyFunctionTooltip(const ProfileRecord &profile, int k, const MacroNameLookup &macroName)
{
    if (k < 0 || k >= MaxKeys)
        return {};
    const QString name = keyName(k);
    const KeyInfo &key = profile.keys[k];
    QString text = line(name, FunctionLabel(key.normal, macroName));
    if (HasKeyboardFnSlot(key))
        text += QLatin1Char('\n') + line(QStringLiteral("Fn + ") + name, FunctionLabel(key.fn, macroName));
    if (const QString note = OddRecordNote(profile, k); !note.isEmpty())
        text += QLatin1Char('\n') + note;
    return text;
}

QString KeyColourTooltip(int k, uint32_t colour)
{
    if (k < 0 || k >= MaxKeys)
        return {};
    // A colour of 0 shows the name alone.
    return colour == 0 ? keyName(k) : line(keyName(k), HexColourText(colour));
}
