// The skinned colour chooser: the "#RRGGBB" field (valid, invalid, no colour), the field and
// strip under the mouse, the recent colours from and into the user's option file, Enter and
// Escape, the main window's closing of its top windows; then the lighting panel's swatch with
// the profiles read again while the chooser is open, and screenshots.
#include "WinMessage.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Messages.h"
#include "base/TextTable.h"
#include "config/AppOptions.h"
#include "config/HexColour.h"
#include "config/OptionFile.h"
#include "controls/ControlsTestSupport.h"
#include "controls/SkinImage.h"
#include "platform/WindowRegistry.h"
#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/MainWindowFixture.h"
#include "support/Screens.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/lighting/CColorChooserDlg.h"
#include "ui/lighting/CLedDlg.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Whether most of the pixels of the widget's inner area are a strong red.
bool looksRed(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    int red = 0, all = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x, ++all) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 70 && c.red() > 3 * c.green() && c.red() > 3 * c.blue();
        }
    return red * 2 > all;
}

// Whether text in the Txt_clr colour (pure green in these tests) was drawn into rect.
bool hasText(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
                return true;
        }
    return false;
}

// A left click at a point, (0,0) included (QTest takes a null point for the widget's centre).
void clickAt(QWidget &widget, QPoint at)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

void typeInto(QLineEdit &field, const QString &text)
{
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
}

// Runs drive inside the chooser once one is the active modal window; a chooser a test failed
// to end is closed after a while, so that a failing test cannot hang.
class WhileChooserOpen {
public:
    explicit WhileChooserOpen(std::function<void(CColorChooserDlg &)> drive) : m_drive(std::move(drive))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *chooser = qobject_cast<CColorChooserDlg *>(QApplication::activeModalWidget());
            if (!chooser || !chooser->isVisible())
                return;
            if (++m_seen > 1) {
                if (m_elapsed.elapsed() > 5000) {
                    ADD_FAILURE() << "the chooser was left open";
                    chooser->reject();
                }
                return;
            }
            m_elapsed.start();
            ++opened;
            m_drive(*chooser);
        });
        m_timer.start();
    }
    int opened = 0;

private:
    std::function<void(CColorChooserDlg &)> m_drive;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    int m_seen = 0;
};

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        g_AppOptions.Txt_clr = 0x00FF00;
        SetupLog(2, dir.path() + "/Log.txt");
    }
    void TearDown() override
    {
        SetupLog(0, QString());
        qunsetenv("XDG_CONFIG_HOME");
    }
    QString optionsPath() const { return dir.path() + "/config/varkel/cfg.ini"; }
    QString log() const { return QString::fromUtf8(readAll(dir.path() + "/Log.txt")); }
    // The chooser set up and shown, as Run shows it, without a modal loop.
    void open(CColorChooserDlg &chooser)
    {
        chooser.Initialise();
        chooser.show();
    }
    QImage render(CColorChooserDlg &chooser) const
    {
        QImage image(chooser.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        chooser.Render(painter);
        return image;
    }

    QTemporaryDir dir;
    QWidget owner;
};

}  // namespace

