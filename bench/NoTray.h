#pragma once
// A desktop without a notification area, for the benchmarks that run the main window.
#include "ui/main/TrayHost.h"

class NoTray : public TrayHost {
public:
    bool available() const override { return false; }
    void add(const QIcon &, const QString &, QMenu *, std::function<void()>) override {}
    void remove() override {}
    bool added() const override { return false; }
    void showBalloon(const QString &, const QString &) override {}
};
