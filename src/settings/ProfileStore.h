#pragma once
// The profile store in the data folder: pro.dct holds up to 40 profile records, curid.dct the
// id of the current profile. Both are written whole through SafeWrite (private files), so a
// failed write leaves the previous store in place and says why. A load-edit-save holds StoreLock.
#include "platform/SafeFile.h"
#include "settings/ProfileList.h"

#include <QByteArray>
#include <QByteArrayView>

constexpr int ProfileStoreSlots = 40;
constexpr qsizetype ProfileStoreBytes = ProfileStoreSlots * qsizetype(sizeof(ProfileRecord));
static_assert(ProfileStoreBytes == 592320);

QString ProfileStorePath();    // DataFolder() + "pro.dct"
QString CurrentIdPath();       // DataFolder() + "curid.dct"

// Appends every slot with a non-zero profile id of the store content (up to 592320 bytes; a
// shorter content reads as zero-filled) to the list. Fields that would index outside a record
// are forced to safe values with a log line. Returns the number of profiles appended.
int ProfilesFromStoreBytes(QByteArrayView bytes, ProfileList &list);
// The 592320-byte store image: the first 40 profiles with a non-zero id, slot after slot.
QByteArray ProfileStoreImage(const ProfileList &list);

// Reads pro.dct into the list (the caller clears it first). A missing file logs
// "Open pro file err=%d" and loads nothing; so does a FIFO, a device or a file larger than four
// stores (with its reason). Returns the number of profiles appended; existed tells whether a
// pro.dct was there at all.
int LoadProfileStore(ProfileList &list, bool *existed = nullptr);
// Writes pro.dct; the failure (also logged) when it could not be written.
FileResult SaveProfileStore(const ProfileList &list);

// Writes curid.dct with the id of the current profile; nothing without one.
FileResult SaveCurrentId(const ProfileRecord *current);
// The id in curid.dct, 0 when there is none or the file holds fewer than 4 bytes.
uint32_t LoadCurrentId();
