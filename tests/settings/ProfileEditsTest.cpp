// The answers of the rename and program prompts, and adding a profile to a list.
#include "SettingsFixture.h"

#include "settings/ProfileEdits.h"
#include "settings/ProfileStore.h"

namespace {
// A plain alias of the settings fixture, with no extra state.
class ProfileEdits : public SettingsFixture {};
}  // namespace

TEST_F(ProfileEdits, ARenameAnswerIsTrimmedAndABlankOneKeepsTheName)
{
    // nullopt is the answer "keep the current name", given for an empty answer and for one of only
    // whitespace.
    const struct {
        QString answer;
        std::optional<QString> name;
    } cases[] = {
        {"Shooter", QStringLiteral("Shooter")},
        {"  Racing  ", QStringLiteral("Racing")},
        {"", std::nullopt},
        {" \t ", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProfileNameFromAnswer(c.answer), c.name) << c.answer.toStdString();
}

TEST_F(ProfileEdits, AProgramAnswerKeepsTheFileNameOfAPath)
{
    const struct {
        QString answer;
        QString program;
    } cases[] = {
        {"game.exe", "game.exe"},
        {" game ", "game"},
        {"", ""},
        {"C:\\Games\\Big Game\\bg.exe", "bg.exe"},
        {"/usr/games/supertux2", "supertux2"},
        {"Z:/mixed\\dir/x.exe", "x.exe"},
        {"/usr/bin/", ""},
        {QString(300, u'p'), QString(259, u'p')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WatchedProgramFromAnswer(c.answer), c.program) << c.answer.toStdString();

    ProfileRecord record = NewProfileRecord("P");
    // Filling the field with 'x' first means a terminator left unwritten would show in the text
    // read back.
    std::fill(std::begin(record.programName), std::end(record.programName), u'x');
    SetWatchedProgram(record, QString(400, u'q'));
    // 400 characters are stored as 259, with the NUL at index 259 ending the field.
    EXPECT_EQ(ProgramNameText(record), QString(259, u'q'));
    EXPECT_EQ(record.programName[259], u'\0');
    // An empty program clears the name, and reads back as an empty QString.
    SetWatchedProgram(record, {});
    EXPECT_EQ(ProgramNameText(record), QString());
}

// A fresh profile goes to the end with an id no other profile has; the list stops at the
// store's 40 slots.
TEST_F(ProfileEdits, ANewProfileIsAppendedWithAnUnusedIdUpToTheStoresSlots)
{
    ProfileList list;
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(list.append(NewProfileRecord(QStringLiteral("P%1").arg(n))));
    // The name is cut to 19 characters: "A name longer than " is exactly 19, trailing space
    // included.
    const uint32_t id = AppendNewProfile(list, QStringLiteral("A name longer than nineteen"));
    // An id of 0 is how AppendNewProfile reports that nothing was added.
    ASSERT_NE(id, 0u);
    ASSERT_EQ(list.count(), 4u);
    EXPECT_EQ(list.at(3)->profileId, id);
    EXPECT_EQ(ProfileNameText(*list.at(3)), QStringLiteral("A name longer than "));
    for (int n = 0; n < 3; ++n)
        EXPECT_NE(list.at(n)->profileId, id);

    ProfileList full;
    ProfileRecord record = NewProfileRecord("F");
    // The ids run from 1 to 40, so every store slot is taken and every id is distinct.
    for (int n = 0; n < ProfileStoreSlots; ++n) {
        record.profileId = uint32_t(n + 1);
        ASSERT_TRUE(full.append(record));
    }
    // With all ProfileStoreSlots slots taken, the call returns 0 and the count stays at 40.
    EXPECT_EQ(AppendNewProfile(full, "One more"), 0u);
    EXPECT_EQ(full.count(), uint32_t(ProfileStoreSlots));
}
