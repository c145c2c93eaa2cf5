#pragma once
// MacroList: every loaded macro, in insertion order, as owned copies found by MacroId.
#include "base/CMyList.h"
#include "macro/StMacro.h"

#include <QString>
#include <memory>
#include <optional>

class MacroList {
public:
    MacroList() = default;
    MacroList(const MacroList &) = delete;
    MacroList &operator=(const MacroList &) = delete;

    // The process-wide list filled at start-up from the macro folder.
    static MacroList &instance();

    // Appends a copy of the record; false when memory runs out.
    bool add(const StMacro &record);
    // Appends the record itself, which the list then owns; false when memory runs out, the
    // record then staying the caller's.
    bool adopt(std::unique_ptr<StMacro> &record);
    // The first record with that MacroId (all 32 bits compared), or none.
    StMacro *find(uint32_t id) { return element(id); }
    const StMacro *find(uint32_t id) const { return element(id); }
    // The name of the macro with that id, or none (a MacroNameLookup).
    std::optional<QString> nameOf(uint32_t id) const;
    // Unlinks and frees the element that holds this record; nothing when it is not in the list.
    void remove(const StMacro *record);
    void clear();

    uint32_t count() const { return m_list.count(); }
    CMyList<StMacro>::Iterator begin() const { return m_list.begin(); }
    CMyList<StMacro>::Iterator end() const { return m_list.end(); }

private:
    StMacro *element(uint32_t id) const;

    CMyList<StMacro> m_list{ListMode::Owning};
};

// The macro with that id in the process-wide list, or none.
const StMacro *FindMacro(uint32_t id);
// The name of that macro of the process-wide list, or none (a MacroNameLookup).
std::optional<QString> MacroNameOf(uint32_t id);

// The smallest device macro buffer number 1..32 that no macro of the list holds in
// Macro_Buffer_ID; -1 when all are taken.
int NextFreeBufferId(const MacroList &list = MacroList::instance());
