#pragma once
// Which profiles in memory hold edits not applied yet: each is compared with its record in
// pro.dct as last read (after the profiles were loaded, applied or stored). A profile that pro.dct
// lacks counts as edited.
#include "settings/ProfileList.h"

class UnappliedEdits {
public:
    // Reads pro.dct again as what is stored.
    void reread();
    bool pending(const ProfileRecord &profile) const;
    // The first profile of list with pending edits, or none.
    const ProfileRecord *firstPending(const ProfileList &list) const;
    // Puts the stored record back into profile; false (profile unchanged) when there is none.
    bool discard(ProfileRecord &profile) const;

private:
    ProfileList m_stored;
};
