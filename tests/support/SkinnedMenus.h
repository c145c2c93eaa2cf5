#pragma once
// The skinned menus now on screen (the menu library's top-level windows), oldest first.
#include <QApplication>
#include <QWidget>
#include <vector>

inline std::vector<QWidget *> OpenSkinnedMenus()
{
    std::vector<QWidget *> menus;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
            menus.push_back(w);
    return menus;
}
