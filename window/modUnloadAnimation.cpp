// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/modUnloadAnimation.h"

#include "storage/FailureStyles.h"
#include "window/AnimatedWindow.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace modUnloadAnimation {
namespace {

constexpr int kStripHeight = 45;
constexpr int kSlideInStep = 100;
constexpr int kLowerStep = 30;
constexpr int kUnrollStep = 10;
constexpr int kRollUpStep = 45;
constexpr int kRaiseStep = 45;
constexpr int kSlideOutStep = 110;

// Twips of a 2560-pixel screen already overflow 16 bits: the counters are 32-bit, which take
// every step the 16-bit ones took and carry on where those would have stopped.
using Counter = std::int32_t;

bool fits(double value)
{
    return value >= std::numeric_limits<Counter>::min() && value <= std::numeric_limits<Counter>::max();
}

// Stores a single-precision geometry value, rounded half to even. A value that does not fit is
// not stored: the variable keeps what it had.
void store(Counter &variable, double value)
{
    const float single = static_cast<float>(value);
    if (!std::isfinite(single))
        return;
    const double rounded = std::nearbyint(single);
    if (!fits(rounded))
        return;
    variable = static_cast<Counter>(rounded);
}

void pump(AnimatedWindow &window)
{
    skipOnFailure([&] { window.pumpEvents(); });
}

// Takes a slide's steps in memory only, so that the real window can go straight to where they
// end. Until a value is set it is read from the real window, which fails where the slide's own
// read would.
class PlannedWindow : public AnimatedWindow
{
public:
    explicit PlannedWindow(AnimatedWindow &window)
        : m_window(window)
    { }

    double left() const override { return m_left ? *m_left : m_window.left(); }
    double top() const override { return m_top ? *m_top : m_window.top(); }
    double width() const override { return m_width ? *m_width : m_window.width(); }
    double height() const override { return m_height ? *m_height : m_window.height(); }

    void setLeft(double left) override { m_left = left; }
    void setTop(double top) override { m_top = top; }
    void setHeight(double height) override { m_height = height; }
    void move(double left, double top, double width, double height) override
    {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }

    void show() override { m_shown = true; }
    double screenWidth() const override { return m_window.screenWidth(); }
    void pumpEvents() override { }

    // One geometry change to the end of the steps, then the show they asked for, so that the
    // window appears at its end place.
    void apply()
    {
        if (m_left || m_top || m_width || m_height) {
            skipOnFailure([&] { m_window.move(left(), top(), width(), height()); });
            pump(m_window);
        }
        if (m_shown)
            skipOnFailure([&] { m_window.show(); });
    }

private:
    AnimatedWindow &m_window;
    std::optional<double> m_left;
    std::optional<double> m_top;
    std::optional<double> m_width;
    std::optional<double> m_height;
    bool m_shown = false;
};

} // namespace

void LoadAnimation(AnimatedWindow &window, Motion motion)
{
    if (motion == Motion::Jump) {
        PlannedWindow planned(window);
        LoadAnimation(planned, Motion::Slide);
        planned.apply();
        return;
    }

    Counter savedLeft = 0;
    Counter savedTop = 0;
    Counter savedHeight = 0;
    Counter counter = 0;

    skipOnFailure([&] { store(savedLeft, window.left()); });
    skipOnFailure([&] { store(savedTop, window.top()); });
    skipOnFailure([&] { store(savedHeight, window.height()); });

    skipOnFailure([&] { window.setLeft(window.screenWidth()); });
    skipOnFailure([&] { window.setTop(0); });
    skipOnFailure([&] { window.setHeight(kStripHeight); });
    skipOnFailure([&] { window.show(); });

    skipOnFailure([&] { store(counter, window.screenWidth()); });

    // A counter step that leaves the range ends its loop: the loop would end there anyway
    // if the counter were wider.
    while (counter >= savedLeft) {
        skipOnFailure([&] { window.move(counter, 0, window.width(), window.height()); });
        const long long next = static_cast<long long>(counter) - kSlideInStep;
        pump(window);
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }

    counter = 0;
    while (counter <= savedTop) {
        skipOnFailure([&] { window.move(window.left(), counter, window.width(), window.height()); });
        const long long next = static_cast<long long>(counter) + kLowerStep;
        pump(window);
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }

    counter = 0;
    while (counter <= savedHeight) {
        const long long next = static_cast<long long>(counter) + kUnrollStep;
        if (!fits(next)) {
            // Beyond the range is beyond the saved height too: the last step unrolls fully.
            skipOnFailure([&] { window.setHeight(savedHeight); });
            pump(window);
            break;
        }
        counter = static_cast<Counter>(next);
        const Counter height = counter <= savedHeight ? counter : savedHeight;
        skipOnFailure([&] { window.setHeight(height); });
        pump(window);
    }
}

void UnloadAnimation(AnimatedWindow &window, Motion motion)
{
    if (motion == Motion::Jump) {
        PlannedWindow planned(window);
        UnloadAnimation(planned, Motion::Slide);
        planned.apply();
        return;
    }

    Counter counter = 0;

    skipOnFailure([&] { store(counter, window.height()); });
    while (counter >= 0) {
        counter -= kRollUpStep;
        const Counter height = counter > 0 ? counter : Counter(0);
        skipOnFailure([&] { window.setHeight(height); });
        pump(window);
    }

    skipOnFailure([&] { store(counter, window.top()); });
    while (counter > 0) {
        skipOnFailure([&] { window.move(window.left(), counter, window.width(), window.height()); });
        counter -= kRaiseStep;
        pump(window);
    }

    skipOnFailure([&] { store(counter, window.left()); });
    for (;;) {
        bool inside = false;
        skipOnFailure(
            [&] { inside = static_cast<float>(counter) < static_cast<float>(window.screenWidth()); });
        if (!inside)
            break;
        skipOnFailure([&] { window.move(counter, 0, window.width(), window.height()); });
        const long long next = static_cast<long long>(counter) + kSlideOutStep;
        pump(window);
        // On a screen wider than the counter can count the window stops at the counter's end.
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }
}

} // namespace modUnloadAnimation
