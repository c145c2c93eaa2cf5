/*
 * Checks SkinTitleMatches, which reads the text that starts at byte 192 of a file's head as
 * two-byte characters, low byte first, and compares it with a title while ignoring only ASCII
 * case. It also hands back the title it read through its third argument.
 */
#include "app/SkinCheck.h"

#include <gtest/gtest.h>

namespace {
// Builds a head of 192 filler bytes, each title character as two bytes with the low byte first, an
// optional two-byte zero terminator, and then 'z' padding up to padTo bytes; skin("AB") is 192 + 4
// + 2 = 198 bytes.
QByteArray skin(const QString &title, bool terminated = true, int padTo = 0)
{
    QByteArray bytes(192, '\x55');
    for (QChar c : title) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    if (terminated)
        bytes.append(2, '\0');
    if (padTo > bytes.size())
        bytes.append(padTo - bytes.size(), 'z');
    return bytes;
}
}  // namespace

TEST(SkinCheck, ComparesTheTitleAtByte192)
{
    // A title of 100 characters fills 200 bytes; the cases below show that such a title matches
    // without a terminator, and that a 101st character is never compared.
    const QString hundred(100, QLatin1Char('T'));
    struct Case {
        const char *name;
        QByteArray head;
        QString title;
        bool matches;
    } cases[] = {
        {"same", skin("Varkel Keyboard"), "Varkel Keyboard", true},
        {"ASCII case ignored", skin("VARKEL keyboard"), "Varkel Keyboard", true},
        {"non-ASCII case counts", skin(QStringLiteral("Ä")), QStringLiteral("ä"), false},
        {"different", skin("Other"), "Varkel Keyboard", false},
        {"longer title", skin("Varkel"), "Varkel Keyboard", false},
        {"exactly 192 bytes", QByteArray(192, 'x'), "", false},
        {"file ends before the zero", skin("Varkel", false), "Varkel", false},
        {"empty title", skin(""), "", true},
        {"100 characters need no zero", skin(hundred, false), hundred, true},
        {"only 100 characters compared", skin(hundred + "X", false, 520), hundred + "Y", true},
    };
    for (const Case &c : cases) {
        QString found;
        EXPECT_EQ(SkinTitleMatches(c.head, c.title, &found), c.matches) << c.name;
    }
    // The title that was read is handed back even when it does not match.
    QString found;
    SkinTitleMatches(skin("Other"), "Varkel", &found);
    EXPECT_EQ(found, QStringLiteral("Other"));
}
