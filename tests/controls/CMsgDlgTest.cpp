/*
 * Tests the skinned message dialog in its modes: 1 a message with OK and an icon, 5 a question
 * with OK and Cancel, 2 a text field, 3 a number field and 4 key capture. It also tests the modal
 * helpers ShowMessage, AskText and AskConfirm. The fixture resets the options, writes skin images
 * with known sizes and colours, and clears the shared capture history. open() sets the mode,
 * initialises the dialog and shows it without a modal loop, so clicks and keys are sent directly
 * and the answer is read from result(). The modal helpers are driven by zero-delay timers that act
 * inside their loops.
 */
#include "controls/CMsgDlg.h"

#include "ControlsTestSupport.h"
#include "base/Messages.h"
#include "config/AppOptions.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {
// A colour no other image uses, so one pixel at 50,90 tells whether the icon was drawn.
const QColor IconColor(0, 200, 0);

class MsgDlg : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_AppOptions = AppOptions();
        // The background's size becomes the dialog's size. Buttons are 57 by 30, and the close
        // images 16 by 15.
        skin.add("msg_nr.png", {540, 200}, QColor(20, 20, 20));
        skin.add("msgico.png", {48, 48}, IconColor);
        skin.add("btn_nr.png", {57, 30}, Qt::gray);
        skin.add("btn_ov.png", {57, 30}, Qt::white);
        skin.add("exit_nr.png", {16, 15}, Qt::gray);
        skin.add("exit_ov.png", {16, 15}, Qt::white);
        SharedCaptureHistory() = {};
    }
    // Sets the dialog up and shows it without a modal loop; results are read from result().
    void open(CMsgDlg &dialog, int mode)
    {
        dialog.SetMode(mode);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
    }

    TestSkinFolder skin;
};
}  // namespace

TEST_F(MsgDlg, MessageModeHasOneOkButtonAtTheRightAndTheIcon)
{
    CMsgDlg dialog;
    dialog.SetMessageText("Saved.");
    open(dialog, 1);
    EXPECT_EQ(dialog.size(), QSize(540, 200));
    EXPECT_EQ(dialog.windowTitle(), "VarkelMsgTopWindow");
    // 540 - 57 - 30 = 453 and 200 - 30 - 15 = 155: the OK button sits 30 pixels from the right
    // edge and 15 from the bottom.
    EXPECT_EQ(dialog.OkButton().pos(), QPoint(540 - 57 - 30, 200 - 30 - 15));
    EXPECT_TRUE(dialog.OkButton().isVisible());
    EXPECT_FALSE(dialog.CancelButton().isVisible());
    EXPECT_EQ(dialog.EditField(), nullptr);
    EXPECT_EQ(PixelOf(dialog, 50, 90), IconColor);
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultOk);
}

TEST_F(MsgDlg, QuestionModeHasOkLeftOfCancelAndNoIcon)
{
    CMsgDlg dialog;
    open(dialog, 5);
    EXPECT_EQ(dialog.CancelButton().pos(), QPoint(453, 155));
    // Cancel takes the message OK's place, and OK sits 20 pixels to its left at x 376.
    EXPECT_EQ(dialog.OkButton().pos(), QPoint(453 - 57 - 20, 155));
    EXPECT_NE(PixelOf(dialog, 50, 90), IconColor);
    QTest::mouseClick(&dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultCancel);
}

// Escape cancels and Enter gives the default answer, OK, in every box but the key capture;
// Space and F1 neither press a button nor open help.
TEST_F(MsgDlg, EscapeCancelsEnterIsOkSpaceAndF1DoNothing)
{
    // Each key gets a fresh dialog, since an answer ends it. A result of 0 means no answer yet.
    for (const int mode : {0, 1, 3, 5}) {
        SCOPED_TRACE(mode);
        CMsgDlg idle;
        open(idle, mode);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_F1})
            QTest::keyClick(&idle, key);
        EXPECT_TRUE(idle.isVisible());
        EXPECT_EQ(idle.result(), 0);

        CMsgDlg escaped;
        open(escaped, mode);
        QTest::keyClick(&escaped, Qt::Key_Escape);
        EXPECT_EQ(escaped.result(), CMsgDlg::ResultCancel);

        CMsgDlg entered;
        open(entered, mode);
        // The keypad Enter is sent with KeypadModifier, as a real keypad key press would be.
        QTest::keyClick(&entered, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(entered.result(), CMsgDlg::ResultOk);
    }
}