TEST_F(ChooserTest, TheHexFieldTakesSixDigitsTurnsRedOtherwiseAndNamesNoColour)
{
    const struct {
        const char *typed;
        bool valid;
        uint32_t colour;  // 0x00BBGGRR; for invalid text, the last valid colour stays
        bool noColour;
    } cases[] = {
        {"#1E90FF", true, 0xFF901E, false}, {"#1e90ff", true, 0xFF901E, false}, {"1E90FF", true, 0xFF901E, false},
        {"#1E90F", false, 0x336699, false}, {"#GG0000", false, 0x336699, false}, {"", false, 0x336699, false},
        {"#1E90FF0", false, 0xFF901E, false},  // the six digits typed on the way were a colour
        {"red", false, 0x336699, false},      {"#000000", true, 0, true},
        {"#010000", true, 0x000001, false},
    };
    for (const auto &c : cases) {
        CColorChooserDlg chooser(&owner, 0x336699);
        open(chooser);
        ASSERT_TRUE(chooser.HexValid());
        typeInto(chooser.HexField(), QString::fromLatin1(c.typed));
        const std::string what = c.typed;
        EXPECT_EQ(chooser.HexValid(), c.valid) << what;
        EXPECT_EQ(chooser.OkButton().isEnabled(), c.valid) << what;
        EXPECT_EQ(looksRed(chooser.HexField()), !c.valid) << what;
        EXPECT_EQ(chooser.Color(), c.colour) << what;
        EXPECT_EQ(chooser.SaysNoColour(), c.noColour) << what;
        EXPECT_EQ(hasText(render(chooser), CColorChooserDlg::NoteRect), c.noColour) << what;
        // Enter takes only a colour.
        QTest::keyClick(&chooser.HexField(), Qt::Key_Return);
        EXPECT_EQ(chooser.result(), c.valid ? QDialog::Accepted : 0) << what;
        EXPECT_EQ(chooser.isVisible(), !c.valid) << what;
    }
}

// Typing a colour back over a wrong text makes the field plain again; a colour from the field
// or a recent colour replaces a wrong text too.
TEST_F(ChooserTest, AColourFromAnywhereMakesTheFieldPlainAgain)
{
    CColorChooserDlg chooser(&owner, 0x336699);
    open(chooser);
    typeInto(chooser.HexField(), "#12");
    ASSERT_FALSE(chooser.HexValid());
    typeInto(chooser.HexField(), "#123456");
    EXPECT_TRUE(chooser.HexValid());
    EXPECT_TRUE(chooser.OkButton().isEnabled());
    EXPECT_FALSE(looksRed(chooser.HexField()));

    typeInto(chooser.HexField(), "#12");
    clickAt(chooser.Field(), QPoint(0, 0));  // full hue 0 at the value of #123456
    EXPECT_TRUE(chooser.HexValid());
    EXPECT_TRUE(chooser.OkButton().isEnabled());
    EXPECT_EQ(chooser.HexField().text(), "#560000");

    chooser.accept();
    CColorChooserDlg again(&owner, 0x336699);
    open(again);
    typeInto(again.HexField(), "#12");
    clickAt(again.RecentSwatch(0), QPoint(10, 10));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(again.HexValid());
    EXPECT_EQ(again.HexField().text(), "#560000");
}

// Hue runs across the field and saturation up it; the strip sets the value. The field follows in
// the hex text, and the marks keep their place through greys and black.
TEST_F(ChooserTest, TheFieldAndTheStripPickTheColourUnderTheMouse)
{
    CColorChooserDlg chooser(&owner, 0x0000FF);  // red
    open(chooser);
    CColorField &field = chooser.Field();
    CColorField &strip = chooser.ValueStrip();
    const QSize size = field.size();
    const QPoint green = PointOfHueSaturation({120, 255, 255}, size);
    const QPoint blue = PointOfHueSaturation({240, 255, 255}, size);
    const int bottom = size.height() - 1;
    const struct {
        CColorField *area;
        QPoint at;
        const char *hex;
    } steps[] = {
        {&field, {0, 0}, "#FF0000"},
        {&field, green, "#00FF00"},
        {&field, blue, "#0000FF"},
        {&field, {blue.x(), bottom}, "#FFFFFF"},       // no saturation at the bottom
        {&strip, {5, strip.height() - 1}, "#000000"},  // no value at the bottom
        {&field, {0, 0}, "#FF0000"},                   // from black the field brings value up
        {&strip, {5, strip.height() / 2}, "#7F0000"},
        {&field, {-30, -30}, "#7F0000"},               // held inside the field, value kept
        {&field, {size.width() + 30, bottom + 30}, "#7F7F7F"},
        {&strip, {5, -30}, "#FFFFFF"},
    };
    for (const auto &s : steps) {
        clickAt(*s.area, s.at);
        EXPECT_EQ(chooser.HexField().text(), s.hex) << s.at.x() << "," << s.at.y();
        EXPECT_EQ(HexColourText(chooser.Color()), s.hex);
        EXPECT_TRUE(chooser.HexValid());
    }

    // Black keeps the hue and saturation the field showed, a grey the hue: the mark does not
    // jump to the hue 0 that such colours report.
    chooser.SetColor(0xFF0000);  // blue
    const Hsv blueHsv = field.hsv();
    chooser.SetColor(0x000000);
    EXPECT_EQ(field.hsv(), (Hsv{blueHsv.h, blueHsv.s, 0}));
    EXPECT_EQ(strip.hsv(), field.hsv());
    chooser.SetColor(0x808080);
    EXPECT_EQ(field.hsv(), (Hsv{blueHsv.h, 0, 128}));

    // A drag keeps picking.
    chooser.SetColor(0x0000FF);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), field.mapToGlobal(QPointF(0, 0)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &press);
    MoveMouse(field, green, Qt::LeftButton);
    EXPECT_EQ(chooser.HexField().text(), "#00FF00");
    MoveMouse(field, blue, Qt::LeftButton);
    EXPECT_EQ(chooser.HexField().text(), "#0000FF");
    MoveMouse(field, QPoint(0, 0));  // the button up: no more picking
    EXPECT_EQ(chooser.HexField().text(), "#0000FF");
}

