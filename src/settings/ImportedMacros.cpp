/*
 * Remembers, per profile, the macros that an import added to the library until the profiles are
 * stored, and takes them back when that profile's edits are discarded. added queues a plan and
 * stored forgets all of them. discarded and discardedAll both go through takeBack, which frees
 * only macros used neither in memory nor in pro.dct.
 */
#include "settings/ImportedMacros.h"

#include "base/Log.h"
#include "macro/MacroList.h"
#include "settings/MacroUse.h"
#include "settings/ProfileStore.h"

#include <algorithm>

ImportedMacros &ImportedMacros::instance()
{
    static ImportedMacros macros;
    return macros;
}

void ImportedMacros::added(uint32_t profileId, const ProfileImportPlan &plan)
{
    Pending pending{profileId, {}};
    std::copy_if(plan.macros.begin(), plan.macros.end(), std::back_inserter(pending.plan.macros),
                 [](const PlannedMacro &macro) { return !macro.reused; });
    if (!pending.plan.macros.empty())
        m_pending.push_back(std::move(pending));
}

int ImportedMacros::discarded(uint32_t profileId, const ProfileList &inMemory, MacroList &list)
{
    return takeBack([profileId](uint32_t id) { return id == profileId; }, inMemory, list);
}

int ImportedMacros::discardedAll(const ProfileList &inMemory, MacroList &list)
{
    return takeBack([](uint32_t) { return true; }, inMemory, list);
}

int ImportedMacros::takeBack(const std::function<bool(uint32_t)> &chosen, const ProfileList &inMemory, MacroList &list)
{
    ProfileList stored;
    LoadProfileStore(stored);
    ProfileImportPlan unused;
    for (auto pending = m_pending.begin(); pending != m_pending.end();) {
        if (!chosen(pending->profileId)) {
            ++pending;
            continue;
        }
        for (const PlannedMacro &macro : pending->plan.macros)
            if (!IsMacroInUse(inMemory, macro.newId) && !IsMacroInUse(stored, macro.newId))
                unused.macros.push_back(macro);
        // A chosen entry is dropped even when its macros stay in use, so those macros are not
        // offered for taking back later.
        pending = m_pending.erase(pending);
    }
    TakeBackImportedMacros(unused, list);
    if (!unused.macros.empty())
        WriteLog("Edits discarded: %d macros added by an import taken back", int(unused.macros.size()));
    return int(unused.macros.size());
}
