// While the program runs it holds pro.dct and the macro folder loaded and would overwrite a
// change at its next save: every varkelctl command that writes them refuses with the reason,
// and every command that only reads still works. One table over all commands.
#include "base/Folders.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileEdits.h"
#include "support/FolderState.h"
#include "support/StoredProfilesFixture.h"
#include "support/TestMacroFile.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ProgramRuns : public StoredProfilesFixture {
protected:
    void SetUp() override
    {
        StoredProfilesFixture::SetUp();
        WriteTestMacro(DataFolder() + QStringLiteral("Mac/Jump.mck"), 0x0C0FEE);
        WriteTestMacro(DataFolder() + QStringLiteral("Mac/Games/Deep.mck"), 0x0D0E0F);
        WriteTestMacro(incoming() + QStringLiteral("/Dash.mck"), 0x0A0B0C);
        ASSERT_TRUE(QDir().mkpath(out(QString())));
        // autoswitch then finds this test program running.
        SetWatchedProgram(*profiles.find(SecondId), QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName());
        ASSERT_TRUE(save());
    }
    QString incoming() const { return dir.path() + QStringLiteral("/incoming"); }
    QString out(const QString &name) const { return dir.path() + QStringLiteral("/out/") + name; }
};

}  // namespace

TEST_F(ProgramRuns, CommandsThatWriteRefuseAndCommandsThatReadWork)
{
    ASSERT_EQ(run(QStringLiteral("export"), {out("profile.bk")}).status, 0);
    const QStringList before = FolderState(DataFolder());
    const struct {
        QStringList args;
        bool refused;
        QString writes;  // a file a reading command makes outside the data folder
    } cases[] = {
        {{"rename", "a1", "x"}, true, {}},
        {{"watch", "a1", "game"}, true, {}},
        {{"import", out("profile.bk")}, true, {}},
        {{"setkey", "5", "combo:Ctrl + A"}, true, {}},
        {{"lighting", "--mode", "17"}, true, {}},
        {{"macros", "mkdir", "New"}, true, {}},
        {{"macros", "import", incoming() + "/Dash.mck"}, true, {}},
        {{"macros", "import-folder", incoming()}, true, {}},
        {{"macros", "delete", "Jump"}, true, {}},
        {{"macros", "delete", "Games"}, true, {}},
        {{"layout"}, false, {}},
        {{"options"}, false, {}},
        {{"profiles"}, false, {}},
        {{"export", out("again.bk")}, false, out("again.bk")},
        {{"macros"}, false, {}},
        {{"macros", "export", "Jump", out("Jump.mck")}, false, out("Jump.mck")},
        {{"macros", "export-folder", out("folder")}, false, out("folder/Mac/Games/Deep.mck")},
        {{"decode", DataFolder() + "pro.dct"}, false, {}},
        {{"keytable"}, false, {}},
        {{"autoswitch"}, false, {}},
        {{"lighting"}, false, {}},
    };
    whileTheProgramRuns([&] {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.args.join(' ').toStdString());
            const CtlRun r = RunVarkelctl(c.args, env);
            if (c.refused) {
                EXPECT_EQ(r.status, 1);
                EXPECT_TRUE(r.err.contains("the program runs and ")) << r.err.toStdString();
                EXPECT_TRUE(r.err.contains(": close it first")) << r.err.toStdString();
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            EXPECT_FALSE(r.out.isEmpty() && c.writes.isEmpty());  // a reading command says something
            if (!c.writes.isEmpty()) {
                EXPECT_GT(QFileInfo(c.writes).size(), 0);
            }
        }
    });
    EXPECT_EQ(FolderState(DataFolder()), before);
}