// The recent colours come from the user's option file, newest first; a garbled piece is left
// out with a log line. Clicking one chooses it; OK puts the chosen colour first and writes the
// line again, clean, beside the user's other options.
TEST_F(ChooserTest, RecentColoursComeFromTheUsersFileAndOkPutsTheChoiceFirst)
{
    ASSERT_TRUE(writeAll(optionsPath(), "[OPT]\nTrayIcon=1\nRecentColours=#0000FF,junk,#00FF00,#FF0000\n"));
    CColorChooserDlg chooser(&owner, 0x336699);
    open(chooser);
    EXPECT_TRUE(log().contains("RecentColours: left out junk")) << log().toStdString();
    const uint32_t shown[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int slot = 0; slot < RecentColours::Capacity; ++slot) {
        CColorBtnDlg &swatch = chooser.RecentSwatch(slot);
        EXPECT_EQ(swatch.isVisibleTo(&chooser), slot < 3) << slot;
        if (slot < 3) {
            EXPECT_EQ(swatch.Color(), shown[slot]) << slot;
        }
        EXPECT_FALSE(swatch.IsSelected()) << slot;
    }

    QTest::mouseClick(&chooser.RecentSwatch(1), Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(chooser.Color(), 0x00FF00u);
    EXPECT_EQ(chooser.HexField().text(), "#00FF00");
    EXPECT_TRUE(chooser.RecentSwatch(1).IsSelected());
    EXPECT_FALSE(chooser.RecentSwatch(0).IsSelected());

    QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(readAll(optionsPath()), "[OPT]\nTrayIcon=1\nRecentColours=#00FF00,#0000FF,#FF0000\n");
}

// Twelve are kept: each OK puts its colour first and the oldest falls off; no colour is not
// offered again.
TEST_F(ChooserTest, TwelveRecentColoursNewestFirst)
{
    for (uint32_t n = 1; n <= 14; ++n) {
        CColorChooserDlg chooser(&owner, n * 0x10);
        open(chooser);
        chooser.accept();
    }
    CColorChooserDlg black(&owner, 0);
    open(black);
    black.accept();
    CColorChooserDlg chooser(&owner, 0);
    open(chooser);
    for (int slot = 0; slot < RecentColours::Capacity; ++slot) {
        EXPECT_TRUE(chooser.RecentSwatch(slot).isVisibleTo(&chooser));
        EXPECT_EQ(chooser.RecentSwatch(slot).Color(), uint32_t(14 - slot) * 0x10) << slot;
    }
    EXPECT_EQ(chooser.Recent().colours().size(), 12u);
}

// A line that cannot be written leaves the colour chosen and says why, naming the user's file.
TEST_F(ChooserTest, ARecentLineThatCannotBeWrittenIsSaidAndTheColourStays)
{
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config/varkel"));
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere.ini", optionsPath()));  // a link is refused
    BoxAnswerer boxes;
    CColorChooserDlg chooser(&owner, 0x336699);
    open(chooser);
    QTest::keyClick(&chooser.HexField(), Qt::Key_Enter);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Color(), 0x336699u);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(optionsPath() + " could not be written: ")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(log().contains(optionsPath() + " could not be written"));
}

