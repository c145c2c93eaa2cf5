/*
 * Moves profiles with their macros between a ProfileRecord and a fixed-size file image. Export
 * collects each distinct macro the keys and gestures name into ten slots and writes the raw bytes.
 * Import runs in stages: read, check, then a read-only plan that maps each file macro id to a
 * reused library macro or a fresh id and free name. Only then does a commit write the new macro
 * files through MacroLibrary and overwrite the target. The MacroList and the top-level MacroTree
 * are passed in and changed only by the commit and by the take-back paths, which remove what a
 * commit added.
 */
#include "settings/ProfileFile.h"

#include "base/Log.h"
#include "base/Utf16Field.h"
#include "config/KeyLayout.h"
#include "macro/MacroFolder.h"
#include "macro/MacroLibrary.h"
#include "macro/MacroLimits.h"
#include "macro/MacroLoad.h"
#include "macro/MacroName.h"
#include "macro/MacroRecord.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// LoopMode values 0..MaxLoopMode are accepted by MacroSlotProblem; any higher value makes the slot
// NotValid.
constexpr uint32_t MaxLoopMode = 2;
const QString Unplayable = QStringLiteral("holds a mouse code this configuration cannot play");

ProfileFileOutcome Failed(ProfileFileResult result, const QString &reason)
{
    return {result, reason};
}

template <size_t N>
bool HasNul(const char16_t (&field)[N])
{
    // Scans all N units rather than stopping at a length, so a field filled to its end with
    // non-zero units is reported as lacking its NUL.
    return std::find(field, field + N, u'\0') != field + N;
}

bool IsMacroFunction(const KeyFunc &func)
{
    return func.type() == FunType::Macro;
}

bool AllZero(const StMacro &macro)
{
    // Compares every byte of the struct. Both CheckProfileFile and SlotWithId use this as the test
    // for an unused slot.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&macro);
    return std::all_of(bytes, bytes + sizeof macro, [](uint8_t b) { return b == 0; });
}

// The distinct macro ids the record's keys 0..131 and then its gestures 0..6 name, in order.
std::vector<uint32_t> UsedMacroIds(const ProfileRecord &profile)
{
    std::vector<uint32_t> ids;
    // Keeps the first occurrence only, so ids stay in the order keys then gestures first name
    // them. The search is linear in the ids found so far.
    const auto note = [&ids](const KeyFunc &func) {
        if (IsMacroFunction(func) && std::find(ids.begin(), ids.end(), func.macroId) == ids.end())
            ids.push_back(func.macroId);
    };
    // KeyOf returns null when layerIndex is not 0, so such a record contributes only its gestures'
    // macros.
    for (int k = 0; k < MaxKeys; ++k)
        if (const KeyInfo *key = KeyOf(profile, k))
            note(key->normal);
    for (const KeyInfo &gesture : profile.gestures)
        note(gesture.normal);
    return ids;
}

// Why a used macro slot cannot be taken, or empty when it can.
QString MacroSlotProblem(const StMacro &macro, ProfileFileResult &result)
{
    // NotValid is preset and changed only for the unsupported-key case. Callers read result only
    // when the returned text is non-empty.
    result = ProfileFileResult::NotValid;
    if (macro.dwMagicNumber != MacroMagic)
        return QStringLiteral("wrong macro magic 0x%1").arg(macro.dwMagicNumber, 8, 16, QLatin1Char('0'));
    // Checked before MacroNameText reads the name, so the name text is taken only from a
    // terminated field.
    if (!HasNul(macro.MacroName))
        return QStringLiteral("macro name without its NUL");
    const QString name = MacroNameText(macro);
    if (!IsSafeEntryName(name, NameUse::Macro))
        return QStringLiteral("macro name \"%1\" is not a name the macro folder takes").arg(name);
    if (MacroEventCount(macro) > MacroMaxEvents)
        return QStringLiteral("more than %1 events").arg(MacroMaxEvents);
    if (macro.LoopMode > MaxLoopMode)
        return QStringLiteral("LoopMode %1 above %2").arg(macro.LoopMode).arg(MaxLoopMode);
    // Tested last, so a slot that also breaks an earlier rule reports NotValid rather than
    // UnsupportedKey.
    if (HasUnsupportedKey(macro)) {
        result = ProfileFileResult::UnsupportedKey;
        return Unplayable;
    }
    return {};
}

