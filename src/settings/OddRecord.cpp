/*
 * Explains in words why a stored key record is odd. layerReasons checks one layer of a key against
 * its g_defKEY record: the Fn slot for the Fn layer, then functionReasons for the function itself.
 * OddRecordReason joins the reasons of one or both layers with "; ", and OddRecordNote wraps a
 * non-empty result in the Tx::odd_record text.
 */
#include "settings/OddRecord.h"

#include "base/TextTable.h"
#include "config/KeyLayout.h"
#include "config/KeyNames.h"
#include "config/VkToHid.h"
#include "settings/KeyAssignment.h"
#include "settings/ProfileRecord.h"

#include <QStringList>

namespace {
const KeyFunc &layerFunction(const KeyInfo &key, KeyLayer layer)
{
    return layer == KeyLayer::Fn ? key.fn : key.normal;
}

QString codeText(uint8_t code)
{
    const QString name = KeyName(code);
    // Upper-case hex padded to two digits, so code 10 reads "0x0A", or "Name (0x0A)" when KeyName
    // knows the code.
    const QString hex = QStringLiteral("0x") + QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return name.isEmpty() ? hex : QStringLiteral("%1 (%2)").arg(name, hex);
}

// The reasons of one layer's function, where it differs from the layout's.
void functionReasons(const KeyFunc &func, const KeyFunc &def, KeyLayer layer, QStringList &reasons)
{
    const QString prefix = layer == KeyLayer::Fn ? QStringLiteral("Fn layer: ") : QString();
    // A Fn-layer macro counts only when its funid or macroId differs from the default's, so a
    // macro the layout itself puts there is never reported.
    if (func.type() == FunType::Macro && layer == KeyLayer::Fn && (func.funid != def.funid || func.macroId != def.macroId))
        reasons << prefix + QStringLiteral("a macro, which plays from the normal layer only");
    // The key-code checks below apply to key functions only; macros, media and other types stop
    // here.
    if (func.type() != FunType::Key)
        return;
    // A zero code, or the default's own code, is never checked against VkToHid.
    if (func.keyCode != 0 && func.keyCode != def.keyCode && VkToHid(func.keyCode) == 0)
        reasons << prefix + QStringLiteral("key %1 has no HID usage").arg(codeText(func.keyCode));
    if (func.keyCode2 != 0 && func.keyCode2 != def.keyCode2)
        reasons << prefix + QStringLiteral("second key %1 is not sent").arg(codeText(func.keyCode2));
}

QStringList layerReasons(const KeyInfo &key, const KeyInfo &def, KeyLayer layer)
{
    QStringList reasons;
    // Only a slot that both lies past the table and differs from the default slot is reported.
    if (layer == KeyLayer::Fn && key.fnSlot >= KeyboardFnSlots && key.fnSlot != def.fnSlot)
        reasons << QStringLiteral("Fn slot %1 is past the keyboard's table (0..%2)").arg(key.fnSlot).arg(KeyboardFnSlots - 1);
    functionReasons(layerFunction(key, layer), layerFunction(def, layer), layer, reasons);
    return reasons;
}
}  // namespace

QString OddRecordReason(const ProfileRecord &profile, int k, KeyLayer layer)
{
    const KeyInfo *key = KeyOf(profile, k);
    return key ? layerReasons(*key, g_defKEY[k], layer).join(QStringLiteral("; ")) : QString();
}

QString OddRecordReason(const ProfileRecord &profile, int k)
{
    const KeyInfo *key = KeyOf(profile, k);
    if (!key)
        return {};
    // Normal-layer reasons come first; the Fn slot is reported with the Fn layer's reasons.
    return (layerReasons(*key, g_defKEY[k], KeyLayer::Normal) + layerReasons(*key, g_defKEY[k], KeyLayer::Fn))
        .join(QStringLiteral("; "));
}

QString OddRecordNote(const ProfileRecord &profile, int k)
{
    const QString reason = OddRecordReason(profile, k);
    return reason.isEmpty() ? QString() : Text(Tx::odd_record).arg(reason);
}
