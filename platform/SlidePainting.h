// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// While it lives, a window resized step by step at a constant width repaints only what a step
// uncovers and what moved, not all of itself: Qt repaints and sends the whole window at every
// size change, which makes a step cost as much as the window's area. The window's backing store
// is resized as soon as the window is, so that Qt finds nothing to repaint but what the resize
// invalidated. The X server keeps what a window showed when it grows or shrinks (the window's
// bit gravity), so the rest is on screen already. Once the window's geometry has settled after
// the end, it is repainted once, whole: Qt's backing store drops its old contents when it is
// resized, and would otherwise serve stale pixels to a later exposure.
class SlidePainting
{
public:
    explicit SlidePainting(QWidget *window);
    ~SlidePainting();

    SlidePainting(const SlidePainting &) = delete;
    SlidePainting &operator=(const SlidePainting &) = delete;

    // Once the window has been shown: its repaint manager exists only from then on.
    void begin();

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_marked;
    // What changes the way the window paints, undone once it has settled.
    QList<QPointer<QObject>> m_helpers;
    bool m_begun = false;
};

} // namespace platform
