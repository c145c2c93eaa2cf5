// The current-profile file on arbitrary bytes, read from a temporary data folder: the id is the
// file's first four bytes (none when shorter), and loading a store of three profiles (ids 1 to 3)
// selects the profile with that id, or the first one when the store has none with it.
#include "base/Folders.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int StoredProfiles = 3;

void writeCurrentId(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const bool ready = folder.isValid() && (SetDataFolder(folder.path() + QLatin1Char('/')), true);
    if (!ready)
        std::abort();
    QFile file(CurrentIdPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

const std::array<ProfileRecord, StoredProfiles> &storedProfiles()
{
    static const std::array<ProfileRecord, StoredProfiles> records = [] {
        std::array<ProfileRecord, StoredProfiles> made;
        for (int i = 0; i < StoredProfiles; ++i) {
            made[i] = NewProfileRecord(QString::number(i + 1));
            made[i].profileId = uint32_t(i + 1);
        }
        return made;
    }();
    return records;
}

uint32_t expectedId(const uint8_t *data, size_t size)
{
    uint32_t id = 0;
    if (size >= sizeof id)
        std::memcpy(&id, data, sizeof id);
    return id;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    writeCurrentId(data, size);
    const uint32_t id = LoadCurrentId();
    if (id != expectedId(data, size))
        std::abort();
    SettingsStore &store = SettingsStore::instance();
    store.clear();
    for (const ProfileRecord &record : storedProfiles())
        store.profileList().append(record);
    store.completeLoad(StoredProfiles, id);
    const ProfileRecord *named = id >= 1 && id <= StoredProfiles ? store.profileAt(int(id) - 1) : nullptr;
    if (store.profileList().count() != StoredProfiles || store.currentProfile() != (named ? named : store.profileAt(0)))
        std::abort();
    return 0;
}
