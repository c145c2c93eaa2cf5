// Rename, program to watch, new and delete reach pro.dct at once, and nothing else that waits
// for an apply does.
#include "SettingsFixture.h"

#include "base/Utf16Field.h"
#include "macro/MacroRecord.h"
#include "settings/ImmediateProfileEdit.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <functional>

namespace {
// Profile ids for the tests. Unstored is appended after the save in SetUp, so pro.dct holds it
// only after an immediate edit writes the list from memory.
constexpr uint32_t A = 0x0000A1, B = 0x0000B2, C = 0x0000C3, Unstored = 0x0000D4;

// lastStored keeps the bytes of pro.dct right after the save of A, B and C, so a refused edit can
// be checked as having written nothing.
class ImmediateProfileEditTest : public SettingsFixture {
protected:
    // A, B and C are stored; then B gets an edit that waits for an apply and D is appended
    // without being stored.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        for (uint32_t id : {A, B, C})
            store.profileList().append(profile(id));
        // The save comes before B's edit and the append of Unstored, so pro.dct holds exactly
        // profile(A), profile(B) and profile(C).
        ASSERT_TRUE(SaveProfileStore(store.profileList()));
        lastStored = readFile("pro.dct");
        // This change is made after the save, so it lives in memory only. The tests check that
        // immediate writes leave it out of pro.dct while memory keeps it.
        store.findProfile(B)->lightingMode = 9;
        store.profileList().append(profile(Unstored));
        store.setCurrentProfile(B);
    }

    // The record's bytes depend on its id alone, so expected records can be rebuilt at will. The
    // name is "P" plus the id in lowercase hex: A gives "Pa1" and B gives "Pb2".
    static ProfileRecord profile(uint32_t id)
    {
        ProfileRecord record = NewProfileRecord(QStringLiteral("P%1").arg(id, 0, 16));
        record.profileId = id;
        return record;
    }
    // pro.dct as it must be: A, B, C as stored, D from memory, then change.
    QByteArray storedWith(const std::function<void(ProfileList &)> &change) const
    {
        // These are fresh records without B's lightingMode 9, so a match proves that the write
        // took B as last stored.
        ProfileList expected;
        for (uint32_t id : {A, B, C})
            expected.append(profile(id));
        expected.append(profile(Unstored));
        change(expected);
        // ProfileStoreImage turns the expected list into the bytes pro.dct should hold.
        return ProfileStoreImage(expected);
    }
    std::vector<uint32_t> ids() const
    {
        // The ids come in list order, which the move and delete tests compare.
        std::vector<uint32_t> all;
        for (const ProfileRecord *record : store.profileList())
            all.push_back(record->profileId);
        return all;
    }

    SettingsStore store;
    QByteArray lastStored;
};
}  // namespace

