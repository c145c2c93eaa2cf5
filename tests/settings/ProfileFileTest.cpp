// Profile files: the exported image byte for byte, an import into another data folder, hostile
// files that must change nothing, the plan's ids and names, and a commit that fails half-way.
#include "SettingsFixture.h"

#include "base/Utf16Field.h"
#include "macro/MacroFile.h"
#include "macro/MacroFolder.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileEdits.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <sys/resource.h>

namespace {
// GoneId is put in no library or file, so key 20's macro can be found nowhere.
constexpr uint32_t JumpId = 0x0A0001, DashId = 0x0A0002, WaveId = 0x0A0003, GoneId = 0x0A0999;

// Event i gets key code 0x41 + i % 26, action 1 on even i and 0 on odd i, and delay 10 + i. For
// example, four events give 0x41..0x44 with actions 1,0,1,0 and delays 10..13.
StMacro MacroNamed(const QString &name, uint32_t id, int events)
{
    StMacro macro = NewMacroRecord(name);
    macro.MacroId = id;
    for (int i = 0; i < events; ++i)
        macro.Events[i] = {uint16_t(0x41 + i % 26), uint16_t(i % 2 ? 0 : 1), uint32_t(10 + i)};
    return macro;
}

// Copies raw bytes, so records and images can be compared byte for byte, padding included.
QByteArray BytesOf(const void *data, size_t size)
{
    return QByteArray(static_cast<const char *>(data), qsizetype(size));
}

// Each test starts with three macros that are not yet in the library, and a source profile whose
// keys and gesture point at them by id; the macro folder under the fixture's data folder is
// created first.
class ProfileFileTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The folder must exist before libraryHolds writes .mck files into it.
        ASSERT_TRUE(QDir().mkpath(MacroFolderPath()));
        jump = MacroNamed(QStringLiteral("Jump"), JumpId, 4);
        dash = MacroNamed(QStringLiteral("Dash"), DashId, 6);
        wave = MacroNamed(QStringLiteral("Wave"), WaveId, 2);
        // Keys 3 and 7 share Jump, key 10 has Dash, gesture 2 has Wave, key 20 a macro nobody has.
        source = NewProfileRecord(QStringLiteral("Source"));
        // A custom lighting mode and one group colour make the source differ from a fresh record,
        // so a round trip that dropped them would show.
        source.lightingMode = CustomLightingMode;
        source.groupKeyColours[0][3] = 0x0000FF;
        setMacro(source.keys[3].normal, JumpId);
        setMacro(source.keys[7].normal, JumpId);
        setMacro(source.keys[10].normal, DashId);
        setMacro(source.gestures[1].normal, WaveId);
        setMacro(source.keys[20].normal, GoneId);
    }

    // Uses the same function id that the picker's macro page stores, with the macro id beside it.
    static void setMacro(KeyFunc &func, uint32_t id)
    {
        func.funid = 0x05000000;
        func.macroId = id;
    }
    // A macro in the list and in its file at the top of Mac.
    void libraryHolds(StMacro macro)
    {
        // The macro is taken by value, so setting the dirty flag here does not change the caller's
        // copy.
        macro.MacroFlags = MacroFlagsDirty;
        ASSERT_EQ(WriteMacroFile(MacroFolderPath() + QLatin1Char('/') + MacroNameText(macro) + ".mck", macro),
                  MacroFileWrite::Written);
        ASSERT_TRUE(list.add(macro));
    }
    QString exported()
    {
        ProfileFileImage image;
        // A return of 0 means no used macro was left out of the ten slots.
        EXPECT_EQ(BuildProfileFileImage(source, list, image), 0);
        const QString file = dir.path() + QStringLiteral("/source.bk");
        EXPECT_TRUE(WriteProfileFile(file, image).ok());
        return file;
    }

    // Everything an import may change, as bytes.
    struct State {
        // The import's whole reach: the target record, the library's macros in list order,
        // pro.dct, and every entry under the macro folder.
        QByteArray target, macros, store;
        std::map<QString, QByteArray> macFolder;
        bool operator==(const State &) const = default;
    };
    State state() const
    {
        State s{bytesOf(target), {}, readFile("pro.dct"), {}};
        for (const StMacro *macro : list)
            s.macros += BytesOf(macro, sizeof *macro);
        QDirIterator it(MacroFolderPath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // An entry that cannot be opened for reading, such as a directory, records "<dir>" so
            // that its presence still counts in the state.
            s.macFolder[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<dir>");
        }
        return s;
    }
    static uint32_t counterIds()
    {
        // The counter is static and so carries over between tests in one process. Each call gives
        // a new id upward from 0x0B0001, and never one it gave before.
        static uint32_t next = 0x0B0000;
        return ++next;
    }

    StMacro jump, dash, wave;
    ProfileRecord source;
    ProfileRecord target = NewProfileRecord(QStringLiteral("Target"));
    MacroList list;
};
}  // namespace

