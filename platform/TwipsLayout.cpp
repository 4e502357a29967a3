// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TwipsLayout.h"

#include "platform/Twips.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace TwipsLayout {

// Turns twips into pixels with the platform conversions and applies them to widgets; centring
// works in pixels alone. Nothing is remembered, so a layout does not follow a later DPI change
// until it is placed again.
void place(QWidget *widget, double left, double top, double width, double height)
{
    widget->setGeometry(platform::toPixels({ left, top, width, height }));
}

QSize size(double width, double height)
{
    return { platform::twipsToPixelsX(width), platform::twipsToPixelsY(height) };
}

void placeVerticalLine(QWidget *line, double x, double top, double bottom)
{
    const int px = platform::twipsToPixelsX(x);
    const int y = platform::twipsToPixelsY(top);
    // The end pixel belongs to the line: at 96 DPI, 0 to 150 twips covers rows 0 to 10, a height
    // of 11.
    line->setGeometry(px, y, 1, platform::twipsToPixelsY(bottom) - y + 1);
}

void placeHorizontalLine(QWidget *line, double left, double right, double y)
{
    const int x = platform::twipsToPixelsX(left);
    line->setGeometry(x, platform::twipsToPixelsY(y), platform::twipsToPixelsX(right) - x + 1, 1);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    // move() places the frame, hence the outer size; a window larger than the area overhangs it on
    // both sides.
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}

} // namespace TwipsLayout
