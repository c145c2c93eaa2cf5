#pragma once
// Fixed-size UTF-16 text fields of the stored records (NUL-terminated char16_t arrays).
#include <QString>
#include <algorithm>
#include <cstddef>

// The text up to the first NUL, or the whole field when it holds none.
template <size_t N>
QString Utf16FieldText(const char16_t (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return QString::fromUtf16(field, qsizetype(length));
}

// Stores text cut to maxChars UTF-16 units (never splitting a surrogate pair) and zero-fills
// the rest of the field, so that the field always ends with a NUL.
template <size_t N>
void SetUtf16Field(char16_t (&field)[N], const QString &text, qsizetype maxChars = N - 1)
{
    qsizetype length = std::min<qsizetype>(text.size(), std::min<qsizetype>(maxChars, N - 1));
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    for (size_t i = 0; i < N; ++i)
        field[i] = qsizetype(i) < length ? char16_t(text.at(qsizetype(i)).unicode()) : u'\0';
}
