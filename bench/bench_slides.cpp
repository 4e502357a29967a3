// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole slide-in and slide-out of the real panel (5535 x 4395 twips) on the platform the
// environment picks: offscreen for the client's own cost, xcb under a real window manager for a
// first figure of the real one. Reports each phase's time, its steps and the cost per step, and
// how often the panel text was painted in each phase.
//
//   BM_SlideIn/0, /1, /2   empty panel, 5 MiB in short lines, 5 MiB in one line
//   BM_SlideIn_BareQt      the same steps sent by plain QWidget::setGeometry to a bare window
//                          with the same text box: what the toolkit alone costs per step
//
// These time the client. The X server's and the window manager's share of every step is
// measured from outside, against the same steps done by a bare X11 client:
// bench/desktop/run_desktop_bench.py.

#include "panel/MainForm.h"
#include "platform/EventPump.h"
#include "platform/Window.h"
#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace {

constexpr platform::TwipsRect kPanel { 3000, 1500, 5535, 4395 };

// Counts the paints of a text box's viewport.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QPlainTextEdit *text)
        : QObject(text)
    {
        text->viewport()->installEventFilter(this);
    }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QString textOf(int kind)
{
    const QString line = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 abcdefghij");
    const qsizetype count = 5 * 1024 * 1024 / (line.size() + 2);
    switch (kind) {
    case 1:
        return QString(line + QStringLiteral("\r\n")).repeated(count);
    case 2:
        return QString(line + QLatin1Char(0x20)).repeated(count);
    default:
        return QString();
    }
}

// The real panel, with its text.
struct Panel
{
    QTemporaryDir folder;
    MainForm window { folder.path() };
    QPlainTextEdit *textBox = window.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    PaintCounter *text = new PaintCounter(textBox);

    explicit Panel(int kind = 0) { window.setPanelText(textOf(kind)); }
};

// A bare window with the panel's text box, moved by plain Qt calls.
class BareQtWindow : public AnimatedWindow
{
public:
    QMainWindow window;
    QPlainTextEdit *textBox = new QPlainTextEdit;
    PaintCounter *text = new PaintCounter(textBox);

    BareQtWindow()
    {
        window.menuBar()->addAction(QStringLiteral("to Clipboard"));
        QFont font(QStringLiteral("Courier"));
        font.setPointSizeF(9.75);
        textBox->setFont(font);
        textBox->setMinimumSize(0, 0);
        window.setCentralWidget(textBox);
        window.menuBar()->setMinimumSize(0, 0);
        window.setMinimumSize(0, 0);
        window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }

    double left() const override { return window.x() * 15.0; }
    double top() const override { return window.y() * 15.0; }
    double width() const override { return window.width() * 15.0; }
    double height() const override { return window.height() * 15.0; }
    void setLeft(double left) override { move(left, top(), width(), height()); }
    void setTop(double top) override { move(left(), top, width(), height()); }
    void setHeight(double height) override { move(left(), top(), width(), height); }
    void move(double left, double top, double width, double height) override
    {
        window.setGeometry(
            int(left / 15), int(top / 15), std::max(1, int(width / 15)), std::max(1, int(height / 15)));
    }
    void show() override { window.show(); }
    double screenWidth() const override { return 1280 * 15.0; }
    void pumpEvents() override { platform::pumpEvents(); }
};

// Splits an animation into its three phases by the kind of step, and times each. Slide-in:
// to the left (0), down (1), unroll (2). Slide-out: roll up (0), up (1), out to the right (2).
class PhaseClock : public QtAnimatedWindow
{
public:
    struct Phase
    {
        int steps = 0;
        qint64 nanoseconds = 0;
        int paints = 0;
    };

    PhaseClock(QWidget *window, PaintCounter *text, bool slideOut)
        : QtAnimatedWindow(window)
        , m_text(text)
        , m_slideOut(slideOut)
    {
        m_paintsAtStart = m_text->paints;
        m_clock.start();
    }

    std::array<Phase, 3> phases {};

    void move(double left, double top, double width, double height) override
    {
        if (m_slideOut)
            enter(top > 0 ? 1 : 2);
        else
            enter(left != m_lastLeft ? 0 : 1);
        m_lastLeft = left;
        QtAnimatedWindow::move(left, top, width, height);
    }

    void setHeight(double height) override
    {
        if (m_slideOut)
            enter(0);
        else if (m_shown)
            enter(2);
        QtAnimatedWindow::setHeight(height);
    }

    void show() override
    {
        QtAnimatedWindow::show();
        m_shown = true;
    }

    void pumpEvents() override
    {
        QtAnimatedWindow::pumpEvents();
        ++phases[m_phase].steps;
    }