// The fields an identical macro may differ in are its identity and state, not its content.
StMacro ContentOf(const StMacro &macro)
{
    // Clears id, flags, buffer id and name, so a memcmp of two results compares only content. The
    // name is compared separately, ignoring case.
    StMacro content = macro;
    content.MacroId = 0;
    content.MacroFlags = 0;
    content.Macro_Buffer_ID = 0;
    std::memset(content.MacroName, 0, sizeof content.MacroName);
    return content;
}

const StMacro *IdenticalMacro(const StMacro &incoming, const MacroList &list)
{
    const StMacro content = ContentOf(incoming);
    const QString name = MacroNameText(incoming);
    // Returns the first match in list order when several library macros are identical.
    for (const StMacro *macro : list) {
        const StMacro other = ContentOf(*macro);
        if (std::memcmp(&content, &other, sizeof content) == 0
            && MacroNameText(*macro).compare(name, Qt::CaseInsensitive) == 0)
            return macro;
    }
    return nullptr;
}

const StMacro *SlotWithId(const ProfileFileImage &image, uint32_t id)
{
    for (const StMacro &macro : image.macros)
        if (macro.MacroId == id && !AllZero(macro))
            return &macro;
    return nullptr;
}

QString TopLevelMacroPath(const QString &name)
{
    return MacroFolderPath() + QLatin1Char('/') + name + QStringLiteral(".mck");
}

// A name for a new top-level macro that neither the folder nor the plan holds yet.
class FreeNames {
public:
    explicit FreeNames(const MacroTree &topLevel) : m_topLevel(topLevel) {}

    // Each attempt starts again from wanted, not from the last candidate. For "Jump" with "Jump"
    // and "Jump (2)" taken, this yields "Jump (3)". The base is cut so base plus suffix fits
    // MacroNameMax, and a trailing high surrogate is dropped so no pair is split.
    QString take(const QString &wanted)
    {
        QString name = wanted;
        for (int n = 2; taken(name); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            QString base = wanted.left(MacroNameMax - suffix.size());
            if (!base.isEmpty() && base.back().isHighSurrogate())
                base.chop(1);
            name = base + suffix;
        }
        // Recorded so later takes in the same import avoid this name even before its file exists.
        m_planned << name;
        return name;
    }

private:
    // A name counts as taken if the tree has that child, if this import already planned it
    // (ignoring case), or if anything at all exists at its path on disk.
    bool taken(const QString &name) const
    {
        return m_topLevel.findChild(TopLevel, name) != NoItem || m_planned.contains(name, Qt::CaseInsensitive)
            || FileOps::entryType(TopLevelMacroPath(name)) != FileOps::EntryType::Missing;
    }

    // Held by reference: the tree must outlive this FreeNames.
    const MacroTree &m_topLevel;
    QStringList m_planned;
};

// Redraws until the id is neither in list nor already given to an earlier macro of this plan.
// planned holds only macros planned before this one.
uint32_t FreshId(const std::function<uint32_t()> &newId, const MacroList &list, const std::vector<PlannedMacro> &planned)
{
    for (;;) {
        const uint32_t id = newId();
        const bool drawn = std::any_of(planned.begin(), planned.end(), [id](const PlannedMacro &m) { return m.newId == id; });
        if (!drawn && !list.find(id))
            return id;
    }
}

// A reused macro keeps the library's own id, name and record. A new one takes the file's content
// under a fresh id and free name, with its buffer id cleared.
PlannedMacro PlanMacro(const StMacro &incoming, int slot, const MacroList &list, FreeNames &names,
                       const std::function<uint32_t()> &newId, const std::vector<PlannedMacro> &planned)
{
    PlannedMacro plan;
    plan.fileId = incoming.MacroId;
    plan.slot = slot;
    if (const StMacro *same = IdenticalMacro(incoming, list)) {
        plan.newId = same->MacroId;
        plan.name = MacroNameText(*same);
        plan.reused = true;
        plan.record = *same;
        return plan;
    }
    plan.newId = FreshId(newId, list, planned);
    plan.name = names.take(MacroNameText(incoming));
    plan.record = incoming;
    plan.record.MacroId = plan.newId;
    plan.record.Macro_Buffer_ID = 0;
    plan.record.MacroFlags = MacroFlagUnsaved;  // Add_Macro writes it at once
    SetMacroName(plan.record, plan.name);
    return plan;
}

