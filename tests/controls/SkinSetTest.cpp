// The generated default skin set in the program folder: every picture the program loads is there,
// decodes, and fits the positions the layout gives it.
#include "base/Folders.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/OptionFile.h"
#include "controls/CPngSliderBar.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include "config/KeyLayout.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
class SkinSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        LoadOptions(IniFile::load(QStringLiteral(VARKEL_SOURCE_DIR "/data/cfg.ini")), QString());
        if (!QFile::exists(ProgramFile("skins/mak.skn")))
            FAIL() << "no generated skin set in " VARKEL_PROGRAM_DIR " (build the skins target)";
    }
    void TearDown() override { g_AppOptions = AppOptions(); }

    static QImage picture(const QString &name) { return QImage(ProgramFile("skins/" + name)); }
};

struct Expected {
    const char *name;
    int minWidth, minHeight, maxWidth, maxHeight;  // 0: no bound
};
}  // namespace

TEST_F(SkinSet, EveryPictureExistsDecodesAndFitsItsPlace)
{
    const AppOptions &o = Options();
    const Expected pictures[] = {
        {"main_nr.png", o.rcKB.right, o.ptApplyBtn.y + o.BtnWH.y, 0, 0},
        {"main_mask.png", o.rcKB.right, o.ptApplyBtn.y + o.BtnWH.y, 0, 0},
        {"keyimg.png", o.rcKB.right - o.rcKB.left, o.rcKB.bottom - o.rcKB.top, o.rcKB.right - o.rcKB.left,
         o.rcKB.bottom - o.rcKB.top},
        {"min_nr.png", o.MinBtnWH.x, o.MinBtnWH.y, o.MinBtnWH.x, o.MinBtnWH.y},
        {"min_ov.png", o.MinBtnWH.x, o.MinBtnWH.y, o.MinBtnWH.x, o.MinBtnWH.y},
        {"exit_nr.png", o.MinBtnWH.x, o.MinBtnWH.y, o.MinBtnWH.x, o.MinBtnWH.y},
        {"exit_ov.png", o.MinBtnWH.x, o.MinBtnWH.y, o.MinBtnWH.x, o.MinBtnWH.y},
        {"button_nr.png", 223, 25, 223, 25},
        {"button_dn.png", 223, 25, 223, 25},
        {"btn_nr.png", o.BtnWH.x, o.BtnWH.y, o.BtnWH.x, o.BtnWH.y},
        {"btn_ov.png", o.BtnWH.x, o.BtnWH.y, o.BtnWH.x, o.BtnWH.y},
        {"btn2_nr.png", 1, 1, 200, 60},
        {"kb_nr.png", 57, 30, 57, 30},
        {"kb_dn.png", 57, 30, 57, 30},
        {"guest_nr.png", 57, 30, 57, 30},
        {"guest_dn.png", 57, 30, 57, 30},
        {"Check_nr.png", 17, 17, 17, 17},
        {"check_ov.png", 17, 17, 17, 17},
        {"Check_dn.png", 17, 17, 17, 17},
        {"radio_nr.png", 1, 1, 27, 27},
        {"radio_ov.png", 1, 1, 27, 27},
        {"radio_dn.png", 1, 1, 27, 27},
        {"combo_nr.png", 1, 1, 150, 30},  // fits the lighting panel under its label
        {"combo_ov.png", 1, 1, 150, 30},
        {"slider.png", 1, 1, 30, 18},
        {"dpi_bar.png", 1, 1, 180, 18},   // composed into 180 x 18 slider rectangles
        {"progress_nr.png", 487, 124, 0, 0},
        {"progress_ov.png", 487, 124, 0, 0},
        {"msg_nr.png", 511, 125 + 45, 0, 0},
        {"msgico.png", 1, 1, 64, 64},
        {"macro_nr.png", o.Macro_Opt_X + 200, o.rcMacroList.bottom + 30, 0, 0},
        {"recbtn_nr.png", 1, 1, 200, 55},
        {"recbtn_dn.png", 1, 1, 200, 55},
        {"UP_N.png", 1, 1, 20, 20},
        {"DN_N.png", 1, 1, 20, 20},
        {"TM_N.png", 1, 1, 20, 20},
        {"pickfundlg.png", 539, 311, 0, 0},
        {"prolist_nr.png", 660, 510, 0, 0},  // the profile list's well and its column of buttons
        {"colordlg_nr.png", 440, 340, 0, 0},  // the colour chooser
        {"listbtn_nr.png", 150, 30, 150, 30},
        {"listbtn_ov.png", 150, 30, 150, 30},
        {"open.png", 1, 1, 20, 20},
        {"close.png", 1, 1, 20, 20},
        {"menu_nr.bmp", 1, 1, 0, 0},
        {"menu_ov.bmp", 1, 1, 0, 0},
        {"menusub_nr.bmp", 1, 1, 0, 0},
        {"menusub_ov.bmp", 1, 1, 0, 0},
    };
    for (const Expected &e : pictures) {
        const QImage image = picture(QString::fromLatin1(e.name));
        ASSERT_FALSE(image.isNull()) << e.name;
        EXPECT_GE(image.width(), e.minWidth) << e.name;
        EXPECT_GE(image.height(), e.minHeight) << e.name;
        if (e.maxWidth) {
            EXPECT_LE(image.width(), e.maxWidth) << e.name;
        }
        if (e.maxHeight) {
            EXPECT_LE(image.height(), e.maxHeight) << e.name;
        }
    }
    EXPECT_EQ(picture("main_mask.png").size(), picture("main_nr.png").size());
    EXPECT_EQ(picture("progress_ov.png").size(), picture("progress_nr.png").size());
}

