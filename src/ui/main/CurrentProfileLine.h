#pragma once
// The "Current:" line under the profile buttons: names the current profile when no button stands
// for it, and a click on it (either button) asks for that profile's menu. Hidden while it has
// nothing to say, so that the window can be dragged there.
#include <QFont>
#include <QWidget>
#include <functional>

class CurrentProfileLine : public QWidget {
public:
    void Create(QWidget *parent, const QRect &rect, const QFont &font, std::function<void()> clicked);
    void SetText(const QString &text);
    const QString &Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_text;
    std::function<void()> m_clicked;
};
