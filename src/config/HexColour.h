#pragma once
// Colours as the user types and reads them, "#RRGGBB", and the 0x00BBGGRR words the profiles keep.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Six hex digits of either case, after an optional '#', blanks around allowed, as a 0x00BBGGRR
// word; nothing for any other text ("#F00", "#12345G", "#1234567", "").
std::optional<uint32_t> ParseHexColour(QStringView text);
// The word as "#RRGGBB" in upper case; the top byte is not part of the colour.
QString HexColourText(uint32_t colour);
