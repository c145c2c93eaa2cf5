#pragma once
// SettingsStore: everything the user has configured, the profiles (ProfileList) and the
// selected one (CurrentProfile). Used from the user-interface thread; the apply worker reads
// it while the user interface waits.
#include "platform/SafeFile.h"
#include "settings/ProfileList.h"

constexpr int DefaultProfileCount = 3;

class SettingsStore {
public:
    // The process-wide store.
    static SettingsStore &instance();

    ProfileList &profileList() { return m_profiles; }
    const ProfileList &profileList() const { return m_profiles; }

    // CurrentProfile: an element of the list, or none before the profiles are loaded.
    ProfileRecord *currentProfile() const { return m_current; }
    // Selects the profile with that id; none when the list does not hold it.
    void setCurrentProfile(uint32_t id);

    ProfileRecord *findProfile(uint32_t id) const { return m_profiles.find(id); }
    ProfileRecord *profileAt(int position) const { return m_profiles.at(position); }
    // Removes the first profile with that id. Removing the current profile leaves none
    // selected; the caller selects another one.
    void removeProfile(uint32_t id);

    // The loading rule of the main dialog: clear the list, read pro.dct, append three new
    // profiles named tc_proname + 1..3 when the store held fewer than three, and select the
    // profile named by curid.dct, or the first one when it names none. When no pro.dct exists
    // yet, the defaults are stored at once (pro.dct and curid.dct, under StoreLock), so that the
    // next start or command finds the same ids; the result says whether that failed.
    FileResult load();
    // Writes pro.dct and curid.dct under StoreLock; the failure names the file and the reason.
    FileResult save() const;
    // The loading rule once the records are read: adds the defaults when readCount is below 3
    // and selects storedId (or the first profile).
    void completeLoad(int readCount, uint32_t storedId);
    void clear();

private:
    ProfileList m_profiles;
    ProfileRecord *m_current = nullptr;
};
