#pragma once
// The skin check: skins/mak.skn must carry the window title (UTF-16LE) at byte 192.
#include <QByteArray>
#include <QString>

// Whether the head of a mak.skn file (at most its first 520 bytes) carries title; found receives
// the text in the file up to its terminating zero.
bool SkinTitleMatches(const QByteArray &head, const QString &title, QString *found);
// Checks ProgramFolder()/skins/mak.skn against WindowTitle(), logging the reason on failure.
bool CheckSkin();
