#pragma once
// A keyboard picture that counts the pixels each of its paints covers, so that a benchmark can
// show how much of the picture a change repaints.
#include "ui/keys/CKBColorDlg.h"

#include <QPaintEvent>
#include <cstdint>

class CountingPicture : public CKBColorDlg {
public:
    using CKBColorDlg::CKBColorDlg;
    int64_t paintedPixels = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        for (const QRect &r : event->region())
            paintedPixels += int64_t(r.width()) * r.height();
        CKBColorDlg::paintEvent(event);
    }
};
