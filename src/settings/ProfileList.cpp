/*
 * Keeps profiles as owned copies in a CMyList and finds them by matching profileId through nodeOf.
 * Position, removal and moving all act on the first node with that id.
 */
#include "settings/ProfileList.h"

#include <utility>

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
    // Negative positions are rejected before the cast to uint32_t, which would otherwise turn them
    // into huge indexes.
    return position < 0 ? nullptr : m_list.at(uint32_t(position));
}

void ProfileList::remove(uint32_t id)
{
    m_list.remove(nodeOf(id));
}

bool ProfileList::move(uint32_t id, int step)
{
    auto *node = nodeOf(id);
    // A step of 0, or a move past either end, finds no neighbour and returns false.
    auto *neighbour = !node ? nullptr : step < 0 ? node->prev : step > 0 ? node->next : nullptr;
    if (!neighbour)
        return false;
    // Only the element pointers are swapped and the nodes stay linked as they were; the list's
    // order still changes.
    std::swap(node->element, neighbour->element);
    return true;
}

void ProfileList::clear()
{
    m_list.removeAll();
}
