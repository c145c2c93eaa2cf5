#pragma once
// CProgramDlg: the prompt for the program whose start selects a profile. It is the text prompt
// of the message box, stating the rule (part of the program's file name, in any case), with two
// helpers beside OK: "File..." fills in the file name of a program chosen in a file dialog, and
// "Running..." offers the programs running now, the most recently started first.
#include "controls/CMsgDlg.h"

#include <QStringList>
#include <functional>
#include <optional>

class CProgramDlg : public CMsgDlg {
    Q_OBJECT
public:
    struct Sources {
        std::function<QStringList()> running;  // process names, in the order they were started
        std::function<std::optional<QString>(QWidget *owner)> pickFile;
    };
    static constexpr int RunningMenuFlags = 0x50;  // the menu's user value
    static constexpr int MenuLength = 20;          // running programs offered at most

    CProgramDlg(QWidget *owner, Sources sources);

    // Sets the prompt up with the program name filled in, then runs it modally: OK (1) or
    // Cancel (2). TextResult() holds the typed text.
    int Ask(const QString &program);

    // The running programs the menu offers: each name once, the most recently started first.
    static QStringList OfferedPrograms(const QStringList &running);

    CPngBtn &FileButton() { return m_file; }
    CPngBtn &RunningButton() { return m_running; }

protected:
    bool event(QEvent *event) override;

private:
    void createHelpers();
    void pickFile();
    void offerRunning();

    Sources m_sources;
    QStringList m_offered;
    CPngBtn m_file, m_running;
};
