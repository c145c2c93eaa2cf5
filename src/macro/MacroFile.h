#pragma once
// Macro files: one StMacro per file, every byte rotated by MacroScrambleRotation bits.
#include "platform/SafeFile.h"
#include "macro/StMacro.h"

#include <QByteArrayView>
#include <QString>
#include <cstddef>

// Bits each byte of a macro file is rotated by: left when writing, right when reading. Every
// reader and writer of macro files uses this one value.
constexpr int MacroScrambleRotation = 3;

void ScrambleMacroBytes(uint8_t *bytes, size_t length);
void UnscrambleMacroBytes(uint8_t *bytes, size_t length);

enum class MacroFileRead { Ok, OpenFailed, TooShort, NotMacro, UnsupportedKey };
const char *MacroFileReadText(MacroFileRead result);

// Decodes the content of a macro file: at least 1714 bytes (more are ignored), unscrambled,
// with the magic and the mouse codes checked. Macro_Buffer_ID is cleared: it only has meaning
// while an apply builds the key matrix. The record is filled only when the result is Ok.
MacroFileRead DecodeMacroFile(QByteArrayView bytes, StMacro &record);
MacroFileRead ReadMacroFile(const QString &path, StMacro &record);

enum class MacroFileWrite { Written, NotDirty, CreateFailed, WriteFailed };

// Writes a record that has unsaved changes (MacroFlags bit 30 or 31) with both bits cleared,
// replacing the file in one step through SafeWrite (a private file; a link in its place is
// refused); missing folders are created. The record's bits are cleared once the file is in place
// and stay set after a failure, so a later flush tries again; failure gets the reason.
MacroFileWrite WriteMacroFile(const QString &path, StMacro &record, FileResult *failure = nullptr,
                              FileSync sync = FileSync::Now);
