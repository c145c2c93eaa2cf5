// The keyboard picture's hover path: from a mouse-move event over a new key to the repainted
// frame (hit test, the two changed keys marked dirty, the paint of that region into the
// window's backing store), against a repaint of the whole picture. Offscreen platform; with
// QT_SCALE_FACTOR=2 the same paths run at device pixel ratio 2 (frames of four times the pixels).
#include "CountingPicture.h"
#include "config/KeyLayout.h"
#include "ui/keys/CKBColorDlg.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
constexpr int Rows = 6, Columns = 22, KeySize = 30;
constexpr QSize PictureSize(674, 185);

void StartApplication()
{
    static int argc = 1;
    static char name[] = "bench_hover";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit the application object would outlive Qt's list of input devices,
    // which the mouse events made, and its destructor would crash the run after the results.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

// A full 6 x 22 layout over a gradient background, every other key coloured and marked.
void FillPicture(CKBColorDlg &kb)
{
    KeyCount = MaxKeys;
    QImage background(PictureSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&background);
    QLinearGradient gradient(0, 0, PictureSize.width(), PictureSize.height());
    gradient.setColorAt(0, QColor(20, 20, 40));
    gradient.setColorAt(1, QColor(90, 60, 30));
    painter.fillRect(background.rect(), gradient);
    painter.end();
    kb.SetBackground(background, background.rect());
    for (int i = 0; i < MaxKeys; ++i) {
        KeyColorEntry entry;
        entry.left = 2 + (i % Columns) * KeySize;
        entry.top = 2 + (i / Columns) * KeySize;
        entry.right = entry.left + KeySize - 2;
        entry.bottom = entry.top + KeySize - 2;
        entry.opacity = 200;
        entry.colour = i % 2 ? 0x3080F0 : 0;
        entry.mark = i % 3 == 0;
        kb.SetEntry(i, entry);
    }
    kb.SetMarkColor(0x00AAFF);
    kb.SetHoverColor(0x3030FF);
    kb.SetViewState(CKBColorDlg::ViewFunctions);
}

QPoint KeyCentre(int key)
{
    return {2 + (key % Columns) * KeySize + KeySize / 2, 2 + (key / Columns) * KeySize + KeySize / 2};
}

void BM_HoverMoveToRepaintedFrame(benchmark::State &state)
{
    StartApplication();
    QWidget window;
    window.resize(PictureSize);
    CountingPicture kb(&window);
    kb.setGeometry(QRect(QPoint(0, 0), PictureSize));
    FillPicture(kb);
    window.show();
    QCoreApplication::processEvents();
    kb.paintedPixels = 0;
    int key = 0;
    for (auto _ : state) {
        key = (key + 1) % (Rows * Columns);
        const QPointF at(KeyCentre(key));
        QMouseEvent move(QEvent::MouseMove, at, kb.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&kb, &move);
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    }
    state.counters["painted_px_per_move"] =
        benchmark::Counter(double(kb.paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HoverMoveToRepaintedFrame);

void BM_WholePictureRender(benchmark::State &state)
{
    StartApplication();
    CKBColorDlg kb;
    kb.resize(PictureSize);
    FillPicture(kb);
    QImage frame(PictureSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        kb.Render(painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["painted_px_per_frame"] = double(PictureSize.width() * PictureSize.height());
}
BENCHMARK(BM_WholePictureRender);
}  // namespace

namespace {
// The function view repainted whole through the window, with (1) or without (0) a short label on
// every key; the labels are laid out by the first paint, as they are after a profile refresh.
void BM_FunctionViewRepaint(benchmark::State &state)
{
    StartApplication();
    const bool labelled = state.range(0) != 0;
    QWidget window;
    window.resize(PictureSize);
    CountingPicture kb(&window);
    kb.setGeometry(QRect(QPoint(0, 0), PictureSize));
    FillPicture(kb);
    for (int i = 0; i < MaxKeys; ++i)
        kb.SetEntry(i, [&] {
            KeyColorEntry entry = kb.Entry(i);
            entry.colour = 0;  // the function view shows no colours
            entry.mark = 1;  // every key remapped, with or without its label
            return entry;
        }());
    const QString texts[] = {"Ctrl+C", "Vol +", "Jump", "Shift+Num +", "Alt+F4", "Bright +", "Disabled", "Ctrl+Alt+Delete"};
    if (labelled)
        for (int i = 0; i < MaxKeys; ++i)
            kb.Labels().SetLabel(KeyLayer::Normal, i, texts[i % std::size(texts)]);
    window.show();
    QCoreApplication::processEvents();
    kb.paintedPixels = 0;
    for (auto _ : state) {
        kb.update();
        QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    }
    state.counters["painted_px_per_frame"] =
        benchmark::Counter(double(kb.paintedPixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FunctionViewRepaint)->Arg(0)->Arg(1)->ArgName("labels")->Unit(benchmark::kMicrosecond);
}  // namespace
