// The lighting panel against the shipped program folder: first on a plain parent with the
// keyboard picture beside it (layout, modes, sliders, painting, views, bad input, missing
// images), then inside the main window on a simulated keyboard with ApplyNow (what reaches the
// keyboard) and for screenshots.
#include "KBColorTestSupport.h"

#include "WinMessage.h"
#include "app/DataInit.h"
#include "apply/ApplySetting.h"
#include "apply/ApplyWorker.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/MenuLibrary.h"
#include "controls/SkinImage.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "support/KeptKeys.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "support/WaitFor.h"
#include "ui/lighting/CColorChooserDlg.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/main/CVarkelDlg.h"
#include "ui/main/TrayHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t Paint = 0x00336699;  // 0x00BBGGRR

void deliver()
{
    // The thumb posts to the bar, the bar to the panel: a few rounds.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

ProfileRecord &current()
{
    return *SettingsStore::instance().currentProfile();
}

// A skinned menu choice arriving at a list, as the menu library sends it.
void choose(CComboBtn &list, int id)
{
    SendWinMessage(&list, Msg::MenuChoice, uintptr_t(id));
}

// A click on a slider bar at x along it; the bar moves its thumb and tells the panel.
void clickBar(CPngSliderBar &bar, int x)
{
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(x, bar.height() / 2));
    deliver();
}

// A key of the layout that has a function and an LED position, at or after from.
int litKey(int from = 0)
{
    for (int k = from; k < std::min(KeyCount, LedKeyCount); ++k) {
        const int led = LedKeyTable[k].normal.matrixIndex;
        const int matrix = g_defKEY[k].normal.matrixIndex;
        if (g_defKEY[k].normal.funid != 0 && led >= 0 && led < MaxKeys && matrix >= 0 && matrix < MaxKeys)
            return k;
    }
    return -1;
}

int matrixOf(int key)
{
    return g_defKEY[key].normal.matrixIndex;
}

// The names of the panel's controls that are visible in it.
std::set<std::string> visibleControls(CLedDlg &panel)
{
    const std::map<std::string, QWidget *> controls = {
        {"lighting box", &panel.LightingBox()},   {"function box", &panel.FunctionBox()},
        {"mode list", &panel.ModeList()},         {"group list", &panel.GroupList()},
        {"step", &panel.StepSlider()},            {"step value", &panel.StepValueLabel()},
        {"percent", &panel.PercentSlider()},      {"percent value", &panel.PercentValueLabel()},
        {"swatch", &panel.Swatch()},
    };
    std::set<std::string> visible;
    for (const auto &[name, widget] : controls)
        if (widget->isVisibleTo(&panel))
            visible.insert(name);
    return visible;
}

// Whether text in the Txt_clr colour (pure green in these tests) was drawn into rect.
bool hasTitle(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

// Answers the colour chooser the swatch opens with a colour, or cancels it.
class ColorAnswerer {
public:
    explicit ColorAnswerer(std::optional<QColor> answer) : m_answer(answer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *chooser = qobject_cast<CColorChooserDlg *>(QApplication::activeModalWidget());
            if (!chooser)
                return;
            ++opened;
            if (m_answer) {
                chooser->SetColor(uint32_t(m_answer->red()) | uint32_t(m_answer->green()) << 8
                                  | uint32_t(m_answer->blue()) << 16);
                chooser->accept();
            } else {
                chooser->reject();
            }
        });
        m_timer.start();
    }
    int opened = 0;

private:
    std::optional<QColor> m_answer;
    QTimer m_timer;
};

class LedPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        SetupLog(2, dir.path() + "/Log.txt");
        g_AppOptions.Txt_clr = 0x00FF00;
        SettingsStore::instance().clear();
        SettingsStore::instance().completeLoad(0, 0);
        main = LoadSkinImage(QStringLiteral("main_nr.png"));
        ASSERT_FALSE(main.isNull());
        parent.resize(main.size());
        const OptRect &kb = Options().rcKB;
        picture = new CKBColorDlg(&parent);
        picture->setGeometry(kb.left, kb.top, kb.right - kb.left, kb.bottom - kb.top);
        picture->LoadLayout();
    }
    void TearDown() override
    {
        panel.reset();
        SettingsStore::instance().clear();
        SetupLog(0, QString());
    }
    // The panel, loaded with the current profile as the main window does.
    CLedDlg &create()
    {
        panel = std::make_unique<CLedDlg>(&parent, main, picture);
        panel->Refresh(SettingsStore::instance().currentProfile());
        return *panel;
    }
    void reload() { panel->Refresh(&current()); }
    QImage render() const
    {
        QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        panel->Render(painter);
        return image;
    }
    std::vector<uintptr_t> viewMessages()
    {
        std::vector<uintptr_t> views;
        for (const PostedMessage &m : parent.take(Msg::LightingView))
            views.push_back(m.wParam);
        parent.messages.clear();
        return views;
    }
    QString log() const
    {
        QFile file(dir.path() + "/Log.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Puts the custom mode with some painted keys into the current profile.
    void paintedCustomProfile(int group)
    {
        ProfileRecord &p = current();
        p.lightingMode = CustomLightingMode;
        p.nCurGameGroup = uint16_t(group);
        p.groupPaintColours[group] = Paint;
        p.groupKeyColours[group][matrixOf(litKey())] = 0x0000FF;
    }

    KeyTablesGuard tables;
    QTemporaryDir dir;
    QImage main;
    MessageSink parent;
    CKBColorDlg *picture = nullptr;  // a child of parent
    std::unique_ptr<CLedDlg> panel;
};

}  // namespace

TEST_F(LedPanelTest, LayoutPlacesTheControlsAndSetsUpListsSlidersAndSwatch)
{
    CLedDlg &led = create();
    EXPECT_EQ(led.geometry(), QRect(QPoint(19, 284), QPoint(260, 535)));
    EXPECT_EQ(led.parentWidget(), &parent);
    const struct {
        QWidget *control;
        QPoint at;
    } placed[] = {
        {&led.LightingBox(), {5, 23}}, {&led.FunctionBox(), {5, 3}}, {&led.ModeList(), {29, 39}},
        {&led.GroupList(), {15, 87}},
    };
    for (const auto &p : placed)
        EXPECT_EQ(p.control->pos(), p.at);
    EXPECT_EQ(led.StepSlider().geometry(), QRect(QPoint(15, 145), QPoint(194, 162)));
    EXPECT_EQ(led.PercentSlider().geometry(), QRect(QPoint(15, 87), QPoint(194, 104)));
    EXPECT_EQ(led.StepValueLabel().geometry(), QRect(QPoint(205, 143), QPoint(229, 162)));
    EXPECT_EQ(led.PercentValueLabel().geometry(), QRect(QPoint(205, 85), QPoint(234, 104)));
    EXPECT_EQ(led.Swatch().geometry(), QRect(QPoint(15, 152), QPoint(34, 171)));

    EXPECT_EQ(led.StepSlider().SliderId(), 148);
    EXPECT_EQ(led.PercentSlider().SliderId(), 149);
    EXPECT_EQ((std::vector<int>(led.StepSlider().Thumb().ScalePositions().begin(),
                                led.StepSlider().Thumb().ScalePositions().end())),
              (std::vector<int>{9, 63, 117, 171}));
    EXPECT_EQ((std::vector<int>(led.PercentSlider().Thumb().ScalePositions().begin(),
                                led.PercentSlider().Thumb().ScalePositions().end())),
              (std::vector<int>{9, 50, 91, 131, 171}));
    EXPECT_EQ(led.PercentSlider().Thumb().Max(), 5);
    EXPECT_EQ(led.ModeList().MenuWidth(), 133);
    EXPECT_EQ(led.GroupList().MenuWidth(), 133);
    EXPECT_EQ(led.GroupList().List(0).count(), 5u);
    EXPECT_EQ(led.Swatch().Index(), 272);
    EXPECT_EQ(led.Swatch().FrameColor(), 0x969696u);
    EXPECT_EQ(led.Swatch().SelectedFrameColor(), 0x1513BDu);
    EXPECT_EQ(led.StepValueLabel().CurrentTextColor(), ColorFromRef(Options().Btn_txt_clr_nr));

    // The two boxes are one radio pair; the lighting view is on after a load.
    EXPECT_TRUE(led.LightingBox().IsLatched());
    EXPECT_FALSE(led.FunctionBox().IsLatched());
    EXPECT_EQ(viewMessages(), std::vector<uintptr_t>{1});
}