// The slider draws a tick for each of its steps; a tick baked into the track picture would stand
// beside those wherever the step count differs.
TEST_F(SkinSet, TheTrackPictureCarriesNoTicks)
{
    const QImage track = picture("dpi_bar.png");
    ASSERT_FALSE(track.isNull());
    for (int y = track.height() - CPngSliderBar::TickLength; y < track.height(); ++y)
        for (int x = 0; x < track.width(); ++x)
            ASSERT_EQ(track.pixelColor(x, y).alpha(), 0) << "at " << x << "," << y;
}

TEST_F(SkinSet, GestureSlotsHaveAllThreeLooks)
{
    for (int slot = 1; slot <= 7; ++slot)
        for (const char *look : {"nr", "ov", "dn"}) {
            const QImage image = picture(QStringLiteral("Gest/gest%1_%2.png").arg(slot).arg(QLatin1String(look)));
            ASSERT_FALSE(image.isNull()) << slot << look;
            EXPECT_LE(image.width(), 100);
            EXPECT_LE(image.height(), 100);
        }
}

TEST_F(SkinSet, MaskKeepsTheWindowAndCutsTheCorners)
{
    const QImage mask = picture("main_mask.png");
    auto cut = [](QColor c) { return c.red() >= 215 && c.green() <= 40 && c.blue() >= 215; };
    EXPECT_TRUE(cut(mask.pixelColor(0, 0)));
    EXPECT_TRUE(cut(mask.pixelColor(mask.width() - 1, mask.height() - 1)));
    EXPECT_FALSE(cut(mask.pixelColor(mask.width() / 2, mask.height() / 2)));
    EXPECT_FALSE(cut(mask.pixelColor(mask.width() / 2, 0)));
}