TEST_F(ImmediateProfileEditTest, RenameAndProgramToWatchStoreOnlyTheirChange)
{
    // Each case pairs an immediate edit with the same change applied by hand. The change is used
    // twice: once on the expected file list and once on the expected record in memory. The rename
    // case shows a name cut to 19 characters, and the watch path case shows that only the file
    // name after the last separator is kept.
    const struct {
        const char *what;
        uint32_t id;
        std::function<ProfileEdit(SettingsStore &, uint32_t)> edit;
        std::function<void(ProfileRecord &)> change;
    } cases[] = {
        {"rename", B, [](SettingsStore &s, uint32_t id) { return RenameProfileNow(s, id, QStringLiteral("A name of twenty-five ch")); },
         [](ProfileRecord &p) { SetProfileName(p, QStringLiteral("A name of twenty-fi")); }},
        {"rename unstored", Unstored, [](SettingsStore &s, uint32_t id) { return RenameProfileNow(s, id, QStringLiteral("New")); },
         [](ProfileRecord &p) { SetProfileName(p, QStringLiteral("New")); }},
        {"watch path", B, [](SettingsStore &s, uint32_t id) { return SetProgramToWatchNow(s, id, QStringLiteral("/opt/games/run.exe")); },
         [](ProfileRecord &p) { SetUtf16Field(p.programName, QStringLiteral("run.exe")); }},
        {"watch name", B, [](SettingsStore &s, uint32_t id) { return SetProgramToWatchNow(s, id, QStringLiteral("game")); },
         [](ProfileRecord &p) { SetUtf16Field(p.programName, QStringLiteral("game")); }},
        // The window makes the change in memory first and then has it stored.
        {"name made in memory", B,
         [](SettingsStore &s, uint32_t id) {
             // The window's path: memory is changed first, then StoreNameAtOnce gets the list and
             // the id, and the file must still show only this change.
             SetProfileName(*s.findProfile(id), QStringLiteral("Typed"));
             // The boolean is mapped onto ProfileEdit so that every case is checked by the same
             // loop.
             return StoreNameAtOnce(s.profileList(), id, QStringLiteral("Typed")) ? ProfileEdit::Stored : ProfileEdit::StoreFailed;
         },
         [](ProfileRecord &p) { SetProfileName(p, QStringLiteral("Typed")); }},
        {"program made in memory", B,
         [](SettingsStore &s, uint32_t id) {
             SetUtf16Field(s.findProfile(id)->programName, QStringLiteral("x.exe"));
             return StoreProgramAtOnce(s.profileList(), id, QStringLiteral("x.exe")) ? ProfileEdit::Stored : ProfileEdit::StoreFailed;
         },
         [](ProfileRecord &p) { SetUtf16Field(p.programName, QStringLiteral("x.exe")); }},
        {"new profile appended in memory", Unstored,
         [](SettingsStore &s, uint32_t) { return StoreNewProfileAtOnce(s.profileList()) ? ProfileEdit::Stored : ProfileEdit::StoreFailed; },
         [](ProfileRecord &) {}},
    };
    // Each case must start from the fixture's state. store.clear() and SetUp() at the end of the
    // loop rebuild both the files and memory, so changes do not pile up.
    for (const auto &c : cases) {
        ASSERT_EQ(c.edit(store, c.id), ProfileEdit::Stored) << c.what;
        // The expected list includes Unstored, so find also succeeds for the cases that edit
        // Unstored.
        EXPECT_TRUE(SameBytes(readFile("pro.dct"), storedWith([&](ProfileList &list) { c.change(*list.find(c.id)); }))) << c.what;
        // Memory has the change too, and keeps the edit that waits for an apply.
        ProfileRecord inMemory = profile(c.id);
        // Only B carries the edit that waits for an apply, so only B's expected record gets
        // lightingMode 9.
        if (c.id == B)
            inMemory.lightingMode = 9;
        c.change(inMemory);
        EXPECT_EQ(bytesOf(*store.findProfile(c.id)), bytesOf(inMemory)) << c.what;
        // B's pending edit must survive even when another profile was the one stored.
        EXPECT_EQ(store.findProfile(B)->lightingMode, 9) << c.what;
        store.clear();
        SetUp();
    }
}

