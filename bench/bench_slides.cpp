// The whole slide-in and slide-out of a panel-sized window (5535 x 4395 twips) on the platform
// the environment picks: offscreen for a first figure, xcb under a real window manager for the
// real one. Reports each phase's time, its steps and the cost per step, and how often the
// window's contents were painted in each phase.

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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

namespace {

constexpr platform::TwipsRect kPanel { 3000, 1500, 5535, 4395 };

class CountingEdit : public QPlainTextEdit
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QPlainTextEdit::paintEvent(event);
    }
};

// A panel-like window that may be as low as a strip.
struct Panel
{
    QMainWindow window;
    CountingEdit *text = new CountingEdit;

    Panel()
    {
        window.menuBar()->addMenu(QStringLiteral("&Datei"));
        window.menuBar()->addMenu(QStringLiteral("?"));
        text->setPlainText(QStringLiteral("Norvik\r\n").repeated(40));
        text->setMinimumSize(0, 0);
        window.setCentralWidget(text);
        window.statusBar()->showMessage(QStringLiteral("Ascii: 65"));
        window.statusBar()->setMinimumSize(0, 0);
        window.menuBar()->setMinimumSize(0, 0);
        window.setMinimumSize(0, 0);
        window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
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

    PhaseClock(QWidget *window, CountingEdit *text, bool slideOut)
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

    CountingEdit *m_text;
    bool m_slideOut;
    QElapsedTimer m_clock;
    qint64 m_phaseStart = 0;
    int m_paintsAtStart = 0;
    int m_phase = 0;
    bool m_shown = false;
    double m_lastLeft = -1e9;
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
    Panel panel;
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

BENCHMARK(BM_SlideIn)->Unit(benchmark::kMillisecond)->Iterations(10);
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
