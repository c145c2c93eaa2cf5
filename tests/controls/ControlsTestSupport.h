#pragma once
// Shared helpers of the widget tests: a throw-away program folder with a skin of plain colour
// blocks (so that a pixel tells which image is shown), a receiver that records posted window
// messages; message boxes are recorded by support/RecordingPrompt.h.
#include "WinMessage.h"
#include "base/Folders.h"
#include "base/UserPrompt.h"
#include "support/RecordingPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

class TestSkinFolder {
public:
    TestSkinFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("skins"));
        m_previous = ProgramFolder();
        SetProgramFolder(path());
    }
    ~TestSkinFolder() { SetProgramFolder(m_previous); }

    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    // A plain image of one colour under skins/.
    void add(const QString &name, QSize size, QColor color) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(path() + QStringLiteral("skins/") + name);
    }
    // A file that is not an image at all.
    void addBroken(const QString &name) const
    {
        QFile file(path() + QStringLiteral("skins/") + name);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

struct PostedMessage {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

class MessageSink : public QWidget {
public:
    std::vector<PostedMessage> messages;
    std::vector<int> keys;  // Qt keys of key events passed on to this widget

    std::vector<PostedMessage> take(uint32_t msg)
    {
        // Messages may be passed on by a receiver (a slider bar forwards its thumb's), which
        // posts again: deliver a few rounds.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
        std::vector<PostedMessage> matching;
        for (const PostedMessage &m : messages)
            if (m.msg == msg)
                matching.push_back(m);
        return matching;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == WinMessage::eventType()) {
            const auto *m = static_cast<WinMessage *>(event);
            messages.push_back({m->msg, m->wParam, m->lParam});
            return true;
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys.push_back(static_cast<QKeyEvent *>(event)->key());
        return QWidget::event(event);
    }
};

// A mouse move over a widget, delivered directly (a synthetic cursor that is already at the
// point would not produce one).
inline void MoveMouse(QWidget &widget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

inline void LeaveWidget(QWidget &widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
}

// The colour of one pixel of a widget as it is painted now.
inline QColor PixelOf(QWidget &widget, int x, int y)
{
    return widget.grab().toImage().pixelColor(x, y);
}