TEST_F(ProfileFileTest, ExportStoresEachUsedMacroOnceKeysFirstWithFlagsAndBufferCleared)
{
    // A copy of Jump with extra flag bits and a buffer id stands in for the library's Jump, to
    // show which fields export resets.
    StMacro busy = jump;
    busy.MacroFlags = MacroFlagsDirty | 0x5;
    busy.Macro_Buffer_ID = 7;
    ASSERT_TRUE(list.add(wave));
    ASSERT_TRUE(list.add(busy));
    ASSERT_TRUE(list.add(dash));

    ProfileFileImage image;
    ASSERT_EQ(BuildProfileFileImage(source, list, image), 0);
    const QString file = dir.path() + QStringLiteral("/out.bk");
    ASSERT_TRUE(WriteProfileFile(file, image).ok());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();

    StMacro exportedJump = jump;
    exportedJump.MacroFlags = 0x5;  // only bits 30 and 31 are cleared
    // The file order follows the profile rather than the list (list order was Wave, Jump, Dash):
    // key 3's Jump, then key 10's Dash, then gesture 1's Wave. Jump is stored once although keys 3
    // and 7 both use it, and GoneId, held by no macro, takes no slot.
    QByteArray expected = bytesOf(source) + BytesOf(&exportedJump, sizeof(StMacro)) + BytesOf(&dash, sizeof(StMacro))
        + BytesOf(&wave, sizeof(StMacro));
    // The seven unused slots are zero, giving 14808 + 10 × 1714 = 31948 bytes.
    expected += QByteArray(7 * sizeof(StMacro), '\0');
    ASSERT_EQ(bytes.size(), 31948);
    EXPECT_EQ(bytes, expected);
}

TEST_F(ProfileFileTest, ExportOfMoreThanTenMacrosKeepsTheFirstTenAndCountsTheRest)
{
    for (int k = 0; k < 12; ++k) {
        ASSERT_TRUE(list.add(MacroNamed(QStringLiteral("M%1").arg(k), 0x0C0000 + k, 1)));
        setMacro(source.keys[40 + k].normal, 0x0C0000 + k);
    }
    ProfileFileImage image;
    EXPECT_EQ(BuildProfileFileImage(source, list, image), 2);  // Jump, Dash and Wave are not in the list
    // Keys come before gestures, in key order: Jump (key 3), Dash (key 10), then M0..M7 on keys
    // 40..47. Wave, on gesture 1, is never in the list here.
    const uint32_t firstTen[] = {JumpId, DashId, 0x0C0000, 0x0C0001, 0x0C0002, 0x0C0003, 0x0C0004, 0x0C0005, 0x0C0006, 0x0C0007};
    ASSERT_TRUE(list.add(jump));
    ASSERT_TRUE(list.add(dash));
    // Now 14 used macros are found in the list, 10 are kept, and 4 are counted.
    ASSERT_EQ(BuildProfileFileImage(source, list, image), 4);
    for (int slot = 0; slot < ProfileFileMacroSlots; ++slot)
        EXPECT_EQ(uint32_t(image.macros[slot].MacroId), firstTen[slot]) << slot;
}

