#pragma once
// CProfileListDlg: the skinned window behind "More profiles...": every profile (up to 40) in list
// order with its name, the program it watches and whether it is selected in the main window or
// on the keyboard, and beside the list the commands for the profile of the marked row: select,
// rename, program to watch, export, import, duplicate, new, delete, and move up or down (the
// order of the profile buttons and of the automatic switch). The commands are the main window's
// (Handlers); the list is read again from the store after each one.
#include "controls/CPngBtn.h"
#include "ui/profiles/ProfileMenu.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QTreeWidget>
#include <array>
#include <cstdint>
#include <functional>

struct ProfileRecord;

class CProfileListDlg : public QDialog {
    Q_OBJECT
public:
    struct Handlers {
        // Makes the profile the window's current one (the window may ask about edits not applied).
        std::function<void(uint32_t id)> select;
        // Runs a command on the profile, its boxes over owner.
        std::function<void(QWidget *owner, ProfileCommand command, uint32_t id)> command;
        // The id of the profile on the keyboard (0: none known).
        std::function<uint32_t()> onKeyboard;
        // Whether the profile holds edits not applied yet.
        std::function<bool(const ProfileRecord &profile)> unapplied;
    };
    // The buttons from the top.
    enum Button { Select, Rename, Watch, Export, Import, Duplicate, New, Delete, MoveUp, MoveDown, ButtonCount };

    CProfileListDlg(QWidget *owner, Handlers handlers);
    ~CProfileListDlg() override;

    // Sets the window up from the skin and fills the list, the current profile marked.
    bool Initialise();
    // Initialise, then run modally.
    int Run();

    // The profile of the marked row (0: none), and marking the row of a profile.
    uint32_t MarkedId() const;
    void Mark(uint32_t id);

    // Access for tests.
    QTreeWidget &Rows() { return m_rows; }
    CPngBtn &CommandButton(Button button) { return m_buttons[size_t(button)]; }
    CPngBtn &CloseButton() { return m_close; }
    QString FooterText() const;
    void Render(QPainter &painter) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createButtons();
    void createRows();
    // Reads the profiles again, marking the row of id (else the current profile's).
    void fill(uint32_t id);
    void enableButtons();
    void pressed(Button button);

    Handlers m_handlers;
    QImage m_background;
    QFont m_font;
    QTreeWidget m_rows;
    CPngBtn m_close;
    std::array<CPngBtn, ButtonCount> m_buttons;
};
