/*
 * Resolves macro files read in one batch that share a MacroId. In each group one file keeps the
 * id, and every other file gets a fresh id written into it. A fresh id never repeats an id read in
 * the batch or one the taken callback reports.
 */
#include "macro/MacroReconcile.h"

#include "base/Log.h"
#include "macro/MacroFile.h"
#include "macro/MacroRecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace {

// Whether the file's macro name is its file name (as far as a macro name can hold it).
bool namedAfterItsFile(const ReadMacro &macro)
{
    return MacroNameText(*macro.record) == QFileInfo(macro.path).completeBaseName().left(MacroNameMax);
}

// The file of a group that keeps the shared id: by name, then by age, then by order.
size_t keeper(const std::vector<ReadMacro> &macros, const std::vector<size_t> &group)
{
    // Ranks a file first when its macro name matches its file name, then by the oldest
    // modification time, then by the earliest index; min_element picks the lowest tuple.
    const auto rank = [&](size_t index) {
        const ReadMacro &macro = macros[index];
        return std::tuple(!namedAfterItsFile(macro), QFileInfo(macro.path).lastModified().toMSecsSinceEpoch(), index);
    };
    return *std::min_element(group.begin(), group.end(), [&](size_t a, size_t b) { return rank(a) < rank(b); });
}

}  // namespace

bool GiveMacroFileOwnId(ReadMacro &macro, const std::function<bool(uint32_t id)> &inUse)
{
    const uint32_t shared = macro.record->MacroId;
    uint32_t id = 0;
    do
        id = NewMacroId();
    while (inUse(id));
    // The file is written before the record changes. A failed write therefore leaves the record
    // with the shared id, and the file is marked left out.
    StMacro renumbered = *macro.record;
    renumbered.MacroId = id;
    renumbered.MacroFlags |= MacroFlagUnsaved;
    FileResult failure;
    if (WriteMacroFile(macro.path, renumbered, &failure) != MacroFileWrite::Written) {
        WriteLog("macro file %s holds id 0x%06x of another macro and cannot be given a new one (%s); left out",
                 qUtf8Printable(macro.path), shared, qUtf8Printable(failure.reason));
        macro.leftOut = true;
        return false;
    }
    *macro.record = renumbered;
    WriteLog("macro file %s held id 0x%06x of another macro; given id 0x%06x", qUtf8Printable(macro.path), shared,
             id);
    return true;
}

int ReconcileMacroIds(std::vector<ReadMacro> &macros, const std::function<bool(uint32_t id)> &taken)
{
    std::unordered_map<uint32_t, std::vector<size_t>> byId;
    for (size_t i = 0; i < macros.size(); ++i)
        byId[macros[i].record->MacroId].push_back(i);
    int renumbered = 0;
    for (const auto &[id, group] : byId) {
        if (group.size() < 2)
            continue;
        const size_t keeps = keeper(macros, group);
        // Every id read in this batch counts as in use, even one that no other file shares. Three
        // files with one id give at most two renumbered.
        const auto inUse = [&](uint32_t candidate) { return byId.count(candidate) || (taken && taken(candidate)); };
        for (size_t index : group)
            if (index != keeps && GiveMacroFileOwnId(macros[index], inUse))
                ++renumbered;
    }
    return renumbered;
}
