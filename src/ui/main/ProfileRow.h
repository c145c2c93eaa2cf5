#pragma once
// The profile row of the main window: the three profile buttons, standing for the first three
// profiles of the list, and the "Current:" line under them that names the current profile when
// no button stands for it. A left click on a button chooses its profile; a right click on a
// button, or a click on the line, asks for that profile's menu under it.
#include "controls/CPngBtn.h"
#include "ui/main/CurrentProfileLine.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class ProfileList;
class UnappliedEdits;
struct ProfileRecord;

class ProfileRow : public QObject {
public:
    struct Handlers {
        std::function<void(uint32_t id)> choose;
        std::function<void(const QWidget &anchor, uint32_t id)> menu;
    };
    // Takes over the buttons (placed already) and puts the line at lineRect of window.
    void create(QWidget *window, std::array<CPngBtn, 3> &buttons, const QRect &lineRect, const QFont &font,
                Handlers handlers);

    // The buttons stand for the first three profiles of profiles.
    void bind(const ProfileList &profiles);
    // Labels (a profile with edits not applied carries a mark after its name), the button of
    // current latched, and the line.
    void show(const ProfileList &profiles, const ProfileRecord *current, const UnappliedEdits &unapplied);
    // The line's text: tc_msg34 and the current profile's label when no button stands for it.
    QString currentText(const ProfileList &profiles, const ProfileRecord *current) const;
    // The profile of button n (0: none), and opening its menu.
    uint32_t idAt(int n) const;
    void openMenu(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<CPngBtn, 3> *m_buttons = nullptr;
    std::array<uint32_t, 3> m_ids{};
    uint32_t m_shownCurrent = 0;  // the profile the line names
    CurrentProfileLine m_line;
    Handlers m_handlers;
};
