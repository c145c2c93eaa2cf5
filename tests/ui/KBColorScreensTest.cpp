// Screenshots of the keyboard picture with the shipped layout and the generated skin, written
// to screens/ in the build folder for a look by eye (function view, painted keys, hover), each
// with a pixel check of what it shows.
#include "KBColorTestSupport.h"

#include "base/Folders.h"
#include "config/OptionFile.h"
#include "controls/SkinImage.h"
#include "platform/IniFile.h"
#include "support/Screens.h"

namespace {
class PictureScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
        ASSERT_TRUE(LoadOptions(IniFile::load(QStringLiteral(VARKEL_SOURCE_DIR "/data/cfg.ini")), QString()));
        ASSERT_GT(KeyCount, 0);
        const OptRect &rc = Options().rcKB;
        kbRect = QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
        // Made here, once the program folder is set, so that it finds keyimg.png there.
        kb = std::make_unique<CKBColorDlg>(&parent);
        kb->setGeometry(kbRect);
        kb->SetBackground(LoadSkinImage(QStringLiteral("main_nr.png")), kbRect);
        kb->LoadLayout();
    }
    void TearDown() override { SetProgramFolder(previousFolder); }
    void save(const QString &name)
    {
        EXPECT_EQ(SaveScreen(*kb, name).size(), kbRect.size());
    }
    QPoint centreOf(int key) const
    {
        const KeyColorEntry &entry = kb->Entry(key);
        return {(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2};
    }
    QColor pixelAt(QPoint at) const { return kb->grab().toImage().pixelColor(at); }

    QString previousFolder = ProgramFolder();
    KeyTablesGuard tables;
    RecordingPrompt prompt;
    MessageSink parent;
    std::unique_ptr<CKBColorDlg> kb;
    QRect kbRect;
};
}  // namespace

TEST_F(PictureScreens, FunctionViewWithMarkedKeys)
{
    kb->SetViewState(CKBColorDlg::ViewFunctions);
    for (int i = 0; i < KeyCount; i += 7)
        kb->SetKeyMark(i, 1);
    // A marked key is outlined in the mark colour, its unmarked neighbour is not.
    const QColor mark = ColorFromRef(Options().ClrKeyDn);
    EXPECT_EQ(pixelAt({kb->Entry(7).left, centreOf(7).y()}), mark);
    EXPECT_NE(pixelAt({kb->Entry(8).left, centreOf(8).y()}), mark);
    save(QStringLiteral("kbcolor_functions.png"));
}

TEST_F(PictureScreens, LightingViewWithPaintedKeys)
{
    kb->SetViewState(CKBColorDlg::ViewLighting);
    const uint32_t paints[] = {0x0000FF, 0x00A5FF, 0x00FFFF, 0x00FF00, 0xFF8000, 0xFF00FF};
    KeyColors colors{};
    for (int i = 0; i < KeyCount; i += 2)
        colors[i] = paints[(i / 2) % std::size(paints)];
    const QColor unpainted = pixelAt(centreOf(1));
    kb->SetAllColors(colors);
    // Key 0 is painted red, key 6 green (0x00BBGGRR), key 1 keeps its look.
    const QColor red = pixelAt(centreOf(0)), green = pixelAt(centreOf(6));
    EXPECT_GT(red.red(), red.green() + 60);
    EXPECT_GT(red.red(), red.blue() + 60);
    EXPECT_GT(green.green(), green.red() + 60);
    EXPECT_GT(green.green(), green.blue() + 60);
    EXPECT_EQ(pixelAt(centreOf(1)), unpainted);
    save(QStringLiteral("kbcolor_lighting.png"));
}

TEST_F(PictureScreens, HoverOutlineInTheHoverColour)
{
    kb->SetViewState(CKBColorDlg::ViewFunctions);
    const int key = KeyCount / 2;
    const KeyColorEntry &entry = kb->Entry(key);
    const QPoint centre((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    MoveMouse(*kb, centre);
    ASSERT_EQ(kb->HoverKey(), kb->HitTest(centre));
    ASSERT_NE(kb->HoverKey(), -1);
    const KeyColorEntry &hovered = kb->Entry(kb->HoverKey());
    EXPECT_EQ(kb->grab().toImage().pixelColor(hovered.left, centre.y()), ColorFromRef(Options().ClrKeyOv));
    save(QStringLiteral("kbcolor_hover.png"));
}
