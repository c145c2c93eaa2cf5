#include "settings/ProfileList.h"

bool ProfileList::append(const ProfileRecord &record)
{
    return m_list.appendCopy(record);
}

CMyList<ProfileRecord>::Node *ProfileList::nodeOf(uint32_t id) const
{
    return m_list.findNode([id](const ProfileRecord *p) { return p->profileId == id; });
}

ProfileRecord *ProfileList::find(uint32_t id) const
{
    auto *node = nodeOf(id);
    return node ? node->element : nullptr;
}

ProfileRecord *ProfileList::at(int position) const
{
    return position < 0 ? nullptr : m_list.at(uint32_t(position));
}

void ProfileList::remove(uint32_t id)
{
    m_list.remove(nodeOf(id));
}

void ProfileList::clear()
{
    m_list.removeAll();
}
