#pragma once
// MacroEventEditor: the event list of the macro editor — the list control that mirrors the open
// macro's MacroEventList, and the commands that change the events: insert a key, a delay or a
// mouse action at the selection, edit the selected item, delete it. A change that went in is
// mirrored and reported through the changed callback (the editor saves the macro); a change
// the keyboard has no room for is refused with the "macro is full" message.
#include "controls/CTreeCtrlEx.h"
#include "macro/MacroEventList.h"
#include "ui/macros/MacroEditorPrompts.h"
#include "ui/macros/MacroSizeMeter.h"

#include <QImage>
#include <functional>

class MacroEventEditor {
public:
    MacroEventEditor(MacroEventList &events, CTreeCtrlEx &control, const MacroEditorPrompts &prompts);

    // The item pictures of the skin (release, press, delay).
    void LoadImages();
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }
    // The meter that shows the events' size; it follows every change.
    void SetMeter(MacroSizeMeter *meter) { m_meter = meter; }

    // Rebuilds the control from the events, selecting the item at select (none when negative).
    void Mirror(int select);
    // Appends the items from index from on to the control and scrolls to the last one.
    void MirrorAppended(int from);
    // Empties the events and the control.
    void Clear();
    // The index of the selected item, -1 for none.
    int Selected() const;

    // An insert-menu action (key press, key release, delay or mouse action) before the selected
    // item, or appended without one; macro is the open macro (nothing happens without one).
    void Insert(uint16_t action, const StMacro *macro);
    // Edits the selected item: a delay through a number, a key through a key capture.
    void EditSelected();
    // Deletes every selected item (Shift and Ctrl clicks select several) as one change.
    void DeleteSelected();
    // Appends releases for the keys left down at the end.
    void AddMissingReleases();
    // Selects the item of the macro's key event keyEvent (its index among the key events, as a
    // test play tells it); -1 selects none.
    void ShowPlaying(int keyEvent);

private:
    void afterChange(ListChange change, int select);

    MacroEventList &m_events;
    CTreeCtrlEx &m_control;
    const MacroEditorPrompts &m_prompts;
    std::function<void()> m_changed;
    MacroSizeMeter *m_meter = nullptr;
    QImage m_upImage, m_downImage, m_delayImage;
};