TEST_F(MsgDlg, MissingBackgroundEndsAtOnceWithCancel)
{
    // With this empty skin folder in place, Run ends at once with Cancel and never shows the
    // dialog.
    TestSkinFolder empty;
    CMsgDlg dialog;
    dialog.SetMode(1);
    EXPECT_EQ(dialog.Run(), CMsgDlg::ResultCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MsgDlg, MissingButtonAndIconImagesLeaveThemOut)
{
    TestSkinFolder bare;
    bare.add("msg_nr.png", {540, 200}, QColor(20, 20, 20));
    CMsgDlg dialog;
    dialog.SetMessageText("Still readable");
    open(dialog, 1);
    EXPECT_FALSE(dialog.OkButton().IsCreated());
    EXPECT_FALSE(dialog.CloseButton().IsCreated());
    EXPECT_EQ(PixelOf(dialog, 50, 90), QColor(20, 20, 20));
    // A close request still ends it.
    PostWinMessage(&dialog, Msg::Close);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultCancel);
}

TEST_F(MsgDlg, TextModeReturnsTheTextAndAnEmptyFieldCancels)
{
    CMsgDlg empty;
    open(empty, 2);
    ASSERT_NE(empty.EditField(), nullptr);
    // OK on an empty text field answers Cancel.
    QTest::mouseClick(&empty.OkButton(), Qt::LeftButton);
    EXPECT_EQ(empty.result(), CMsgDlg::ResultCancel);

    CMsgDlg typed;
    open(typed, 2);
    QTest::keyClicks(typed.EditField(), "My macro");
    QTest::keyClick(typed.EditField(), Qt::Key_Return);  // Enter acts as OK here
    EXPECT_EQ(typed.result(), CMsgDlg::ResultOk);
    EXPECT_EQ(typed.TextResult(), "My macro");
}

TEST_F(MsgDlg, NumberModeKeepsDigitsDropsLeadingZerosAndCapsTheDelay)
{
    CMsgDlg dialog;
    open(dialog, 3);
    QLineEdit *edit = dialog.EditField();
    ASSERT_NE(edit, nullptr);
    // Typed or pasted values above 65280 become 65280. Non-digits are dropped, and so are leading
    // zeros: "0a0-7" leaves "007", which becomes 7.
    QTest::keyClicks(edit, "70000");
    EXPECT_EQ(edit->text(), "65280");
    edit->clear();
    edit->setText("123456789012345678901234567890");  // pasted, far beyond any integer
    EXPECT_EQ(edit->text(), "65280");
    edit->clear();
    QTest::keyClicks(edit, "0a0-7");
    EXPECT_EQ(edit->text(), "7");
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultOk);
    EXPECT_EQ(dialog.NumberResult(), 7);
}

TEST_F(MsgDlg, NumberModeCancelGivesZero)
{
    CMsgDlg dialog;
    open(dialog, 3);
    QTest::keyClicks(dialog.EditField(), "12");
    // Closing with the close button answers Cancel, and the number reads 0 despite the typed 12.
    QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultCancel);
    EXPECT_EQ(dialog.NumberResult(), 0);
}

