#include "controls/FileDialogs.h"

#include <QFileDialog>

namespace {
std::optional<QString> Run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}
}  // namespace

std::optional<QString> AskSaveFile(QWidget *owner, const QString &filter, const QString &suffix,
                                   const QString &suggested)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    dialog.selectFile(suggested);
    return Run(dialog);
}

std::optional<QString> AskOpenFile(QWidget *owner, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    return Run(dialog);
}

std::optional<QString> AskFolder(QWidget *owner)
{
    const QString folder = QFileDialog::getExistingDirectory(owner);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
