#pragma once
// The keyboard picture tests' fixture: a small layout of four keys (key 3 a triangle) in a
// picture of 140 x 50 pixels, a parent that records posted messages, and the global key tables
// and options restored afterwards.
#include "controls/ControlsTestSupport.h"

#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "ui/keys/CKBColorDlg.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>

// Saves g_defKEY, KeyCount and the options, and puts them back.
class KeyTablesGuard {
public:
    KeyTablesGuard() : m_options(g_AppOptions), m_count(KeyCount)
    {
        std::copy(std::begin(g_defKEY), std::end(g_defKEY), m_keys.begin());
    }
    ~KeyTablesGuard()
    {
        g_AppOptions = m_options;
        KeyCount = m_count;
        std::copy(m_keys.begin(), m_keys.end(), std::begin(g_defKEY));
    }

private:
    AppOptions m_options;
    int m_count;
    std::array<KeyInfo, MaxKeys> m_keys;
};

class KeyPicture : public ::testing::Test {
protected:
    static constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;  // 0x00BBGGRR
    static inline const QRect Rects[4] = {{QPoint(10, 10), QPoint(29, 29)}, {QPoint(30, 10), QPoint(49, 29)},
                                          {QPoint(60, 10), QPoint(79, 29)}, {QPoint(100, 10), QPoint(129, 39)}};
    static inline const std::vector<QPoint> Triangle = {{100, 10}, {130, 10}, {100, 40}, {100, 10}};

    // A key over rect (right and bottom exclusive, as entries store them), opacity 200.
    static KeyColorEntry EntryOver(const QRect &rect)
    {
        KeyColorEntry entry;
        entry.opacity = 200;
        entry.left = rect.left();
        entry.top = rect.top();
        entry.right = rect.right() + 1;
        entry.bottom = rect.bottom() + 1;
        return entry;
    }

    void SetUp() override
    {
        KeyCount = 4;
        parent.resize(200, 100);
    }
    // Creates the picture now, so that a test can first put keyimg.png into the skin folder.
    CKBColorDlg &create()
    {
        picture = std::make_unique<CKBColorDlg>(&parent);
        picture->setGeometry(0, 0, 140, 50);
        for (int i = 0; i < 4; ++i)
            picture->SetEntry(i, EntryOver(Rects[i]));
        picture->SetPolygonKey(3, Triangle);
        picture->SetMarkColor(Green);
        picture->SetHoverColor(Blue);
        return *picture;
    }
    // The picture rendered over black.
    QImage render() const
    {
        QImage image(picture->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        picture->Render(painter);
        return image;
    }

    KeyTablesGuard tables;
    TestSkinFolder skin;
    MessageSink parent;
    std::unique_ptr<CKBColorDlg> picture;
};
