#pragma once
// MacroSizeMeter: how much of the keyboard's 256-byte macro buffer the open macro takes, as the
// keyboard counts it, shown under the event list: "n / 256 bytes", in a warning colour from
// 90 %, "Full" at 256 (a recording then takes only releases). Its tooltip counts the key events
// that have no press or release to go with them.
#include "macro/MacroEventList.h"

#include <QWidget>

class MacroSizeMeter : public QWidget {
public:
    enum class Level { Normal, Warning, Full };

    explicit MacroSizeMeter(QWidget *parent = nullptr);

    // Shows the events' size (none open: nothing shown).
    void ShowSize(const MacroEventList &events);
    void Clear();
    int Bytes() const { return m_bytes; }
    Level CurrentLevel() const;
    QString ShownText() const { return m_text; }
    int Unpaired() const { return m_unpaired; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bytes = -1;  // -1: nothing shown
    int m_unpaired = 0;
    QString m_text;
};
