#include "settings/SettingsStore.h"

#include "base/TextTable.h"
#include "settings/ProfileStore.h"
#include "settings/StoreLock.h"

#include <cerrno>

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

FileResult SettingsStore::load()
{
    clear();
    bool existed = true;
    int read = LoadProfileStore(m_profiles, &existed);
    if (existed) {
        completeLoad(read, LoadCurrentId());
        return {};
    }
    // The first load on this account: store the defaults, unless another program just did.
    const StoreLock lock;
    if (lock.held()) {
        clear();
        read = LoadProfileStore(m_profiles, &existed);
    }
    completeLoad(read, LoadCurrentId());
    if (!lock.held())
        return {EWOULDBLOCK, lock.failureText()};
    return existed ? FileResult{} : save();
}

FileResult SettingsStore::save() const
{
    const StoreLock lock;
    if (!lock.held())
        return {EWOULDBLOCK, lock.failureText()};
    if (FileResult saved = SaveProfileStore(m_profiles); !saved)
        return {saved.error, WriteFailureText(ProfileStorePath(), saved)};
    if (FileResult saved = SaveCurrentId(m_current); !saved)
        return {saved.error, WriteFailureText(CurrentIdPath(), saved)};
    return {};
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