TEST_F(SkinSet, IconAndCheckFileMatchTheProgram)
{
    EXPECT_FALSE(QImage(ProgramFile("appico.ico")).isNull());
    LoadTextTable(QStringLiteral(VARKEL_SOURCE_DIR "/data/text.xml"));
    const QString title = Options().Title.isEmpty() ? Text(Tc::title) : Options().Title;
    ASSERT_FALSE(title.isEmpty());
    QFile skn(ProgramFile("skins/mak.skn"));
    ASSERT_TRUE(skn.open(QIODevice::ReadOnly));
    const QByteArray bytes = skn.read(520);
    ASSERT_GE(bytes.size(), 192 + 2 * (title.size() + 1));
    QString stored;
    for (qsizetype at = 192; at + 1 < bytes.size(); at += 2) {
        const char16_t unit = char16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
        if (unit == 0)
            break;
        stored.append(QChar(unit));
    }
    EXPECT_EQ(stored, title);
    EXPECT_EQ(bytes.size(), 192 + 2 * (title.size() + 1));  // ends with its zero character
}

// High-resolution screens: every picture but the window's shape and the icon has its @2x twin of
// exactly twice the size, and nothing else carries the @2x name.
TEST_F(SkinSet, EveryPictureHasATwinOfTwiceItsSize)
{
    const QString skins = ProgramFile("skins/");
    const QStringList withoutTwin = {QStringLiteral("main_mask.png"), QStringLiteral("appico.ico"),
                                     QStringLiteral("mak.skn")};
    int pictures = 0, twins = 0;
    for (QDirIterator it(skins, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString name = QDir(skins).relativeFilePath(it.next());
        if (name.contains(QLatin1String("@2x"))) {
            ++twins;
            continue;
        }
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString twinName = name.left(dot) + QStringLiteral("@2x") + name.mid(dot);
        if (withoutTwin.contains(name)) {
            EXPECT_FALSE(QFile::exists(skins + twinName)) << qPrintable(name);
            continue;
        }
        ++pictures;
        const QImage image = picture(name), twin = picture(twinName);
        ASSERT_FALSE(twin.isNull()) << qPrintable(twinName);
        EXPECT_EQ(twin.size(), image.size() * 2) << qPrintable(twinName);
    }
    EXPECT_GE(pictures, 60);  // every control's pictures and the 21 gesture slots
    EXPECT_EQ(twins, pictures);
}

// The twin of the keyboard picture is drawn anew, not enlarged: across the caps' legends it
// differs from the 1x picture scaled up, while the caps themselves lie where the 1x ones do.
TEST_F(SkinSet, TheKeyboardTwinsLegendsAreDrawnAtTwiceTheResolution)
{
    const QImage image = picture("keyimg.png").convertToFormat(QImage::Format_ARGB32);
    const QImage twin = picture("keyimg@2x.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(twin.size(), image.size() * 2);
    // Enlarged either way: pixel doubling and smooth scaling.
    const QImage upscaled[] = {image.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation),
                               image.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
    auto far = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 48;
    };
    int caps = 0, sharper = 0;
    for (int i = 0; i < KeyCount && i < MaxKeys; ++i) {
        const KeyFunc &key = g_defKEY[i].normal;
        // The middle of the cap, where its legend is; doubled into the twin's pixels.
        const QRect legend = QRect(QPoint(key.left, key.top), QPoint(key.right - 1, key.bottom - 1)).adjusted(4, 3, -4, -5);
        if (legend.width() < 4 || legend.height() < 4)
            continue;
        ++caps;
        int differing[2] = {0, 0};
        for (int y = legend.top() * 2; y <= legend.bottom() * 2; ++y)
            for (int x = legend.left() * 2; x <= legend.right() * 2; ++x)
                for (int way = 0; way < 2; ++way)
                    differing[way] += far(twin.pixel(x, y), upscaled[way].pixel(x, y));
        if (differing[0] >= 8 && differing[1] >= 8)
            ++sharper;
        // The cap's face: the same colour in all, away from the legend.
        const QPoint face(key.left * 2 + 6, key.bottom * 2 - 9);
        EXPECT_FALSE(far(twin.pixel(face), upscaled[1].pixel(face))) << "cap " << i;
    }
    ASSERT_GE(caps, 80);
    // A legend that is a dot or a dash may differ in a few pixels only.
    EXPECT_GE(sharper, caps * 9 / 10);
}
