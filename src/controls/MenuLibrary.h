#pragma once
// The binding to the skinned-menu library libmenuex.so, loaded once at start-up from the program
// folder. Without the library (or with one of its four entry points missing) no menu ever opens
// and everything else works as before.
#include "menuex.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <span>

// Loads ProgramFolder() + "libmenuex.so"; true when all four entry points were found.
bool LoadMenuLibrary();
bool MenuLibraryLoaded();
// The eight menu picture paths, in the order the library takes them (empty until loaded).
const QString &MenuPicturePath(int index);

// Opens a skinned menu for owner (which receives message 1143 with the chosen id) when the
// library is loaded; does nothing otherwise. Supplies the pictures and the frame colour.
void ShowSkinnedMenu(QObject *owner, int itemHeight, int width, const QPoint &screenPoint,
                     uint32_t textNormal, uint32_t textHover, uint32_t textPressed, int userValue,
                     std::span<const MenuExItem> items);
// Closes an open skinned menu, when the library is loaded.
void CloseSkinnedMenu();

// Connects a click of button to receiver's action, which runs after any open skinned menu is
// closed (every click of a skinned window does that first).
template <typename Button, typename Receiver>
void OnClickClosingMenu(Button &button, Receiver *receiver, void (Receiver::*action)())
{
    QObject::connect(&button, &Button::clicked, receiver, [receiver, action] {
        CloseSkinnedMenu();
        (receiver->*action)();
    });
}

// A menu item record from an id and a text (cut to 39 characters).
MenuExItem MakeMenuItem(int parent, int id, const QString &text);
