// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSize>

class QWidget;

// Dialog layouts are drawn in twips; this is where they become pixels.
namespace TwipsLayout {

// Places `widget` in its parent at a rectangle given in twips. Each edge is rounded on its own,
// so controls that touch in twips still touch in pixels.
void place(QWidget *widget, double left, double top, double width, double height);

// A client area given in twips.
QSize size(double width, double height);

// A vertical line from (x, top) to (x, bottom), in twips.
void placeVerticalLine(QWidget *line, double x, double top, double bottom);

// A horizontal line from (left, y) to (right, y), in twips.
void placeHorizontalLine(QWidget *line, double left, double right, double y);

// Moves a top-level window so that it stands in the middle of its screen's work area.
void centreOnScreen(QWidget *window);

} // namespace TwipsLayout