    void finish() { enter(-1); }

private:
    void enter(int phase)
    {
        if (phase == m_phase)
            return;
        const qint64 now = m_clock.nsecsElapsed();
        phases[m_phase].nanoseconds += now - m_phaseStart;
        phases[m_phase].paints += m_text->paints - m_paintsAtStart;
        m_phaseStart = now;
        m_paintsAtStart = m_text->paints;
        m_phase = std::max(phase, 0);
    }

    PaintCounter *m_text;
    bool m_slideOut;
    QElapsedTimer m_clock;
    qint64 m_phaseStart = 0;
    int m_paintsAtStart = 0;
    int m_phase = 0;
    bool m_shown = false;
    double m_lastLeft = -1e9;
};

// Counts the steps of an animation run on another window.
class RecordingSteps : public AnimatedWindow
{
public:
    explicit RecordingSteps(AnimatedWindow &window)
        : m_window(window)
    { }

    int steps = 0;

    double left() const override { return m_window.left(); }
    double top() const override { return m_window.top(); }
    double width() const override { return m_window.width(); }
    double height() const override { return m_window.height(); }
    void setLeft(double left) override { m_window.setLeft(left); }
    void setTop(double top) override { m_window.setTop(top); }
    void setHeight(double height) override { m_window.setHeight(height); }
    void move(double left, double top, double width, double height) override
    {
        m_window.move(left, top, width, height);
    }
    void show() override { m_window.show(); }
    double screenWidth() const override { return m_window.screenWidth(); }
    void pumpEvents() override
    {
        m_window.pumpEvents();
        ++steps;
    }

private:
    AnimatedWindow &m_window;
};

void add(std::array<PhaseClock::Phase, 3> &total, const PhaseClock &clock)
{
    for (std::size_t i = 0; i < total.size(); ++i) {
        total[i].steps += clock.phases[i].steps;
        total[i].nanoseconds += clock.phases[i].nanoseconds;
        total[i].paints += clock.phases[i].paints;
    }
}

void report(benchmark::State &state,
            const std::array<PhaseClock::Phase, 3> &total,
            const char *const names[3])
{
    const double iterations = static_cast<double>(state.iterations());
    for (int i = 0; i < 3; ++i) {
        const std::string name = names[i];
        const double ms = total[i].nanoseconds / 1e6 / iterations;
        const double steps = total[i].steps / iterations;
        state.counters[name + "_ms"] = ms;
        state.counters[name + "_steps"] = steps;
        state.counters[name + "_us_per_step"] = steps > 0 ? ms * 1000 / steps : 0;
        state.counters[name + "_paints"] = total[i].paints / iterations;
    }
}

void BM_SlideIn(benchmark::State &state)
{
    Panel panel(static_cast<int>(state.range(0)));
    std::array<PhaseClock::Phase, 3> total {};
    for (auto _ : state) {
        state.PauseTiming();
        panel.window.hide();
        platform::setOuterGeometry(&panel.window, kPanel);
        platform::pumpEvents();
        PhaseClock clock(&panel.window, panel.text, false);
        state.ResumeTiming();

        modUnloadAnimation::LoadAnimation(clock);
        clock.finish();
        add(total, clock);
    }
    static const char *const names[3] = { "left", "down", "unroll" };
    report(state, total, names);
}

void BM_SlideIn_BareQt(benchmark::State &state)
{
    BareQtWindow bare;
    int steps = 0;
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bare.window.hide();
        bare.move(kPanel.left, kPanel.top, kPanel.width, kPanel.height);
        platform::pumpEvents();
        const int paintsBefore = bare.text->paints;
        RecordingSteps counted(bare);
        state.ResumeTiming();

        modUnloadAnimation::LoadAnimation(counted);
        steps += counted.steps;
        paints += bare.text->paints - paintsBefore;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["steps"] = steps / iterations;
    state.counters["paints"] = paints / iterations;
}

void BM_SlideOut(benchmark::State &state)
{
    Panel panel;
    platform::setOuterGeometry(&panel.window, kPanel);
    panel.window.show();
    std::array<PhaseClock::Phase, 3> total {};
    for (auto _ : state) {
        state.PauseTiming();
        platform::setOuterGeometry(&panel.window, kPanel);
        for (int i = 0; i < 20; ++i)
            platform::pumpEvents();
        PhaseClock clock(&panel.window, panel.text, true);
        state.ResumeTiming();

        modUnloadAnimation::UnloadAnimation(clock);
        clock.finish();
        add(total, clock);
    }
    static const char *const names[3] = { "rollup", "up", "out" };
    report(state, total, names);
}

BENCHMARK(BM_SlideIn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SlideIn_BareQt)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SlideOut)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
