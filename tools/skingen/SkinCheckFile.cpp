/*
 * Builds the mak.skn bytes: a text header zero-padded to 192 bytes, the title as little-endian
 * UTF-16, then a zero unit.
 */
#include "SkinCheckFile.h"

QByteArray SkinCheckFile(const QString &title)
{
    constexpr int TitleOffset = 192;
    QByteArray bytes("Varkel skin set\n");
    bytes.resize(TitleOffset, '\0');
    for (const QChar c : title) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append(2, '\0');
    return bytes;
}