// Escape and the close cross cancel without touching the recent colours; so does the main
// window's close request to its top windows. Space and F1 do nothing.
TEST_F(ChooserTest, EscapeTheCrossAndCloseRequestsCancel)
{
    const std::function<void(CColorChooserDlg &)> ways[] = {
        [](CColorChooserDlg &c) { QTest::keyClick(&c.HexField(), Qt::Key_Escape); },
        [](CColorChooserDlg &c) { QTest::keyClick(&c, Qt::Key_Escape); },
        [](CColorChooserDlg &c) { QTest::mouseClick(&c.CancelButton(), Qt::LeftButton); },
        [](CColorChooserDlg &) {
            ASSERT_TRUE(WindowRegistry::post(WindowRegistry::find(CColorChooserDlg::WindowCaption), Msg::Close));
            QCoreApplication::sendPostedEvents();
        },
    };
    for (const auto &way : ways) {
        CColorChooserDlg chooser(&owner, 0x336699);
        open(chooser);
        typeInto(chooser.HexField(), "#00FF00");
        QTest::keyClick(&chooser, Qt::Key_F1);
        QTest::keyClick(&chooser, Qt::Key_Space);
        ASSERT_TRUE(chooser.isVisible());
        way(chooser);
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
        EXPECT_FALSE(chooser.isVisible());
    }
    EXPECT_FALSE(QFile::exists(optionsPath()));
}

// Without its picture the chooser still opens, on a plain dark background.
TEST_F(ChooserTest, AMissingPictureGivesAPlainDarkBackground)
{
    TestSkinFolder skin;
    skin.addBroken(CColorChooserDlg::BackgroundFile);
    CColorChooserDlg chooser(&owner, 0x336699);
    open(chooser);
    EXPECT_EQ(chooser.size(), CColorChooserDlg::DialogSize);
    const QColor corner = render(chooser).pixelColor(5, 200);
    EXPECT_LT(corner.lightness(), 40);
    EXPECT_TRUE(log().contains("colordlg_nr.png missing or undecodable"));
    QTest::keyClick(&chooser.HexField(), Qt::Key_Return);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
}

// The generated skin carries the chooser's picture at the chooser's size, with its wells where
// the field, the strip and the recent colours lie.
TEST_F(ChooserTest, TheGeneratedPictureFitsTheChooser)
{
    const QImage picture = LoadSkinImage(CColorChooserDlg::BackgroundFile);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), CColorChooserDlg::DialogSize);
    CColorChooserDlg chooser(&owner, 0x336699);
    open(chooser);
    for (const QWidget *control : std::initializer_list<const QWidget *>{&chooser.Field(), &chooser.ValueStrip(),
                                                                         &chooser.RecentSwatch(11), &chooser.HexField(),
                                                                         &chooser.OkButton(), &chooser.CancelButton()})
        EXPECT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(control->geometry())) << control->geometry().x();
    const QRect well = chooser.RecentSwatch(11).geometry().adjusted(-2, -2, 2, 2);
    EXPECT_NE(picture.pixelColor(well.topLeft() + QPoint(1, 1)), picture.pixelColor(well.topLeft() + QPoint(-6, -9)));
}

namespace {

// The lighting panel in the custom mode on a data folder of the test's own, its profiles stored,
// the current one showing game group 2.
class SwatchChooserTest : public ChooserTest {
protected:
    static constexpr int Group = 2;

