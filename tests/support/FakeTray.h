#pragma once
// A tray host for window tests: present or not as the test says, and it records what the main
// window does with it (the icon's tip and activation, balloons).
#include "ui/main/TrayHost.h"

#include <QStringList>
#include <functional>

class FakeTray : public TrayHost {
public:
    explicit FakeTray(bool present = false) : present(present) {}
    bool available() const override { return present; }
    void add(const QIcon &, const QString &tip, QMenu *, std::function<void()> activate) override
    {
        this->tip = tip;
        this->activate = std::move(activate);
        isAdded = true;
    }
    void remove() override { isAdded = false; }
    bool added() const override { return isAdded; }
    void showBalloon(const QString &title, const QString &text) override { balloons << title + ": " + text; }

    bool present;
    bool isAdded = false;
    QString tip;
    std::function<void()> activate;
    QStringList balloons;
};
