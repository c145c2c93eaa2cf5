#pragma once
// mak.skn, the file that ties a skin set to a window title: 192 bytes the program does not
// read, then the title as UTF-16LE ended by a zero character.
#include <QByteArray>
#include <QString>

QByteArray SkinCheckFile(const QString &title);