    void SetUp() override
    {
        ChooserTest::SetUp();
        SetDataFolder(dir.path() + "/data/");
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/data"));
        SettingsStore &store = SettingsStore::instance();
        ASSERT_TRUE(store.load());
        ProfileRecord &profile = *store.currentProfile();
        profile.lightingMode = CustomLightingMode;
        profile.nCurGameGroup = Group;
        profile.groupPaintColours[Group] = 0x336699;
        ASSERT_TRUE(store.save());
        id = profile.profileId;
        main = LoadSkinImage(QStringLiteral("main_nr.png"));
        parent.resize(main.size());
        picture = new CKBColorDlg(&parent);
        picture->LoadLayout();
        panel = std::make_unique<CLedDlg>(&parent, main, picture);
        panel->Refresh(store.currentProfile());
    }
    void TearDown() override
    {
        panel.reset();
        SettingsStore::instance().clear();
        ChooserTest::TearDown();
    }
    void clickSwatch() { QTest::mouseClick(&panel->Swatch(), Qt::LeftButton, {}, QPoint(10, 10)), deliver(); }
    static void deliver()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents();
    }
    static ProfileRecord *profile(uint32_t id) { return SettingsStore::instance().findProfile(id); }

    uint32_t id = 0;
    QImage main;
    MessageSink parent;
    CKBColorDlg *picture = nullptr;  // a child of parent
    std::unique_ptr<CLedDlg> panel;
};

}  // namespace

TEST_F(SwatchChooserTest, TheChosenColourBecomesTheGroupsPaintColourAndCancelKeepsIt)
{
    {
        WhileChooserOpen cancel([](CColorChooserDlg &chooser) {
            EXPECT_EQ(chooser.Color(), 0x336699u);
            chooser.reject();
        });
        clickSwatch();
        EXPECT_EQ(cancel.opened, 1);
    }
    EXPECT_EQ(profile(id)->groupPaintColours[Group], 0x336699u);
    WhileChooserOpen ok([](CColorChooserDlg &chooser) {
        typeInto(chooser.HexField(), "#FF0000");
        QTest::keyClick(&chooser.HexField(), Qt::Key_Return);
    });
    clickSwatch();
    EXPECT_EQ(ok.opened, 1);
    EXPECT_EQ(profile(id)->groupPaintColours[Group], 0x0000FFu);
    EXPECT_EQ(panel->Swatch().Color(), 0x0000FFu);
}

// The profiles are read again while the chooser is open (as the window does when it is opened
// again from the tray): every record is new. The colour goes to the profile of the same id in
// the new list, never into the records that were dropped.
TEST_F(SwatchChooserTest, AReloadUnderTheChooserSendsTheColourToTheSameProfileId)
{
    const ProfileRecord *before = profile(id);
    const ProfileRecord *reloaded = nullptr;
    std::unique_ptr<ProfileRecord> spacer;
    WhileChooserOpen ok([&](CColorChooserDlg &chooser) {
        // Stored in another order, and the freed records' memory partly taken: the profile's new
        // record is unlikely to sit where the old one did, so that a write through the old
        // pointer lands in another profile (or, under AddressSanitizer, stops the test).
        ProfileList reordered;
        for (const ProfileRecord *p : SettingsStore::instance().profileList())
            if (p->profileId != id)
                reordered.append(*p);
        reordered.append(*profile(id));
        ASSERT_TRUE(SaveProfileStore(reordered));
        SettingsStore::instance().clear();
        spacer = std::make_unique<ProfileRecord>();
        ASSERT_TRUE(SettingsStore::instance().load());
        reloaded = profile(id);
        typeInto(chooser.HexField(), "#00FF00");
        QTest::mouseClick(&chooser.OkButton(), Qt::LeftButton);
    });
    clickSwatch();
    ASSERT_EQ(ok.opened, 1);
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(profile(id), reloaded);
    ASSERT_EQ(SettingsStore::instance().profileAt(2), reloaded);
    ASSERT_NE(reloaded, before);
    EXPECT_EQ(reloaded->groupPaintColours[Group], 0x00FF00u);
    EXPECT_EQ(panel->Swatch().Color(), 0x00FF00u);
    for (const ProfileRecord *other : SettingsStore::instance().profileList())
        if (other->profileId != id) {
            EXPECT_NE(other->groupPaintColours[Group], 0x00FF00u) << other->profileId;
        }
}

