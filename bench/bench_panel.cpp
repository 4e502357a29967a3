// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The panel's two text paths that grow with the panel: "from Clipboard" on a large panel, which
// must append in place, and loading a large file into the panel. Each is run beside its bare
// Qt counterpart in the same process, so the ratio is what counts on a noisy machine.
// Every timed step includes the event processing that paints its result.
//
//   bench_panel --benchmark_filter=Append     appends, 1 MiB and 10 MiB panels
//   bench_panel --benchmark_filter=Load       10 MiB into an empty panel
//   bench_panel --benchmark_filter=Interleaved  the same, as ratios within each repetition, and
//                                               start-up with that Norvik.dat (read before the
//                                               window shows) against a bare edit doing the same
// The bare edit has the panel text box's font (Courier 9.75 pt), size and scroll bar.

#include "bench/BenchTexts.h"
#include "panel/MainForm.h"
#include "storage/modTxtFile.h"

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kAppends = 60;
constexpr int kLoads = 9;
constexpr qsizetype kMiB = 1024 * 1024;

double percentile90(const std::vector<double> &values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto index = static_cast<size_t>(std::ceil(0.9 * static_cast<double>(sorted.size()))) - 1;
    return sorted.at(std::min(index, sorted.size() - 1));
}

void settle(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("window not exposed");
    QCoreApplication::processEvents();
}

QTemporaryDir &stateDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The widgets kept across the repetitions of a benchmark. They must go before the
// QApplication does: main() releases them.
std::map<int, std::unique_ptr<MainForm>> &panels()
{
    static std::map<int, std::unique_ptr<MainForm>> kept;
    return kept;
}

std::map<int, std::unique_ptr<QPlainTextEdit>> &bareEdits()
{
    static std::map<int, std::unique_ptr<QPlainTextEdit>> kept;
    return kept;
}

void releaseWidgets()
{
    panels().clear();
    bareEdits().clear();
}

// One panel per size, kept across the repetitions of a benchmark.
MainForm &panelOf(int mib)
{
    std::unique_ptr<MainForm> &panel = panels()[mib];
    if (!panel) {
        panel = std::make_unique<MainForm>(stateDir().path());
        panel->setPanelText(BenchTexts::collectedLog(mib * kMiB));
        settle(panel.get());
    }
    return *panel;
}

// The bare counterpart of the panel's text box: a QPlainTextEdit with the same font, size,
// wrapping and scroll bar, shown on its own.
std::unique_ptr<QPlainTextEdit> makeBareEdit()
{
    static QFont font;
    static QSize size;
    if (size.isEmpty()) {
        MainForm reference(stateDir().path());
        settle(&reference);
        const auto *text = reference.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        font = text->font();
        size = text->size();
    }
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFont(font);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->resize(size);
    return edit;
}

QPlainTextEdit &bareEditOf(int mib)
{
    std::unique_ptr<QPlainTextEdit> &edit = bareEdits()[mib];
    if (!edit) {
        edit = makeBareEdit();
        edit->setPlainText(BenchTexts::collectedLog(mib * kMiB));
        settle(edit.get());
    }
    return *edit;
}

void BM_Append_FromClipboard(benchmark::State &state)
{
    MainForm &panel = panelOf(static_cast<int>(state.range(0)));
    QAction *fromClipboard = panel.findChild<QAction *>(QStringLiteral("mnuAusZwischenAblage"));
    QGuiApplication::clipboard()->setText(BenchTexts::clipboardText());
    for (auto _ : state) {
        fromClipboard->trigger();
        QCoreApplication::processEvents();
    }
}

void BM_Append_BareCursorInsert(benchmark::State &state)
{
    QPlainTextEdit &edit = bareEditOf(static_cast<int>(state.range(0)));
    const QString appended = BenchTexts::clipboardText() + QStringLiteral("\r\n");
    for (auto _ : state) {
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(appended);
        QCoreApplication::processEvents();
    }
}

QString &tenMiBFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = QDir(stateDir().path()).filePath(QStringLiteral("ten-mib.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the test file");
        file.write(BenchTexts::collectedLog(10 * kMiB).toUtf8());
    }
    return path;
}

