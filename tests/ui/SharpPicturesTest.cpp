// The main window on screens of any device pixel ratio: it shows the skin's pictures at the
// screen's resolution, while its shape and the keys a click hits stay those of the 1x layout.
// test_ui runs these at ratio 1; CTest runs them again at QT_SCALE_FACTOR 1.5 and 2.
#include "WinMessage.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "platform/Paths.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/SkinnedMenus.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/keys/CKeyFunPickDlg.h"
#include "ui/keys/KeyLabels.h"
#include "ui/macros/CMacroDlg.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/main/WindowShape.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Keeps the keys the picture reports clicked from the window (which would open the picker).
class KeyClicks : public QObject {
public:
    std::vector<int> keys;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != WinMessage::eventType())
            return false;
        const auto *message = static_cast<WinMessage *>(event);
        if (message->msg != Msg::KeyClicked)
            return false;
        keys.push_back(int(message->wParam));
        return true;
    }
};

bool Far(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 48;
}

class SharpPictures : public MainWindowFixture {
protected:
    CVarkelDlg &shown()
    {
        CVarkelDlg &dlg = open();
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        return dlg;
    }
};
}  // namespace

// The keyboard picture as grabbed from the window is the picture file of the window's ratio,
// pixel for pixel across the caps' legends; above ratio 1 that is not the 1x picture enlarged.
// (At 1.5 the twin is scaled down by the painter, so only the second half holds there.)
TEST_F(SharpPictures, TheWindowShowsThePictureFileOfItsRatio)
{
    CVarkelDlg &dlg = shown();
    dlg.Picture()->SetViewState(CKBColorDlg::ViewImages);  // no colours or labels over the caps
    const qreal ratio = dlg.devicePixelRatioF();
    const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), dlg.size() * ratio);
    const QImage plain = QImage(ProgramFile("skins/keyimg.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage twin = QImage(ProgramFile("skins/keyimg@2x.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(twin.size(), plain.size() * 2);
    const QSize size = plain.size() * ratio;
    const QImage expected = ratio == 1 ? plain : twin.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The 1x picture enlarged either way: pixels repeated, or smoothly.
    const QImage enlarged[] = {plain.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation),
                               plain.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    const QPoint origin = dlg.Picture()->mapTo(&dlg, QPoint(0, 0)) * ratio;
    int caps = 0, matching = 0, unlikeEnlarged = 0;
    for (int i = 0; i < KeyCount && i < MaxKeys; ++i) {
        const KeyFunc &key = g_defKEY[i].normal;
        const QRect legend = QRect(QPoint(key.left, key.top), QPoint(key.right - 1, key.bottom - 1)).adjusted(4, 3, -4, -5);
        if (legend.width() < 4 || legend.height() < 4)
            continue;
        ++caps;
        int pixels = 0, same = 0, unlike[2] = {0, 0};
        for (int y = int(legend.top() * ratio); y < int((legend.bottom() + 1) * ratio); ++y)
            for (int x = int(legend.left() * ratio); x < int((legend.right() + 1) * ratio); ++x) {
                const QRgb seen = shot.pixel(origin + QPoint(x, y));
                ++pixels;
                same += !Far(seen, expected.pixel(x, y));
                for (int way = 0; way < 2; ++way)
                    unlike[way] += Far(seen, enlarged[way].pixel(x, y));
            }
        matching += same * 100 >= pixels * 98;
        unlikeEnlarged += unlike[0] >= 8 && unlike[1] >= 8;
    }
    ASSERT_GE(caps, 80);
    if (ratio == 1 || ratio == 2) {
        EXPECT_EQ(matching, caps) << "ratio " << ratio;
    }
    if (ratio > 1) {
        EXPECT_GE(unlikeEnlarged, caps * 9 / 10) << "ratio " << ratio;
    }
}

// Clicks go through the platform's scaling as a user's do; each ratio's run compares with the
// same table, so 1, 1.5 and 2 hit the same keys. The points sit on the keys' edges, where a
// rectangle scaled or rounded the wrong way would show.
TEST_F(SharpPictures, ClicksHitTheSameKeysAtEveryRatio)
{
    CVarkelDlg &dlg = shown();
    KeyClicks clicks;
    dlg.installEventFilter(&clicks);
    const struct {
        QPoint at;  // in the keyboard picture
        int key;    // -1: none
        const char *why;
    } cases[] = {
        {{7, 5}, 0, "Esc: its top-left pixel"},
        {{33, 30}, 0, "Esc: its last pixel"},
        {{34, 20}, -1, "Esc: its right edge is outside"},
        {{20, 31}, -1, "Esc: its bottom edge is outside"},
        {{65, 5}, 1, "F1: its top-left pixel"},
        {{93, 20}, -1, "the gap between F1 and F2"},
        {{94, 20}, 2, "F2: its left edge"},
        {{48, 95}, 37, "Tab: its last pixel"},
        {{50, 80}, -1, "the gap between Tab and Q"},
        {{51, 80}, 38, "Q: its left edge"},
    };
    const QPoint origin = dlg.Picture()->mapTo(&dlg, QPoint(0, 0));
    for (const auto &c : cases) {
        clicks.keys.clear();
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, origin + c.at);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(clicks.keys, c.key < 0 ? std::vector<int>() : std::vector<int>{c.key})
            << c.why << " at ratio " << dlg.devicePixelRatioF();
    }
    dlg.removeEventFilter(&clicks);
}