TEST_F(ProfileFileTest, AFailedExportLeavesNoFileAndKeepsAnOldOne)
{
    ProfileFileImage image;
    BuildProfileFileImage(source, list, image);
    // The folder does not exist, so creating the file fails and nothing is left behind.
    const QString missingFolder = dir.path() + QStringLiteral("/no/such/folder/a.bk");
    const ProfileFileOutcome failed = WriteProfileFile(missingFolder, image);
    EXPECT_EQ(failed.result, ProfileFileResult::CreateFailed);
    EXPECT_EQ(ProfileFileMessage(failed.result), QStringLiteral("Create profile failed."));
    EXPECT_FALSE(QFile::exists(missingFolder));
    // A directory with the target's name blocks the write in the same way.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.bk")));
    EXPECT_EQ(WriteProfileFile(dir.path() + QStringLiteral("/taken.bk"), image).result, ProfileFileResult::CreateFailed);
    // The "*.bk*" pattern with Hidden also catches any temporary file left next to the target
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.bk*")}, QDir::Files | QDir::Hidden), QStringList());

    // An earlier export of another profile is in the way, and the new one fails half-way (a
    // file-size limit below the image, as a full disk would): the earlier file keeps every byte.
    const QString folder = dir.path() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/game.bk");
    ProfileRecord earlier = NewProfileRecord(QStringLiteral("Earlier"));
    earlier.lightingMode = 5;
    ProfileFileImage earlierImage;
    BuildProfileFileImage(earlier, list, earlierImage);
    ASSERT_TRUE(WriteProfileFile(file, earlierImage).ok());
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    ASSERT_EQ(oldBytes.size(), 31948);
    // The images must differ, or an unchanged file would prove nothing.
    ASSERT_NE(BytesOf(&image, sizeof image), oldBytes);  // the new image would change the file

    ProfileFileOutcome halfWay;
    {
        // A 4096-byte limit stops the write well short of 31948 bytes. The limit only lasts for
        // this block, so later writes in the test are not limited.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.set());
        halfWay = WriteProfileFile(file, image);
    }
    EXPECT_EQ(halfWay.result, ProfileFileResult::CreateFailed);
    // The reason names the file and the system's text for EFBIG, the error a write past the
    // file-size limit gets.
    EXPECT_EQ(halfWay.reason, QStringLiteral("cannot write %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(EFBIG))));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), oldBytes);
    // Nothing else is left in the folder, hidden temporary files included.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("game.bk")});
}

TEST_F(ProfileFileTest, SuggestedNamesStayInTheChosenFolder)
{
    const struct {
        // Slashes, backslashes and control characters become "_", and ".." turns into "...bk"
        // rather than a path step. Names of 17, 18 and 19 characters are kept whole.
        QString name, suggested;
    } cases[] = {
        {QStringLiteral("Game"), QStringLiteral("Game.bk")},
        {QStringLiteral("a/b\\c\x01"), QStringLiteral("a_b_c_.bk")},
        {QStringLiteral(".."), QStringLiteral("...bk")},
        {QStringLiteral("SeventeenLetters1"), QStringLiteral("SeventeenLetters1.bk")},
        {QStringLiteral("EighteenCharacters"), QStringLiteral("EighteenCharacters.bk")},
        {QStringLiteral("NineteenCharacters1"), QStringLiteral("NineteenCharacters1.bk")},
    };
    for (const auto &c : cases) {
        SetProfileName(source, c.name);
        EXPECT_EQ(SuggestedProfileFileName(source), c.suggested) << qPrintable(c.name);
    }
}

TEST_F(ProfileFileTest, ImportIntoAnotherDataFolderReusesRenamesAndRepointsKeysAndGestures)
{
    libraryHolds(jump);
    libraryHolds(dash);
    libraryHolds(wave);
    const QString file = exported();

    // Another machine: its own Jump (same macro, name in other case), another macro named Dash,
    // no Wave, and a macro Local that the source's key 30 names but the file does not carry.
    QTemporaryDir other;
    SetDataFolder(other.path() + QLatin1Char('/'));
    ASSERT_TRUE(QDir().mkpath(MacroFolderPath()));
    // The list is emptied so that it only holds this second machine's library.
    list.clear();
    StMacro theirJump = jump;
    theirJump.MacroId = 0x0D0001;
    // The macro has Jump's events under another id and a name differing only in case, and the plan
    // reuses it rather than importing a copy.
    SetMacroName(theirJump, QStringLiteral("JUMP"));
    libraryHolds(theirJump);
    // Same name as the file's Dash but nine different events, so the import must take a new name.
    libraryHolds(MacroNamed(QStringLiteral("Dash"), 0x0D0002, 9));
    libraryHolds(MacroNamed(QStringLiteral("Local"), 0x0D0003, 1));
    ProfileRecord fileRecord = source;
    setMacro(fileRecord.keys[30].normal, 0x0D0003);
    SetWatchedProgram(fileRecord, QStringLiteral("theirgame"));
    SetWatchedProgram(target, QStringLiteral("mygame"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The file is opened without truncation, so this overwrites only the first 14808 bytes,
        // the profile record, and the macro slots stay as exported. Key 30 now names Local, which
        // only the library holds.
        f.write(bytesOf(fileRecord));
    }
    // The id is kept before import, since the expected record takes it back.
    const uint32_t targetId = target.profileId;

    ProfileImportPlan plan;
    const ProfileFileOutcome outcome = ImportProfileFile(file, target, list, &plan);
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.reason);

    // The plan lists the file's macros in slot order: Jump, Dash, Wave.
    ASSERT_EQ(plan.macros.size(), 3u);
    EXPECT_TRUE(plan.macros[0].reused);
    EXPECT_EQ(plan.macros[0].newId, 0x0D0001u);
    EXPECT_EQ(plan.macros[1].name, QStringLiteral("Dash (2)"));
    EXPECT_EQ(plan.macros[2].name, QStringLiteral("Wave"));
    const uint32_t newDash = plan.macros[1].newId, newWave = plan.macros[2].newId;
    for (uint32_t id : {newDash, newWave})
        EXPECT_TRUE(id != JumpId && id != DashId && id != WaveId && id < 0x1000000);

    // The target keeps its id, name and watched program; everything else comes from the file,
    // re-pointed.
    ProfileRecord expected = fileRecord;
    expected.profileId = targetId;
    SetProfileName(expected, QStringLiteral("Target"));
    SetWatchedProgram(expected, QStringLiteral("mygame"));
    // Key 30 is not changed here, because Local's id exists in this library and so stays as it is.
    expected.keys[3].normal.macroId = expected.keys[7].normal.macroId = 0x0D0001;
    expected.keys[10].normal.macroId = newDash;
    expected.gestures[1].normal.macroId = newWave;
    expected.keys[20].normal = g_defKEY[20].normal;  // neither in the file nor in the library
    EXPECT_EQ(bytesOf(target), bytesOf(expected));
    EXPECT_TRUE(log().contains(QStringLiteral("key 20 names a macro neither the file nor the library holds")));

    // Each new macro is on disk once, under its new id and name, with the file's events.
    EXPECT_EQ(QDir(MacroFolderPath()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Dash (2).mck", "Dash.mck", "JUMP.mck", "Local.mck", "Wave.mck"}));
    // Each new macro file must hold the file's macro with only its id, flags (cleared to 0) and
    // name changed.
    for (const auto &[name, id, original] : {std::tuple{QStringLiteral("Dash (2)"), newDash, dash},
                                             std::tuple{QStringLiteral("Wave"), newWave, wave}}) {
        StMacro stored;
        ASSERT_EQ(ReadMacroFile(MacroFolderPath() + "/" + name + ".mck", stored), MacroFileRead::Ok);
        StMacro want = original;
        want.MacroId = id;
        want.MacroFlags = 0;
        SetMacroName(want, name);
        EXPECT_EQ(BytesOf(&stored, sizeof stored), BytesOf(&want, sizeof want)) << qPrintable(name);
        ASSERT_NE(list.find(id), nullptr);
    }
    // Three macros were already there and two are added; the reused Jump adds nothing.
    EXPECT_EQ(list.count(), 5u);
}

TEST_F(ProfileFileTest, HostileFilesChangeNothing)
{
    libraryHolds(jump);
    libraryHolds(dash);
    libraryHolds(wave);
    ProfileFileImage good;
    BuildProfileFileImage(source, list, good);
    const QByteArray valid = BytesOf(&good, sizeof good);
    // Each case is the valid image with one field changed, so only that change can cause the
    // refusal.
    const auto with = [&](const std::function<void(ProfileFileImage &)> &change) {
        ProfileFileImage image = good;
        change(image);
        return BytesOf(&image, sizeof image);
    };
    const auto slotName = [&](const QString &name) {
        return with([name](ProfileFileImage &i) { SetMacroName(i.macros[0], name); });
    };
    const struct {
        const char *what;
        QByteArray bytes;
        ProfileFileResult result;
        const char *reason;
    } cases[] = {
        {"empty", QByteArray(), ProfileFileResult::Empty, "the file is empty"},
        {"short", valid.left(14807), ProfileFileResult::NotValid, "shorter than 14808 bytes"},
        {"long", valid + QByteArray(1, '\0'), ProfileFileResult::NotValid, "longer than 31948 bytes"},
        {"magic", with([](ProfileFileImage &i) { i.profile.magic = 0xFCFB7796; }), ProfileFileResult::NotValid,
         "wrong profile magic 0xfcfb7796"},
        {"id 0", with([](ProfileFileImage &i) { i.profile.profileId = 0; }), ProfileFileResult::NotValid, "profile id 0"},
        {"layer", with([](ProfileFileImage &i) { i.profile.layerIndex = 1; }), ProfileFileResult::NotValid, "layer index"},
        {"mode", with([](ProfileFileImage &i) { i.profile.lightingMode = 18; }), ProfileFileResult::NotValid, "lighting mode"},
        {"group", with([](ProfileFileImage &i) { i.profile.nCurGameGroup = 5; }), ProfileFileResult::NotValid, "game group"},
        {"fn slot", with([](ProfileFileImage &i) { i.profile.keys[9].fnSlot = 64; }), ProfileFileResult::NotValid, "Fn slot"},
        {"program NUL", with([](ProfileFileImage &i) { std::fill(std::begin(i.profile.programName), std::end(i.profile.programName), u'a'); }),
         ProfileFileResult::NotValid, "program name without its NUL"},
        {"slot magic", with([](ProfileFileImage &i) { i.macros[2].dwMagicNumber = 0; }), ProfileFileResult::NotValid,
         "macro slot 2: wrong macro magic"},
        {"unused slot with bytes", with([](ProfileFileImage &i) { i.macros[9].LoopCount = 1; }), ProfileFileResult::NotValid,
         "macro slot 9: wrong macro magic"},
        {"128 events", with([](ProfileFileImage &i) { for (int e = 0; e < 128; ++e) i.macros[0].Events[e] = {0x41, 1, 0}; }),
         ProfileFileResult::NotValid, "macro slot 0: more than 127 events"},
        {"no end code", with([](ProfileFileImage &i) { for (MacroEvent &e : i.macros[0].Events) e = {0x41, 1, 0}; }),
         ProfileFileResult::NotValid, "macro slot 0: more than 127 events"},
        {"loop mode", with([](ProfileFileImage &i) { i.macros[1].LoopMode = 3; }), ProfileFileResult::NotValid,
         "macro slot 1: LoopMode 3 above 2"},
        {"name NUL", with([](ProfileFileImage &i) { std::fill(std::begin(i.macros[0].MacroName), std::end(i.macros[0].MacroName), u'a'); }),
         ProfileFileResult::NotValid, "macro slot 0: macro name without its NUL"},
        {"empty name", slotName(QString()), ProfileFileResult::NotValid, "macro slot 0: macro name \"\""},
        {"dot", slotName(QStringLiteral(".")), ProfileFileResult::NotValid, "macro slot 0: macro name \".\""},
        {"dot dot", slotName(QStringLiteral("..")), ProfileFileResult::NotValid, "macro slot 0: macro name \"..\""},
        {"slash", slotName(QStringLiteral("../x")), ProfileFileResult::NotValid, "not a name the macro folder takes"},
        {"backslash", slotName(QStringLiteral("a\\b")), ProfileFileResult::NotValid, "not a name the macro folder takes"},
        {"control", slotName(QStringLiteral("a\nb")), ProfileFileResult::NotValid, "not a name the macro folder takes"},
        {"mouse code", with([](ProfileFileImage &i) { i.macros[0].Events[1].KeyCode = 0xF5; }), ProfileFileResult::UnsupportedKey,
         "macro slot 0: holds a mouse code"},
    };
    g_AppOptions.MacroHasMsKey = 0x01;
    const QString file = dir.path() + QStringLiteral("/hostile.bk");
    // An empty store is saved so that pro.dct exists and is part of the state that must not
    // change.
    ASSERT_TRUE(SaveProfileStore(ProfileList()));
    const State before = state();
    for (const auto &c : cases) {
        QFile out(file);
        // Truncation makes each case's file hold exactly that case's bytes, whatever the previous
        // case left.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        const ProfileFileOutcome outcome = ImportProfileFile(file, target, list);
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_TRUE(outcome.reason.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(outcome.reason);
        // Every refusal reason is also written to the log, word for word.
        EXPECT_TRUE(log().contains(outcome.reason)) << c.what;
        // After every refused import, the target, the library, the store and the macro folder must
        // match their bytes from before the loop.
        EXPECT_TRUE(state() == before) << c.what;
    }
    EXPECT_EQ(ImportProfileFile(dir.path() + QStringLiteral("/missing.bk"), target, list).result, ProfileFileResult::OpenFailed);
    // The Empty message and the OpenFailed message differ only in the final period.
    EXPECT_EQ(ProfileFileMessage(ProfileFileResult::Empty), QStringLiteral("Open profile failed."));
    EXPECT_EQ(ProfileFileMessage(ProfileFileResult::OpenFailed), QStringLiteral("Open profile failed"));
    EXPECT_EQ(ProfileFileMessage(ProfileFileResult::NotValid), QStringLiteral("This is not a valid profile"));
    EXPECT_EQ(ProfileFileMessage(ProfileFileResult::UnsupportedKey), QStringLiteral("This macro contains unsupported key."));
    EXPECT_TRUE(state() == before);
}

TEST_F(ProfileFileTest, AFileCutInsideTheMacroAreaIsValidAndItsCutSlotIsAbsent)
{
    libraryHolds(jump);
    libraryHolds(dash);
    ProfileFileImage image;
    BuildProfileFileImage(source, list, image);
    list.clear();  // a fresh library: Jump comes from slot 0, Dash's slot is cut
    // This keeps the record, all of slot 0 (Jump) and 1000 bytes of slot 1: 14808 + 1714 + 1000 =
    // 17522 bytes. Slot 1 is then read as absent, with MacroId 0.
    const QByteArray cut = BytesOf(&image, sizeof image).left(14808 + 1714 + 1000);
    ProfileFileImage checked;
    ASSERT_TRUE(CheckProfileFile(cut, checked).ok());
    EXPECT_EQ(uint32_t(checked.macros[1].MacroId), 0u);
    const ProfileImportPlan plan = PlanProfileImport(checked, list, MacroTree(), counterIds);
    ASSERT_EQ(plan.macros.size(), 1u);
    EXPECT_EQ(plan.macros[0].fileId, JumpId);
    // Key 10's Dash was cut and key 20's GoneId was never exported, so both go to defaults.
    // Gesture 1's Wave was not in the list when the image was built.
    EXPECT_EQ(plan.keysToDefault, (std::vector<int>{10, 20}));
    EXPECT_EQ(plan.gesturesToDefault, std::vector<int>{1});
    // A gesture reset replaces its whole record with GestureDefaults, while a key reset only
    // replaces the normal layer from g_defKEY.
    EXPECT_EQ(BytesOf(&plan.record.gestures[1], sizeof(KeyInfo)), BytesOf(&GestureDefaults[1], sizeof(KeyInfo)));
    EXPECT_EQ(BytesOf(&plan.record.keys[10].normal, sizeof(KeyFunc)), BytesOf(&g_defKEY[10].normal, sizeof(KeyFunc)));
}

TEST_F(ProfileFileTest, FreshIdsAvoidTheLibraryAndEachOtherAndNamesStayWithin39)
{
    const QString longName(MacroNameMax, QLatin1Char('N'));
    ProfileFileImage image;
    std::memset(&image, 0, sizeof image);
    image.profile = source;
    for (int slot = 0; slot < 3; ++slot) {
        image.macros[slot] = MacroNamed(slot == 2 ? QStringLiteral("Jump") : longName, JumpId + slot, slot + 1);
        setMacro(image.profile.keys[50 + slot].normal, JumpId + slot);
    }
    libraryHolds(MacroNamed(longName, 0x000100, 9));
    libraryHolds(MacroNamed(QStringLiteral("jump"), 0x000300, 9));
    // The clock hands out ids the library or this import already holds.
    std::vector<uint32_t> drawn = {0x000100, 0x000200, 0x000200, 0x000300, 0x000400, 0x000500};
    std::size_t next = 0;
    // The plan checks names against the macro folder written by libraryHolds, and takes ids from
    // the scripted draw.
    const ProfileImportPlan plan = PlanProfileImport(image, list, LoadTopLevelMacroTree(), [&] { return drawn[next++]; });
    ASSERT_EQ(plan.macros.size(), 3u);
    // The draw goes like this: 0x100 is skipped as the library's, 0x200 goes to slot 0, the second
    // 0x200 is skipped as already taken by this import, 0x300 is skipped as the library's, then
    // 0x400 goes to slot 1 and 0x500 to slot 2.
    EXPECT_EQ(plan.macros[0].newId, 0x000200u);
    EXPECT_EQ(plan.macros[1].newId, 0x000400u);
    EXPECT_EQ(plan.macros[2].newId, 0x000500u);
    // The long name is cut to 35 characters so that " (2)" brings it to 39. Slot 1 clashes with
    // both the library and slot 0, and gets " (3)".
    EXPECT_EQ(plan.macros[0].name, QString(35, QLatin1Char('N')) + QStringLiteral(" (2)"));
    EXPECT_EQ(plan.macros[1].name, QString(35, QLatin1Char('N')) + QStringLiteral(" (3)"));
    // A library name that differs only in case still counts as taken, so the plan renames Jump.
    EXPECT_EQ(plan.macros[2].name, QStringLiteral("Jump (2)"));  // the library's "jump" differs
    EXPECT_EQ(uint32_t(plan.record.keys[52].normal.macroId), 0x000500u);
}

TEST_F(ProfileFileTest, AFailedMacroWriteTakesBackTheMacrosWrittenBefore)
{
    ProfileFileImage image;
    std::memset(&image, 0, sizeof image);
    image.profile = source;
    image.macros[0] = jump;
    image.macros[1] = dash;
    image.macros[2] = wave;
    MacroTree topLevel = LoadTopLevelMacroTree();
    const ProfileImportPlan plan = PlanProfileImport(image, list, topLevel, counterIds);
    ASSERT_EQ(plan.macros.size(), 3u);
    // Something takes Dash's place between plan and commit.
    ASSERT_TRUE(QDir().mkpath(MacroFolderPath() + QStringLiteral("/Dash.mck")));
    const State before = state();
    const ProfileFileOutcome outcome = CommitProfileImport(plan, target, list, topLevel);
    EXPECT_EQ(outcome.result, ProfileFileResult::MacroWriteFailed);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("Dash.mck"))) << qPrintable(outcome.reason);
    // The state from before the commit already holds the Dash.mck directory, so equality means
    // Jump's new file is gone again and the list, the target and the store are unchanged.
    EXPECT_TRUE(state() == before);
    // Entries added to the in-memory tree during the commit are taken back as well.
    EXPECT_TRUE(topLevel.children(TopLevel).empty());
}
