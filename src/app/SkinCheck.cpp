/*
 * Reads mak.skn with a size cap and keeps its first 520 bytes. It then compares the UTF-16LE
 * string that starts at byte 192 with the window title, folding ASCII letters, up to a zero
 * terminator or 100 characters.
 */
#include "app/SkinCheck.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "base/TextTable.h"
#include "platform/Paths.h"

#include "platform/SafeFile.h"

#include <QFile>

namespace {
constexpr qint64 SkinHeadBytes = 520;
constexpr int TitleOffset = 192;
constexpr int TitleCompareChars = 100;

char16_t charAt(const QByteArray &head, int index)
{
    // Character i is taken from bytes 192+2i (low byte) and 193+2i (high byte); index 1, for
    // example, reads bytes 194 and 195.
    const int at = TitleOffset + 2 * index;
    return char16_t(uint8_t(head[at]) | (uint8_t(head[at + 1]) << 8));
}

char16_t foldAscii(char16_t c)
{
    // Only a to z are folded; every other character must be equal exactly.
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}
}  // namespace

bool SkinTitleMatches(const QByteArray &head, const QString &title, QString *found)
{
    // Counts whole characters after byte 192: a 520-byte head gives (520-192)/2 = 164. An odd
    // trailing byte is dropped by the division, so at+1 stays inside the head.
    const int available = head.size() > TitleOffset ? int(head.size() - TitleOffset) / 2 : 0;
    if (found) {
        found->clear();
        for (int i = 0; i < available && charAt(head, i) != 0; ++i)
            found->append(QChar(charAt(head, i)));
    }
    for (int i = 0; i < TitleCompareChars; ++i) {
        if (i >= available)
            return false;  // the file ends before the title and its terminating zero
        const char16_t inFile = charAt(head, i);
        // Past the end of the title the wanted character is 0, so the file must hold its
        // terminator there: "Abc" matches "ABC\0", but fails on "ABCD" at index 3.
        const char16_t wanted = i < title.size() ? title[i].unicode() : 0;
        if (foldAscii(inFile) != foldAscii(wanted))
            return false;
        if (inFile == 0)
            return true;
    }
    // Reached after 100 equal non-zero characters, so longer titles are compared only by their
    // first 100 characters.
    return true;
}

bool CheckSkin()
{
    constexpr qint64 MaxSkinCheckBytes = 64 * 1024;
    const QString path = ProgramFile(QStringLiteral("skins/mak.skn"));
    QByteArray bytes;
    // The read is capped at 64 KiB; a missing, unreadable or larger file fails the check with a
    // logged reason.
    if (const FileResult read = SafeRead(path, MaxSkinCheckBytes, bytes); !read) {
        WriteLog("open skn file err: %s", qUtf8Printable(ReadFailureText(path, read)));
        return false;
    }
    const QByteArray head = bytes.left(SkinHeadBytes);
    QString found;
    if (SkinTitleMatches(head, WindowTitle(), &found))
        return true;
    WriteLog("Error: szText=%s, tc_t=%s", qUtf8Printable(found), qUtf8Printable(Text(Tc::title)));
    return false;
}
