/*
 * Keeps a CTreeCtrlEx list in step with a MacroEventList and runs the edit commands against it.
 * Each command asks through the prompts, calls the event list, and hands the resulting ListChange
 * to afterChange. afterChange either shows the full message, ignores an unchanged result, or
 * rebuilds the control, reselects a row and fires the changed callback. Recorded items arrive
 * through MirrorAppended instead, so the control only grows and scrolls to its end. The meter,
 * when one is set, is refreshed each time items are mirrored.
 */
#include "ui/macros/MacroEventEditor.h"

#include "base/TextTable.h"
#include "controls/SkinImage.h"
#include "macro/MacroLimits.h"
#include "ui/macros/MacroEditorMenus.h"

#include <algorithm>

MacroEventEditor::MacroEventEditor(MacroEventList &events, CTreeCtrlEx &control, const MacroEditorPrompts &prompts)
    : m_events(events), m_control(control), m_prompts(prompts)
{
}

void MacroEventEditor::LoadImages()
{
    m_upImage = LoadSkinImage(QStringLiteral("UP_N.png"));
    m_downImage = LoadSkinImage(QStringLiteral("DN_N.png"));
    m_delayImage = LoadSkinImage(QStringLiteral("TM_N.png"));
}

void MacroEventEditor::Mirror(int select)
{
    // The control is emptied and every item appended again, so row n of the control is always item
    // n of the list.
    m_control.DeleteAll();
    MirrorAppended(0);
    if (QTreeWidgetItem *selected = select >= 0 ? m_control.topLevelItem(select) : nullptr)
        m_control.setCurrentItem(selected);
    m_control.viewport()->update();
}

void MacroEventEditor::MirrorAppended(int from)
{
    const std::vector<EventItem> &items = m_events.Items();
    for (size_t n = size_t(std::max(from, 0)); n < items.size(); ++n) {
        const EventItem &item = items[n];
        // Delay items get the delay picture, press items the down picture, and every other type
        // the up picture; a picture that failed to load is passed as null.
        const QImage *image = item.type == DelayItem ? &m_delayImage : item.type == PressItem ? &m_downImage : &m_upImage;
        m_control.AppendItem(image->isNull() ? nullptr : image, item.text, item.value, uint32_t(item.type));
    }
    // Only an append from a later index scrolls to the end; a full rebuild from 0 leaves the view
    // to the selection Mirror sets.
    if (from > 0 && m_control.topLevelItemCount() > 0)
        m_control.scrollToItem(m_control.topLevelItem(m_control.topLevelItemCount() - 1));
    m_control.viewport()->update();
    if (m_meter)
        m_meter->ShowSize(m_events);
}

void MacroEventEditor::Clear()
{
    m_events.Clear();
    Mirror(-1);
    // Mirror has just shown a size of zero on the meter; that is replaced by the empty state,
    // since no macro is open.
    if (m_meter)
        m_meter->Clear();
}

void MacroEventEditor::ShowPlaying(int keyEvent)
{
    int keys = -1;
    const std::vector<EventItem> &items = m_events.Items();
    // keys counts only non-delay rows. For rows press, delay, release, delay, press, keyEvent 2
    // stops at row 4. A negative keyEvent, or one past the last key, falls through and clears the
    // selection.
    for (int row = 0; row < int(items.size()) && keyEvent >= 0; ++row) {
        if (items[size_t(row)].type != DelayItem && ++keys == keyEvent) {
            m_control.setCurrentItem(m_control.topLevelItem(row));
            m_control.scrollToItem(m_control.topLevelItem(row));
            return;
        }
    }
    m_control.clearSelection();
    m_control.viewport()->update();
}

void MacroEventEditor::AddMissingReleases()
{
    afterChange(m_events.AddMissingReleases(), m_events.Count());
}

int MacroEventEditor::Selected() const
{
    QTreeWidgetItem *selected = m_control.SelectedItem();
    return selected ? m_control.indexOfTopLevelItem(selected) : -1;
}

void MacroEventEditor::afterChange(ListChange change, int select)
{
    // Full means the list refused the change for lack of room, so the message is shown and the
    // control is left as it was.
    if (change == ListChange::Full) {
        m_prompts.library.message(Text(Tc::macro_msg23));
        return;
    }
    if (change != ListChange::Changed)
        return;
    // select is clamped to the last row, so a selection past the end after a delete lands on the
    // last item. With an empty list the clamp gives -1, and nothing is selected.
    Mirror(std::min(select, m_events.Count() - 1));
    if (m_changed)
        m_changed();
}

void MacroEventEditor::Insert(uint16_t action, const StMacro *macro)
{
    // The room check comes before any prompt, so the user is never asked for a key or a delay that
    // cannot go in.
    if (m_events.EventListFull()) {
        m_prompts.library.message(Text(Tc::macro_msg23));
        return;
    }
    if (!macro)
        return;
    // position is -1 without a selection, and the insert then appends.
    const int position = Selected();
    const int before = m_events.Count();
    ListChange change = ListChange::Unchanged;
    if (action == MacroEditorMenus::InsertPress || action == MacroEditorMenus::InsertRelease) {
        const std::optional<CapturedKey> key = m_prompts.captureKey(Text(Tc::msg7));
        if (!key)
            return;
        change = m_events.InsertKey(position, action == MacroEditorMenus::InsertPress, *key);
    } else if (action == MacroEditorMenus::InsertDelay) {
        const std::optional<int> delay = m_prompts.askDelay({Text(Tc::macro_msg12), std::nullopt});
        if (!delay)
            return;
        change = m_events.InsertDelay(position, *delay);
    } else if (action >= MouseCodeFirst && action <= MouseCodeLast) {
        // A mouse action takes no prompt; the macro's AutoDelay equal to 1 is passed as its flag.
        // An action outside every handled range leaves the change Unchanged, so nothing happens.
        change = m_events.InsertMouse(position, action, macro->AutoDelay == 1);
    }
    // The item that was selected stays selected, below what went in before it.
    afterChange(change, position < 0 ? -1 : position + m_events.Count() - before);
}

void MacroEventEditor::EditSelected()
{
    const int index = Selected();
    if (index < 0 || index >= m_events.Count()) {
        m_prompts.library.message(Text(Tc::macro_msg1));
        return;
    }
    ListChange change = ListChange::Unchanged;
    const EventItem &item = m_events.Items()[size_t(index)];
    if (item.type == DelayItem) {
        // The box starts with the delay as it is, so OK alone changes nothing.
        const int now = int(std::min<uint32_t>(item.value, uint32_t(MacroMaxDelay)));
        const std::optional<int> delay = m_prompts.askDelay({Text(Tc::macro_msg12), now});
        if (!delay)
            return;
        change = m_events.EditDelay(index, *delay);
    } else {
        // The prompt adds the item's current text, so the user sees which key is being replaced.
        const QString prompt = Text(Tc::msg7) + QLatin1Char('\n') + Text(Tx::key_now).arg(item.text);
        const std::optional<CapturedKey> key = m_prompts.captureKey(prompt);
        if (!key)
            return;
        change = m_events.EditKey(index, *key);
    }
    afterChange(change, index);
}

void MacroEventEditor::DeleteSelected()
{
    // DeleteItems reports only whether something went, so a deletion is passed on as Changed with
    // -1, leaving no row selected after the rebuild.
    if (m_events.DeleteItems(m_control.SelectedRows()))
        afterChange(ListChange::Changed, -1);
}
