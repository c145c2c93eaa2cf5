/*
 * Wraps the system file dialogs so that each prompt opens where the last choice of this run was
 * made. The save and open prompts share Run, which records the chosen file's folder, while
 * AskFolder records the folder itself; nothing is kept between runs.
 */
#include "controls/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Empty until the first accepted choice.
QString lastFolder;  // of the last file or folder chosen in this run

// Where a dialog opens: the folder of the last choice, else Documents, else home; never the
// process's working folder.
QString startFolder()
{
    // isDir also rejects a remembered folder that has since gone, which falls back to Documents.
    if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        return lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

std::optional<QString> Run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only the first selected file is returned; both file modes used here allow a single file.
    const QString chosen = dialog.selectedFiles().first();
    lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}
}  // namespace

std::optional<QString> AskSaveFile(QWidget *owner, const QString &filter, const QString &suffix,
                                   const QString &suggested)
{
    QFileDialog dialog(owner, QString(), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(suggested);
    return Run(dialog);
}

std::optional<QString> AskOpenFile(QWidget *owner, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(owner, QString(), startFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    return Run(dialog);
}

std::optional<QString> AskFolder(QWidget *owner)
{
    // An empty answer means the dialog was cancelled, and lastFolder stays as it was.
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), startFolder());
    if (folder.isEmpty())
        return std::nullopt;
    lastFolder = folder;
    return folder;
}
