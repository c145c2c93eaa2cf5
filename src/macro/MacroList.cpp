/*
 * Keeps macro records in a CMyList in owning mode and finds them by MacroId. FindMacro and
 * MacroNameOf do the same lookups on the process-wide list.
 */
#include "macro/MacroList.h"

#include "base/Utf16Field.h"
#include "macro/MacroLimits.h"

MacroList &MacroList::instance()
{
    // Made on first use and shared by every caller from then on.
    static MacroList list;
    return list;
}

bool MacroList::add(const StMacro &record)
{
    return m_list.appendCopy(record);
}

bool MacroList::adopt(std::unique_ptr<StMacro> &record)
{
    if (!m_list.append(record.get()))
        return false;
    // The caller gives up the record only after the append succeeds, so after a failure the
    // unique_ptr still owns it.
    record.release();
    return true;
}

StMacro *MacroList::element(uint32_t id) const
{
    auto *node = m_list.findNode([id](const StMacro *m) { return m->MacroId == id; });
    return node ? node->element : nullptr;
}

void MacroList::remove(const StMacro *record)
{
    m_list.remove(m_list.findNode([record](const StMacro *m) { return m == record; }));
}

void MacroList::clear()
{
    m_list.removeAll();
}

const StMacro *FindMacro(uint32_t id)
{
    return MacroList::instance().find(id);
}

std::optional<QString> MacroList::nameOf(uint32_t id) const
{
    const StMacro *macro = find(id);
    if (!macro)
        return std::nullopt;
    return Utf16FieldText(macro->MacroName);
}

std::optional<QString> MacroNameOf(uint32_t id)
{
    return MacroList::instance().nameOf(id);
}

int NextFreeBufferId(const MacroList &list)
{
    // Example: with buffers 1, 2 and 4 taken, the result is 3.
    for (int id = 1; id <= MacroBufferCount; ++id) {
        bool taken = false;
        for (const StMacro *macro : list) {
            if (macro->Macro_Buffer_ID == uint32_t(id)) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return id;
    }
    return -1;
}
