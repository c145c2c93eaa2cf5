/*
 * Tests the profile store file pro.dct and the current id file curid.dct through SaveProfileStore,
 * LoadProfileStore, SaveCurrentId and LoadCurrentId. The store is 40 raw ProfileRecord images of
 * 14808 bytes each, 592320 bytes in all, with unused slots zero-filled. Loading reads slot by
 * slot, skips slots whose id is 0, and repairs out-of-range fields with a log line naming the
 * slot. A failed save returns its errno and leaves the old file in place.
 */
#include "SettingsFixture.h"

#include "settings/ProfileStore.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {
class ProfileStoreTest : public SettingsFixture {
protected:
    // Slot k starts at k times the record size; for example, slot 3 starts at byte 44424.
    static QByteArray slot(const QByteArray &store, int k)
    {
        return store.mid(k * qsizetype(sizeof(ProfileRecord)), sizeof(ProfileRecord));
    }
    static bool allZero(const QByteArray &bytes) { return bytes.count('\0') == bytes.size(); }
};
}  // namespace

TEST_F(ProfileStoreTest, SavedStoreHoldsTheProfilesSlotBySlotAndReadsBackExactly)
{
    ProfileList list;
    for (uint32_t id : {11u, 22u, 33u})
        list.append(patterned(id));
    ASSERT_TRUE(SaveProfileStore(list));

    const QByteArray store = readFile("pro.dct");
    // The file always holds the full 40 slots, 40 × 14808 bytes, however few profiles are saved.
    ASSERT_EQ(store.size(), 592320);
    EXPECT_EQ(slot(store, 0), bytesOf(patterned(11)));
    EXPECT_EQ(slot(store, 2), bytesOf(patterned(33)));
    // Everything after the three saved records is zero.
    EXPECT_TRUE(allZero(store.mid(3 * 14808)));

    ProfileList back;
    EXPECT_EQ(LoadProfileStore(back), 3);
    ASSERT_EQ(back.count(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(bytesOf(*back.at(k)), bytesOf(*list.at(k)));
    // Records that were already in range produce no repair log line.
    EXPECT_FALSE(log().contains(QStringLiteral("pro.dct slot")));
}

TEST_F(ProfileStoreTest, SavingSkipsIdZeroAndStopsAfterFortyProfiles)
{
    ProfileList list;
    for (uint32_t id = 1; id <= 45; ++id)
        list.append(patterned(id == 2 ? 0 : id));
    ASSERT_TRUE(SaveProfileStore(list));
    const QByteArray store = readFile("pro.dct");
    ASSERT_EQ(store.size(), 592320);
    EXPECT_EQ(slot(store, 0), bytesOf(patterned(1)));
    EXPECT_EQ(slot(store, 1), bytesOf(patterned(3)));   // the record with id 0 left no gap
    EXPECT_EQ(slot(store, 39), bytesOf(patterned(41)));
}

TEST_F(ProfileStoreTest, AShortStoreReadsAsZeroFilled)
{
    QByteArray shortStore(100, '\0');
    // The 100 bytes fill only the start of slot 0. Byte 4 lies within the id, so the slot has a
    // non-zero id and counts as a profile.
    shortStore[4] = 1;
    shortStore[99] = 0x33;
    writeFile("pro.dct", shortStore);
    ProfileList list;
    ASSERT_EQ(LoadProfileStore(list), 1);
    const QByteArray loaded = bytesOf(*list.at(0));
    EXPECT_EQ(loaded.left(100), shortStore);
    EXPECT_TRUE(allZero(loaded.mid(100)));

    // With byte 4 cleared the id is 0 and the only slot is skipped.
    shortStore[4] = 0;
    writeFile("pro.dct", shortStore);
    ProfileList none;
    EXPECT_EQ(LoadProfileStore(none), 0);
}

TEST_F(ProfileStoreTest, AMissingStoreLoadsNothingAndIsLogged)
{
    ProfileList list;
    EXPECT_EQ(LoadProfileStore(list), 0);
    EXPECT_EQ(list.count(), 0u);
    // err=2 is the errno for a missing file (ENOENT).
    EXPECT_TRUE(log().contains(QStringLiteral("Open pro file err=2"))) << qPrintable(log());
}

TEST_F(ProfileStoreTest, OutOfRangeFieldsFromTheFileAreForcedSafeWithALogLine)
{
    // Each of these fields is out of range. bad becomes slot 0 of the file and good becomes slot
    // 1.
    ProfileRecord bad = patterned(5);
    bad.layerIndex = 3;
    bad.lightingMode = 99;
    bad.nCurGameGroup = 0xFFFF;
    bad.keys[7].fnSlot = 1000;
    bad.keys[8].normal.matrixIndex = -20;
    bad.gestures[2].normal.matrixIndex = 0x7FFFFFFF;
    const ProfileRecord good = patterned(6);
    writeFile("pro.dct", bytesOf(bad) + bytesOf(good));

    ProfileList list;
    ASSERT_EQ(LoadProfileStore(list), 2);
    const ProfileRecord &r = *list.at(0);
    EXPECT_EQ(CheckProfileRecord(r), ProfileCheck::Ok);
    EXPECT_EQ(r.layerIndex, 0);
    EXPECT_EQ(r.lightingMode, 0);
    EXPECT_EQ(r.nCurGameGroup, 0);
    EXPECT_EQ(r.keys[7].fnSlot, -1);
    // Matrix indexes are kept: outside the table they mean "not placed".
    EXPECT_EQ(r.keys[8].normal.matrixIndex, -20);
    EXPECT_EQ(r.gestures[2].normal.matrixIndex, 0x7FFFFFFF);
    // Fields the loader does not check are kept exactly as read.
    EXPECT_EQ(r.keys[9].normal.matrixIndex, bad.keys[9].normal.matrixIndex);
    EXPECT_NE(KeyOf(r, 131), nullptr);
    EXPECT_EQ(bytesOf(*list.at(1)), bytesOf(good));
    EXPECT_TRUE(log().contains(QStringLiteral("pro.dct slot 0: layer index is not 0, out-of-range fields reset")))
        << qPrintable(log());
    EXPECT_FALSE(log().contains(QStringLiteral("pro.dct slot 1")));
}

// Files of any length and content must load without a crash, and every record they give must pass
// CheckProfileRecord.
TEST_F(ProfileStoreTest, BadStoreFilesNeverCrashTheLoader)
{
    // A fixed seed makes the noise the same on each run. The file is 999 bytes longer than the
    // store, and every one of its 40 slots is expected to load and be repaired.
    std::mt19937 random(592320);
    QByteArray noise(592320 + 999, '\0');
    for (char &c : noise)
        c = char(random());
    const struct {
        const char *name;
        QByteArray content;
        int profiles;
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"zeros", QByteArray(592320, '\0'), 0},
        {"one byte", QByteArray(1, '\x7f'), 0},
        {"long zeros", QByteArray(700000, '\0'), 0},
        {"random", noise, 40},
    };
    for (const auto &c : cases) {
        writeFile("pro.dct", c.content);
        ProfileList list;
        EXPECT_EQ(LoadProfileStore(list), c.profiles) << c.name;
        for (const ProfileRecord *r : list)
            EXPECT_EQ(CheckProfileRecord(*r), ProfileCheck::Ok) << c.name;
    }
}

TEST_F(ProfileStoreTest, AFailedSaveKeepsThePreviousStore)
{
    ProfileList list;
    list.append(patterned(8));
    ASSERT_TRUE(SaveProfileStore(list));
    const QByteArray before = readFile("pro.dct");

    // A file size limit below the store size makes the write fail half-way, as a full disk would.
    list.append(patterned(9));
    FileResult saved2;
    {
        // 100000 bytes is less than the 592320 bytes the store needs, so the second save fails
        // part-way through the write.
        const FileSizeLimit limit(100000);
        ASSERT_TRUE(limit.set());
        saved2 = SaveProfileStore(list);
    }

    // EFBIG, logged as err=27, is what a write past the size limit fails with.
    EXPECT_EQ(saved2.error, EFBIG);
    EXPECT_TRUE(SameBytes(readFile("pro.dct"), before));
    EXPECT_TRUE(log().contains(QStringLiteral("Save pro: WriteFile err=27"))) << qPrintable(log());
    // Only the log and the old store remain in the folder, so the failed save left no temporary
    // file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Log.txt", "pro.dct"}));

    // The data folder is a file: nothing can be created in it.
    SetDataFolder(path("pro.dct") + QLatin1Char('/'));
    // A path inside a regular file fails with ENOTDIR (err=20) for both the store and the current
    // id.
    EXPECT_FALSE(SaveProfileStore(list));
    EXPECT_FALSE(SaveCurrentId(list.at(0)));
    EXPECT_TRUE(log().contains(QStringLiteral("Save pro: WriteFile err=20 (Not a directory)"))) << qPrintable(log());
}

TEST_F(ProfileStoreTest, CurrentIdIsFourLittleEndianBytes)
{
    // With no curid.dct the id reads as 0. SaveCurrentId with no profile succeeds without creating
    // the file.
    EXPECT_EQ(LoadCurrentId(), 0u);  // no file
    EXPECT_TRUE(SaveCurrentId(nullptr));  // nothing to store
    EXPECT_FALSE(QFile::exists(path("curid.dct")));

    const ProfileRecord r = patterned(0x00A1B2C3);
    ASSERT_TRUE(SaveCurrentId(&r));
    // The id is stored low byte first.
    EXPECT_EQ(readFile("curid.dct"), QByteArray("\xC3\xB2\xA1\x00", 4));
    EXPECT_EQ(LoadCurrentId(), 0x00A1B2C3u);

    // A file shorter than four bytes reads as 0. From a longer file only the first four bytes are
    // used, low byte first.
    const struct {
        QByteArray content;
        uint32_t id;
    } cases[] = {
        {QByteArray(), 0},
        {QByteArray("\x01\x02\x03", 3), 0},
        {QByteArray("\x01\x02\x03\x04\x05\x06", 6), 0x04030201},
        {QByteArray(4, '\0'), 0},
    };
    for (const auto &c : cases) {
        writeFile("curid.dct", c.content);
        EXPECT_EQ(LoadCurrentId(), c.id) << c.content.size();
    }
}
