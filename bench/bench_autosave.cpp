// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saving a 10 MiB panel: what a save while the panel runs costs the user-interface thread, and
// what the end's save costs against a plain write + fsync + rename of the same bytes. Everything
// runs in one process, side by side in every repetition, and the counters are ratios or
// percentiles taken within the run.
//
//   bench_autosave --benchmark_filter=AutoSave   50 saves while appending, beside a bare edit
//   bench_autosave --benchmark_filter=EndSave    the end's save beside the plain write

#include "bench/BenchTexts.h"
#include "panel/AutoSave.h"
#include "panel/DocumentPieces.h"
#include "panel/MainForm.h"
#include "storage/modTxtFile.h"
#include "window/XPin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kSaves = 50;
constexpr int kEndSaves = 9;
constexpr qsizetype kMiB = 1024 * 1024;

// CPU time of the calling thread: on a busy machine the wall clock also counts other processes.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values.at(std::min(index, values.size() - 1));
}

void settle(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("window not exposed");
    QCoreApplication::processEvents();
}

// Fires at every turn of the event loop and keeps the longest time between two turns since it
// was last reset: the longest a keystroke would have waited.
class TurnProbe : public QObject
{
public:
    explicit TurnProbe(const QElapsedTimer *clock)
        : m_clock(clock)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock->nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_timer.start();
    }
    const QTimer *timer() const { return &m_timer; }
    void reset()
    {
        m_lastNs = m_clock->nsecsElapsed();
        m_longestNs = 0;
    }
    // Counts the turn now running up to this moment.
    double longestMs() const
    {
        return static_cast<double>(std::max(m_longestNs, m_clock->nsecsElapsed() - m_lastNs)) / 1e6;
    }

private:
    const QElapsedTimer *m_clock;
    QTimer m_timer;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

// A save begins in the timer's event that finds the worker idle (one that finds it still writing
// the save before only tries again later): from then on until the worker has the text, the probe
// measures the longest turn, and the thread's CPU time is counted.
class SaveWindow : public QObject
{
public:
    QElapsedTimer clock;
    TurnProbe probe { &clock };
    qint64 startNs = 0;
    double startCpuMs = 0;
    bool open = false;
    std::atomic<bool> writing = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!open && !writing && event->type() == QEvent::Timer && watched != probe.timer()
            && qobject_cast<QTimer *>(watched)) {
            open = true;
            probe.reset();
            startNs = clock.nsecsElapsed();
            startCpuMs = threadCpuMs();
        }
        return false;
    }
};

// The real worker thread; notes for each save what it cost the user-interface thread: the
// longest stretch without a turn of the event loop, the time from due to the worker having the
// text, and the CPU time spent meanwhile.
class MeasuringRunner : public SaveRunner
{
public:
    explicit MeasuringRunner(SaveWindow *window)
        : m_window(window)
    { }
    void run(std::function<void()> job) override
    {
        stallsMs.push_back(m_window->probe.longestMs());
        takeMs.push_back(static_cast<double>(m_window->clock.nsecsElapsed() - m_window->startNs) / 1e6);
        uiCpuMs.push_back(threadCpuMs() - m_window->startCpuMs);
        m_window->open = false;
        m_window->writing = true;
        m_thread->run([window = m_window, job = std::move(job)] {
            job();
            window->writing = false;
        });
    }
    void waitForDone() override { m_thread->waitForDone(); }

    std::vector<double> stallsMs;
    std::vector<double> takeMs;
    std::vector<double> uiCpuMs;

private:
    SaveWindow *m_window;
    std::unique_ptr<SaveRunner> m_thread = threadSaveRunner();
};

