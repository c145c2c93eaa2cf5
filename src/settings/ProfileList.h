#pragma once
// ProfileList: the profiles as an ordered list of owned ProfileRecord copies. The first three
// are the profiles of the three profile buttons; the order is that of loading and appending.
#include "base/CMyList.h"
#include "settings/ProfileRecord.h"

class ProfileList {
public:
    ProfileList() = default;
    ProfileList(const ProfileList &) = delete;
    ProfileList &operator=(const ProfileList &) = delete;

    // Appends a copy at the end; false when memory runs out.
    bool append(const ProfileRecord &record);
    // The first profile with that id, or none.
    ProfileRecord *find(uint32_t id) const;
    // The profile at a 0-based position, or none.
    ProfileRecord *at(int position) const;
    // Removes and frees the first profile with that id; nothing when there is none.
    void remove(uint32_t id);
    // Moves the profile with that id one place towards the front (step -1) or the end (+1); false
    // when there is no such profile or no place to move to.
    bool move(uint32_t id, int step);
    void clear();

    uint32_t count() const { return m_list.count(); }
    CMyList<ProfileRecord>::Iterator begin() const { return m_list.begin(); }
    CMyList<ProfileRecord>::Iterator end() const { return m_list.end(); }

private:
    CMyList<ProfileRecord>::Node *nodeOf(uint32_t id) const;

    CMyList<ProfileRecord> m_list{ListMode::Owning};
};
