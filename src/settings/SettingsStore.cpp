#include "settings/SettingsStore.h"

#include "base/TextTable.h"
#include "settings/ProfileStore.h"

SettingsStore &SettingsStore::instance()
{
    static SettingsStore store;
    return store;
}

void SettingsStore::setCurrentProfile(uint32_t id)
{
    m_current = m_profiles.find(id);
}

void SettingsStore::removeProfile(uint32_t id)
{
    if (m_current && m_current == m_profiles.find(id))
        m_current = nullptr;
    m_profiles.remove(id);
}

void SettingsStore::load()
{
    clear();
    const int read = LoadProfileStore(m_profiles);
    completeLoad(read, LoadCurrentId());
}

void SettingsStore::completeLoad(int readCount, uint32_t storedId)
{
    // Only a store with fewer than three profiles gets the defaults: appending to a larger one
    // would grow it by three at every start.
    if (readCount < DefaultProfileCount) {
        for (int n = 1; n <= DefaultProfileCount; ++n)
            m_profiles.append(NewProfileRecord(Text(Tc::proname) + QString::number(n)));
    }
    m_current = storedId != 0 ? m_profiles.find(storedId) : nullptr;
    if (!m_current)
        m_current = m_profiles.at(0);
}

void SettingsStore::clear()
{
    m_current = nullptr;
    m_profiles.clear();
}
