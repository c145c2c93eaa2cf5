/*
 * Tests CProgressDlg with a skin whose background image is dark and whose bar image is red, so one
 * pixel tells whether the bar covers a point. The fixture points the dialog at both images, sets
 * the bar from x 45 to x 486 and a range of 0 to 100. post() queues a window message and delivers
 * it at once. A subclass counts moves instead of starting real ones. One test reaches the dialog
 * from a worker thread by its caption through WindowRegistry.
 */
#include "controls/CProgressDlg.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"
#include "platform/WindowRegistry.h"

#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {
const QColor Back(10, 10, 10), Bar(250, 0, 0);

// Counts the window moves the dialog starts instead of handing them to the window system.
class MoveCountingDlg : public CProgressDlg {
public:
    int moves = 0;

protected:
    void startMove() override { ++moves; }
};

class ProgressDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        skin.add("progress_nr.png", {530, 150}, Back);
        skin.add("progress_ov.png", {530, 150}, Bar);
        skin.add("exit_nr.png", {16, 15}, Qt::gray);
        skin.add("exit_ov.png", {16, 15}, Qt::white);
        dialog.SetImagePaths(skin.path() + "skins/progress_nr.png", skin.path() + "skins/progress_ov.png");
        dialog.SetBar(45, 101, 486, 123);
        dialog.SetRange(0, 100);
    }
    void post(uint32_t msg, uintptr_t wParam = 0)
    {
        PostWinMessage(&dialog, msg, wParam);
        QCoreApplication::sendPostedEvents();
    }

    TestSkinFolder skin;
    MoveCountingDlg dialog;
};
}  // namespace

TEST(ProgressBar, RightEdgeRunsFromBarStartToBarEnd)
{
    EXPECT_EQ(ProgressBarRightEdge(0, 0, 100, 45, 486), 45);
    // Half of the 441-pixel span is 220.5, and 45 plus that is 265.5; 265 is expected, so the
    // fraction is dropped.
    EXPECT_EQ(ProgressBarRightEdge(50, 0, 100, 45, 486), 265);
    EXPECT_EQ(ProgressBarRightEdge(100, 0, 100, 45, 486), 486);
    EXPECT_EQ(ProgressBarRightEdge(5, 5, 5, 45, 486), 45);  // empty range: no division by zero
}

TEST_F(ProgressDlg, PositionMessagesMoveTheBarAndOutOfRangeResets)
{
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    // The worker test finds the dialog by this caption.
    EXPECT_EQ(dialog.windowTitle(), "MyProgressDlg..");
    post(Msg::ApplyProgress, 50);
    EXPECT_EQ(dialog.Pos(), 50);
    EXPECT_EQ(PixelOf(dialog, 264, 70), Bar);
    EXPECT_EQ(PixelOf(dialog, 265, 70), Back);
    post(Msg::ApplyProgress, 101);
    EXPECT_EQ(dialog.Pos(), 0);
    EXPECT_EQ(PixelOf(dialog, 44, 70), Bar);
    EXPECT_EQ(PixelOf(dialog, 45, 70), Back);
}

// Escape, Return and Space must not close it, though a plain QDialog closes on Escape; only the
// close button hides it, with ResultCancel.
TEST_F(ProgressDlg, KeysDoNotCloseItButTheCloseButtonDoes)
{
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
        QTest::keyClick(&dialog, key);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CProgressDlg::ResultCancel);
}

// The assertion guards that (100,70) has no child widget, so presses reach the dialog itself; only
// the left button is expected to start one move.
TEST_F(ProgressDlg, OnlyALeftPressOnTheBackgroundStartsAMove)
{
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    const QPoint background(100, 70);
    ASSERT_EQ(dialog.childAt(background), nullptr);
    const struct {
        Qt::MouseButton button;
        int moves;
    } cases[] = {{Qt::RightButton, 0}, {Qt::MiddleButton, 0}, {Qt::LeftButton, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.button));
        // Reset so each case counts only its own press.
        dialog.moves = 0;
        QTest::mousePress(&dialog, c.button, {}, background);
        QTest::mouseRelease(&dialog, c.button, {}, background);
        EXPECT_EQ(dialog.moves, c.moves);
    }
}

// The thread posts a position, then Close twice; the second Close reaches an already closed dialog
// and must leave the result at cancel.
TEST_F(ProgressDlg, WorkerFindsItByCaptionAndClosesIt)
{
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    std::thread worker([] {
        const WindowId window = WindowRegistry::find("MyProgressDlg..");
        WindowRegistry::post(window, Msg::ApplyProgress, 40);
        WindowRegistry::post(window, Msg::Close);
        WindowRegistry::post(window, Msg::Close);
    });
    // Joining first puts all three messages in the queue before they are delivered in order, so
    // position 40 is applied before the closes.
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.Pos(), 40);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), CProgressDlg::ResultCancel);
}

// The bar image points at a file that was never written: Run must show exactly one prompt ending
// in the skin-loss text and return cancel.
TEST_F(ProgressDlg, MissingSkinTellsTheUserAndClosesItself)
{
    RecordingPrompt prompts;
    CProgressDlg broken;
    broken.SetImagePaths(skin.path() + "skins/progress_nr.png", skin.path() + "skins/gone.png");
    EXPECT_EQ(broken.Run(), CProgressDlg::ResultCancel);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].endsWith(": ProgressDlg skin loss")) << prompts.shown[0].toStdString();
}
