// varkelctl decode FILE: a readable dump of a profile store (pro.dct), a current-profile file
// (curid.dct), a macro file (*.mck) or a profile file (*.bk), every field named. The kind comes
// from the size and the magic; when neither tells, from the file name.
#include "Commands.h"

#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileStore.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {
// A current-profile file holds one 32-bit word, so a file of exactly this size is taken as one
// before any other test in kindOf.
constexpr qsizetype CurrentIdBytes = 4;

enum class Kind { Unknown, Store, CurrentId, Macro, ProfileFile };

// Copies a T out of bytes at offset and zero-fills whatever the array does not cover, so a short
// file still yields a whole record. For example, a 10-byte array read as a uint32_t at offset 8
// gets bytes 8 and 9 plus two zero bytes, and an offset at or past the end gives an all-zero
// record.
template <typename T>
T recordAt(const QByteArray &bytes, qsizetype offset)
{
    T record;
    // The zero fill is what gives the uncovered tail a defined value when the file is short.
    std::memset(&record, 0, sizeof record);
    if (offset < bytes.size())
        std::memcpy(&record, bytes.constData() + offset, std::min<size_t>(sizeof record, size_t(bytes.size() - offset)));
    return record;
}

// The first four bytes in host byte order, or zero-filled when the file is shorter.
uint32_t firstWord(const QByteArray &bytes)
{
    return recordAt<uint32_t>(bytes, 0);
}

// Only the first word is unscrambled and compared with MacroMagic. Anything shorter than one
// StMacro is refused even when its magic would match.
bool looksLikeMacroFile(const QByteArray &bytes)
{
    if (bytes.size() < qsizetype(sizeof(StMacro)))
        return false;
    uint32_t magic = firstWord(bytes);
    UnscrambleMacroBytes(reinterpret_cast<uint8_t *>(&magic), sizeof magic);
    return magic == MacroMagic;
}

// Size tests come before the magic tests, and both come before the name. Exactly 4 bytes is a
// current-id file, and the store size is a store with no magic check. The profile-file size counts
// only with the plain ProfileMagic. The file name is used only when none of these match, so a
// "pro.dct" of the wrong size that starts with the scrambled macro magic decodes as a macro file.
Kind kindOf(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() == CurrentIdBytes)
        return Kind::CurrentId;
    if (bytes.size() == ProfileStoreBytes)
        return Kind::Store;
    if (bytes.size() == ProfileFileBytes && firstWord(bytes) == ProfileMagic)
        return Kind::ProfileFile;
    if (looksLikeMacroFile(bytes))
        return Kind::Macro;
    // The name is lower-cased first, so "PRO.DCT" or "x.BK" match as well.
    const QString name = fileName.toLower();
    if (name == QLatin1String("pro.dct"))
        return Kind::Store;
    if (name == QLatin1String("curid.dct"))
        return Kind::CurrentId;
    if (name.endsWith(QLatin1String(".bk")))
        return Kind::ProfileFile;
    if (name.endsWith(QLatin1String(".mck")))
        return Kind::Macro;
    return Kind::Unknown;
}

// The name is left-justified in 18 columns so values line up with printKey's fixed-width labels.
void printField(const char *indent, const char *name, const QString &value)
{
    std::printf("%s%-18s %s\n", indent, name, qUtf8Printable(value));
}

