/*
 * Converts between typed "#RRGGBB" text and 0x00BBGGRR colour words. Parsing trims blanks, drops
 * one leading '#' and needs exactly six hex digits. Formatting swaps the red and blue bytes back.
 */
#include "config/HexColour.h"

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}
}  // namespace

std::optional<uint32_t> ParseHexColour(QStringView text)
{
    QStringView digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits = digits.mid(1);
    if (digits.size() != 6)
        return std::nullopt;
    uint32_t rgb = 0;
    for (const QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // Digits build up left to right: "FF8000" gives rgb 0xFF8000, which the swap below returns
        // as 0x000080FF.
        rgb = rgb << 4 | uint32_t(digit);
    }
    // Typed as red, green, blue; kept as blue, green, red.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

QString HexColourText(uint32_t colour)
{
    const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}
