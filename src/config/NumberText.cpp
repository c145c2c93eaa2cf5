/*
 * Parses one piece of a comma-separated number list with strtoll, telling a blank piece, a number
 * and anything else apart.
 */
#include "config/NumberText.h"

#include <QByteArray>

#include <cstdlib>

PieceResult ParseNumberPiece(QStringView piece, int base, int64_t *value)
{
    qsizetype start = 0;
    while (start < piece.size() && (piece[start] == QLatin1Char(' ') || piece[start] == QLatin1Char('\t')))
        ++start;
    if (start == piece.size())
        return PieceResult::Empty;
    // Characters outside Latin-1 become '?', which no base accepts.
    const QByteArray digits = piece.mid(start).toLatin1();
    char *end = nullptr;
    const long long parsed = std::strtoll(digits.constData(), &end, base);
    // A piece with no digits, or with anything after them, fails: "12 " is NotANumber because of
    // its trailing blank.
    if (end == digits.constData() || *end != '\0')
        return PieceResult::NotANumber;
    *value = parsed;
    return PieceResult::Number;
}
