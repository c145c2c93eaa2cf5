#pragma once
// One comma-separated piece of a number list: leading blanks, then a whole number in the given
// base (optional sign; "0x" allowed in base 16) with nothing after its digits.
#include <QStringView>
#include <cstdint>

enum class PieceResult { Number, Empty, NotANumber };

PieceResult ParseNumberPiece(QStringView piece, int base, int64_t *value);