// LedMask leaves masked modes out; the others keep their indexes as values. A profile whose mode
// the list lacks shows no mode, and write back keeps its mode rather than the previous one's.
TEST_F(LedPanelTest, MaskedModesAreLeftOutAndAProfileInOneKeepsItsMode)
{
    g_AppOptions.LedMask = 1 << 3;
    current().lightingMode = 5;
    CLedDlg &led = create();
    std::vector<uint32_t> ids;
    for (const ComboItem *item : led.ModeList().List(0))
        ids.push_back(item->id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(led.ModeList().SelectedId(), 5);
    EXPECT_EQ(led.ModeList().Text(), Text(Tc::led_mode6));

    ProfileRecord &second = *SettingsStore::instance().profileAt(1);
    second.lightingMode = 3;
    second.modes[3].step = 2;
    led.Refresh(&second);
    EXPECT_EQ(led.ModeList().SelectedId(), -1);
    EXPECT_TRUE(led.ModeList().Text().isEmpty());
    EXPECT_EQ(led.StepSlider().Thumb().Pos(), 2);  // the sliders still show the stored mode
    led.WriteBack(second);
    EXPECT_EQ(second.lightingMode, 3);
    EXPECT_EQ(second.modes[3].step, 2u);
}

// Each mode shows the sliders its LedOpt record names, mode 17 the group list and the swatch;
// the titles are drawn only for what is shown.
TEST_F(LedPanelTest, AModeShowsOnlyTheControlsItUses)
{
    g_AppOptions.LedOpt[0] = {0, 0, 1, 0, 0, 0};
    g_AppOptions.LedOpt[3] = {0, 1, 0, 0, 0, 0};
    g_AppOptions.LedOpt[6] = {0, 1, 1, 0, 0, 0};
    const std::set<std::string> always = {"lighting box", "function box", "mode list"};
    auto with = [&](std::initializer_list<std::string> more) {
        std::set<std::string> names = always;
        names.insert(more);
        return names;
    };
    const struct {
        int mode;
        std::set<std::string> visible;
    } cases[] = {
        {0, with({"percent", "percent value"})},
        {3, with({"step", "step value"})},
        {6, with({"step", "step value", "percent", "percent value"})},
        {17, with({"group list", "swatch"})},
        {25, always},  // not a mode: nothing of a mode shows
    };
    CLedDlg &led = create();
    for (const auto &c : cases) {
        current().lightingMode = c.mode;
        reload();
        EXPECT_EQ(visibleControls(led), c.visible) << c.mode;
        const QImage image = render();
        const bool upperTitle = c.visible.count("percent") || c.visible.count("group list");
        const bool lowerTitle = c.visible.count("step") || c.visible.count("swatch");
        EXPECT_EQ(hasTitle(image, QRect(15, 63, 220, 20)), upperTitle) << c.mode;
        EXPECT_EQ(hasTitle(image, QRect(15, 121, 220, 27)), lowerTitle) << c.mode;
        EXPECT_TRUE(hasTitle(image, QRect(29, 1, 190, 36))) << c.mode;  // the two box texts
    }
}

TEST_F(LedPanelTest, ChoosingAModeShowsItMarksTheGroupAndWritesItBack)
{
    current().modes[6].step = 4;
    current().modes[6].percent = 2;
    current().groupFlags[1] = 0;
    current().nCurGameGroup = 1;
    CLedDlg &led = create();
    choose(led.ModeList(), 6);
    EXPECT_EQ(current().lightingMode, 6);
    EXPECT_EQ(led.StepValueLabel().Text(), "4");
    EXPECT_EQ(led.PercentValueLabel().Text(), "25 %");
    EXPECT_EQ(led.StepSlider().Thumb().Pos(), 4);
    EXPECT_EQ(current().groupFlags[1], 1);
    EXPECT_EQ(current().effectsOff, 0);
}

// Dragging shows the value only; a release also stores it into the mode's record. A message of
// another slider is ignored.
TEST_F(LedPanelTest, SlidersLabelWhileDraggingAndStoreOnRelease)
{
    current().lightingMode = 6;
    current().modes[6].percent = 1;
    current().modes[6].step = 1;
    CLedDlg &led = create();
    const int positions[] = {9, 50, 91, 131, 171};
    const char *labels[] = {"0 %", "25 %", "50 %", "75 %", "100 %"};
    for (int step = 1; step <= 5; ++step) {
        PostWinMessage(&led, Msg::SliderDragging, uintptr_t(step), CLedDlg::PercentSliderId);
        deliver();
        EXPECT_EQ(led.PercentValueLabel().Text(), labels[step - 1]);
        EXPECT_EQ(current().modes[6].percent, 1u) << "dragging stores nothing";
    }
    for (int step = 1; step <= 5; ++step) {
        clickBar(led.PercentSlider(), positions[step - 1]);
        EXPECT_EQ(led.PercentValueLabel().Text(), labels[step - 1]);
        EXPECT_EQ(current().modes[6].percent, uint32_t(step));
    }
    clickBar(led.StepSlider(), 117);
    EXPECT_EQ(led.StepValueLabel().Text(), "3");
    EXPECT_EQ(current().modes[6].step, 3u);
    EXPECT_EQ(current().modes[6].percent, 5u);

    const ProfileRecord before = current();
    PostWinMessage(&led, Msg::SliderChosen, 1, 150);
    PostWinMessage(&led, Msg::SliderDragging, 1, 0);
    deliver();
    EXPECT_EQ(led.StepValueLabel().Text(), "3");
    EXPECT_EQ(led.PercentValueLabel().Text(), "100 %");
    EXPECT_EQ(std::memcmp(&before, &current(), sizeof before), 0);
}

// In mode 17 a click paints an uncoloured key with the swatch colour and clears a coloured one;
// every click is stored into the current group at the key's matrix index.
TEST_F(LedPanelTest, ClicksPaintAndClearKeysInTheCustomModeOnly)
{
    paintedCustomProfile(2);
    const int k = litKey(1);
    ASSERT_GE(k, 0);
    CLedDlg &led = create();
    ASSERT_EQ(led.Swatch().Color(), Paint);

    led.KeyClicked(k);
    EXPECT_EQ(picture->Entry(k).colour, Paint);
    EXPECT_EQ(current().groupKeyColours[2][matrixOf(k)], Paint);
    PostWinMessage(&led, Msg::KeyClicked, uintptr_t(k));  // the message form does the same
    deliver();
    EXPECT_EQ(picture->Entry(k).colour, 0u);
    EXPECT_EQ(current().groupKeyColours[2][matrixOf(k)], 0u);

    const ProfileRecord before = current();
    const KeyColors shown = picture->Colors();
    for (uintptr_t bad : {uintptr_t(KeyCount), uintptr_t(MaxKeys), uintptr_t(-1)})
        PostWinMessage(&led, Msg::KeyClicked, bad);
    deliver();
    led.KeyClicked(-1);
    led.KeyClicked(KeyCount);
    EXPECT_EQ(std::memcmp(&before, &current(), sizeof before), 0);
    EXPECT_EQ(picture->Colors(), shown);

    choose(led.ModeList(), 4);
    const ProfileRecord inMode4 = current();
    led.KeyClicked(k);
    EXPECT_EQ(picture->Entry(k).colour, 0u);
    EXPECT_EQ(std::memcmp(&inMode4, &current(), sizeof inMode4), 0);
}

TEST_F(LedPanelTest, ChoosingAGroupShowsItsColoursAndPaintColour)
{
    paintedCustomProfile(0);
    const int k = litKey(), other = litKey(k + 1);
    current().groupKeyColours[3][matrixOf(other)] = 0xFF0000;
    current().groupPaintColours[3] = 0x00AA00;
    CLedDlg &led = create();
    EXPECT_EQ(picture->Entry(k).colour, 0x0000FFu);

    choose(led.GroupList(), 3);
    EXPECT_EQ(current().nCurGameGroup, 3);
    EXPECT_EQ(picture->Entry(k).colour, 0u);
    EXPECT_EQ(picture->Entry(other).colour, 0xFF0000u);
    EXPECT_EQ(led.Swatch().Color(), 0x00AA00u);
    EXPECT_EQ(current().groupKeyColours[0][matrixOf(k)], 0x0000FFu);  // group 0 keeps its keys

    choose(led.GroupList(), 0);
    EXPECT_EQ(picture->Entry(k).colour, 0x0000FFu);
    EXPECT_EQ(led.Swatch().Color(), Paint);
}

// The function view clears the picture's colours but not the stored ones, and a write back from
// it keeps them; the lighting view shows them again.
TEST_F(LedPanelTest, SwitchingViewsClearsThePictureButNeverTheStoredColours)
{
    paintedCustomProfile(1);
    const int k = litKey();
    CLedDlg &led = create();
    viewMessages();
    QTest::mouseClick(&led.FunctionBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(viewMessages(), std::vector<uintptr_t>{0});
    EXPECT_FALSE(led.LightingView());
    EXPECT_TRUE(led.FunctionBox().IsLatched());
    EXPECT_FALSE(led.LightingBox().IsLatched());
    EXPECT_EQ(picture->ViewState(), CKBColorDlg::ViewFunctions);
    EXPECT_EQ(picture->Colors(), KeyColors{});
    EXPECT_EQ(visibleControls(led), (std::set<std::string>{"lighting box", "function box"}));

    led.WriteBack(current());
    EXPECT_EQ(current().groupKeyColours[1][matrixOf(k)], 0x0000FFu);
    EXPECT_EQ(current().effectsOff, 1);
    led.KeyClicked(k);  // painting needs the lighting view
    EXPECT_EQ(picture->Entry(k).colour, 0u);

    QTest::mouseClick(&led.LightingBox(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(viewMessages(), std::vector<uintptr_t>{1});
    EXPECT_EQ(picture->ViewState(), CKBColorDlg::ViewLighting);
    EXPECT_EQ(picture->Entry(k).colour, 0x0000FFu);
    EXPECT_TRUE(led.Swatch().isVisibleTo(&led));
}

TEST_F(LedPanelTest, WithoutShowLedOnlyTheFunctionViewRemains)
{
    g_AppOptions.ShowLED = 0;
    paintedCustomProfile(0);
    CLedDlg &led = create();
    EXPECT_TRUE(visibleControls(led).empty());
    EXPECT_EQ(viewMessages(), std::vector<uintptr_t>{0});
    EXPECT_EQ(picture->ViewState(), CKBColorDlg::ViewFunctions);
    EXPECT_EQ(picture->Colors(), KeyColors{});
    const ProfileRecord before = current();
    led.WriteBack(current());
    EXPECT_EQ(std::memcmp(before.groupKeyColours, current().groupKeyColours, sizeof before.groupKeyColours), 0);
    EXPECT_FALSE(hasTitle(render(), led.rect()));
}

// The swatch follows the profile: after loading another profile a click paints that profile's
// colour, not the swatch's first green or the last profile's.
TEST_F(LedPanelTest, TheSwatchShowsThePaintColourOfTheLoadedGroup)
{
    ProfileRecord &first = current();
    ProfileRecord &second = *SettingsStore::instance().profileAt(1);
    first.lightingMode = second.lightingMode = CustomLightingMode;
    first.groupPaintColours[0] = 0x0000FF;
    second.nCurGameGroup = 4;
    second.groupPaintColours[4] = 0xFF0000;
    CLedDlg &led = create();
    EXPECT_EQ(led.Swatch().Color(), 0x0000FFu);
    SettingsStore::instance().setCurrentProfile(second.profileId);
    reload();
    EXPECT_EQ(led.Swatch().Color(), 0xFF0000u);
    const int k = litKey();
    led.KeyClicked(k);
    EXPECT_EQ(second.groupKeyColours[4][matrixOf(k)], 0xFF0000u);
}

// The swatch opens a colour chooser; its colour becomes the group's paint colour. Cancelling
// changes nothing.
TEST_F(LedPanelTest, TheSwatchChoosesThePaintColourOfTheCurrentGroup)
{
    // The chooser keeps its recent colours in the user's option file: one of the test's own.
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    paintedCustomProfile(3);
    CLedDlg &led = create();
    {
        ColorAnswerer cancel(std::nullopt);
        QTest::mouseClick(&led.Swatch(), Qt::LeftButton, {}, QPoint(10, 10));
        deliver();
        EXPECT_EQ(cancel.opened, 1);
    }
    EXPECT_EQ(current().groupPaintColours[3], Paint);
    ColorAnswerer red(QColor(255, 0, 0));
    QTest::mouseClick(&led.Swatch(), Qt::LeftButton, {}, QPoint(10, 10));
    deliver();
    EXPECT_EQ(red.opened, 1);
    EXPECT_EQ(current().groupPaintColours[3], 0x0000FFu);
    EXPECT_EQ(led.Swatch().Color(), 0x0000FFu);
    const int k = litKey(1);
    led.KeyClicked(k);
    EXPECT_EQ(picture->Entry(k).colour, 0x0000FFu);
    qunsetenv("XDG_CONFIG_HOME");
}

// A lighting mode outside 0..17 and a game group above 4 are never used as indexes: the mode
// shows nothing and stays stored, the group is logged and read as 0.
TEST_F(LedPanelTest, BadModeAndGroupValuesAreNeverUsedAsIndexes)
{
    current().lightingMode = 99;
    const ProfileRecord before = current();
    CLedDlg &led = create();
    EXPECT_EQ(led.ModeList().SelectedId(), -1);
    led.WriteBack(current());
    EXPECT_EQ(current().lightingMode, 99);
    EXPECT_EQ(std::memcmp(before.modes, current().modes, sizeof before.modes), 0);

    current().lightingMode = CustomLightingMode;
    current().nCurGameGroup = 9;
    current().groupKeyColours[0][matrixOf(litKey())] = 0x00FF00;
    reload();
    EXPECT_TRUE(log().contains("Get wrong nCurGameGroup value"));
    EXPECT_EQ(led.GroupList().SelectedId(), 0);
    EXPECT_EQ(picture->Entry(litKey()).colour, 0x00FF00u);
    led.WriteBack(current());
    EXPECT_EQ(current().nCurGameGroup, 0);
}

TEST_F(LedPanelTest, WithoutACurrentProfileNothingHappens)
{
    CLedDlg &led = create();
    SettingsStore::instance().clear();
    led.Refresh(nullptr);
    choose(led.ModeList(), 17);
    choose(led.GroupList(), 2);
    clickBar(led.StepSlider(), 171);
    led.KeyClicked(0);
    PostWinMessage(&led, Msg::KeyClicked, 0);
    deliver();
    EXPECT_EQ(picture->Entry(0).colour, 0u);
}

// Without the check box or slider images those controls are absent; the lists, the swatch and
// the write back go on, and the stored slider words stay.
TEST_F(LedPanelTest, MissingCheckAndSliderImagesLeaveThoseControlsOut)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(program.path() + "/skins"));
    for (const QFileInfo &file : QDir(ProgramFolder() + "skins").entryInfoList(QDir::Files)) {
        if (file.fileName() == "check_nr.png" || file.fileName() == "slider.png")
            continue;
        ASSERT_TRUE(QFile::link(file.absoluteFilePath(), program.path() + "/skins/" + file.fileName()));
    }
    const QString shipped = ProgramFolder();
    SetProgramFolder(program.path() + "/");
    current().lightingMode = 6;
    current().modes[6].step = 2;
    current().modes[6].percent = 4;
    CLedDlg &led = create();
    SetProgramFolder(shipped);
    EXPECT_EQ(visibleControls(led), (std::set<std::string>{"mode list"}));
    choose(led.ModeList(), 17);
    EXPECT_EQ(visibleControls(led), (std::set<std::string>{"mode list", "group list", "swatch"}));
    choose(led.ModeList(), 6);
    EXPECT_EQ(current().lightingMode, 6);
    EXPECT_EQ(current().modes[6].step, 2u);
    EXPECT_EQ(current().modes[6].percent, 4u);
    EXPECT_FALSE(hasTitle(render(), QRect(0, 0, 242, 40)));  // no box, no box text
}

TEST_F(LedPanelTest, EnterEscapeSpaceAndF1AreSwallowed)
{
    CLedDlg &led = create();
    TypeKeptKeysThenA(led);
    EXPECT_EQ(parent.keys, OnlyAPassedOn);
}

TEST_F(LedPanelTest, WithoutTheMenuLibraryTheListsOpenNothing)
{
    if (MenuLibraryLoaded())
        GTEST_SKIP() << "another test of this process loaded the menu library";
    CLedDlg &led = create();
    parent.show();
    QTest::mouseClick(&led.ModeList(), Qt::LeftButton, {}, QPoint(10, 10));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "VarkelSkinnedMenu" && w->isVisible());
    choose(led.ModeList(), 17);  // a choice still works
    EXPECT_EQ(current().lightingMode, 17);
}

// With the menu library a list opens its menu 133 pixels wide; a press on the panel's background
// closes it.
TEST_F(LedPanelTest, APressOnTheBackgroundClosesAnOpenMenu)
{
    ASSERT_TRUE(LoadMenuLibrary());
    CLedDlg &led = create();
    parent.show();
    auto openMenu = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "VarkelSkinnedMenu" && w->isVisible())
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    QTest::mouseClick(&led.ModeList(), Qt::LeftButton, {}, QPoint(10, 10));
    QWidget *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width(), 133);
    QTest::mousePress(&led, Qt::LeftButton, {}, QPoint(200, 240));
    QTest::mouseRelease(&led, Qt::LeftButton, {}, QPoint(200, 240));
    EXPECT_EQ(openMenu(), nullptr);
}

