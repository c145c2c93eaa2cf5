#pragma once
// MacroUndoHistory: the changes made to macros while the macro editor is open, per macro, so
// that each can be undone and redone: what a macro plays (its events, loop mode, loop count and
// automatic delay) before each change. A recording counts as one change. Each macro keeps its
// last MaxSteps changes; a new change clears what could be redone.
#include "macro/StMacro.h"

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

class MacroUndoHistory {
public:
    static constexpr size_t MaxSteps = 100;

    // before is the macro as it was, after as it is now; a change that changed nothing it plays
    // is not kept.
    void Changed(const StMacro &before, const StMacro &after);
    bool CanUndo(uint32_t macroId) const;
    bool CanRedo(uint32_t macroId) const;
    // Gives macro what it played before its last change (Undo) or after the change last undone
    // (Redo); false, changing nothing, when there is none. Only what it plays changes; its id,
    // name and flags stay.
    bool Undo(StMacro &macro);
    bool Redo(StMacro &macro);

private:
    struct Played {
        uint32_t autoDelay = 0, loopMode = 0;
        uint16_t loopCount = 0;
        std::vector<MacroEvent> events;
        bool operator==(const Played &other) const;
    };
    struct Steps {
        std::deque<Played> undo;
        std::vector<Played> redo;
    };
    static Played playedBy(const StMacro &macro);
    static void give(StMacro &macro, const Played &played);

    std::unordered_map<uint32_t, Steps> m_steps;  // by macro id
};
