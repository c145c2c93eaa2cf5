/*
 * Loads the program files from the executable's folder and turns a --profile argument into a
 * profile. ProfileNamedBy tries the same text both as a hex id and as a 1-based list position,
 * then settles which reading wins or reports why neither does.
 */
#include "Commands.h"

#include "app/DataInit.h"
#include "platform/Paths.h"
#include "settings/SettingsStore.h"

#include <cstdio>

bool LoadProgramData()
{
    return LoadProgramFiles(Paths::executableFolder());
}

namespace {
const ProfileRecord *profileWithId(const SettingsStore &store, const QString &text)
{
    uint32_t id = 0;
    return ParseHex(text, id) ? store.findProfile(id) : nullptr;
}

const ProfileRecord *profileAtPosition(const SettingsStore &store, const QString &text)
{
    // A "0x" prefix can only be an id, so "0x10" is never read as position 10.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return nullptr;
    bool ok = false;
    const int position = text.toInt(&ok, 10);
    // Position 1 is profileAt(0); zero and negative numbers name nothing.
    return ok && position >= 1 ? store.profileAt(position - 1) : nullptr;
}
}  // namespace

const ProfileRecord *ProfileNamedBy(const SettingsStore &store, const QString &idOrPosition)
{
    const ProfileRecord *byId = profileWithId(store, idOrPosition);
    const ProfileRecord *byPosition = profileAtPosition(store, idOrPosition);
    const QByteArray text = idOrPosition.toUtf8();
    // Both readings naming the same profile is no clash. For "3", a profile with id 0x3 and a
    // different profile at position 3 is refused.
    if (byId && byPosition && byId != byPosition) {
        std::fprintf(stderr, "%s is both the id of profile 0x%06x and the position of profile 0x%06x: give the id with 0x\n",
                     text.constData(), byId->profileId, byPosition->profileId);
        return nullptr;
    }
    if (!byId && !byPosition) {
        std::fprintf(stderr, "no profile with id %s, nor at that position of 1..%u (see varkelctl profiles)\n",
                     text.constData(), store.profileList().count());
        return nullptr;
    }
    return byId ? byId : byPosition;
}
