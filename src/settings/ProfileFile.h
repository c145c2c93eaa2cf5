#pragma once
// Profile files (*.bk): a profile record followed by ten macro slots, 31948 bytes. Export stores
// every distinct macro the keys and gestures use once; import checks the whole file, then plans
// which macros it reuses or adds under which ids and names, and only then changes anything.
// The window and varkelctl share these operations and their results.
//
// Import, step by step (ImportProfileFile does all of it):
//   ReadProfileFile      the file's bytes (Open profile failed / Open profile failed.)
//   CheckProfileFile     every rule a file must meet; nothing is changed
//   PlanProfileImport    per distinct macro of the file: reuse or a fresh id and a free name
//   CommitProfileImport  writes the new macro files, adds them to the macro list, copies the
//                        record over the target keeping its id and name
// The imported profile reaches pro.dct with the next save of the profile store; the macro
// files are written at once.
#include "platform/SafeFile.h"
#include "macro/MacroList.h"
#include "macro/MacroTree.h"
#include "settings/ProfileRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

constexpr int ProfileFileMacroSlots = 10;

struct ProfileFileImage {
    ProfileRecord profile;
    StMacro macros[ProfileFileMacroSlots];  // unused slots are all zero
};
static_assert(offsetof(ProfileFileImage, macros) == 14808);
static_assert(sizeof(ProfileFileImage) == 31948);

constexpr qsizetype ProfileFileBytes = sizeof(ProfileFileImage);
constexpr qsizetype ProfileFileMinBytes = sizeof(ProfileRecord);

enum class ProfileFileResult {
    Ok,
    OpenFailed,      // the file could not be opened or read
    Empty,           // nothing was read
    NotValid,        // size, magic, id, record fields or a macro slot break a rule
    UnsupportedKey,  // a macro holds a mouse code this configuration cannot play
    CreateFailed,    // export: the file could not be written; no file is left
    MacroWriteFailed,  // import: a macro file could not be written; nothing was changed
};

// A result with the exact reason, for the log and varkelctl's standard error.
struct ProfileFileOutcome {
    ProfileFileResult result = ProfileFileResult::Ok;
    QString reason;

    bool ok() const { return result == ProfileFileResult::Ok; }
};

// What the window shows for a result: "Open profile failed", "Open profile failed.", "This is
// not a valid profile", "This macro contains unsupported key.", "Create profile failed.".
QString ProfileFileMessage(ProfileFileResult result);

// --- Export ---

// The file name the save dialog proposes: "%s.bk" with the whole profile name; '/', '\' and
// control characters become '_'.
QString SuggestedProfileFileName(const ProfileRecord &profile);

// The image of profile: the record, then each distinct macro of list that keys 0..131 and then
// gestures 0..6 name (in that order), once, with MacroFlags bits 30/31 and Macro_Buffer_ID
// cleared. Macros the list lacks are left out. Returns how many distinct macros did not fit
// into the ten slots (the first ten are in the image); the window asks before writing such a
// file, varkelctl says so.
int BuildProfileFileImage(const ProfileRecord &profile, const MacroList &list, ProfileFileImage &image);

// Writes the 31948 bytes to path, replacing it in one step; a failed write leaves no file
// (and an old file as it was). CreateFailed on failure.
// A link or anything but a regular file at path is refused; an existing file is replaced only
// when existing says so (the window's save dialog asked; varkelctl needs --force).
ProfileFileOutcome WriteProfileFile(const QString &path, const ProfileFileImage &image,
                                    ExistingFile existing = ExistingFile::Replace);

// --- Import ---

// Reads up to one byte more than a profile file holds, so that a longer file is seen. Only a
// regular file is read (no FIFO, device or link).
ProfileFileOutcome ReadProfileFile(const QString &path, QByteArray &bytes);

// Every rule a profile file must meet, in this order: not empty; 14808..31948 bytes; the
// profile magic and a non-zero id; CheckProfileRecord; a NUL in the program name. Then each
// used (not all-zero) macro slot: the macro magic, a NUL in the name, a name the macro folder
// takes, at most 127 events, LoopMode 0..2, no unsupported mouse code. A file cut inside the
// macro area is valid; a slot it cuts reads as zero, and a cut slot counts as absent. On Ok,
// image holds the file.
ProfileFileOutcome CheckProfileFile(QByteArrayView bytes, ProfileFileImage &image);

// One distinct macro of the file that keys or gestures use.
struct PlannedMacro {
    uint32_t fileId = 0;  // the id keys of the file name it by
    uint32_t newId = 0;   // the id in the library after the import
    QString name;         // its name in the library
    bool reused = false;  // an identical library macro is taken (nothing is written)
    int slot = 0;         // its slot in the file
    StMacro record;       // the macro as the library holds it (a new one marked unsaved)
};

struct ProfileImportPlan {
    ProfileRecord record;                  // the file's record with keys and gestures re-pointed
    std::vector<PlannedMacro> macros;      // in the order keys 0..131, then gestures 0..6
    std::vector<int> keysToDefault;        // keys whose macro is neither in the file nor the list
    std::vector<int> gesturesToDefault;    // gesture slots 0..6, likewise
};

// The macro folder's top level as the import sees it: the macros directly in it, as a tree.
MacroTree LoadTopLevelMacroTree();

// Decides, per distinct macro id the keys (then the gestures) of a checked image use, that is
// present in a slot: an identical macro of list (same name ignoring case, same bytes apart from
// id, flags and buffer id) is reused; otherwise it gets an id from newId that neither list nor
// an earlier macro of this plan holds, and a name free at the top level (in topLevel, ignoring
// case, and on disk): its own name, else "Name (2)", "Name (3)"... within 39 characters. A key
// whose macro the file lacks keeps its id when list holds it, else gets its default (g_defKEY);
// a gesture likewise gets its default (GestureDefaults). Reads only.
ProfileImportPlan PlanProfileImport(const ProfileFileImage &image, const MacroList &list, const MacroTree &topLevel,
                                    const std::function<uint32_t()> &newId);

// Writes each new macro of the plan through the macro library's Add_Macro into topLevel's
// folder and list; when one fails, those already written are removed again (files, list,
// tree) and the target is left alone (MacroWriteFailed). Then copies the planned record over
// target, keeping target's id and name (bytes 4..7 and 528..567), and logs each key or gesture
// that was given its default.
ProfileFileOutcome CommitProfileImport(const ProfileImportPlan &plan, ProfileRecord &target, MacroList &list,
                                       MacroTree &topLevel);

// ReadProfileFile, CheckProfileFile, PlanProfileImport (ids from NewMacroId) against list and the
// macro folder's top level, CommitProfileImport. On Ok, plan (when given) tells what was taken.
// A failure is logged with its reason and changes nothing.
// Takes back the macros a committed import added (their files and list entries), for an import
// whose profile could not be stored after all.
void TakeBackImportedMacros(const ProfileImportPlan &plan, MacroList &list);

ProfileFileOutcome ImportProfileFile(const QString &path, ProfileRecord &target, MacroList &list,
                                     ProfileImportPlan *plan = nullptr);
