/*
 * Paints one line of text with the macro's device size against MacroBufferBytes. ShowSize caches
 * the byte count, the unpaired count and the formatted text, and paintEvent only draws from that
 * cache. An m_bytes of -1, as at construction and after Clear, suppresses drawing entirely.
 */
#include "ui/macros/MacroSizeMeter.h"

#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "controls/SkinImage.h"
#include "macro/MacroLimits.h"

#include <QPainter>

namespace {
const QColor WarningColour(255, 190, 60);
const QColor FullColour(240, 70, 70);
constexpr int WarningPercent = 90;
}  // namespace

MacroSizeMeter::MacroSizeMeter(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
}

void MacroSizeMeter::ShowSize(const MacroEventList &events)
{
    m_bytes = events.DeviceSize();
    m_unpaired = int(events.UnpairedItems().size());
    m_text = (m_bytes >= MacroBufferBytes ? ::Text(Tx::bytes_full) : ::Text(Tx::bytes_used))
                 .arg(m_bytes)
                 .arg(MacroBufferBytes);
    setToolTip(m_unpaired > 0 ? ::Text(Tx::unpaired_events).arg(m_unpaired) : QString());
    update();
}

void MacroSizeMeter::Clear()
{
    m_bytes = -1;
    m_unpaired = 0;
    m_text.clear();
    setToolTip(QString());
    update();
}

MacroSizeMeter::Level MacroSizeMeter::CurrentLevel() const
{
    if (m_bytes >= MacroBufferBytes)
        return Level::Full;
    // The warning starts at 90 percent, compared in whole numbers. With a 256-byte buffer, 231
    // bytes gives 23100 against 23040 and warns, while 230 gives 23000 and does not.
    return m_bytes * 100 >= MacroBufferBytes * WarningPercent ? Level::Warning : Level::Normal;
}

void MacroSizeMeter::paintEvent(QPaintEvent *)
{
    if (m_bytes < 0)
        return;
    QPainter painter(this);
    const Level level = CurrentLevel();
    // The normal level draws in the options' text colour; only the warning and full levels use the
    // fixed colours.
    painter.setPen(level == Level::Full      ? FullColour
                   : level == Level::Warning ? WarningColour
                                             : ColorFromRef(Options().Txt_clr));
    // An unpaired event adds a mark before the count.
    const QString shown = m_unpaired > 0 ? QStringLiteral("\u26A0 ") + m_text : m_text;
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}
