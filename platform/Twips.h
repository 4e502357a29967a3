// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QRect;

// Window and control geometry is kept in twips (1440 to the inch). The conversion uses the
// primary screen's logical DPI, so 96 DPI gives 15 twips per pixel.
namespace platform {

// A rectangle in twips: a window's outer geometry, or a control's place in its parent.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

double twipsPerPixelX();
double twipsPerPixelY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// Each edge is rounded on its own, so rectangles that touch in twips still touch in pixels.
QRect toPixels(const TwipsRect &twips);
TwipsRect toTwips(const QRect &pixels);

// The primary screen's width in twips.
double screenWidthTwips();

} // namespace platform
