// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/QtAnimatedWindow.h"

#include "platform/EventPump.h"
#include "platform/Twips.h"
#include "platform/Window.h"
#include "storage/Failure.h"

#include <QWidget>

// Adapts a widget to animation steps in twips. Geometry is read from and written to the platform
// layer on each call and never cached here, while m_painting is begun at construction and again
// after each show().
QtAnimatedWindow::QtAnimatedWindow(QWidget *window)
    : m_window(window)
    , m_painting(window)
{
    m_painting.begin();
}

// QPointer turns null once the widget is destroyed, so a window deleted mid-animation and one
// passed as null both end in this Failure.
QWidget *QtAnimatedWindow::checkedWindow() const
{
    if (!m_window)
        throw Failure(FailureNumber::kObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    return m_window.data();
}

double QtAnimatedWindow::left() const
{
    return platform::outerGeometry(checkedWindow()).left;
}

double QtAnimatedWindow::top() const
{
    return platform::outerGeometry(checkedWindow()).top;
}

double QtAnimatedWindow::width() const
{
    return platform::outerGeometry(checkedWindow()).width;
}

double QtAnimatedWindow::height() const
{
    return platform::outerGeometry(checkedWindow()).height;
}

void QtAnimatedWindow::setLeft(double left)
{
    QWidget *window = checkedWindow();
    // The platform setter takes a whole rectangle, so the other three values are read fresh and
    // written back with the new one.
    platform::TwipsRect geometry = platform::outerGeometry(window);
    geometry.left = left;
    platform::setOuterGeometry(window, geometry);
}

void QtAnimatedWindow::setTop(double top)
{
    QWidget *window = checkedWindow();
    platform::TwipsRect geometry = platform::outerGeometry(window);
    geometry.top = top;
    platform::setOuterGeometry(window, geometry);
}

void QtAnimatedWindow::setHeight(double height)
{
    QWidget *window = checkedWindow();
    platform::TwipsRect geometry = platform::outerGeometry(window);
    geometry.height = height;
    platform::setOuterGeometry(window, geometry);
}

void QtAnimatedWindow::move(double left, double top, double width, double height)
{
    // The caller supplies all four values, so no current geometry is read first.
    platform::setOuterGeometry(checkedWindow(), platform::TwipsRect { left, top, width, height });
}

void QtAnimatedWindow::show()
{
    checkedWindow()->show();
    m_painting.begin();
}

double QtAnimatedWindow::screenWidth() const
{
    // Does not go through checkedWindow(), so a deleted window raises no Failure here.
    return platform::screenWidthTwips();
}

void QtAnimatedWindow::pumpEvents()
{
    // Handlers run here can delete the window; the next checkedWindow() then throws.
    platform::pumpEvents();
}
