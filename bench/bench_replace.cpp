// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Replacing the whole panel text so that Ctrl+Z can take it back, against the text box's own
// setPlainText(), which forgets the undo history. All three run back to back in every
// repetition, on windows of the panel's size and font, and the counters are ratios within the
// repetition, so a busy machine weighs on all of them alike. Each step includes the event
// processing that paints its result.
//
//   bench_replace

#include "panel/MainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRepetitions = 9;
constexpr qsizetype kMiB = 1024 * 1024;

// Lines of 78 characters and CR LF, as a collected log would look.
QString tenMiBText(QChar mark)
{
    const QString line = QString(mark)
        + QStringLiteral(" collected line of text, some words, a number 1234567890 ").leftJustified(77, u'x')
        + QStringLiteral("\r\n");
    return line.repeated(10 * kMiB / line.size());
}

void settle(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        qFatal("window not exposed");
    QCoreApplication::processEvents();
}

template<typename Step> double timed(Step &&step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed());
}

void BM_Replace_Interleaved(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString first = tenMiBText(u'a');
    const QString second = tenMiBText(u'b');
    for (auto _ : state) {
        auto panel = std::make_unique<MainForm>(dir.path());
        settle(panel.get());
        // The text box as the panel holds it, without undo: the old way of loading.
        const double plain = timed([&] { panel->setPanelText(first); });
        panel.reset();

        panel = std::make_unique<MainForm>(dir.path());
        settle(panel.get());
        const double intoEmpty = timed([&] { panel->replacePanelText(first); });
        // A dropped file over a full panel: the old text goes to the undo history.
        const double overFull = timed([&] { panel->replacePanelText(second); });
        panel.reset();

        state.SetIterationTime(intoEmpty / 1e9);
        state.counters["setPlainText_ms"] = plain / 1e6;
        state.counters["undoable_into_empty_ratio"] = intoEmpty / plain;
        state.counters["undoable_over_10MiB_ratio"] = overFull / plain;
    }
}

} // namespace

BENCHMARK(BM_Replace_Interleaved)
    ->Iterations(1)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
