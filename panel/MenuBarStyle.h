// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

// The application's style for a menu bar whose entries are commands without menus: the entry
// the keyboard or the mouse is on is drawn as an open entry, so the user sees where Alt and the
// arrow keys are. Fusion highlights an entry only while its menu is open, which never happens
// for a command, so without this nothing shows where the keyboard is.
class MenuBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Owned by `parent`; built on a new instance of the application's current style.
    explicit MenuBarStyle(QObject *parent);

    void drawControl(ControlElement element,
                     const QStyleOption *option,
                     QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