// A folder whose Norvik.dat holds the 10 MiB text, as the panel finds it at start-up.
QTemporaryDir &datFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        return QFile::copy(tenMiBFile(), QDir(dir.path()).filePath(QStringLiteral("Norvik.dat")));
    }();
    if (!written)
        qFatal("cannot write Norvik.dat");
    return dir;
}

void BM_Load_FileIntoPanel(benchmark::State &state)
{
    const QString path = tenMiBFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<MainForm>(stateDir().path());
        settle(panel.get());
        state.ResumeTiming();

        panel->setPanelText(modTxtFile::ReadTxtFile(path));
        QCoreApplication::processEvents();

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}

void BM_Load_TextIntoPanel(benchmark::State &state)
{
    const QString text = BenchTexts::collectedLog(10 * kMiB);
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<MainForm>(stateDir().path());
        settle(panel.get());
        state.ResumeTiming();

        panel->setPanelText(text);
        QCoreApplication::processEvents();

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}

void BM_Load_BareSetPlainText(benchmark::State &state)
{
    const QString text = BenchTexts::collectedLog(10 * kMiB);
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = makeBareEdit();
        settle(edit.get());
        state.ResumeTiming();

        edit->setPlainText(text);
        QCoreApplication::processEvents();

        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}

// The three loads back to back in every repetition, so a busy machine weighs on all of them
// alike; the counters are the ratios to the bare edit of the same repetition.
void BM_Load_Interleaved(benchmark::State &state)
{
    const QString path = tenMiBFile();
    const QString text = BenchTexts::collectedLog(10 * kMiB);
    QElapsedTimer timer;
    for (auto _ : state) {
        auto edit = makeBareEdit();
        settle(edit.get());
        timer.start();
        edit->setPlainText(text);
        QCoreApplication::processEvents();
        const double bare = static_cast<double>(timer.nsecsElapsed());
        edit.reset();

        auto panel = std::make_unique<MainForm>(stateDir().path());
        settle(panel.get());
        timer.start();
        panel->setPanelText(text);
        QCoreApplication::processEvents();
        const double fromText = static_cast<double>(timer.nsecsElapsed());
        panel.reset();

        panel = std::make_unique<MainForm>(stateDir().path());
        settle(panel.get());
        timer.start();
        panel->setPanelText(modTxtFile::ReadTxtFile(path));
        QCoreApplication::processEvents();
        const double fromFile = static_cast<double>(timer.nsecsElapsed());
        panel.reset();

        // Start-up with Norvik.dat: the state is read before the window first shows.
        auto hidden = makeBareEdit();
        timer.start();
        hidden->setPlainText(modTxtFile::ReadTxtFile(path));
        settle(hidden.get());
        const double bareShown = static_cast<double>(timer.nsecsElapsed());
        hidden.reset();

        timer.start();
        panel = std::make_unique<MainForm>(datFolder().path());
        panel->LoadPanelState();
        settle(panel.get());
        const double fromState = static_cast<double>(timer.nsecsElapsed());
        panel.reset();

        state.SetIterationTime(fromFile / 1e9);
        state.counters["bare_ms"] = bare / 1e6;
        state.counters["text_ratio"] = fromText / bare;
        state.counters["file_ratio"] = fromFile / bare;
        state.counters["bare_shown_ms"] = bareShown / 1e6;
        state.counters["state_ratio"] = fromState / bareShown;
    }
}

void appendOptions(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1)
        ->Arg(10)
        ->Iterations(1)
        ->Repetitions(kAppends)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p90", percentile90)
        ->ComputeStatistics(
            "max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

void loadOptions(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Iterations(1)->Repetitions(kLoads)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
        benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Append_BareCursorInsert)->Apply(appendOptions);
BENCHMARK(BM_Append_FromClipboard)->Apply(appendOptions);
BENCHMARK(BM_Load_BareSetPlainText)->Apply(loadOptions);
BENCHMARK(BM_Load_TextIntoPanel)->Apply(loadOptions);
BENCHMARK(BM_Load_FileIntoPanel)->Apply(loadOptions);
BENCHMARK(BM_Load_Interleaved)
    ->Iterations(1)
    ->Repetitions(kLoads)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseWidgets();
    return 0;
}
