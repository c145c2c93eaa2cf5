#include "controls/QtUserPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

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

void showBox(const QString &text, const QString &caption, PromptIcon icon)
{
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    QMetaObject::invokeMethod(app, [&] { showBox(text, caption, icon); }, Qt::BlockingQueuedConnection);
}
