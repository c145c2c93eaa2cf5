/*
 * Keeps the profiles of pro.dct as last read and compares profiles in memory with them byte for
 * byte, matched by profile id. discard copies the stored record back over the one in memory.
 */
#include "settings/UnappliedEdits.h"

#include "settings/ProfileStore.h"

#include <cstring>
#include <type_traits>

// Compared byte for byte: a record has no padding whose bytes could differ.
static_assert(std::has_unique_object_representations_v<ProfileRecord>);

void UnappliedEdits::reread()
{
    m_stored.clear();
    LoadProfileStore(m_stored);
}

bool UnappliedEdits::pending(const ProfileRecord &profile) const
{
    const ProfileRecord *stored = m_stored.find(profile.profileId);
    // Any differing byte counts as an edit, reserved bytes included.
    return !stored || std::memcmp(stored, &profile, sizeof(ProfileRecord)) != 0;
}

const ProfileRecord *UnappliedEdits::firstPending(const ProfileList &list) const
{
    for (const ProfileRecord *profile : list)
        if (pending(*profile))
            return profile;
    return nullptr;
}

bool UnappliedEdits::discard(ProfileRecord &profile) const
{
    const ProfileRecord *stored = m_stored.find(profile.profileId);
    if (!stored)
        return false;
    profile = *stored;
    return true;
}
