#include "macro/MacroFile.h"

#include "macro/MacroRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <bit>
#include <cstring>

void ScrambleMacroBytes(uint8_t *bytes, size_t length)
{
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
    return "";
}

MacroFileRead DecodeMacroFile(QByteArrayView bytes, StMacro &record)
{
    if (size_t(bytes.size()) < sizeof(StMacro))
        return MacroFileRead::TooShort;
    StMacro macro;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return MacroFileRead::OpenFailed;
    char bytes[sizeof(StMacro)];
    const qint64 length = file.read(bytes, sizeof bytes);
    return DecodeMacroFile(QByteArrayView(bytes, std::max<qint64>(length, 0)), record);
}

namespace {
bool OpenForReplace(QSaveFile &file)
{
    if (file.open(QIODevice::WriteOnly))
        return true;
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder))
        return false;
    return file.open(QIODevice::WriteOnly);
}
}  // namespace

MacroFileWrite WriteMacroFile(const QString &path, StMacro &record)
{
    if (!(record.MacroFlags & MacroFlagsDirty))
        return MacroFileWrite::NotDirty;
    QSaveFile file(path);
    if (!OpenForReplace(file))
        return MacroFileWrite::CreateFailed;
    StMacro stored = record;
    stored.MacroFlags &= ~MacroFlagsDirty;
    ScrambleMacroBytes(reinterpret_cast<uint8_t *>(&stored), sizeof stored);
    const bool written = file.write(reinterpret_cast<const char *>(&stored), sizeof stored) == qint64(sizeof stored);
    if (!written || !file.commit())
        return MacroFileWrite::WriteFailed;
    record.MacroFlags &= ~MacroFlagsDirty;
    return MacroFileWrite::Written;
}
