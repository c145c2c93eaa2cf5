#include "controls/QtUserPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {
QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void showBox(const QString &text, const QString &caption, PromptIcon icon,
             QPointer<QMessageBox> *shown = nullptr)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    if (shown)
        *shown = &box;
    box.exec();
}

// A box asked for by another thread, shown on the user-interface thread.
struct PendingBox {
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;       // guarded by mutex
    bool abandoned = false;  // guarded by mutex: the asking thread stopped waiting
    QPointer<QMessageBox> box;  // user-interface thread only
};

constexpr std::chrono::milliseconds SilenceCheck{20};

// Shows the box on the application's thread and waits until it is closed, or until prompts are
// silenced: then the box is taken down (or never shown) and the caller goes on.
void showFromOtherThread(QApplication *app, const QString &text, const QString &caption, PromptIcon icon)
{
    auto pending = std::make_shared<PendingBox>();
    QMetaObject::invokeMethod(
        app,
        [pending, text, caption, icon] {
            {
                std::lock_guard lock(pending->mutex);
                if (pending->abandoned)
                    return;
            }
            showBox(text, caption, icon, &pending->box);
            std::lock_guard lock(pending->mutex);
            pending->done = true;
            pending->closed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    while (!pending->closed.wait_for(lock, SilenceCheck, [&] { return pending->done; })) {
        if (PromptsSilenced()) {
            pending->abandoned = true;
            QMetaObject::invokeMethod(app, [pending] {
                if (pending->box)
                    pending->box->reject();
            });
            return;
        }
    }
}
}  // namespace

void QtUserPrompt::message(const QString &text, const QString &caption, PromptIcon icon)
{
    // Boxes need a widget application; before (or without) one the text goes to standard error.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return StderrPrompt().message(text, caption, icon);
    if (QThread::currentThread() == app->thread()) {
        showBox(text, caption, icon);
        return;
    }
    showFromOtherThread(app, text, caption, icon);
}
