// The name rules every name that reaches the macro folder passes.
#include "macro/MacroName.h"

#include <gtest/gtest.h>

namespace {
// One name and the result expected from each of the three checks.
struct NameCase {
    QString name;
    bool typedMacro;     // typed for a new macro or a rename
    bool safeMacro;      // an imported file's title, a profile's macro name
    bool importedFolder; // the last component of an imported folder
};

// Builds names whose length in UTF-8 bytes is known, since the length limits below count bytes,
// not characters.
QString Repeat(const char *piece, int count)
{
    return QString::fromUtf8(piece).repeated(count);
}

TEST(MacroNameTest, HostileAndOrdinaryNames)
{
    // Typed names are the strictest: they refuse '-', '.' and '?', which safe and imported-folder
    // names accept. Imported folders refuse a leading '.' or '$', yet may run to 255 bytes, where
    // macro names stop at 251. The 126-character row shows that the limit counts bytes: 252 bytes
    // fails for macros but passes for folders.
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
        {QStringLiteral("   "), false, false, false},
        {QStringLiteral("evil\u202Etxt"), false, false, false},  // a right-to-left override
        {QStringLiteral("zero\u200Bwidth"), false, false, false},
        {QStringLiteral("lone") + QChar(0xD83D), false, false, false},
        {QChar(0xDE00) + QStringLiteral("lone"), false, false, false},
        {QStringLiteral("smile \U0001F600"), true, true, true},  // a pair is fine
    };
    for (const NameCase &c : cases) {
        // Traces only the first 20 characters, so the 256-byte names don't flood the failure
        // output.
        SCOPED_TRACE(c.name.left(20).toStdString());
        EXPECT_EQ(IsValidTypedName(c.name, NameUse::Macro), c.typedMacro);
        EXPECT_EQ(IsSafeEntryName(c.name, NameUse::Macro), c.safeMacro);
        EXPECT_EQ(IsValidImportedFolderName(c.name), c.importedFolder);
    }
}

// A macro name is cut to 39 UTF-16 units, while a folder name keeps all 60. A surrogate pair is
// dropped whole when it would straddle the cut: 38 x's plus a pair makes 40 units, leaving 38 x's,
// while 37 plus the pair fits in 39. Blanks are trimmed after cutting: 30 x's, nine spaces and "y"
// make 40 units, the cut leaves 30 x's and nine spaces, and trimming leaves 30 x's.
TEST(MacroNameTest, TypedNamesLoseSurroundingBlanksAndMacroNamesFitTheRecord)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const struct {
        QString typed;
        NameUse use;
        QString kept;
    } cases[] = {
        {QStringLiteral("  spaced  "), NameUse::Macro, QStringLiteral("spaced")},
        {QStringLiteral("\tfolder "), NameUse::Folder, QStringLiteral("folder")},
        {Repeat("x", 60), NameUse::Macro, Repeat("x", 39)},
        {Repeat("x", 60), NameUse::Folder, Repeat("x", 60)},
        {Repeat("x", 38) + emoji, NameUse::Macro, Repeat("x", 38)},  // the pair is not cut in two
        {Repeat("x", 37) + emoji, NameUse::Macro, Repeat("x", 37) + emoji},
        {Repeat("x", 30) + QStringLiteral("         y"), NameUse::Macro, Repeat("x", 30)},
        {QStringLiteral("   "), NameUse::Macro, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(NormalisedEntryName(c.typed, c.use), c.kept);
    }
}

// Only a leading '$' is refused, and only for folders: "$sys" passes as a macro and "sys$" passes
// as a folder.
TEST(MacroNameTest, ATypedFolderNameMayNotStartWithDollarSinceTheWalkSkipsSuchFolders)
{
    EXPECT_TRUE(IsValidTypedName(QStringLiteral("$sys"), NameUse::Macro));
    EXPECT_FALSE(IsValidTypedName(QStringLiteral("$sys"), NameUse::Folder));
    EXPECT_TRUE(IsValidTypedName(QStringLiteral("sys$"), NameUse::Folder));
}

TEST(MacroNameTest, EveryForbiddenCharacterIsRefusedWhenTyped)
{
    // Each character is placed in the middle of the name, so it is refused wherever it appears,
    // not only at the ends.
    for (const QChar c : QStringLiteral("/\\?+=-*&%!#.,<>\"|")) {
        SCOPED_TRACE(QString(c).toStdString());
        EXPECT_FALSE(IsValidTypedName(QStringLiteral("ab") + c + QStringLiteral("cd"), NameUse::Folder));
    }
}
}  // namespace
