// The name rules every name that reaches the macro folder passes.
#include "macro/MacroName.h"

#include <gtest/gtest.h>

namespace {
struct NameCase {
    QString name;
    bool typedMacro;     // typed for a new macro or a rename
    bool safeMacro;      // an imported file's title, a profile's macro name
    bool importedFolder; // the last component of an imported folder
};

QString Repeat(const char *piece, int count)
{
    return QString::fromUtf8(piece).repeated(count);
}

TEST(MacroNameTest, HostileAndOrdinaryNames)
{
    const NameCase cases[] = {
        {QStringLiteral("Macro 1"), true, true, true},
        {QString(), false, false, false},
        {QStringLiteral("."), false, false, false},
        {QStringLiteral(".."), false, false, false},
        {QStringLiteral("a/b"), false, false, false},
        {QStringLiteral("a\\b"), false, false, false},
        {QStringLiteral("../../etc"), false, false, false},
        {QStringLiteral("a\nb"), false, false, false},
        {QStringLiteral("tab\there"), false, false, false},
        {QString(QChar(0x7f)), false, false, false},
        {QStringLiteral("a-b"), false, true, true},
        {QStringLiteral("a.b"), false, true, true},
        {QStringLiteral(".hidden"), false, true, false},
        {QStringLiteral("$sys"), true, true, false},
        {QStringLiteral("what?"), false, true, true},
        // 251 bytes + ".mck" is the longest macro file name; a folder may use all 255.
        {Repeat("x", 251), true, true, true},
        {Repeat("x", 252), false, false, true},
        {Repeat("x", 256), false, false, false},
        {Repeat("\xc3\xa9", 126), false, false, true},  // 252 UTF-8 bytes in 126 characters
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        EXPECT_EQ(IsValidTypedName(c.name, NameUse::Macro), c.typedMacro);
        EXPECT_EQ(IsSafeEntryName(c.name, NameUse::Macro), c.safeMacro);
        EXPECT_EQ(IsValidImportedFolderName(c.name), c.importedFolder);
    }
}

TEST(MacroNameTest, ATypedFolderNameMayNotStartWithDollarSinceTheWalkSkipsSuchFolders)
{
    EXPECT_TRUE(IsValidTypedName(QStringLiteral("$sys"), NameUse::Macro));
    EXPECT_FALSE(IsValidTypedName(QStringLiteral("$sys"), NameUse::Folder));
    EXPECT_TRUE(IsValidTypedName(QStringLiteral("sys$"), NameUse::Folder));
}

TEST(MacroNameTest, EveryForbiddenCharacterIsRefusedWhenTyped)
{
    for (const QChar c : QStringLiteral("/\\?+=-*&%!#.,<>\"|")) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_FALSE(IsValidTypedName(QStringLiteral("ab") + c + QStringLiteral("cd"), NameUse::Folder));
    }
}
}  // namespace
