/*
 * Moves profile records between a ProfileList and the two store files in the data folder. Loading
 * reads pro.dct through SafeRead with a size cap and slices it into fixed-size slots. It skips
 * empty slots and repairs out-of-range fields before appending each record. Saving builds a full
 * zero-filled image and writes it whole. curid.dct holds only the raw four bytes of the current
 * profile's id, in the host's byte order.
 */
#include "settings/ProfileStore.h"

#include "base/Folders.h"
#include "base/Log.h"

#include <cerrno>
#include <cstring>

namespace {
// Four stores: a longer file is not a store (only its first 592320 bytes would count anyway).
constexpr qint64 MaxStoreFileBytes = 4 * ProfileStoreBytes;
}  // namespace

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
    // Content past the last slot is ignored; shorter content ends the loop at the first slot that
    // would start beyond it.
    const qsizetype length = std::min(bytes.size(), ProfileStoreBytes);
    for (int slot = 0; slot < ProfileStoreSlots; ++slot) {
        const qsizetype start = slot * qsizetype(sizeof(ProfileRecord));
        if (start >= length)
            break;
        ProfileRecord record;
        std::memset(&record, 0, sizeof record);
        // A trailing partial slot is copied as far as it goes and the rest stays zero: 20000 bytes
        // give slot 0 whole and the first 5192 bytes of slot 1.
        std::memcpy(&record, bytes.data() + start, std::min(length - start, qsizetype(sizeof record)));
        if (record.profileId == 0)
            continue;
        const ProfileCheck problem = CheckProfileRecord(record);
        if (problem != ProfileCheck::Ok) {
            WriteLog("pro.dct slot %d: %s, out-of-range fields reset", slot, ProfileCheckText(problem));
            RepairProfileRecord(record);
        }
        // The count rises only when append reports the record as taken.
        if (list.append(record))
            ++added;
    }
    return added;
}

QByteArray ProfileStoreImage(const ProfileList &list)
{
    // Unused slots stay zero, and readers take a zero id as an empty slot.
    QByteArray image(ProfileStoreBytes, '\0');
    int slot = 0;
    for (const ProfileRecord *record : list) {
        if (slot == ProfileStoreSlots)
            break;
        // A record with id 0 would read back as an empty slot, so it is left out and does not use
        // up a slot.
        if (record->profileId == 0)
            continue;
        std::memcpy(image.data() + slot * sizeof(ProfileRecord), record, sizeof(ProfileRecord));
        ++slot;
    }
    return image;
}

int LoadProfileStore(ProfileList &list, bool *existed)
{
    QByteArray bytes;
    const FileResult read = SafeRead(ProfileStorePath(), MaxStoreFileBytes, bytes);
    // Only a missing file counts as absent, so a pro.dct that exists but cannot be read still
    // reports existed.
    if (existed)
        *existed = read.error != ENOENT;
    if (!read) {
        WriteLog("Open pro file err=%d (%s)", read.error, qUtf8Printable(read.reason));
        return 0;
    }
    return ProfilesFromStoreBytes(bytes, list);
}

FileResult SaveProfileStore(const ProfileList &list)
{
    const FileResult written = SafeWrite(ProfileStorePath(), ProfileStoreImage(list), ExistingFile::Replace, FileAccess::Private);
    if (!written)
        WriteLog("Save pro: WriteFile err=%d (%s)", written.error, qUtf8Printable(written.reason));
    return written;
}

FileResult SaveCurrentId(const ProfileRecord *current)
{
    // Without a current profile nothing is written, and the default result comes back, which
    // callers treat as success.
    if (!current)
        return {};
    const uint32_t id = current->profileId;
    const FileResult written = SafeWrite(CurrentIdPath(), QByteArrayView(reinterpret_cast<const char *>(&id), sizeof id),
                                         ExistingFile::Replace, FileAccess::Private);
    if (!written)
        WriteLog("Save curid: err=%d (%s)", written.error, qUtf8Printable(written.reason));
    return written;
}

uint32_t LoadCurrentId()
{
    QByteArray bytes;
    if (const FileResult read = SafeRead(CurrentIdPath(), MaxStoreFileBytes, bytes); !read) {
        if (read.error != ENOENT)
            WriteLog("curid.dct could not be read: %s", qUtf8Printable(read.reason));
        return 0;
    }
    // Content shorter than an id reads as no id; bytes after the first four are ignored.
    if (bytes.size() < qsizetype(sizeof(uint32_t)))
        return 0;
    uint32_t id = 0;
    std::memcpy(&id, bytes.constData(), sizeof id);
    return id;
}