// The panel owns the profile menus: a choice closes the open menu, is answered with 1 and goes
// to the handler as (lParam, wParam), the lighting settings untouched; without a handler it is
// still answered.
TEST_F(LedPanelTest, AMenuChoiceOfItsOwnClosesTheMenuAndGoesToTheHandler)
{
    ASSERT_TRUE(LoadMenuLibrary());
    CLedDlg &led = create();
    parent.show();
    const ProfileRecord before = current();
    EXPECT_EQ(SendWinMessage(&led, Msg::MenuChoice, 3, 2), 1);
    std::vector<std::pair<intptr_t, uintptr_t>> choices;
    led.SetMenuChoiceHandler([&](intptr_t flags, uintptr_t id) { choices.emplace_back(flags, id); });
    QTest::mouseClick(&led.ModeList(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(SendWinMessage(&led, Msg::MenuChoice, 0xA1, 1), 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "VarkelSkinnedMenu" && w->isVisible());
    EXPECT_EQ(choices, (std::vector<std::pair<intptr_t, uintptr_t>>{{1, 0xA1}}));
    EXPECT_EQ(std::memcmp(&before, &current(), sizeof before), 0);
}

// The panel inside the main window on a simulated keyboard.
namespace {

class LedPanelInMainWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        g_AppOptions.ApplyNow = 1;
    }
    // The main window with the panel it places beside the keyboard picture.
    CVarkelDlg &open()
    {
        CVarkelDlg &window = MainWindowFixture::open();
        panel = window.findChild<CLedDlg *>();
        EXPECT_NE(panel, nullptr);
        return window;
    }
    static bool settled() { return WaitFor([] { return ApplyWorkerIdle(); }); }

    CLedDlg *panel = nullptr;  // a child of the dialog
};

using LedPanelScreens = LedPanelInMainWindow;

}  // namespace

