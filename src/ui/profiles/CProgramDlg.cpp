/*
 * A program-name prompt built on the message box's text mode, with up to two helper buttons added
 * left of OK after Initialise. The File helper asks its source for a path and writes the program
 * file name derived from it into the edit field. The Running helper keeps the list from
 * OfferedPrograms and shows it as a menu. The menu choice comes back to event as a message
 * carrying RunningMenuFlags and the chosen index, which picks a name from that kept list.
 */
#include "ui/profiles/CProgramDlg.h"

#include "WinMessage.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/CreatePngButton.h"
#include "controls/MenuLibrary.h"
#include "settings/ProfileEdits.h"
#include "ui/profiles/ProfileMenu.h"

#include <QLineEdit>
#include <algorithm>

CProgramDlg::CProgramDlg(QWidget *owner, Sources sources) : CMsgDlg(owner), m_sources(std::move(sources))
{
    SetMode(2);
    SetMessageText(Text(Tx::watch_prompt));
    SetEmptyAccepted(true);
}

int CProgramDlg::Ask(const QString &program)
{
    SetInitialText(program);
    if (!Initialise())
        return ResultCancel;
    createHelpers();
    return exec();
}

QStringList CProgramDlg::OfferedPrograms(const QStringList &running)
{
    QStringList offered;
    // Walking backward turns the oldest-first input into newest-first, skipping empty and repeated
    // names and stopping at 20. For example, ["a", "b", "a", ""] gives ["a", "b"].
    for (auto name = running.crbegin(); name != running.crend() && offered.size() < MenuLength; ++name)
        if (!name->isEmpty() && !offered.contains(*name))
            offered << *name;
    return offered;
}

// Left of OK, on the dialog's bottom row; a helper without its source is left out.
void CProgramDlg::createHelpers()
{
    const AppOptions &options = Options();
    // x moves right by the button's width plus 10 only when the button was created.
    int x = 30;
    auto makeButton = [&](CPngBtn &button, const QString &text, void (CProgramDlg::*clicked)()) {
        PngButtonSetup setup;
        setup.backgroundPoint = QPoint(x, OkButton().y());
        setup.tooltip = options.BtnTips != 0;
        setup.text = text;
        if (CreatePngButton(button, this, QStringLiteral("listbtn_nr.png"), QStringLiteral("listbtn_ov.png"),
                            QStringLiteral("listbtn_nr.png"), setup, x, OkButton().y()))
            x += button.width() + 10;
        connect(&button, &QAbstractButton::clicked, this, clicked);
    };
    if (m_sources.pickFile)
        makeButton(m_file, Text(Tx::browse), &CProgramDlg::pickFile);
    if (m_sources.running)
        makeButton(m_running, Text(Tx::running), &CProgramDlg::offerRunning);
}

void CProgramDlg::pickFile()
{
    CloseSkinnedMenu();
    const std::optional<QString> path = m_sources.pickFile(this);
    if (path && EditField())
        EditField()->setText(ProgramFileName(*path));
}

void CProgramDlg::offerRunning()
{
    CloseSkinnedMenu();
    // Kept so that event can map the menu's index back to a name.
    m_offered = OfferedPrograms(m_sources.running());
    std::vector<MenuExItem> items;
    for (int n = 0; n < m_offered.size(); ++n)
        items.push_back(MakeMenuItem(MENUEX_TOP_LEVEL, n, m_offered[n]));
    ShowProfileMenu(this, m_running, RunningMenuFlags, items);
}

bool CProgramDlg::event(QEvent *event)
{
    if (event->type() == WinMessage::eventType()) {
        auto *message = static_cast<WinMessage *>(event);
        // lParam identifies this menu among others. Setting result to 1 marks the message as
        // handled.
        if (message->msg == Msg::MenuChoice && message->lParam == RunningMenuFlags) {
            CloseSkinnedMenu();
            message->result = 1;
            const auto chosen = qsizetype(message->wParam);
            // An index outside the offered list leaves the text unchanged.
            if (chosen >= 0 && chosen < m_offered.size() && EditField())
                EditField()->setText(m_offered[chosen]);
            return true;
        }
    }
    return CMsgDlg::event(event);
}
