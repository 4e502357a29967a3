// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class AnimatedWindow;
class QWidget;

// Slide a window onto the screen and off it, in small steps with the event pump after each.
// Positions and heights are counted in 32-bit twips: a value out of that range is not taken
// over, and a loop whose next step would leave it ends there. The AnimatedWindow overloads are
// GUI-free; the QWidget overloads animate a real window through the platform layer.
namespace modUnloadAnimation {

// Slide: every step is shown. Jump: for a desktop that asks for no animations, the window goes
// to the place and size the slide would end at, and the values the slide saves are the same.
enum class Motion { Slide, Jump };

// Shows the window as a strip beyond the right edge of the screen, slides it in along the top,
// lowers it to its place and unrolls it to its full height. Never fails to its caller.
void LoadAnimation(AnimatedWindow &window, Motion motion = Motion::Slide);
// Asks the desktop whether to slide.
void LoadAnimation(QWidget *window);

// Rolls the window up to a strip, raises it to the top edge and slides it off to the right.
// The window stays shown; the caller closes it. Never fails to its caller.
void UnloadAnimation(AnimatedWindow &window, Motion motion = Motion::Slide);
// Asks the desktop whether to slide.
void UnloadAnimation(QWidget *window);

} // namespace modUnloadAnimation
