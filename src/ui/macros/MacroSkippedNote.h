#pragma once
// MacroSkippedNote: the line at the foot of the macro editor that says how many macro files the
// library left out when it read the macro folder (broken or short files, names it cannot use,
// folders deeper than the tree shows); a click lists each with its reason. Hidden when none were.
#include <QLabel>
#include <QStringList>
#include <functional>

class MacroSkippedNote : public QLabel {
public:
    explicit MacroSkippedNote(QWidget *parent = nullptr);

    // tell shows the list when the note is clicked.
    void SetTeller(std::function<void(const QString &text)> tell) { m_tell = std::move(tell); }
    void ShowSkipped(const QStringList &skipped);
    const QStringList &Skipped() const { return m_skipped; }
    // What a click tells.
    QString ListText() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_skipped;
    std::function<void(const QString &)> m_tell;
};
