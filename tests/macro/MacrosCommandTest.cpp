// varkelctl macros against a macro folder prepared by the test (the shipped cfg.ini sets MacroDir).
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Writes one macro file with loop mode 2 and loop count 12, which the listing below shows as its
// fourth and fifth columns after the event count; a failed write stops only this helper, not the
// test.
void WriteMacro(const QString &path, uint32_t id, const QString &name, int events)
{
    StMacro m = NewMacroRecord(name);
    m.MacroId = id;
    m.LoopMode = 2;
    m.LoopCount = 12;
    for (int i = 0; i < events; ++i)
        m.Events[i] = {0x41, uint16_t(i % 2 ? 0 : 1), 5};
    m.MacroFlags = MacroFlagsDirty;
    ASSERT_EQ(WriteMacroFile(path, m), MacroFileWrite::Written);
}

// QFile does not create folders, so each call relies on an earlier WriteMacro having made the
// folder it writes into.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

TEST(MacrosCommand, ListsEveryLoadableMacroAndNamesTheSkippedEntries)
{
    QTemporaryDir dir;
    const QString mac = dir.path() + QStringLiteral("/Varkel/Mac/");
    WriteMacro(mac + "Jump.mck", 0x123456, QStringLiteral("Jump"), 4);
    WriteMacro(mac + "Games/Deep/Combo.mck", 0x0ABCDE, QStringLiteral("Combo"), 127);
    WriteMacro(mac + ".hidden/Skip.mck", 0x000001, QStringLiteral("Skip"), 1);
    WriteBytes(mac + "notes.txt", "not a macro");
    WriteBytes(mac + "Games/readme.txt", "not a macro");
    WriteBytes(mac + "Games/Deep/Broken.mck", "too short");
    // The link points back at the Mac folder, so following it would walk the same tree again; the
    // expected error output shows it reported and not entered.
    ASSERT_EQ(::symlink("..", QFile::encodeName(mac + "Games/Up").constData()), 0);  // a loop back to "Mac"

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The listed paths are relative to dir/Varkel/Mac, so the program finds its macro folder under
    // the XDG_DATA_HOME given here.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VARKEL_PROGRAM_DIR "/varkelctl"), {"macros"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One header line plus the two loadable macros; the hidden folder's Skip.mck, the text files
    // and the short file produce no lines.
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('\n'));
    // Columns: id as six lowercase hex digits, name, event count, loop mode, loop count, and the
    // path below the Mac folder.
    EXPECT_EQ(lines[1].simplified(), QStringLiteral("0x0abcde Combo 127 2 12 Games/Deep/Combo.mck"));
    EXPECT_EQ(lines[2].simplified(), QStringLiteral("0x123456 Jump 4 2 12 Jump.mck"));
    // The hidden folder is reported once as a whole, not per file, and the entries come in the
    // order of their relative paths compared without case.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              QStringLiteral("skipped .hidden: folder name starts with '.' or '$'\n"
                             "skipped Games/Deep/Broken.mck: shorter than a macro record\n"
                             "skipped Games/readme.txt: not a .mck file\n"
                             "skipped Games/Up: symbolic link (not followed)\n"
                             "skipped notes.txt: not a .mck file\n"));
}
