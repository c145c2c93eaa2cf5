#include "settings/ProfileStore.h"

#include "base/Folders.h"
#include "base/Log.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

QString ProfileStorePath()
{
    return DataFolder() + QStringLiteral("pro.dct");
}

QString CurrentIdPath()
{
    return DataFolder() + QStringLiteral("curid.dct");
}

int ProfilesFromStoreBytes(QByteArrayView bytes, ProfileList &list)
{
    int added = 0;
    const qsizetype length = std::min(bytes.size(), ProfileStoreBytes);
    for (int slot = 0; slot < ProfileStoreSlots; ++slot) {
        const qsizetype start = slot * qsizetype(sizeof(ProfileRecord));
        if (start >= length)
            break;
        ProfileRecord record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(&record, bytes.data() + start, std::min(length - start, qsizetype(sizeof record)));
        if (record.profileId == 0)
            continue;
        const ProfileCheck problem = CheckProfileRecord(record);
        if (problem != ProfileCheck::Ok) {
            WriteLog("pro.dct slot %d: %s, out-of-range fields reset", slot, ProfileCheckText(problem));
            RepairProfileRecord(record);
        }
        if (list.append(record))
            ++added;
    }
    return added;
}

QByteArray ProfileStoreImage(const ProfileList &list)
{
    QByteArray image(ProfileStoreBytes, '\0');
    int slot = 0;
    for (const ProfileRecord *record : list) {
        if (slot == ProfileStoreSlots)
            break;
        if (record->profileId == 0)
            continue;
        std::memcpy(image.data() + slot * sizeof(ProfileRecord), record, sizeof(ProfileRecord));
        ++slot;
    }
    return image;
}

int LoadProfileStore(ProfileList &list)
{
    QFile file(ProfileStorePath());
    if (!file.open(QIODevice::ReadOnly)) {
        WriteLog("Open pro file err=%d", errno);
        return 0;
    }
    return ProfilesFromStoreBytes(file.read(ProfileStoreBytes), list);
}

bool SaveProfileStore(const ProfileList &list)
{
    QSaveFile file(ProfileStorePath());
    if (!file.open(QIODevice::WriteOnly)) {
        WriteLog("Save pro: CreateFile err=%d", errno);
        return false;
    }
    const QByteArray image = ProfileStoreImage(list);
    if (file.write(image) != image.size() || !file.commit()) {
        WriteLog("Save pro: WriteFile err=%d", errno);
        return false;
    }
    return true;
}

bool SaveCurrentId(const ProfileRecord *current)
{
    if (!current)
        return false;
    QSaveFile file(CurrentIdPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const uint32_t id = current->profileId;
    return file.write(reinterpret_cast<const char *>(&id), sizeof id) == qint64(sizeof id) && file.commit();
}

uint32_t LoadCurrentId()
{
    QFile file(CurrentIdPath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(sizeof(uint32_t));
    if (bytes.size() < qsizetype(sizeof(uint32_t)))
        return 0;
    uint32_t id = 0;
    std::memcpy(&id, bytes.constData(), sizeof id);
    return id;
}