// A reload that drops the profile: the choice is dropped, with a box and a log line, and no
// other profile gets it.
TEST_F(SwatchChooserTest, AProfileGoneUnderTheChooserDropsTheChoiceWithAMessage)
{
    BoxAnswerer boxes;
    WhileChooserOpen ok([&](CColorChooserDlg &chooser) {
        ProfileList without;
        for (const ProfileRecord *p : SettingsStore::instance().profileList())
            if (p->profileId != id)
                without.append(*p);
        ASSERT_TRUE(SaveProfileStore(without));
        ASSERT_TRUE(SettingsStore::instance().load());
        ASSERT_EQ(profile(id), nullptr);
        typeInto(chooser.HexField(), "#00FF00");
        QTest::keyClick(&chooser.HexField(), Qt::Key_Return);
    });
    clickSwatch();
    ASSERT_EQ(ok.opened, 1);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], Text(Tx::profile_gone));
    EXPECT_TRUE(log().contains("is gone; the paint colour #00FF00 is not kept")) << log().toStdString();
    for (const ProfileRecord *other : SettingsStore::instance().profileList())
        for (const uint32_t colour : other->groupPaintColours)
            EXPECT_NE(colour, 0x00FF00u);
    EXPECT_EQ(panel->Swatch().Color(), 0x336699u);
}

// The main window closes an open chooser with its other top windows: Cancel, nothing written.
class ChooserInMainWindowTest : public MainWindowFixture {};

TEST_F(ChooserInMainWindowTest, ClosingTheProgramsWindowsCancelsAnOpenChooser)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    CVarkelDlg &main = open();
    ProfileRecord &current = *SettingsStore::instance().currentProfile();
    current.lightingMode = CustomLightingMode;
    const uint32_t paint = current.groupPaintColours[GameGroupOf(current)];
    QWidget *panel = main.LightingPanel()->widget();
    WhileChooserOpen closed([&main](CColorChooserDlg &chooser) {
        typeInto(chooser.HexField(), "#00FF00");
        main.CloseTopWindows();
    });
    SendWinMessage(panel, Msg::SwatchClicked, 1, CLedDlg::SwatchIndex);
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(closed.opened, 1);
    EXPECT_EQ(SettingsStore::instance().currentProfile()->groupPaintColours[GameGroupOf(current)], paint);
    EXPECT_FALSE(QFile::exists(config.path() + "/varkel/cfg.ini"));
}

// Screenshots of the dark chooser: a colour with recent colours, and no colour with its note.
class ChooserScreens : public ChooserTest {};

TEST_F(ChooserScreens, TheDarkChooser)
{
    ASSERT_TRUE(writeAll(optionsPath(),
                         "[OPT]\nRecentColours=#1E90FF,#E02438,#00C000,#FFD700,#8A2BE2,#FF7F00,#FFFFFF\n"));
    g_AppOptions.Txt_clr = 0xDCD6D6;
    for (const auto &[colour, name] : {std::pair<uint32_t, const char *>{0x38249E, "colour-chooser.png"},
                                       std::pair<uint32_t, const char *>{0, "colour-chooser-no-colour.png"}}) {
        CColorChooserDlg chooser(nullptr, colour);
        open(chooser);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        const QImage shot = SaveScreen(chooser, QString::fromLatin1(name));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), CColorChooserDlg::DialogSize * chooser.devicePixelRatio());
        // Dark: the background around the controls, not the stock light dialog.
        EXPECT_LT(shot.pixelColor(5, shot.height() / 2).lightness(), 50);
        EXPECT_LT(shot.pixelColor(shot.width() / 2, 40).lightness(), 60);
    }
    CColorChooserDlg wrong(nullptr, 0x38249E);
    open(wrong);
    typeInto(wrong.HexField(), "#38249");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wrong));
    EXPECT_FALSE(SaveScreen(wrong, QStringLiteral("colour-chooser-invalid.png")).isNull());
}
