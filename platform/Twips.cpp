// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

namespace platform {
namespace {

// Converts lengths and rectangles between twips and pixels, each axis by its own logical DPI. The
// DPI is read from the primary screen at every call, so nothing is cached and a later call follows
// a changed setting. Only the way to pixels rounds; the way back keeps fractions.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

double logicalDpiX()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The fallback also covers a reported DPI of zero, which would otherwise make the twips per
    // pixel infinite.
    return screen && screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : kFallbackDpi;
}

double logicalDpiY()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : kFallbackDpi;
}

} // namespace

double twipsPerPixelX()
{
    return kTwipsPerInch / logicalDpiX();
}

double twipsPerPixelY()
{
    return kTwipsPerInch / logicalDpiY();
}

int twipsToPixelsX(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixelY()));
}

double pixelsToTwipsX(int pixels)
{
    return pixels * twipsPerPixelX();
}

double pixelsToTwipsY(int pixels)
{
    return pixels * twipsPerPixelY();
}

double screenWidthTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? pixelsToTwipsX(screen->geometry().width()) : 0.0;
}

QRect toPixels(const TwipsRect &twips)
{
    const int left = twipsToPixelsX(twips.left);
    const int top = twipsToPixelsY(twips.top);
    // At 96 DPI, left 7 and width 16 give edges 0 and 2, so a width of 2, where 16 twips alone
    // round to 1.
    return { left,
             top,
             twipsToPixelsX(twips.left + twips.width) - left,
             twipsToPixelsY(twips.top + twips.height) - top };
}

TwipsRect toTwips(const QRect &pixels)
{
    return { pixelsToTwipsX(pixels.x()),
             pixelsToTwipsY(pixels.y()),
             pixelsToTwipsX(pixels.width()),
             pixelsToTwipsY(pixels.height()) };
}

} // namespace platform
