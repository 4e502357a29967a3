// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace platform {

// Whether a top-level window is kept out of the task list (taskbar), and the window system's side
// of it. The window keeps its type and frame. The window manager drops the state when a window is
// withdrawn, and Qt re-creates the X window at some shows, so the window's tracker hands on every
// show through the two hooks below.
class TaskListEntry
{
public:
    explicit TaskListEntry(QWidget *window);

    // On the live window, or kept for its next show.
    void setHidden(bool hidden);
    bool isHidden() const;

    // Sent before the window is mapped: the state goes with the map.
    void aboutToShow();
    // Once the window manager has framed the window at this show.
    void framed();

private:
    QWidget *m_window;
    bool m_hidden = false;
};

} // namespace platform
