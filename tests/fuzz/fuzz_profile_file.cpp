// The profile file import on arbitrary bytes, check and plan only (nothing is written): a file
// that passes the check must plan into a record that is safe to index, with distinct fresh ids
// and names the macro folder takes, and every macro key naming a planned macro.
#include "base/Folders.h"
#include "macro/MacroName.h"
#include "settings/ProfileFile.h"

#include <QByteArrayView>
#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool folder = [] {
        SetDataFolder(QStringLiteral("/nonexistent-varkel-fuzz/"));
        return true;
    }();
    (void)folder;
    ProfileFileImage image;
    if (!CheckProfileFile(QByteArrayView(data, qsizetype(size)), image).ok())
        return 0;
    uint32_t next = 0;
    const MacroList library;
    const ProfileImportPlan plan = PlanProfileImport(image, library, MacroTree(), [&next] { return ++next; });
    if (CheckProfileRecord(plan.record) != ProfileCheck::Ok)
        std::abort();
    std::set<uint32_t> ids;
    std::set<QString> names;
    for (const PlannedMacro &macro : plan.macros) {
        if (macro.reused || !ids.insert(macro.newId).second || !names.insert(macro.name.toCaseFolded()).second)
            std::abort();
        if (!IsSafeEntryName(macro.name, NameUse::Macro) || macro.name.size() > MacroNameMax)
            std::abort();
        if (macro.slot < 0 || macro.slot >= ProfileFileMacroSlots || macro.record.MacroId != macro.newId)
            std::abort();
    }
    const auto named = [&ids](const KeyFunc &func) { return func.type() != FunType::Macro || ids.count(func.macroId); };
    for (int k = 0; k < MaxKeys; ++k) {
        const KeyInfo *key = KeyOf(plan.record, k);
        if (!key || !named(key->normal))
            std::abort();
    }
    for (const KeyInfo &gesture : plan.record.gestures)
        if (!named(gesture.normal))
            std::abort();
    return 0;
}
