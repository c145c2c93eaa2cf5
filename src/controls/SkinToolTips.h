#pragma once
// SkinToolTips: tooltips in the skin's dark look — the skin's text colour on a near-black field
// with a thin grey frame — instead of the desktop theme's (often pale yellow) ones.
#include <QString>

class QWidget;

// The style sheet rule for the tooltips.
QString SkinToolTipStyle();
// The tooltips of window and every control in it take that look.
void UseSkinToolTips(QWidget *window);
