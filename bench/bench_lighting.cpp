// The lighting panel's interactive paths with the shipped program folder, offscreen: a paint
// click in the custom mode (toggle, write back, repaint of the dirty region into the window's
// backing store) beside one repaint of the whole keyboard picture; a game-group switch; a
// slider's drag label update; painting by dragging (one move of a drag, a band over every key)
// and the picture menu's fill and group copy; one frame of the effect preview.
#include "CountingPicture.h"
#include "WinMessage.h"
#include "app/DataInit.h"
#include "base/Messages.h"
#include "config/AppOptions.h"
#include "config/KeyLayout.h"
#include "controls/SkinImage.h"
#include "settings/EffectPreview.h"
#include "settings/SettingsStore.h"
#include "ui/keys/CKBColorDlg.h"
#include "ui/lighting/CLedDlg.h"
#include "ui/lighting/PaintMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_lighting";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit the application object would outlive Qt's list of input devices,
    // which the mouse events made, and its destructor would crash the run after the results.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    static const bool loaded = LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/"));
    (void)loaded;
}

// The main window's part that matters: its picture, the keyboard picture and the panel, shown,
// with a current profile in the custom mode whose group 0 has every third key painted.
struct Scene {
    Scene()
    {
        SettingsStore &store = SettingsStore::instance();
        store.clear();
        store.completeLoad(0, 0);
        ProfileRecord &profile = *store.currentProfile();
        profile.lightingMode = CustomLightingMode;
        for (int g = 0; g < GameGroupCount; ++g)
            for (int m = 0; m < MaxKeys; m += 3 + g)
                profile.groupKeyColours[g][m] = 0x3080F0;
        const QImage main = LoadSkinImage(QStringLiteral("main_nr.png"));
        window.resize(main.size());
        const OptRect &kb = Options().rcKB;
        const QRect rect(kb.left, kb.top, kb.right - kb.left, kb.bottom - kb.top);
        picture = new CountingPicture(&window);
        picture->setGeometry(rect);
        picture->SetBackground(main, rect);
        picture->LoadLayout();
        panel = new CLedDlg(&window, main, picture);
        panel->Refresh(&profile);
        window.show();
        QCoreApplication::processEvents();
        for (int k = 0; k < KeyCount; ++k)
            keys.push_back(k);
    }
    ~Scene() { SettingsStore::instance().clear(); }
    void flush() { QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest); }

    QWidget window;
    CountingPicture *picture = nullptr;  // children of window
    CLedDlg *panel = nullptr;
    std::vector<int> keys;
};

