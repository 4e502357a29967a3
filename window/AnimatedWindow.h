// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the slide animations need of a window, in twips. The Qt adapter implements it on the
// platform layer; tests implement it with a recorder. Any member may throw a Failure.
class AnimatedWindow
{
public:
    virtual ~AnimatedWindow() = default;

    // Outer geometry: frame, title and menu bar included.
    virtual double left() const = 0;
    virtual double top() const = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;

    virtual void setLeft(double left) = 0;
    virtual void setTop(double top) = 0;
    virtual void setHeight(double height) = 0;
    // Sets all four at once.
    virtual void move(double left, double top, double width, double height) = 0;

    // Shows the window without waiting for it.
    virtual void show() = 0;

    virtual double screenWidth() const = 0;

    // Runs every pending event, then returns.
    virtual void pumpEvents() = 0;
};
