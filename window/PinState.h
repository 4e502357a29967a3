// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The pin's rules that need no widget.
namespace PinState {

// What one Resize event of the pin control changes: at most one dimension, the height first,
// and only ever shrinking, so nested events cannot oscillate.
enum class ResizeStep { None, ShrinkHeight, ShrinkWidth };

// Sizes in twips, compared as single-precision values.
ResizeStep resizeStep(double width, double height, double pinWidth, double pinHeight);

// The state a click on the pin applies.
constexpr bool clickTarget(bool onFront)
{
    return !onFront;
}

} // namespace PinState
