#include "controls/SkinToolTips.h"

#include "config/AppOptions.h"
#include "controls/SkinImage.h"

#include <QWidget>

QString SkinToolTipStyle()
{
    const QColor text = ColorFromRef(Options().Txt_clr);
    return QStringLiteral("QToolTip { color: %1; background-color: rgb(20, 20, 24);"
                          " border: 1px solid rgb(90, 90, 104); padding: 2px 4px; }")
        .arg(text.name());
}

void UseSkinToolTips(QWidget *window)
{
    // A tooltip takes the style sheet of the control it belongs to, and controls inherit their
    // window's.
    const QString rule = SkinToolTipStyle();
    if (!window->styleSheet().contains(rule))
        window->setStyleSheet(window->styleSheet() + rule);
}