TEST_F(ImmediateProfileEditTest, RefusedEditsWriteNothing)
{
    // Each refusal returns its own reason. pro.dct must stay byte-equal to lastStored, and A must
    // keep the name "Pa1".
    const struct {
        const char *what;
        std::function<ProfileEdit(SettingsStore &)> edit;
        ProfileEdit result;
    } cases[] = {
        {"blank name", [](SettingsStore &s) { return RenameProfileNow(s, A, QStringLiteral("  ")); }, ProfileEdit::BlankName},
        {"unknown id", [](SettingsStore &s) { return RenameProfileNow(s, 0x123, QStringLiteral("x")); }, ProfileEdit::NoSuchProfile},
        {"long program", [](SettingsStore &s) { return SetProgramToWatchNow(s, A, QString(260, QLatin1Char('x'))); },
         ProfileEdit::ProgramTooLong},
        {"delete unknown", [](SettingsStore &s) { return DeleteProfileNow(s, 0x123); }, ProfileEdit::NoSuchProfile},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.edit(store), c.result) << c.what;
        EXPECT_TRUE(SameBytes(readFile("pro.dct"), lastStored)) << c.what;
        EXPECT_EQ(ProfileNameText(*store.findProfile(A)), QStringLiteral("Pa1")) << c.what;
    }
    // This is the length boundary: 260 characters were refused above, while 259 are stored in
    // full. An empty string is accepted and clears the program.
    EXPECT_EQ(SetProgramToWatchNow(store, A, QString(259, QLatin1Char('x'))), ProfileEdit::Stored);
    EXPECT_EQ(ProgramNameText(*store.findProfile(A)).size(), 259);
    EXPECT_EQ(SetProgramToWatchNow(store, A, QString()), ProfileEdit::Stored);
    EXPECT_EQ(ProgramNameText(*store.findProfile(A)), QString());
}

