#pragma once
// The macros that profile imports added to the macro library while their profiles still wait for
// an apply. Discarding such a profile's edits takes back the macros its import added that no
// profile uses any more, in memory or in pro.dct; once the profiles are stored the macros stay
// for good. Used from the user-interface thread.
#include "settings/ProfileFile.h"
#include "settings/ProfileList.h"

#include <cstdint>
#include <functional>
#include <vector>

class MacroList;

class ImportedMacros {
public:
    static ImportedMacros &instance();

    // An import into the profile was committed with this plan.
    void added(uint32_t profileId, const ProfileImportPlan &plan);
    // The profiles were stored: every import so far is kept.
    void stored() { m_pending.clear(); }
    // The profile's edits were discarded (inMemory holds its stored record again): takes back the
    // macros its imports added that no profile of inMemory or of pro.dct uses. How many went.
    int discarded(uint32_t profileId, const ProfileList &inMemory, MacroList &list);
    // Every profile's edits were discarded (the stored profiles were loaded again): likewise for
    // every import.
    int discardedAll(const ProfileList &inMemory, MacroList &list);

private:
    // Takes back the unused macros of the imports into the profiles chosen.
    int takeBack(const std::function<bool(uint32_t profileId)> &chosen, const ProfileList &inMemory, MacroList &list);

    struct Pending {
        uint32_t profileId;
        ProfileImportPlan plan;  // only the macros the import added
    };
    std::vector<Pending> m_pending;
};
