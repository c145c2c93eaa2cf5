#pragma once
// Skinned windows ignore Enter, Escape, Space and F1: none of them may close a window, press a
// button or open help.
#include <QKeyEvent>

inline bool IsSwallowedKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space
        || key == Qt::Key_F1;
}

inline bool IsSwallowedKey(const QKeyEvent *event)
{
    return IsSwallowedKey(event->key());
}
