// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/PinState.h"

namespace PinState {

// Height wins when both dimensions are too large; width waits for a later call.
ResizeStep resizeStep(double width, double height, double pinWidth, double pinHeight)
{
    // Narrowing drops differences below float precision: 375.00001 against 375 gives None.
    if (static_cast<float>(height) > static_cast<float>(pinHeight))
        return ResizeStep::ShrinkHeight;
    if (static_cast<float>(width) > static_cast<float>(pinWidth))
        return ResizeStep::ShrinkWidth;
    return ResizeStep::None;
}

} // namespace PinState
