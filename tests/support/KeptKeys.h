#pragma once
// The keys a skinned window keeps to itself, so that they neither close nor press anything
// (Return, Enter, Escape, Space, F1), and one it passes on to its parent (A). A window test types
// them all and expects its parent to have seen A's press and release only.
#include <QTest>
#include <QWidget>
#include <vector>

inline void TypeKeptKeysThenA(QWidget &widget)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_F1, Qt::Key_A})
        QTest::keyClick(&widget, key);
}

// What the parent's key log holds afterwards: A pressed and released.
inline const std::vector<int> OnlyAPassedOn{Qt::Key_A, Qt::Key_A};