// File ids in a plan are distinct because UsedMacroIds yields each id once, so the first match is
// the only one.
const PlannedMacro *PlannedFor(const std::vector<PlannedMacro> &macros, uint32_t fileId)
{
    for (const PlannedMacro &macro : macros)
        if (macro.fileId == fileId)
            return &macro;
    return nullptr;
}

// Removes a macro the commit added: its tree item, its list entry and, when written, its file.
void TakeBack(const PlannedMacro &macro, bool written, MacroList &list, MacroTree &topLevel)
{
    const MacroItemId item = topLevel.findChild(TopLevel, macro.name);
    // Removes the tree item only when it still carries this macro's id, so an item of another
    // macro under the same name is left alone.
    if (const MacroTreeItem *found = topLevel.item(item); found && found->data == macro.newId)
        topLevel.remove(item);
    list.remove(list.find(macro.newId));
    // written is false for the macro whose Add_Macro failed, so only files this commit actually
    // wrote are deleted.
    if (written)
        FileOps::removeFile(TopLevelMacroPath(macro.name));
}
}  // namespace

QString ProfileFileMessage(ProfileFileResult result)
{
    // OpenFailed and Empty show the same words and differ only in the final period.
    switch (result) {
    case ProfileFileResult::Ok:
        return {};
    case ProfileFileResult::OpenFailed:
        return QStringLiteral("Open profile failed");
    case ProfileFileResult::Empty:
        return QStringLiteral("Open profile failed.");
    case ProfileFileResult::NotValid:
        return QStringLiteral("This is not a valid profile");
    case ProfileFileResult::UnsupportedKey:
        return QStringLiteral("This macro contains unsupported key.");
    case ProfileFileResult::CreateFailed:
        return QStringLiteral("Create profile failed.");
    case ProfileFileResult::MacroWriteFailed:
        return QStringLiteral("Import profile failed: a macro file could not be written.");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString SuggestedProfileFileName(const ProfileRecord &profile)
{
    QString name = ProfileNameText(profile);
    // Only '/', '\' and control characters are replaced, and the name is not cut. "A/B" gives
    // "A_B.bk".
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return name + QStringLiteral(".bk");
}

int BuildProfileFileImage(const ProfileRecord &profile, const MacroList &list, ProfileFileImage &image)
{
    // Zeroed first so unused slots are all zero, which is what CheckProfileFile and SlotWithId
    // treat as an absent slot.
    std::memset(&image, 0, sizeof image);
    image.profile = profile;
    int slot = 0;
    int leftOut = 0;
    for (uint32_t id : UsedMacroIds(profile)) {
        const StMacro *macro = list.find(id);
        // An id the list lacks takes no slot and is not counted in leftOut.
        if (!macro)
            continue;
        // Example: twelve ids used, one missing from list; eleven are found, ten are stored and 1
        // is returned.
        if (slot == ProfileFileMacroSlots) {
            ++leftOut;
            continue;
        }
        StMacro &copy = image.macros[slot++];
        copy = *macro;
        copy.MacroFlags &= ~MacroFlagsDirty;
        copy.Macro_Buffer_ID = 0;
    }
    return leftOut;
}

ProfileFileOutcome WriteProfileFile(const QString &path, const ProfileFileImage &image, ExistingFile existing)
{
    // The image's bytes are written exactly as laid out in memory, with sizeof image bytes in
    // total.
    const FileResult written = SafeWrite(path, QByteArrayView(reinterpret_cast<const char *>(&image), sizeof image),
                                         existing, FileAccess::Shared);
    if (!written)
        return Failed(ProfileFileResult::CreateFailed,
                      existing == ExistingFile::Refuse && written.error == EEXIST
                          ? QStringLiteral("%1 already exists (--force replaces it)").arg(path)
                          : QStringLiteral("cannot write %1: %2").arg(path, written.reason));
    return {};
}

ProfileFileOutcome ReadProfileFile(const QString &path, QByteArray &bytes)
{
    // Asking for ProfileFileBytes + 1 means an oversized file returns 31949 bytes, which
    // CheckProfileFile then rejects as too long.
    if (const int error = FileOps::readRegularFile(path, ProfileFileBytes + 1, bytes))
        return Failed(ProfileFileResult::OpenFailed,
                      QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return {};
}

ProfileFileOutcome CheckProfileFile(QByteArrayView bytes, ProfileFileImage &image)
{
    if (bytes.isEmpty())
        return Failed(ProfileFileResult::Empty, QStringLiteral("the file is empty"));
    if (bytes.size() < ProfileFileMinBytes)
        return Failed(ProfileFileResult::NotValid, QStringLiteral("shorter than %1 bytes").arg(ProfileFileMinBytes));
    if (bytes.size() > ProfileFileBytes)
        return Failed(ProfileFileResult::NotValid, QStringLiteral("longer than %1 bytes").arg(ProfileFileBytes));
    // Only the bytes read are copied over a zeroed image, so any part the file does not reach
    // reads as zero.
    std::memset(&image, 0, sizeof image);
    std::memcpy(&image, bytes.data(), size_t(bytes.size()));
    const ProfileRecord &profile = image.profile;
    // The rules are checked in a fixed order and the first one broken is returned; image may then
    // hold a partial copy.
    if (profile.magic != ProfileMagic)
        return Failed(ProfileFileResult::NotValid, QStringLiteral("wrong profile magic 0x%1").arg(profile.magic, 8, 16, QLatin1Char('0')));
    if (profile.profileId == 0)
        return Failed(ProfileFileResult::NotValid, QStringLiteral("profile id 0"));
    if (const ProfileCheck check = CheckProfileRecord(profile); check != ProfileCheck::Ok)
        return Failed(ProfileFileResult::NotValid, QString::fromLatin1(ProfileCheckText(check)));
    if (!HasNul(profile.programName))
        return Failed(ProfileFileResult::NotValid, QStringLiteral("program name without its NUL"));
    for (int slot = 0; slot < ProfileFileMacroSlots; ++slot) {
        StMacro &macro = image.macros[slot];
        // With 1714 bytes per StMacro, an 18336-byte file holds slots 0 and 1 whole. Slot 2 would
        // end at 19950, so it is zeroed and its 100 partial bytes are ignored.
        const qsizetype end = ProfileFileMinBytes + (slot + 1) * qsizetype(sizeof(StMacro));
        if (end > bytes.size())
            std::memset(&macro, 0, sizeof macro);  // a slot the file cuts is absent
        if (AllZero(macro))
            continue;
        ProfileFileResult result;
        const QString problem = MacroSlotProblem(macro, result);
        if (!problem.isEmpty())
            return Failed(result, QStringLiteral("macro slot %1: %2").arg(slot).arg(problem));
    }
    return {};
}

MacroTree LoadTopLevelMacroTree()
{
    MacroTree tree;
    MacroLoadContext context;
    context.tree = &tree;
    context.parent = TopLevel;
    context.withFolders = false;
    context.addToList = false;
    // withFolders false keeps subfolders out, so name clashes are looked for only at the top
    // level.
    context.list = nullptr;  // read to plan only: the ids of the process's list are not consulted
    LoadMacroFolder(MacroFolderPath(), context);
    return tree;
}

ProfileImportPlan PlanProfileImport(const ProfileFileImage &image, const MacroList &list, const MacroTree &topLevel,
                                    const std::function<uint32_t()> &newId)
{
    ProfileImportPlan plan;
    plan.record = image.profile;
    // Each distinct id maps to a different slot, so the plan never holds more than ten entries.
    plan.macros.reserve(ProfileFileMacroSlots);
    FreeNames names(topLevel);
    for (uint32_t id : UsedMacroIds(image.profile)) {
        const StMacro *incoming = SlotWithId(image, id);
        if (incoming)
            plan.macros.push_back(PlanMacro(*incoming, int(incoming - image.macros), list, names, newId, plan.macros));
    }
    // Every macro key and gesture now names a macro of the plan or of the list, or none.
    const auto repoint = [&](KeyFunc &func) {
        // Non-macro functions are left as they are. A file id with a plan entry becomes its newId,
        // and an id with no entry survives only if list already holds it.
        if (!IsMacroFunction(func))
            return true;
        if (const PlannedMacro *planned = PlannedFor(plan.macros, func.macroId)) {
            func.macroId = planned->newId;
            return true;
        }
        return list.find(func.macroId) != nullptr;
    };
    for (int k = 0; k < MaxKeys; ++k) {
        KeyInfo *key = KeyOf(plan.record, k);
        if (key && !repoint(key->normal)) {
            // For a key only the normal function is reset. A gesture is reset below as a whole
            // KeyInfo from GestureDefaults.
            key->normal = g_defKEY[k].normal;
            plan.keysToDefault.push_back(k);
        }
    }
    for (int g = 0; g < GestureCount; ++g) {
        if (!repoint(plan.record.gestures[g].normal)) {
            plan.record.gestures[g] = GestureDefaults[g];
            plan.gesturesToDefault.push_back(g);
        }
    }
    return plan;
}

ProfileFileOutcome CommitProfileImport(const ProfileImportPlan &plan, ProfileRecord &target, MacroList &list,
                                       MacroTree &topLevel)
{
    MacroLibraryPrompts prompts;
    // Messages from the macro library go to the log only; no dialog is shown during an import.
    prompts.message = [](const QString &text) { WriteLog("Import profile: %s", qUtf8Printable(text)); };
    MacroLibrary library(topLevel, list, prompts);
    std::vector<const PlannedMacro *> written;
    for (const PlannedMacro &macro : plan.macros) {
        // A reused macro already exists in the library, so nothing is written for it and nothing
        // is taken back.
        if (macro.reused)
            continue;
        if (library.Add_Macro(macro.record)) {
            written.push_back(&macro);
            continue;
        }
        // The failed macro is removed without deleting its file, then every earlier one together
        // with its file. target has not been touched yet.
        TakeBack(macro, false, list, topLevel);
        for (const PlannedMacro *done : written)
            TakeBack(*done, true, list, topLevel);
        return Failed(ProfileFileResult::MacroWriteFailed,
                      QStringLiteral("cannot write macro file %1").arg(TopLevelMacroPath(macro.name)));
    }
    // The target stays itself: its id, its name and the program that selects it (two profiles
    // watching one program would fight over it).
    const uint32_t id = target.profileId;
    // The program name is kept along with the id and the name, so the target still selects on its
    // own program.
    char16_t name[ProfileNameChars];
    char16_t program[ProgramNameChars];
    std::memcpy(name, target.profileName, sizeof name);
    std::memcpy(program, target.programName, sizeof program);
    target = plan.record;
    target.profileId = id;
    std::memcpy(target.profileName, name, sizeof name);
    std::memcpy(target.programName, program, sizeof program);
    for (int k : plan.keysToDefault)
        WriteLog("Import profile: key %d names a macro neither the file nor the library holds, default restored", k);
    for (int g : plan.gesturesToDefault)
        WriteLog("Import profile: gesture %d names a macro neither the file nor the library holds, default restored", g + 1);
    return {};
}

void TakeBackImportedMacros(const ProfileImportPlan &plan, MacroList &list)
{
    // The tree is reloaded from disk because the commit's tree is gone by now. Reused macros are
    // skipped since the import did not add them.
    MacroTree topLevel = LoadTopLevelMacroTree();
    for (const PlannedMacro &macro : plan.macros) {
        if (!macro.reused)
            TakeBack(macro, true, list, topLevel);
    }
}

ProfileFileOutcome ImportProfileFile(const QString &path, ProfileRecord &target, MacroList &list, ProfileImportPlan *taken)
{
    QByteArray bytes;
    ProfileFileOutcome outcome = ReadProfileFile(path, bytes);
    ProfileFileImage image;
    // Each stage runs only when the one before succeeded, so image is read only after
    // CheckProfileFile has filled it.
    if (outcome.ok())
        outcome = CheckProfileFile(bytes, image);
    if (outcome.ok()) {
        MacroTree topLevel = LoadTopLevelMacroTree();
        const ProfileImportPlan plan = PlanProfileImport(image, list, topLevel, NewMacroId);
        outcome = CommitProfileImport(plan, target, list, topLevel);
        // taken is filled only on success; after a failure it is left as it was.
        if (outcome.ok() && taken)
            *taken = plan;
    }
    if (!outcome.ok())
        WriteLog("Import profile %s: %s", qUtf8Printable(path), qUtf8Printable(outcome.reason));
    return outcome;
}
