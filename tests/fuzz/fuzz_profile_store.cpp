// The profile store reader on arbitrary bytes: every profile it takes must be safe to index, and
// storing the profiles again must give the same profiles back.
#include "settings/ProfileStore.h"

#include <QByteArray>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    ProfileList list;
    const int read = ProfilesFromStoreBytes(bytes, list);
    if (read != int(list.count()) || read > ProfileStoreSlots)
        std::abort();
    for (const ProfileRecord *record : list) {
        if (record->profileId == 0 || CheckProfileRecord(*record) != ProfileCheck::Ok)
            std::abort();
        for (int k = 0; k < MaxKeys; ++k) {
            if (!KeyOf(*record, k))
                std::abort();
        }
        ProfileNameText(*record);
        ProgramNameText(*record);
    }

    const QByteArray image = ProfileStoreImage(list);
    ProfileList again;
    if (image.size() != ProfileStoreBytes || ProfilesFromStoreBytes(image, again) != read)
        std::abort();
    for (int i = 0; i < read; ++i) {
        if (std::memcmp(list.at(i), again.at(i), sizeof(ProfileRecord)) != 0)
            std::abort();
    }
    return 0;
}
