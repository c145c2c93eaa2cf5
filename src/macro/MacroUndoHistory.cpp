/*
 * Keeps, per macro id, an undo deque and a redo vector of Played snapshots. Changed pushes the
 * state as it was before a change. Undo and Redo each push the current state onto the opposite
 * stack, then restore the top of their own. Only the playing fields pass between a snapshot and a
 * record.
 */
#include "macro/MacroUndoHistory.h"

#include <algorithm>
#include <cstring>

bool MacroUndoHistory::Played::operator==(const Played &other) const
{
    return autoDelay == other.autoDelay && loopMode == other.loopMode && loopCount == other.loopCount
        && events.size() == other.events.size()
        && std::equal(events.begin(), events.end(), other.events.begin(), [](const MacroEvent &a, const MacroEvent &b) {
               // The packed events have no padding, so comparing bytes compares KeyCode, KeyAction
               // and DelayAfter exactly.
               return std::memcmp(&a, &b, sizeof a) == 0;
           });
}

MacroUndoHistory::Played MacroUndoHistory::playedBy(const StMacro &macro)
{
    Played played{macro.AutoDelay, macro.LoopMode, macro.LoopCount, {}};
    played.events.assign(std::begin(macro.Events), std::begin(macro.Events) + MacroEventCount(macro));
    return played;
}

void MacroUndoHistory::give(StMacro &macro, const Played &played)
{
    macro.AutoDelay = played.autoDelay;
    macro.LoopMode = played.loopMode;
    macro.LoopCount = played.loopCount;
    // Clearing every slot first leaves a zero KeyCode after the copied events, which ends the list
    // for MacroEventCount.
    std::memset(macro.Events, 0, sizeof macro.Events);
    std::copy(played.events.begin(), played.events.end(), std::begin(macro.Events));
}

void MacroUndoHistory::Changed(const StMacro &before, const StMacro &after)
{
    Played was = playedBy(before);
    if (was == playedBy(after))
        return;
    // Steps are keyed by after's id. A change where nothing played differs returns above, so it
    // leaves redo intact.
    Steps &steps = m_steps[after.MacroId];
    steps.undo.push_back(std::move(was));
    if (steps.undo.size() > MaxSteps)
        steps.undo.pop_front();
    steps.redo.clear();
}

bool MacroUndoHistory::CanUndo(uint32_t macroId) const
{
    const auto found = m_steps.find(macroId);
    return found != m_steps.end() && !found->second.undo.empty();
}

bool MacroUndoHistory::CanRedo(uint32_t macroId) const
{
    const auto found = m_steps.find(macroId);
    return found != m_steps.end() && !found->second.redo.empty();
}

bool MacroUndoHistory::Undo(StMacro &macro)
{
    if (!CanUndo(macro.MacroId))
        return false;
    Steps &steps = m_steps[macro.MacroId];
    // The current state goes to redo before the undo snapshot replaces it, so Redo can return to
    // it.
    steps.redo.push_back(playedBy(macro));
    give(macro, steps.undo.back());
    steps.undo.pop_back();
    return true;
}

bool MacroUndoHistory::Redo(StMacro &macro)
{
    if (!CanRedo(macro.MacroId))
        return false;
    Steps &steps = m_steps[macro.MacroId];
    steps.undo.push_back(playedBy(macro));
    give(macro, steps.redo.back());
    steps.redo.pop_back();
    return true;
}