double msSince(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Per save: the append before it, the user-interface thread's share of the save (its longest
// stretch without a turn of the event loop from the moment the save is due until the worker has
// the text), and an append while the worker writes. The
// bare edit, of the panel's font and size, does the same two appends and never saves.
void BM_AutoSave_StallWhileAppending(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString text = BenchTexts::collectedLog(10 * kMiB);
    const QString appended = BenchTexts::clipboardText() + QStringLiteral("\r\n");
    QGuiApplication::clipboard()->setText(BenchTexts::clipboardText());

    MainForm panel(dir.path());
    panel.setPanelText(text);
    settle(&panel);
    auto *text1 = panel.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QAction *fromClipboard = panel.findChild<QAction *>(QStringLiteral("mnuAusZwischenAblage"));
    SaveWindow saveWindow;
    saveWindow.clock.start();
    qApp->installEventFilter(&saveWindow);
    auto measuring = std::make_unique<MeasuringRunner>(&saveWindow);
    MeasuringRunner *runner = measuring.get();
    // Due at once, so every append is followed by a save.
    AutoSave autoSave(text1->document(), {}, nullptr, std::move(measuring), AutoSaveSchedule(0, 0));
    autoSave.start(QDir(dir.path()).filePath(QStringLiteral("Norvik.dat")));

    QPlainTextEdit bare;
    bare.setFont(text1->font());
    bare.resize(text1->size());
    bare.setLineWrapMode(text1->lineWrapMode());
    bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bare.setPlainText(text);
    settle(&bare);

    std::vector<double> appendBefore, appendWhileWriting, bareAppend;
    QElapsedTimer timer;
    for (auto _ : state) {
        for (int i = 0; i < kSaves; ++i) {
            runner->waitForDone();
            QCoreApplication::processEvents();

            timer.start();
            fromClipboard->trigger();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                            | QEventLoop::ExcludeSocketNotifiers);
            appendBefore.push_back(msSince(timer));

            while (runner->stallsMs.size() < static_cast<size_t>(i) + 1)
                QCoreApplication::processEvents();

            timer.start();
            fromClipboard->trigger();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                            | QEventLoop::ExcludeSocketNotifiers);
            appendWhileWriting.push_back(msSince(timer));

            for (int k = 0; k < 2; ++k) {
                timer.start();
                QTextCursor cursor(bare.document());
                cursor.movePosition(QTextCursor::End);
                cursor.insertText(appended);
                QCoreApplication::processEvents();
                bareAppend.push_back(msSince(timer));
            }
        }
    }
    autoSave.stop();
    qApp->removeEventFilter(&saveWindow);
    state.counters["save_stall_p90_ms"] = percentile(runner->stallsMs, 0.9);
    state.counters["save_stall_max_ms"] = percentile(runner->stallsMs, 1.0);
    state.counters["save_take_p90_ms"] = percentile(runner->takeMs, 0.9);
    state.counters["save_ui_cpu_p90_ms"] = percentile(runner->uiCpuMs, 0.9);
    state.counters["saves"] = static_cast<double>(runner->stallsMs.size());
    state.counters["append_p90_ms"] = percentile(appendBefore, 0.9);
    state.counters["append_while_writing_p90_ms"] = percentile(appendWhileWriting, 0.9);
    state.counters["bare_append_p90_ms"] = percentile(bareAppend, 0.9);
}

// write + fsync + rename, nothing else: the least any safe replacement of the file costs.
void plainReplace(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()
        || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
        qFatal("plain write failed");
}

// Taking the text out of the document in the save's pieces and dropping it: the least any save
// of the text costs before it has written a byte, since Qt offers no faster way to read it.
double readPiecesMs(const QTextDocument *document)
{
    constexpr qsizetype kPiece = 64 * 1024;
    QElapsedTimer timer;
    timer.start();
    qsizetype read = 0;
    const qsizetype length = DocumentPieces::rawLength(document);
    for (qsizetype from = 0; from < length; from += kPiece)
        read += DocumentPieces::rawPiece(document, from, std::min(length, from + kPiece)).size();
    benchmark::DoNotOptimize(read);
    return msSince(timer);
}

// The end's save (text, geometry and pin) and its text part alone, beside a plain replacement
// of Norvik.dat's final bytes, in one repetition each time; the argument is the text's size in
// MiB, so that two sizes show whether the save stays linear.
void BM_EndSave_Interleaved(benchmark::State &state)
{
    QTemporaryDir dir;
    MainForm panel(dir.path());
    panel.findChild<XPin *>(QStringLiteral("XPin1"))->init(&panel);
    panel.setPanelText(BenchTexts::collectedLog(state.range(0) * kMiB));
    settle(&panel);
    auto *text1 = panel.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    const QString dat = QDir(dir.path()).filePath(QStringLiteral("Norvik.dat"));
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain.dat"));
    panel.SavePanelState();
    QFile saved(dat);
    if (!saved.open(QIODevice::ReadOnly))
        qFatal("no Norvik.dat");
    const QByteArray bytes = saved.readAll();
    saved.close();

    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        plainReplace(plain, bytes);
        const double plainMs = msSince(timer);

        timer.start();
        panel.SavePanelState();
        const double endSaveMs = msSince(timer);

        timer.start();
        modTxtFile::WriteTxtFile(dat, DocumentPieces::StoredText(text1->document()));
        const double textMs = msSince(timer);

        const double readMs = readPiecesMs(text1->document());

        timer.start();
        const QString onePass = text1->document()->toRawText();
        const double onePassMs = msSince(timer);
        timer.start();
        const QString panelText = panel.panelText();
        const double panelTextMs = msSince(timer);

        state.SetIterationTime(endSaveMs / 1e3);
        const double megabytes = static_cast<double>(bytes.size()) / 1e6;
        state.counters["plain_ms"] = plainMs;
        state.counters["plain_mb_per_s"] = megabytes / (plainMs / 1e3);
        state.counters["end_save_mb_per_s"] = megabytes / (endSaveMs / 1e3);
        state.counters["end_save_ratio"] = endSaveMs / plainMs;
        state.counters["text_save_ratio"] = textMs / plainMs;
        state.counters["read_ms"] = readMs;
        state.counters["read_ratio"] = readMs / plainMs;
        state.counters["beyond_read_ratio"] = (endSaveMs - readMs) / plainMs;
        state.counters["one_pass_ratio"] = onePassMs / plainMs;
        state.counters["panelText_vs_one_pass"] = panelTextMs / onePassMs;
        benchmark::DoNotOptimize(onePass.size() + panelText.size());
    }
}

} // namespace

BENCHMARK(BM_AutoSave_StallWhileAppending)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndSave_Interleaved)
    ->Arg(10)
    ->Iterations(1)
    ->Repetitions(kEndSaves)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Each repetition fills a panel with the text first, which takes long at this size.
BENCHMARK(BM_EndSave_Interleaved)
    ->Arg(100)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
