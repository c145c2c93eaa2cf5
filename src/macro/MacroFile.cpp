/*
 * Reads and writes macro files, each holding one StMacro with every byte bit-rotated. Reading
 * loads at most 64 KiB through SafeRead. DecodeMacroFile then copies the first sizeof(StMacro)
 * bytes, rotates them back and accepts the record only when CheckMacroRecord passes. Writing skips
 * records without dirty bits, creates the folder, rotates a copy with those bits cleared and hands
 * it to SafeWrite, and clears the caller's bits only after the write succeeds.
 */
#include "macro/MacroFile.h"

#include "macro/MacroRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <cerrno>
#include <cstring>

void ScrambleMacroBytes(uint8_t *bytes, size_t length)
{
    // Rotating left and right by the same count undo each other; with 3, 0x81 becomes 0x0C and
    // 0x0C becomes 0x81 again.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = std::rotl(bytes[i], MacroScrambleRotation);
}

void UnscrambleMacroBytes(uint8_t *bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        bytes[i] = std::rotr(bytes[i], MacroScrambleRotation);
}

const char *MacroFileReadText(MacroFileRead result)
{
    switch (result) {
    case MacroFileRead::Ok:
        return "ok";
    case MacroFileRead::OpenFailed:
        return "cannot be opened";
    case MacroFileRead::TooShort:
        return "shorter than a macro record";
    case MacroFileRead::NotMacro:
        return MacroCheckText(MacroCheck::NotMacro);
    case MacroFileRead::UnsupportedKey:
        return MacroCheckText(MacroCheck::UnsupportedKey);
    }
    // Reached only for a value outside the enumerators listed.
    return "";
}

MacroFileRead DecodeMacroFile(QByteArrayView bytes, StMacro &record)
{
    if (size_t(bytes.size()) < sizeof(StMacro))
        return MacroFileRead::TooShort;
    StMacro macro;
    // Copied into a local so that the input's alignment does not matter and record is left
    // unchanged when the check fails.
    std::memcpy(&macro, bytes.data(), sizeof macro);
    UnscrambleMacroBytes(reinterpret_cast<uint8_t *>(&macro), sizeof macro);
    switch (CheckMacroRecord(macro)) {
    case MacroCheck::NotMacro:
        return MacroFileRead::NotMacro;
    case MacroCheck::UnsupportedKey:
        return MacroFileRead::UnsupportedKey;
    case MacroCheck::Ok:
        break;
    }
    macro.Macro_Buffer_ID = 0;
    record = macro;
    return MacroFileRead::Ok;
}

MacroFileRead ReadMacroFile(const QString &path, StMacro &record)
{
    // A macro file is one record; anything much larger is not one (and a FIFO never blocks).
    constexpr qint64 MaxMacroFileBytes = 64 * 1024;
    QByteArray bytes;
    if (!SafeRead(path, MaxMacroFileBytes, bytes))
        return MacroFileRead::OpenFailed;
    return DecodeMacroFile(bytes, record);
}

MacroFileWrite WriteMacroFile(const QString &path, StMacro &record, FileResult *failure, FileSync sync)
{
    if (!(record.MacroFlags & MacroFlagsDirty))
        return MacroFileWrite::NotDirty;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        if (failure)
            *failure = FileResult::fromErrno(errno ? errno : ENOENT);
        return MacroFileWrite::CreateFailed;
    }
    StMacro stored = record;
    // The copy is cleared so that the file never stores the dirty bits, while the caller's record
    // keeps them until the write succeeds.
    stored.MacroFlags &= ~MacroFlagsDirty;
    ScrambleMacroBytes(reinterpret_cast<uint8_t *>(&stored), sizeof stored);
    const FileResult written = SafeWrite(path, QByteArrayView(reinterpret_cast<const char *>(&stored), sizeof stored),
                                         ExistingFile::Replace, FileAccess::Private, sync);
    if (!written) {
        if (failure)
            *failure = written;
        // Also exposed through errno for callers that read it rather than failure.
        errno = written.error;
        // Refused places and files that cannot be made, apart from failed writes.
        const bool created = written.error != ELOOP && written.error != EINVAL && written.error != ENOENT
            && written.error != EACCES && written.error != EROFS;
        return created ? MacroFileWrite::WriteFailed : MacroFileWrite::CreateFailed;
    }
    record.MacroFlags &= ~MacroFlagsDirty;
    return MacroFileWrite::Written;
}
