// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What collect mode costs the user-interface thread once a clip has been read (the read itself
// runs on the reader's thread):
//
//   bench_collect --benchmark_filter=Append   a 1 KiB clip into a 10 MiB panel through collect
//                                             mode, beside a bare QPlainTextEdit cursor insert
//                                             of the same text (same font, size, scroll bar)
//   bench_collect --benchmark_filter=Turns    a 20 MB clip appended to a 10 MiB panel: the
//                                             lengths of the event loop's turns meanwhile, as
//                                             the lateness of a 1 ms timer (p50, p99 and max, ms)
//
// Each timed step includes the event processing that paints its result.

#include "bench/BenchTexts.h"
#include "panel/CollectMode.h"
#include "panel/MainForm.h"
#include "panel/PanelFileLoad.h"
#include "platform/ClipboardReader.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// Hands the benchmark's clips to collect mode as the X11 reader does once it has read them.
class FakeReader : public platform::ClipboardReader
{
public:
    explicit FakeReader(QObject *parent)
        : ClipboardReader(parent)
    { }
    void setFollowing(bool) override { }
    void requestText() override { }
    bool mayHaveText() const override { return true; }
    void copy(const QString &text) { Q_EMIT offered({ ClipboardRules::Outcome::Text, text }); }
};

// The panel's text box: its font and size.
std::pair<QFont, QSize> panelTextBox()
{
    static QTemporaryDir stateDir;
    static const std::pair<QFont, QSize> box = [] {
        MainForm reference(stateDir.path());
        reference.show();
        if (!QTest::qWaitForWindowExposed(&reference))
            qFatal("window not exposed");
        const auto *text = reference.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        return std::pair(text->font(), text->size());
    }();
    return box;
}

// A window like the panel: the text box with its font and size, the status bar, collect mode
// on, and the file load that puts long texts in.
struct CollectPanel
{
    QMainWindow window;
    QPlainTextEdit *text = new QPlainTextEdit(&window);
    FakeReader *reader = new FakeReader(nullptr);
    CollectMode *collect = nullptr;
    PanelFileLoad *load = nullptr;

    explicit CollectPanel(const QString &initial)
    {
        window.setCentralWidget(text);
        window.setStatusBar(new QStatusBar(&window));
        text->setFont(panelTextBox().first);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        collect = new CollectMode(text, window.statusBar(), reader, &window);
        load = new PanelFileLoad(
            text, window.statusBar(), [](const QString &) {}, &window);
        QObject::connect(load, &PanelFileLoad::replacingChanged, collect, &CollectMode::setPaused);
        collect->toggle()->setChecked(true);
        text->setPlainText(initial);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
        // The status bar's height aside, the text box gets the panel's size.
        window.resize(window.size() + panelTextBox().second - text->size());
        QCoreApplication::processEvents();
    }
};

void BM_Append_Collected1KiB(benchmark::State &state)
{
    static CollectPanel panel(BenchTexts::collectedLog(10 * kMiB));
    // Two texts in turn: the same text twice in a row is not collected again.
    const QString clips[2] = { BenchTexts::clipboardText(), BenchTexts::clipboardText().chopped(1) + u'!' };
    int i = 0;
    for (auto _ : state) {
        panel.reader->copy(clips[i++ % 2]);
        QCoreApplication::processEvents();
    }
}

void BM_Append_BareCursorInsert1KiB(benchmark::State &state)
{
    static CollectPanel panel(BenchTexts::collectedLog(10 * kMiB));
    const QString appended = BenchTexts::clipboardText() + QStringLiteral("\r\n");
    for (auto _ : state) {
        QTextCursor cursor(panel.text->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(appended);
        QCoreApplication::processEvents();
    }
}

void BM_Turns_Collected20MB(benchmark::State &state)
{
    const QString clip = BenchTexts::collectedLog(20 * 1000 * 1000);
    std::vector<double> gaps;
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<CollectPanel>(BenchTexts::collectedLog(10 * kMiB));
        bool delivered = false;
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            gaps.push_back(double(now - last) / 1e6);
            last = now;
        });
        state.ResumeTiming();

        clock.start();
        tick.start();
        QMetaObject::invokeMethod(
            panel->reader,
            [&] {
                panel->reader->copy(clip);
                delivered = true;
            },
            Qt::QueuedConnection);
        while (!delivered || panel->load->isReplacing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tick.stop();

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    std::sort(gaps.begin(), gaps.end());
    if (gaps.empty())
        return;
    state.counters["turns"] = double(gaps.size());
    state.counters["p50_ms"] = gaps[gaps.size() / 2];
    state.counters["p99_ms"] = gaps[std::min(gaps.size() - 1, size_t(double(gaps.size()) * 0.99))];
    state.counters["max_ms"] = gaps.back();
}

// The floor under the turns above: the same clip put into a bare text box of the same size in
// the same pieces, back to back; reports the longest and the median piece (ms).
void BM_Turns_BarePieces20MB(benchmark::State &state)
{
    const QString clip = BenchTexts::collectedLog(20 * 1000 * 1000) + QStringLiteral("\r\n");
    std::vector<double> pieces;
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<CollectPanel>(BenchTexts::collectedLog(10 * kMiB));
        state.ResumeTiming();
        QTextCursor cursor(panel->text->document());
        for (qsizetype from = 0; from < clip.size();) {
            const qsizetype end = std::min(clip.size(), from + 32 * 1024);
            QElapsedTimer piece;
            piece.start();
            cursor.movePosition(QTextCursor::End);
            cursor.joinPreviousEditBlock();
            cursor.insertText(clip.sliced(from, end - from));
            cursor.endEditBlock();
            pieces.push_back(double(piece.nsecsElapsed()) / 1e6);
            from = end;
        }
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    std::sort(pieces.begin(), pieces.end());
    state.counters["piece_p50_ms"] = pieces[pieces.size() / 2];
    state.counters["piece_max_ms"] = pieces.back();
}

} // namespace

BENCHMARK(BM_Append_Collected1KiB)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5);
BENCHMARK(BM_Append_BareCursorInsert1KiB)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5);
BENCHMARK(BM_Turns_Collected20MB)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Turns_BarePieces20MB)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
