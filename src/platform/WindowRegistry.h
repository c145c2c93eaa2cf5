#pragma once
// Top-level windows of this process by title, so that a thread can find a window
// the way the original looked one up by its caption. Safe to use from any thread.
#include <QObject>
#include <QPointer>
#include <QString>

namespace WindowRegistry {
void add(const QString &title, QObject *window);
void remove(QObject *window);
QObject *find(const QString &title);  // the most recently registered live window with that title
}
