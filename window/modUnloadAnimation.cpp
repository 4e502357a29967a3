// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/modUnloadAnimation.h"

#include "storage/FailureStyles.h"
#include "window/AnimatedWindow.h"

#include <cmath>
#include <cstdint>
#include <limits>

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

} // namespace

void LoadAnimation(AnimatedWindow &window)
{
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

void UnloadAnimation(AnimatedWindow &window)
{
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