// The window's shape is the 1x mask's at every ratio.
TEST_F(SharpPictures, TheShapeIsTheOneOfThe1xMask)
{
    CVarkelDlg &dlg = shown();
    const QImage mask(ProgramFile("skins/main_mask.png"));
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(dlg.size(), mask.size());
    EXPECT_EQ(dlg.mask(), ShapeRegion(ShapeSource(mask, QImage())));
    EXPECT_EQ(dlg.mask().boundingRect(), dlg.rect());
}

// Skins made from the shipped one in a program folder of the test's own: one without any twin
// (as every skin before twins), and one whose window picture's twin has the wrong size. Either
// gives the 1x window picture at every ratio, the same window and shape, and the second one line
// in the log naming the twin and both sizes.
TEST_F(SharpPictures, SkinsWithoutSoundTwinsKeepTheirWindow)
{
    const QString shipped = QStringLiteral(VARKEL_PROGRAM_DIR "/");
    const QImage mask(shipped + "skins/main_mask.png");
    ASSERT_FALSE(mask.isNull());
    for (const bool wrongSize : {false, true}) {
        SCOPED_TRACE(wrongSize ? "wrong-size twin" : "1x-only skin");
        const QString folder = dir.path() + (wrongSize ? "/wrong/" : "/plain/");
        ASSERT_TRUE(QDir().mkpath(folder + "skins/Gest"));
        for (const char *file : {"cfg.ini", "Led.ini", "text.xml", "appico.ico"})
            ASSERT_TRUE(QFile::copy(shipped + file, folder + file)) << file;
        for (const char *library : {"liblowerdev.so", "libmenuex.so"})
            ASSERT_TRUE(QFile::link(shipped + library, folder + library)) << library;
        for (QDirIterator it(shipped + "skins", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString from = it.next();
            const QString name = QDir(shipped + "skins").relativeFilePath(from);
            if (!name.contains(QLatin1String("@2x")))
                ASSERT_TRUE(QFile::copy(from, folder + "skins/" + name)) << qPrintable(name);
        }
        if (wrongSize) {
            QImage twin(QSize(100, 60), QImage::Format_ARGB32);
            twin.fill(Qt::green);
            ASSERT_TRUE(twin.save(folder + "skins/main_nr@2x.png"));
        }
        ASSERT_TRUE(LoadProgramFiles(folder));
        SetupLog(2, dir.path() + "/Log.txt");  // the loaded cfg.ini set the level
        CVarkelDlg &dlg = shown();
        EXPECT_EQ(dlg.MainImage().devicePixelRatio(), 1);
        EXPECT_EQ(dlg.size(), mask.size());
        EXPECT_EQ(dlg.mask(), ShapeRegion(ShapeSource(mask, QImage())));
        // The grab shows the 1x window picture, never the green twin.
        const QImage shot = dlg.grab().toImage();
        const QPoint inside = QPoint(dlg.width() / 2, 66) * dlg.devicePixelRatioF();
        EXPECT_NE(shot.pixelColor(inside), QColor(Qt::green));
        const QString logged = log();
        if (wrongSize && dlg.devicePixelRatioF() > 1) {
            EXPECT_EQ(logged.count(QStringLiteral("main_nr@2x.png is 100x60, not twice")), 1) << qPrintable(logged);
            EXPECT_TRUE(logged.contains(QStringLiteral("(980x640)"))) << qPrintable(logged);
        } else {
            EXPECT_FALSE(logged.contains(QStringLiteral("@2x"))) << qPrintable(logged);
        }
        dialog.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A skin without a mask takes the shape from the window picture; its @2x twin gives the same,
// 1x, shape as the 1x picture.
TEST(WindowShapeRatio, ATwinWindowPictureGivesThe1xShape)
{
    auto picture = [](qreal ratio) {
        // 12 x 6 logical, with cut (magenta) corners of 3 x 2.
        QImage image(QSize(12, 6) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        for (const QRect &corner : {QRect(0, 0, 3, 2), QRect(9, 0, 3, 2), QRect(0, 4, 3, 2), QRect(9, 4, 3, 2)})
            painter.fillRect(corner, QColor(255, 0, 255));
        return image;
    };
    const QRegion expected = ShapeRegion(ShapeSource(QImage(), picture(1)));
    ASSERT_EQ(expected.boundingRect(), QRect(0, 0, 12, 6));
    ASSERT_FALSE(expected.contains(QPoint(2, 1)));
    EXPECT_EQ(ShapeRegion(ShapeSource(QImage(), picture(2))), expected);
}

// A key's label is drawn at the ratio of the device it is painted on, also when it was painted
// at another ratio before (a window moved between screens): at 2 it is not the 1x label enlarged.
TEST(KeyLabelRatio, ALabelIsDrawnAtTheRatioItIsShownAt)
{
    const QRect key(0, 0, 40, 30);
    auto painted = [&](const KeyLabels &labels, qreal ratio) {
        QImage image(key.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        labels.Paint(painter, KeyLayer::Normal, 0, key);
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    KeyLabels fresh, moved;
    fresh.SetLabel(KeyLayer::Normal, 0, QStringLiteral("Ctrl+C"));
    moved.SetLabel(KeyLayer::Normal, 0, QStringLiteral("Ctrl+C"));
    const QImage once = painted(moved, 1);
    const QImage sharp = painted(fresh, 2);
    EXPECT_EQ(painted(moved, 2), sharp);
    const QImage enlarged = once.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            differing += Far(sharp.pixel(x, y), enlarged.pixel(x, y));
    EXPECT_GE(differing, 20);
}

// Screenshots at the run's ratio above 1 (the 1x ones are the other screen tests'): the main
// window, the key picker, the macro editor and the profile menu.
TEST_F(SharpPictures, ScreensOfTheMainWindowPickerMacroEditorAndMenu)
{
    ASSERT_TRUE(LoadMenuLibrary());
    CVarkelDlg &dlg = shown();
    if (dlg.devicePixelRatioF() == 1)
        GTEST_SKIP() << "ratio 1";
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("main-functions.png")).size(), dlg.size() * dlg.devicePixelRatioF());

    {
        CKeyFunPickDlg picker(&dlg);
        picker.SetKeyIndex(1);
        picker.SetResult(g_defKEY[1]);
        ASSERT_TRUE(picker.Initialise());
        picker.show();
        EXPECT_FALSE(SaveScreen(picker, QStringLiteral("picker_start.png")).isNull());
        picker.Cancel();
    }
    {
        CMacroDlg editor(&dlg);
        ASSERT_TRUE(editor.Initialise());
        editor.show();
        EXPECT_FALSE(SaveScreen(editor, QStringLiteral("macro-editor-empty.png")).isNull());
    }
    QTest::mouseClick(&dlg.ProfileButton(1), Qt::RightButton);
    const std::vector<QWidget *> menus = OpenSkinnedMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_FALSE(SaveScreen(*menus[0], QStringLiteral("profile_menu.png")).isNull());
    CloseSkinnedMenu();
}
