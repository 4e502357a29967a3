// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/SlidePainting.h"
#include "window/AnimatedWindow.h"

#include <QPointer>

class QWidget;

// Animates a real window through the platform layer. A window deleted during the event pump
// makes every later step fail instead of touching freed memory.
class QtAnimatedWindow : public AnimatedWindow
{
public:
    explicit QtAnimatedWindow(QWidget *window);

    double left() const override;
    double top() const override;
    double width() const override;
    double height() const override;

    void setLeft(double left) override;
    void setTop(double top) override;
    void setHeight(double height) override;
    void move(double left, double top, double width, double height) override;

    void show() override;
    double screenWidth() const override;
    void pumpEvents() override;

private:
    QWidget *checkedWindow() const;

    QPointer<QWidget> m_window;
    platform::SlidePainting m_painting;
};
