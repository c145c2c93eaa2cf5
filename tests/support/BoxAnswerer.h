#pragma once
// Answers the skinned message boxes a test makes the code under test open: every few
// milliseconds the active modal CMsgDlg, if any, is written down (mode, message, the text its
// field started with) and answered.
#include "controls/CMsgDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

class BoxAnswerer {
public:
    struct Seen {
        int mode;
        QString message;
        QString field;
    };
    using Answer = std::function<void(CMsgDlg &)>;

    // Ends every box with result (OK unless told).
    explicit BoxAnswerer(int result = CMsgDlg::ResultOk) : BoxAnswerer([result](CMsgDlg &box) { box.done(result); }) {}
    explicit BoxAnswerer(Answer answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<CMsgDlg *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || m_answering)
                return;
            m_answering = true;
            seen.push_back({box->Mode(), box->MessageText(), box->EditField() ? box->EditField()->text() : QString()});
            texts << box->MessageText();
            m_answer(*box);
            m_answering = false;
        });
        m_timer.start();
    }

    static void PressOk(CMsgDlg &box) { QTest::mouseClick(&box.OkButton(), Qt::LeftButton); }
    static void PressCancel(CMsgDlg &box) { QTest::mouseClick(&box.CancelButton(), Qt::LeftButton); }
    // Types text over what the field holds, then presses OK.
    static Answer Type(const QString &text)
    {
        return [text](CMsgDlg &box) {
            box.EditField()->setText(text);
            PressOk(box);
        };
    }

    std::vector<Seen> seen;
    QStringList texts;  // the messages of seen

private:
    Answer m_answer;
    QTimer m_timer;
    bool m_answering = false;
};
