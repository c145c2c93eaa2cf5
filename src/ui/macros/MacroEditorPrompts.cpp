/*
 * Builds the MacroEditorPrompts the program uses. Each callback is a lambda that captures owner
 * and opens a skinned message box, or a system file or folder dialog, over it. A cancelled answer
 * comes back as std::nullopt, or as ExportClash::Cancel for the export question, so the editor and
 * the library can tell a refusal from an answer. The lambdas hold owner as a raw pointer, so the
 * returned prompts must not be called once owner is destroyed.
 */
#include "ui/macros/MacroEditorPrompts.h"

#include "base/TextTable.h"
#include "controls/CMsgDlg.h"
#include "controls/FileDialogs.h"
#include "ui/macros/DelayPrompt.h"
#include "ui/macros/FolderImportProgress.h"

namespace {
const QString MacroFileFilter = QStringLiteral("mck (*.mck)");
const QString MacroSuffix = QStringLiteral("mck");
}  // namespace

MacroEditorPrompts SkinnedMacroPrompts(QWidget *owner)
{
    MacroEditorPrompts prompts;
    MacroLibraryPrompts &library = prompts.library;
    library.askName = [owner](const QString &prompt) -> std::optional<QString> {
        QString text;
        // Any result of AskText other than 1 counts as no answer, so closing the box behaves like
        // Cancel.
        if (AskText(owner, prompt, text) != 1)
            return std::nullopt;
        return text;
    };
    library.confirm = [owner](const QString &question) { return AskConfirm(owner, question) == CMsgDlg::ResultOk; };
    library.message = [owner](const QString &text) { ShowMessage(owner, text); };
    library.chooseExportFile = [owner](const QString &proposedName) {
        return AskSaveFile(owner, MacroFileFilter, MacroSuffix, proposedName);
    };
    library.chooseImportFile = [owner] { return AskOpenFile(owner, MacroFileFilter, MacroSuffix); };
    library.chooseFolder = [owner] { return AskFolder(owner); };
    library.runImport = [owner](const FolderImport &import) { return RunFolderImportWithProgress(owner, import); };
    library.exportClash = [owner](const QString &question, const QString &newFolderName) {
        // The second button is labelled with the proposed new folder name. ResultOk means Replace
        // and ResultOther means NewFolder; any other result, such as closing the box, falls to
        // Cancel.
        switch (AskChoice(owner, question, Text(Tx::replace), newFolderName, Text(Tc::cancel))) {
        case CMsgDlg::ResultOk:
            return ExportClash::Replace;
        case CMsgDlg::ResultOther:
            return ExportClash::NewFolder;
        default:
            return ExportClash::Cancel;
        }
    };
    prompts.askDelay = [owner](const DelayQuestion &question) { return DelayPrompt(owner, question).Run(); };
    prompts.captureKey = [owner](const QString &prompt) -> std::optional<CapturedKey> {
        CMsgDlg dialog(owner);
        dialog.SetMode(4);
        dialog.SetMessageText(prompt);
        if (dialog.Run() != CMsgDlg::ResultOk)
            return std::nullopt;
        // The captured combo's modifiers and key are handed on only after OK; any other result
        // gives no key.
        const KeyCombo combo = dialog.ComboResult();
        return CapturedKey{combo.modifiers, combo.key};
    };
    return prompts;
}