// Zero-padded hex with a 0x prefix. For example, hex(0x1234, 6) gives "0x001234".
QString hex(uint32_t value, int digits = 8)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Each value becomes 8 hex digits with no prefix, separated by spaces. A count of 0 gives an empty
// string.
QString words(const uint32_t *values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("%1").arg(values[i], 8, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

QString keyFuncText(const KeyFunc &f)
{
    return QStringLiteral("funid=%1 rect=(%2,%3,%4,%5) matrixIndex=%6 macroId=%7 modifiers=%8 keyCode=%9 "
                          "keyCode2=%10 modifierKey=%11 param=%12")
        .arg(hex(f.funid))
        .arg(f.left)
        .arg(f.top)
        .arg(f.right)
        .arg(f.bottom)
        .arg(f.matrixIndex)
        .arg(hex(f.macroId, 6))
        .arg(hex(f.modifiers, 2))
        .arg(hex(f.keyCode, 2))
        .arg(hex(f.keyCode2, 2))
        .arg(hex(f.modifierKey, 2))
        .arg(hex(f.param));
}

// Both layers of a KeyInfo are printed whatever fnSlot holds, with fnSlot between them.
void printKey(const char *indent, const char *kind, int index, const KeyInfo &key)
{
    std::printf("%s%s[%d]\n", indent, kind, index);
    std::printf("%s  normal             %s\n", indent, qUtf8Printable(keyFuncText(key.normal)));
    std::printf("%s  fnSlot             %d\n", indent, key.fnSlot);
    std::printf("%s  fn                 %s\n", indent, qUtf8Printable(keyFuncText(key.fn)));
}

void printProfile(const ProfileRecord &r, const char *indent)
{
    // A wrong magic is marked rather than refused, so a damaged record is still dumped in full.
    printField(indent, "magic", hex(r.magic) + (r.magic == ProfileMagic ? QString() : QStringLiteral(" (wrong)")));
    printField(indent, "profileId", hex(r.profileId, 6));
    printField(indent, "programName", quoted(ProgramNameText(r)));
    printField(indent, "profileName", quoted(ProfileNameText(r)));
    printField(indent, "reserved", QByteArray(reinterpret_cast<const char *>(r.reserved), sizeof r.reserved).toHex(' '));
    printField(indent, "layerIndex", QString::number(r.layerIndex));
    for (int k = 0; k < MaxKeys; ++k)
        printKey(indent, "keys", k, r.keys[k]);
    printField(indent, "lightingMode", QString::number(r.lightingMode));
    printField(indent, "effectsOff", QString::number(r.effectsOff));
    for (int m = 0; m < LightingModeCount; ++m) {
        const ModeRecord &mode = r.modes[m];
        std::printf("%smodes[%d]           step=%u percent=%u direction=%u colourIndex=%u colours=%s colourful=%u "
                    "unused=%u\n",
                    indent, m, mode.step, mode.percent, mode.direction, mode.colourIndex,
                    qUtf8Printable(words(mode.colours, ModeColourCount)), mode.colourful, mode.unused);
    }
    printField(indent, "nCurGameGroup", QString::number(r.nCurGameGroup));
    printField(indent, "groupFlags", QByteArray(reinterpret_cast<const char *>(r.groupFlags), sizeof r.groupFlags).toHex(' '));
    printField(indent, "alignmentByte", QString::number(r.alignmentByte));
    for (int g = 0; g < GameGroupCount; ++g) {
        std::printf("%sgroupKeyColours[%d]\n", indent, g);
        // Colours are printed in rows of 12 keys, each row headed by its first index. With MaxKeys
        // 30, for example, the rows start at 0, 12 and 24, and the last row has min(12, 6) = 6
        // values.
        for (int k = 0; k < MaxKeys; k += 12)
            std::printf("%s  [%3d] %s\n", indent, k, qUtf8Printable(words(&r.groupKeyColours[g][k], std::min(12, MaxKeys - k))));
    }
    printField(indent, "groupPaintColours", words(r.groupPaintColours, GameGroupCount));
    printField(indent, "groupFillColours", words(r.groupFillColours, GameGroupCount));
    for (int g = 0; g < GestureCount; ++g)
        printKey(indent, "gestures", g, r.gestures[g]);
    // The verdict of CheckProfileRecord on the record as read, as text.
    printField(indent, "check", QString::fromLatin1(ProfileCheckText(CheckProfileRecord(r))));
}

// Expects a record that is already unscrambled. The number of events listed comes from
// MacroEventCount, and the check line is CheckMacroRecord's verdict.
void printMacro(const StMacro &m, const char *indent)
{
    printField(indent, "dwMagicNumber", hex(m.dwMagicNumber) + (m.dwMagicNumber == MacroMagic ? QString() : QStringLiteral(" (wrong)")));
    printField(indent, "MacroId", hex(m.MacroId, 6));
    printField(indent, "MacroFlags", hex(m.MacroFlags));
    printField(indent, "AutoDelay", QString::number(m.AutoDelay));
    printField(indent, "LoopMode", QString::number(m.LoopMode));
    printField(indent, "MacroName", quoted(MacroNameText(m)));
    printField(indent, "Macro_Buffer_ID", QString::number(m.Macro_Buffer_ID));
    printField(indent, "LoopCount", QString::number(m.LoopCount));
    const int count = MacroEventCount(m);
    printField(indent, "Events", QString::number(count));
    for (int i = 0; i < count; ++i) {
        const MacroEvent &e = m.Events[i];
        // KeyAction 1 is labelled press, and every other value is labelled release.
        std::printf("%s  [%3d] KeyCode=0x%02x KeyAction=%u (%s) DelayAfter=%u\n", indent, i, unsigned(e.KeyCode),
                    unsigned(e.KeyAction), e.KeyAction == 1 ? "press" : "release", e.DelayAfter);
    }
    printField(indent, "check", QString::fromLatin1(MacroCheckText(CheckMacroRecord(m))));
}

// The store is ProfileStoreSlots records back to back, with slot k at k * sizeof(ProfileRecord). A
// slot whose profileId is 0 is reported as empty and none of its other bytes are shown.
void decodeStore(const QByteArray &bytes)
{
    std::printf("profile store (pro.dct), %lld bytes\n", static_cast<long long>(bytes.size()));
    for (int slot = 0; slot < ProfileStoreSlots; ++slot) {
        const ProfileRecord r = recordAt<ProfileRecord>(bytes, slot * qsizetype(sizeof(ProfileRecord)));
        if (r.profileId == 0) {
            std::printf("slot %d: empty\n", slot);
            continue;
        }
        std::printf("slot %d:\n", slot);
        printProfile(r, "  ");
    }
}

// One ProfileRecord followed by ProfileFileMacroSlots StMacro records. These macros are printed as
// stored, with no unscrambling as a .mck file gets. A slot counts as empty only when both its
// magic and its id are zero.
void decodeProfileFile(const QByteArray &bytes)
{
    std::printf("profile file (*.bk), %lld bytes\n", static_cast<long long>(bytes.size()));
    std::printf("profile:\n");
    printProfile(recordAt<ProfileRecord>(bytes, 0), "  ");
    for (int slot = 0; slot < ProfileFileMacroSlots; ++slot) {
        const StMacro m = recordAt<StMacro>(bytes, qsizetype(sizeof(ProfileRecord) + slot * sizeof(StMacro)));
        if (m.dwMagicNumber == 0 && m.MacroId == 0) {
            std::printf("macro slot %d: empty\n", slot);
            continue;
        }
        std::printf("macro slot %d:\n", slot);
        printMacro(m, "  ");
    }
}

void decodeMacroFile(const QByteArray &bytes)
{
    std::printf("macro file (*.mck), %lld bytes, scrambled by %d bits\n", static_cast<long long>(bytes.size()),
                MacroScrambleRotation);
    StMacro m = recordAt<StMacro>(bytes, 0);
    UnscrambleMacroBytes(reinterpret_cast<uint8_t *>(&m), sizeof m);
    printMacro(m, "");
    // Only the .mck name fallback in kindOf can bring a file this short here, because
    // looksLikeMacroFile refuses it.
    if (bytes.size() < qsizetype(sizeof(StMacro)))
        std::printf("note: shorter than %zu bytes, the program does not load it\n", sizeof(StMacro));
}

void decodeCurrentId(const QByteArray &bytes)
{
    std::printf("current profile id (curid.dct), %lld bytes\n", static_cast<long long>(bytes.size()));
    // A size other than 4 gets here only by the curid.dct name. Only the first word is shown, and
    // fewer than four bytes gives none.
    if (bytes.size() < CurrentIdBytes)
        printField("", "profileId", QStringLiteral("none (fewer than 4 bytes)"));
    else
        printField("", "profileId", hex(firstWord(bytes), 6));
}
}  // namespace

// Exit status 2 for bad usage, 1 when the read fails or the kind is unknown, and 0 once a dump is
// printed.
int CmdDecode(const QStringList &args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: varkelctl decode FILE\n");
        return 2;
    }
    // The result is ignored, since a failed load only affects the macro check line.
    LoadProgramData();  // the mouse-key option of the macro check; decoding works without it
    QByteArray bytes;
    if (const FileResult read = SafeRead(args.first(), 4 * std::max(ProfileStoreBytes, ProfileFileBytes), bytes); !read) {
        std::fprintf(stderr, "varkelctl: %s\n", qUtf8Printable(ReadFailureText(args.first(), read)));
        return 1;
    }
    // Bytes past the larger fixed size are dropped before classification. A longer file therefore
    // meets the size tests as if it had exactly that size, and the dumps report the truncated
    // size.
    bytes.truncate(std::max(ProfileStoreBytes, ProfileFileBytes));
    // Only the file name part is passed, so the names of folders on the path cannot match the
    // suffix tests.
    switch (kindOf(bytes, QFileInfo(args.first()).fileName())) {
    case Kind::Store:
        decodeStore(bytes);
        return 0;
    case Kind::CurrentId:
        decodeCurrentId(bytes);
        return 0;
    case Kind::Macro:
        decodeMacroFile(bytes);
        return 0;
    case Kind::ProfileFile:
        decodeProfileFile(bytes);
        return 0;
    case Kind::Unknown:
        break;
    }
    std::fprintf(stderr, "%s: not a profile store, current-profile file, macro file or profile file\n",
                 qUtf8Printable(args.first()));
    return 1;
}