void BM_PaintClickToRepaintedFrame(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    scene.picture->paintedPixels = 0;
    size_t next = 0;
    for (auto _ : state) {
        scene.panel->KeyClicked(scene.keys[next]);
        next = (next + 1) % scene.keys.size();
        scene.flush();
    }
    state.counters["painted_px_per_click"] =
        benchmark::Counter(double(scene.picture->paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PaintClickToRepaintedFrame)->Unit(benchmark::kMicrosecond);

void BM_WholePictureRepaint(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    scene.picture->paintedPixels = 0;
    for (auto _ : state) {
        scene.picture->update();
        scene.flush();
    }
    state.counters["painted_px_per_frame"] =
        benchmark::Counter(double(scene.picture->paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholePictureRepaint)->Unit(benchmark::kMicrosecond);

// One frame of the Wave preview: its colours computed from the key centres and the picture
// repainted with them, every key lit.
void BM_PreviewFrame(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    std::vector<QPointF> centres;
    for (int k : scene.keys) {
        const KeyColorEntry &key = scene.picture->Entry(k);
        centres.emplace_back((key.left + key.right) / 2.0 / scene.picture->width(),
                             (key.top + key.bottom) / 2.0 / scene.picture->height());
    }
    ModeRecord wave = SettingsStore::instance().currentProfile()->modes[2];
    wave.colourful = 1;
    const PreviewSettings settings = PreviewSettingsOf(2, wave, true, true);
    scene.picture->paintedPixels = 0;
    double seconds = 0;
    for (auto _ : state) {
        seconds += 0.034;
        scene.picture->SetPreview(EffectPreviewFrame(settings, seconds, centres));
        scene.flush();
    }
    state.counters["painted_px_per_frame"] =
        benchmark::Counter(double(scene.picture->paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewFrame)->Unit(benchmark::kMicrosecond);

void BM_GameGroupSwitch(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    int group = 0;
    for (auto _ : state) {
        group = (group + 1) % GameGroupCount;
        SendWinMessage(&scene.panel->GroupList(), Msg::MenuChoice, uintptr_t(group));
        scene.flush();
    }
}
BENCHMARK(BM_GameGroupSwitch)->Unit(benchmark::kMicrosecond);

void BM_SliderDragLabel(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    SendWinMessage(&scene.panel->ModeList(), Msg::MenuChoice, 6);
    scene.flush();
    int position = 0;
    for (auto _ : state) {
        position = position % 5 + 1;
        SendWinMessage(scene.panel, Msg::SliderDragging, uintptr_t(position), CLedDlg::PercentSliderId);
        scene.flush();
    }
}
BENCHMARK(BM_SliderDragLabel)->Unit(benchmark::kMicrosecond);

// A mouse event straight to the picture, as a drag delivers them.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

QPoint middleOf(int key)
{
    const KeyFunc &f = g_defKEY[key].normal;
    return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
}

// One move of a drag, from the middle of one key to the next in layout order, to the repainted
// frame. When every key has been passed, the drag ends (its write back not timed) and a new one
// starts that erases them again.
void BM_DragMoveToRepaintedFrame(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    CKBColorDlg *picture = scene.picture;
    size_t next = 0;
    auto press = [&] {
        sendMouse(picture, QEvent::MouseButtonPress, middleOf(scene.keys[0]), Qt::LeftButton, Qt::LeftButton);
        next = 1;
    };
    press();
    scene.picture->paintedPixels = 0;
    for (auto _ : state) {
        if (next == scene.keys.size()) {
            state.PauseTiming();
            sendMouse(picture, QEvent::MouseButtonRelease, middleOf(scene.keys.back()), Qt::LeftButton, Qt::NoButton);
            press();
            scene.flush();
            state.ResumeTiming();
        }
        sendMouse(picture, QEvent::MouseMove, middleOf(scene.keys[next++]), Qt::NoButton, Qt::LeftButton);
        scene.flush();
    }
    sendMouse(picture, QEvent::MouseButtonRelease, middleOf(scene.keys.back()), Qt::LeftButton, Qt::NoButton);
    state.counters["painted_px_per_move"] =
        benchmark::Counter(double(scene.picture->paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragMoveToRepaintedFrame)->Unit(benchmark::kMicrosecond);

// A band from the picture's top-left corner to its bottom-right one: press, pull, release (the
// one write back included) and the repainted frame; every other band erases with Shift.
void BM_BandOverAllKeys(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    CKBColorDlg *picture = scene.picture;
    const QPoint from(1, 1), to(picture->width() - 2, picture->height() - 2);
    bool erase = false;
    for (auto _ : state) {
        const Qt::KeyboardModifiers modifiers = erase ? Qt::ShiftModifier : Qt::NoModifier;
        sendMouse(picture, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        sendMouse(picture, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        sendMouse(picture, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
        scene.flush();
        erase = !erase;
    }
}
BENCHMARK(BM_BandOverAllKeys)->Unit(benchmark::kMicrosecond);

// The picture menu's "Fill all keys" and "Clear all keys" in turn, to the repainted frame.
void BM_FillAllKeys(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    bool fill = true;
    for (auto _ : state) {
        const PaintMenu::Action action = fill ? PaintMenu::Action::FillAll : PaintMenu::Action::ClearAll;
        SendWinMessage(scene.panel, Msg::MenuChoice, uintptr_t(action), PaintMenu::Flags);
        scene.flush();
        fill = !fill;
    }
}
BENCHMARK(BM_FillAllKeys)->Unit(benchmark::kMicrosecond);

// "Copy this group to" group 1..4 in turn; each target is cleared first (untimed is not worth
// it: one memset), so that no question is asked.
void BM_GroupCopy(benchmark::State &state)
{
    StartApplication();
    Scene scene;
    ProfileRecord &profile = *SettingsStore::instance().currentProfile();
    int target = 0;
    for (auto _ : state) {
        target = target % (GameGroupCount - 1) + 1;
        std::memset(profile.groupKeyColours[target], 0, sizeof profile.groupKeyColours[target]);
        SendWinMessage(scene.panel, Msg::MenuChoice, uintptr_t(10 + target), PaintMenu::Flags);
        scene.flush();
    }
}
BENCHMARK(BM_GroupCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