TEST_F(ImmediateProfileEditTest, AWatchedProgramKeepsTheFileNameOfATypedPath)
{
    // The text after the final '/' or '\' is kept, so Windows and Unix paths both work. A path
    // ending in a separator keeps an empty name.
    const struct {
        const char *typed, *kept;
    } cases[] = {
        {"/usr/bin/game", "game"}, {"C:\\Games\\Quake\\quake.exe", "quake.exe"}, {"game.exe", "game.exe"},
        {"", ""},                  {"/opt/dir/", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgramFileName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
}

TEST_F(ImmediateProfileEditTest, NewProfileIsStoredWithAnIdNoProfileHoldsAndRefusedAtForty)
{
    // The clock's next ids are taken by profiles already: the new one must be drawn again.
    const QTime now = QTime::currentTime();
    // Thirty profiles take the ids MacroIdAt gives for the next 30 milliseconds, so an id drawn
    // from the clock during this window collides with one of them.
    for (int ms = 0; ms < 30; ++ms) {
        ProfileRecord taken = profile(MacroIdAt(now.addMSecs(ms)));
        store.profileList().append(taken);
    }
    const uint32_t id = AppendNewProfile(store.profileList(), QStringLiteral("Profile%1").arg(store.profileList().count() + 1));
    // Zero means no profile was appended.
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(StoreNewProfileAtOnce(store.profileList()));
    const std::vector<uint32_t> all = ids();
    EXPECT_EQ(std::count(all.begin(), all.end(), id), 1);
    EXPECT_EQ(all.back(), id);
    EXPECT_EQ(ProfileNameText(*store.findProfile(id)), QStringLiteral("Profile%1").arg(all.size()));

    ProfileList onDisk;
    // LoadProfileStore returns the number of records read. That is all 35, Unstored and the new
    // profile included, because the store writes the whole list.
    ASSERT_EQ(LoadProfileStore(onDisk), int(all.size()));
    // On disk B is still as last stored, without its pending lightingMode 9.
    EXPECT_NE(onDisk.find(B)->lightingMode, 9);

    // Profiles are appended in memory only, with distinct ids 0x100000 + count, until there are
    // 40. At forty, AppendNewProfile returns 0, the count stays 40 and the file is untouched.
    while (store.profileList().count() < 40)
        store.profileList().append(profile(0x100000 + store.profileList().count()));
    const QByteArray full = readFile("pro.dct");
    EXPECT_EQ(AppendNewProfile(store.profileList(), QStringLiteral("One more")), 0u);
    EXPECT_EQ(store.profileList().count(), 40u);
    EXPECT_TRUE(SameBytes(readFile("pro.dct"), full));
}

TEST_F(ImmediateProfileEditTest, DeleteTopsTheListUpToThreeAndSelectsTheFirst)
{
    // With Unstored removed, memory matches pro.dct. Deleting B leaves two profiles, so a new
    // "Profile3" is appended to keep three, and the first profile becomes current.
    store.profileList().remove(Unstored);
    ASSERT_EQ(DeleteProfileNow(store, B), ProfileEdit::Stored);
    ASSERT_EQ(store.profileList().count(), 3u);
    EXPECT_EQ(ids()[0], A);
    EXPECT_EQ(ids()[1], C);
    const ProfileRecord added = *store.profileAt(2);
    EXPECT_EQ(ProfileNameText(added), QStringLiteral("Profile3"));
    EXPECT_EQ(store.currentProfile(), store.profileAt(0));
    // The expected file holds A and C as stored, then the added record as it is in memory.
    EXPECT_TRUE(SameBytes(readFile("pro.dct"), storedWith([&](ProfileList &list) {
                  list.remove(Unstored);
                  list.remove(B);
                  list.append(added);
              })));

    // Each of these deletes tops the list up again. This leaves the earlier added profile first,
    // followed by two new profiles with distinct ids.
    ASSERT_EQ(DeleteProfileNow(store, A), ProfileEdit::Stored);
    ASSERT_EQ(DeleteProfileNow(store, C), ProfileEdit::Stored);
    ASSERT_EQ(store.profileList().count(), 3u);
    EXPECT_EQ(ids()[0], added.profileId);
    EXPECT_NE(ids()[1], ids()[2]);
    ProfileList onDisk;
    EXPECT_EQ(LoadProfileStore(onDisk), 3);
}

// A copy is appended as the profile is in memory (its edit waiting for an apply included) with a
// new id, the lowest free "<name> n" cut to 19 characters, and no program, so that one program
// still switches to one profile; the other profiles reach pro.dct as last stored.
TEST_F(ImmediateProfileEditTest, ADuplicateIsAppendedWithAFreeNameAndNoProgram)
{
    // B's program is set in memory only, so the test can see that the copy drops it.
    SetUtf16Field(store.findProfile(B)->programName, QStringLiteral("game.exe"));
    uint32_t copyId = 0;
    // copyId receives the new profile's id. Later calls pass nullptr when the id is not wanted.
    ASSERT_EQ(DuplicateProfileNow(store, B, &copyId), ProfileEdit::Stored);
    const ProfileRecord *copy = store.findProfile(copyId);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{A, B, C, Unstored, copyId}));
    // The lowest free suffix starts at 2, so B's first copy is "Pb2 2" and its second is "Pb2 3".
    EXPECT_EQ(ProfileNameText(*copy), QStringLiteral("Pb2 2"));
    EXPECT_EQ(ProgramNameText(*copy), QString());
    // The copy takes B as it is in memory, pending lightingMode 9 included.
    EXPECT_EQ(copy->lightingMode, 9);
    EXPECT_TRUE(SameBytes(readFile("pro.dct"), storedWith([&](ProfileList &list) { list.append(*copy); })));

    uint32_t second = 0;
    ASSERT_EQ(DuplicateProfileNow(store, B, &second), ProfileEdit::Stored);
    EXPECT_EQ(ProfileNameText(*store.findProfile(second)), QStringLiteral("Pb2 3"));
    ASSERT_EQ(RenameProfileNow(store, A, QStringLiteral("Nineteen characters")), ProfileEdit::Stored);
    ASSERT_EQ(DuplicateProfileNow(store, A, &second), ProfileEdit::Stored);
    // "Nineteen characters" plus " 2" would be 21 characters. The base is cut to 17 so that the
    // whole name fits in 19.
    EXPECT_EQ(ProfileNameText(*store.findProfile(second)), QStringLiteral("Nineteen characte 2"));

    // After the list is filled to ProfileStoreSlots, a further copy reports ListFull and an
    // unknown id reports NoSuchProfile. Neither adds a profile or writes the file.
    while (store.profileList().count() < uint32_t(ProfileStoreSlots))
        ASSERT_EQ(DuplicateProfileNow(store, A, nullptr), ProfileEdit::Stored);
    const QByteArray full = readFile("pro.dct");
    EXPECT_EQ(DuplicateProfileNow(store, A, nullptr), ProfileEdit::ListFull);
    EXPECT_EQ(DuplicateProfileNow(store, 0x123, nullptr), ProfileEdit::NoSuchProfile);
    EXPECT_EQ(store.profileList().count(), uint32_t(ProfileStoreSlots));
    EXPECT_TRUE(SameBytes(readFile("pro.dct"), full));
}

