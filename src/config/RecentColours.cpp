/*
 * Holds the recent colours in memory and keeps them in step with one line of the user's option
 * file. fromText parses a stored line into at most twelve distinct colours and remembers the line
 * as read. add reorders the list in memory only. save writes text() through WriteUserOption only
 * when it differs from the remembered line, so a line that had pieces left out is rewritten at the
 * next save.
 */
#include "config/RecentColours.h"

#include "base/Log.h"
#include "config/HexColour.h"
#include "config/OptionFile.h"
#include "platform/IniFile.h"

#include <QStringList>
#include <algorithm>

namespace {
// Twelve pieces and their commas take 95 characters; room for blanks and some garbage beside.
constexpr int LineChars = 400;
}  // namespace

RecentColours RecentColours::fromText(const QString &text, const QString &from)
{
    RecentColours recent;
    recent.m_stored = text;
    QStringList leftOut;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        if (piece.trimmed().isEmpty())
            continue;
        const std::optional<uint32_t> colour = ParseHexColour(piece);
        const std::vector<uint32_t> &kept = recent.m_colours;
        const bool repeat = colour && std::find(kept.begin(), kept.end(), *colour) != kept.end();
        // Once twelve colours are kept, every later piece is left out, even a valid new colour.
        if (!colour || *colour == 0 || repeat || recent.m_colours.size() == size_t(Capacity))
            leftOut << piece.trimmed();
        else
            recent.m_colours.push_back(*colour);
    }
    if (!leftOut.isEmpty())
        WriteLog("%s: %s: left out %s (not #RRGGBB, no colour, a repeat or past the twelfth); the line is "
                 "written again at the next colour chosen",
                 qUtf8Printable(from), RecentColoursKey, qUtf8Printable(leftOut.join(QStringLiteral(", "))));
    return recent;
}

RecentColours RecentColours::load(const QString &path)
{
    const IniFile file = IniFile::load(path);
    const QString line = file.readString(QStringLiteral("OPT"), QLatin1String(RecentColoursKey), QString(), LineChars);
    return fromText(line, path);
}

QString RecentColours::text() const
{
    QStringList pieces;
    for (const uint32_t colour : m_colours)
        pieces << HexColourText(colour);
    return pieces.join(QLatin1Char(','));
}

void RecentColours::add(uint32_t colour)
{
    // Masked to 24 bits so that only the colour itself is compared.
    colour &= 0xFFFFFF;
    if (colour == 0)
        return;
    // Moves the colour to the front: adding B to [A, B, C] gives [B, A, C].
    std::erase(m_colours, colour);
    m_colours.insert(m_colours.begin(), colour);
    if (m_colours.size() > size_t(Capacity))
        m_colours.resize(Capacity);
}

FileResult RecentColours::save(const QString &path)
{
    const QString line = text();
    if (line == m_stored)
        return {};
    const FileResult written = WriteUserOption(path, QLatin1String(RecentColoursKey), line);
    // m_stored changes only after a successful write, so a failed write is tried again at the next
    // save.
    if (written)
        m_stored = line;
    return written;
}