// A paint click in mode 17 writes the LED table with the paint colour at the key's LED
// position; a slider release writes the configuration and no LED table.
TEST_F(LedPanelInMainWindow, PaintClicksSendTheLedTableAndSliderReleasesDoNot)
{
    CVarkelDlg &dlg = open();
    current().groupPaintColours[0] = Paint;
    choose(panel->ModeList(), CustomLightingMode);
    ASSERT_TRUE(settled());
    const int k = litKey();
    ASSERT_GE(k, 0);
    const int led = LedKeyTable[k].normal.matrixIndex;
    const qsizetype before = sent("0609ac").size();
    SendWinMessage(&dlg, Msg::KeyClicked, uintptr_t(k));  // the main window forwards it
    ASSERT_TRUE(WaitFor([&] { return sent("0609ac").size() > before; }));
    const QByteArray table = sent("0609ac").last();
    ASSERT_EQ(table.size(), 1032);
    EXPECT_EQ(uint8_t(table[8 + led]), 0x33);        // blue
    EXPECT_EQ(uint8_t(table[8 + 132 + led]), 0x66);  // green
    EXPECT_EQ(uint8_t(table[8 + 264 + led]), 0x99);  // red
    // What reached the keyboard is stored too: the next start shows it.
    ProfileList stored;
    LoadProfileStore(stored);
    ASSERT_NE(stored.find(current().profileId), nullptr);
    EXPECT_EQ(stored.find(current().profileId)->groupKeyColours[0][led], Paint);

    choose(panel->ModeList(), 6);
    ASSERT_TRUE(settled());
    const qsizetype tables = sent("0609ac").size(), configs = sent("0603").size();
    clickBar(panel->StepSlider(), 171);
    ASSERT_TRUE(WaitFor([&] { return sent("0603").size() > configs; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("0609ac").size(), tables);
    EXPECT_EQ(current().modes[6].step, 4u);
}

TEST_F(LedPanelScreens, SliderModeCustomModeAndFunctionView)
{
    CVarkelDlg &dlg = open();
    dlg.show();
    current().modes[6].step = 3;
    current().modes[6].percent = 4;
    choose(panel->ModeList(), 6);
    // A mode with sliders shows them at the stored values, and no group list or swatch.
    EXPECT_TRUE(panel->StepSlider().isVisible());
    EXPECT_EQ(panel->StepSlider().Thumb().Pos(), 3);
    EXPECT_EQ(panel->PercentSlider().Thumb().Pos(), 4);
    EXPECT_FALSE(panel->GroupList().isVisible());
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("lighting-slider-mode.png")).size(), dlg.size());

    current().groupPaintColours[0] = 0x0000FF;
    choose(panel->ModeList(), CustomLightingMode);
    std::vector<int> painted;
    for (int k = litKey(); k >= 0 && k < 40; k = litKey(k + 3)) {
        panel->KeyClicked(k);
        painted.push_back(k);
    }
    // Custom shows the group list and the swatch; the clicked keys hold the paint colour.
    EXPECT_TRUE(panel->GroupList().isVisible());
    EXPECT_TRUE(panel->Swatch().isVisible());
    ASSERT_FALSE(painted.empty());
    for (int k : painted)
        EXPECT_EQ(dlg.Picture()->Entry(k).colour, 0x0000FFu) << k;
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("lighting-custom-painted.png")).size(), dlg.size());

    QTest::mouseClick(&panel->FunctionBox(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(dlg.Picture()->ViewState(), CKBColorDlg::ViewFunctions);
    // The function view hides every lighting control and the colours.
    for (QWidget *control : {static_cast<QWidget *>(&panel->ModeList()), static_cast<QWidget *>(&panel->GroupList()),
                             static_cast<QWidget *>(&panel->StepSlider())})
        EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(dlg.Picture()->Entry(painted.front()).colour, 0u);
    EXPECT_EQ(SaveScreen(dlg, QStringLiteral("lighting-function-view.png")).size(), dlg.size());
    ASSERT_TRUE(settled());
}