// A move swaps the profile with its neighbour in memory and in pro.dct; at either end it is
// refused and nothing is written.
TEST_F(ImmediateProfileEditTest, AMoveSwapsNeighboursAndStopsAtTheEnds)
{
    // The cases run in sequence on one store, and each order follows from the case before. B swaps
    // with A and is then first, so a second move up is refused. C swaps with Unstored and is then
    // last, so a second move down is refused. A step of 0 is refused too.
    const struct {
        uint32_t id;
        int step;
        ProfileEdit result;
        std::vector<uint32_t> order;
    } cases[] = {
        {B, -1, ProfileEdit::Stored, {B, A, C, Unstored}},
        {B, -1, ProfileEdit::CannotMove, {B, A, C, Unstored}},
        {C, +1, ProfileEdit::Stored, {B, A, Unstored, C}},
        {C, +1, ProfileEdit::CannotMove, {B, A, Unstored, C}},
        {A, 0, ProfileEdit::CannotMove, {B, A, Unstored, C}},
        {0x123, +1, ProfileEdit::NoSuchProfile, {B, A, Unstored, C}},
    };
    for (const auto &c : cases) {
        // This snapshot lets refused cases be checked as having written nothing.
        const QByteArray before = readFile("pro.dct");
        EXPECT_EQ(MoveProfileNow(store, c.id, c.step), c.result) << std::hex << c.id << " " << c.step;
        EXPECT_EQ(ids(), c.order) << std::hex << c.id << " " << c.step;
        if (c.result != ProfileEdit::Stored) {
            EXPECT_TRUE(SameBytes(readFile("pro.dct"), before));
            continue;
        }
        // Stored in the new order, B without its edit that waits for an apply.
        ProfileList expected;
        // Records come from profile(id), so B appears without its pending edit, and Unstored is
        // included.
        for (const uint32_t id : c.order)
            expected.append(profile(id));
        EXPECT_TRUE(SameBytes(readFile("pro.dct"), ProfileStoreImage(expected)));
        EXPECT_EQ(store.findProfile(B)->lightingMode, 9);
        // Moves leave the current profile on B.
        EXPECT_EQ(store.currentProfile(), store.findProfile(B));
    }
}

// When pro.dct cannot be written, a copy or a move is not made in memory either, and why names
// the file.
TEST_F(ImmediateProfileEditTest, ACopyOrMoveThatCannotBeStoredChangesNothing)
{
    // A directory named pro.dct takes the file's place, so every write to it fails.
    ASSERT_TRUE(QFile::remove(path("pro.dct")));
    ASSERT_TRUE(QDir().mkdir(path("pro.dct")));
    QString why;
    // why receives a message that begins with the file's name.
    EXPECT_EQ(DuplicateProfileNow(store, A, nullptr, &why), ProfileEdit::StoreFailed);
    EXPECT_TRUE(why.startsWith("pro.dct could not be written")) << why.toStdString();
    why.clear();
    EXPECT_EQ(MoveProfileNow(store, C, -1, &why), ProfileEdit::StoreFailed);
    EXPECT_TRUE(why.startsWith("pro.dct could not be written")) << why.toStdString();
    // The failed copy appended nothing, and the failed move kept C in its place.
    EXPECT_EQ(ids(), (std::vector<uint32_t>{A, B, C, Unstored}));
}
