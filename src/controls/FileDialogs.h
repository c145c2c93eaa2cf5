#pragma once
// The system's file dialogs as the program uses them: one file of one kind (filter and suffix
// such as "mck (*.mck)" and "mck"), or a folder. Each returns none when cancelled. Each opens in
// the folder of the last choice, else in Documents (else home).
#include <QString>
#include <optional>

class QWidget;

// A file to save to; a name typed without an extension gets the suffix, and the dialog asks
// before naming an existing file.
std::optional<QString> AskSaveFile(QWidget *owner, const QString &filter, const QString &suffix,
                                   const QString &suggested);
// An existing file to open.
std::optional<QString> AskOpenFile(QWidget *owner, const QString &filter, const QString &suffix);
// An existing folder.
std::optional<QString> AskFolder(QWidget *owner);