TEST_F(MsgDlg, CaptureModeShowsTheCombinationFromKeysAndPostedEvents)
{
    CMsgDlg dialog;
    open(dialog, 4);
    QLineEdit *edit = dialog.EditField();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    // No modifier flags on the events: QTest would send extra modifier presses for them.
    QTest::keyPress(edit, Qt::Key_Control);
    QTest::keyPress(edit, Qt::Key_Shift);
    QTest::keyPress(edit, Qt::Key_A);
    EXPECT_EQ(edit->text(), "Ctrl + Shift + A");
    QTest::keyRelease(edit, Qt::Key_A);
    // The key pre-processing of the program delivers the same events as message 1034.
    PostWinMessage(&dialog, Msg::KeyCapture, 'B', 0);
    QCoreApplication::sendPostedEvents();
    // Ctrl and Shift are still held from the key presses, so the posted B joins them and replaces
    // A.
    EXPECT_EQ(edit->text(), "Ctrl + Shift + B");  // one key: the second replaces the first
    // Escape and Enter are captured like any key: the dialog stays.
    PostWinMessage(&dialog, Msg::KeyCapture, 'B', 0x80);
    // Escape reaches the field as a captured key rather than cancelling.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), CMsgDlg::ResultOk);
    EXPECT_EQ(dialog.ComboResult(), (KeyCombo{0x03, 0x1B, 0, 0}));
}

TEST_F(MsgDlg, ShowMessageAndAskTextRunModally)
{
    // Schedules a zero-delay timer that fires inside the modal loop of the next blocking call. It
    // finds the active dialog, fills its field if it has one, and presses OK or Cancel, so it must
    // be called before that call.
    auto answer = [](const QString &text, bool ok) {
        QTimer::singleShot(0, [text, ok] {
            auto *dialog = qobject_cast<CMsgDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (dialog->EditField())
                dialog->EditField()->setText(text);
            QTest::mouseClick(ok ? &dialog->OkButton() : &dialog->CancelButton(), Qt::LeftButton);
        });
    };
    answer({}, true);
    EXPECT_EQ(ShowMessage(nullptr, "Hello"), CMsgDlg::ResultOk);
    QString text = "unchanged";
    answer(QString(300, QLatin1Char('x')), true);
    EXPECT_EQ(AskText(nullptr, "Name?", text), 1);
    // A 300-character answer comes back cut to 259 characters.
    EXPECT_EQ(text.size(), 259);
    text = "unchanged";
    answer("ignored", false);
    EXPECT_EQ(AskText(nullptr, "Name?", text), 0);
    // A cancelled prompt returns 0 and leaves the caller's text unchanged.
    EXPECT_EQ(text, "unchanged");
    answer({}, false);
    EXPECT_EQ(AskConfirm(nullptr, "Sure?"), CMsgDlg::ResultCancel);
}

// A text prompt may start with a text: typing replaces it, OK without typing keeps it. Whether
// an empty field answers OK (an empty text) or Cancel is the caller's choice.
TEST_F(MsgDlg, AskTextStartsWithTheGivenTextAndMayAcceptAnEmptyOne)
{
    struct Case {
        const char *name;
        QString initial;
        EmptyText empty;
        std::function<void(QLineEdit &)> typing;
        int answer;
        QString text;
    } cases[] = {
        {"kept", "Shooter", EmptyText::Cancels, [](QLineEdit &) {}, 1, "Shooter"},
        {"typed over", "Shooter", EmptyText::Cancels, [](QLineEdit &e) { QTest::keyClicks(&e, "Racing"); }, 1,
         "Racing"},
        {"emptied, cancels", "Shooter", EmptyText::Cancels, [](QLineEdit &e) { e.clear(); }, 0, "unchanged"},
        {"emptied, accepted", "game.exe", EmptyText::Accepted, [](QLineEdit &e) { e.clear(); }, 1, ""},
    };
    for (const Case &c : cases) {
        QString seen;
        // Captures by reference, which is sound because the timer fires inside AskText's loop
        // before this iteration ends. It records the field's starting text, applies the case's
        // typing and presses OK.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CMsgDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = dialog->EditField()->text();
            c.typing(*dialog->EditField());
            QTest::mouseClick(&dialog->OkButton(), Qt::LeftButton);
        });
        QString text = "unchanged";
        // AskText returns 1 or 0 and writes text only on 1. The "emptied, accepted" case shows
        // that an empty answer overwrites it when EmptyText::Accepted is given.
        EXPECT_EQ(AskText(nullptr, "Name?", text, c.initial, c.empty), c.answer) << c.name;
        EXPECT_EQ(seen, c.initial) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}
