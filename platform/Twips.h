// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Window and control geometry is kept in twips (1440 to the inch). The conversion uses the
// primary screen's logical DPI, so 96 DPI gives 15 twips per pixel.
namespace platform {

double twipsPerPixelX();
double twipsPerPixelY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// The primary screen's width in twips.
double screenWidthTwips();

} // namespace platform
