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

// The counters are 16-bit, as in the stored geometry's original range.
using Counter = std::int16_t;

bool fits(long long value)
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
    const float rounded = std::nearbyint(single);
    if (rounded < std::numeric_limits<Counter>::min() || rounded > std::numeric_limits<Counter>::max())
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

    // A counter step that leaves the 16-bit range ends its loop: the loop would end there anyway
    // if the counter were wider.
    while (counter >= savedLeft) {
        skipOnFailure([&] { window.move(counter, 0, window.width(), window.height()); });
        const int next = counter - kSlideInStep;
        pump(window);
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }

    counter = 0;
    while (counter <= savedTop) {
        skipOnFailure([&] { window.move(window.left(), counter, window.width(), window.height()); });
        const int next = counter + kLowerStep;
        pump(window);
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }

    counter = 0;
    while (counter <= savedHeight) {
        const int next = counter + kUnrollStep;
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
        counter = static_cast<Counter>(counter - kRollUpStep);
        const Counter height = counter > 0 ? counter : Counter(0);
        skipOnFailure([&] { window.setHeight(height); });
        pump(window);
    }

    skipOnFailure([&] { store(counter, window.top()); });
    while (counter > 0) {
        skipOnFailure([&] { window.move(window.left(), counter, window.width(), window.height()); });
        counter = static_cast<Counter>(counter - kRaiseStep);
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
        const int next = counter + kSlideOutStep;
        pump(window);
        // On a screen wider than the counter can count the window stops at the counter's end.
        if (!fits(next))
            break;
        counter = static_cast<Counter>(next);
    }
}

} // namespace modUnloadAnimation
