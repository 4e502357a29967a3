// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Twips.h"

#include <QString>

#include <optional>

// The panel's place, size and pin as Norvik.ini keeps them (section WINDOWPOSITION), and which of
// the window's values at the end are the user's to keep.
namespace PanelState {

// Where the start took the window: as read from the file, as kept on the screens, and as the
// slide-in left it.
struct StartGeometry
{
    platform::TwipsRect stored;
    platform::TwipsRect placed;
    platform::TwipsRect afterSlideIn;
};

// The stored geometry laid over `current`, key by key: a missing key stands for current's value
// in whole twips, and one that holds no usable number keeps current's. None when no key gave a
// value, so that the window is left alone.
std::optional<platform::TwipsRect> readGeometry(const QString &ini, const platform::TwipsRect &current);

// The stored pin, off when the key is missing; none when the value is no pin state.
std::optional<bool> readOnFront(const QString &ini);

// What to save of the window's geometry `now`. `start` is none when the panel never started;
// `atRest` is where the window system settled the window, none while it has not.
platform::TwipsRect geometryToSave(const platform::TwipsRect &now,
                                   const std::optional<StartGeometry> &start,
                                   const std::optional<platform::TwipsRect> &atRest);

// Place, size and pin in one replacement of the file, so that an end cut short never leaves half
// the settings new. A height or width of 0 or less keeps the stored one.
void write(const QString &ini, const platform::TwipsRect &geometry, bool onFront);

} // namespace PanelState
