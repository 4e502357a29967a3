// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TaskListEntry.h"

#include "platform/X11Connection.h"

#include <QWidget>
#include <QWindow>

#ifdef NORVIK_X11
#include <QList>

#include <cstdlib>
#include <memory>
#endif

namespace platform {
namespace {

#ifdef NORVIK_X11

// _NET_WM_STATE_SKIP_TASKBAR: the window keeps its type, frame and place in the stacking order.
// A mapped window asks the window manager; an unmapped one carries the state in its property,
// which Qt merges with its own states when it maps the window.
void setSkipTaskbar(QWidget *window, bool skip, bool mapped)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // Qt re-creates the X window at the next show after a topmost switch, and QWidget::winId()
    // keeps the old id: ask the QWindow.
    QWindow *handle = window->windowHandle();
    if (!handle)
        return;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;

    if (mapped) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
        if (!tree)
            return;
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
        message.data.data32[1] = skipTaskbar;
        message.data.data32[3] = 1; // a normal application asks
        xcb_send_event(connection,
                       0,
                       tree->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    } else {
        QList<xcb_atom_t> atoms;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr),
            &std::free);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
            const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
            atoms = QList<xcb_atom_t>(data, data + count);
        }
        atoms.removeAll(skipTaskbar);
        if (skip)
            atoms.append(skipTaskbar);
        xcb_change_property(connection,
                            XCB_PROP_MODE_REPLACE,
                            id,
                            state,
                            XCB_ATOM_ATOM,
                            32,
                            static_cast<uint32_t>(atoms.size()),
                            atoms.constData());
    }
    xcb_flush(connection);
}

#endif

} // namespace

TaskListEntry::TaskListEntry(QWidget *window)
    : m_window(window)
{ }

void TaskListEntry::setHidden(bool hidden)
{
    m_hidden = hidden;
#ifdef NORVIK_X11
    if (m_window->testAttribute(Qt::WA_WState_Created))
        setSkipTaskbar(m_window, hidden, m_window->isVisible());
#elif defined(Q_OS_WIN)
    Qt::WindowFlags flags = m_window->windowFlags();
    flags.setFlag(Qt::Tool, hidden);
    m_window->overrideWindowFlags(flags);
    if (QWindow *handle = m_window->windowHandle())
        handle->setFlags(flags);
#endif
}

bool TaskListEntry::isHidden() const
{
    return m_hidden;
}

void TaskListEntry::aboutToShow()
{
#ifdef NORVIK_X11
    if (m_hidden)
        setSkipTaskbar(m_window, true, false);
#endif
}

void TaskListEntry::framed()
{
#ifdef NORVIK_X11
    // A window re-created by Qt at this show lost the state set before the map.
    if (m_hidden)
        setSkipTaskbar(m_window, true, true);
#endif
}

} // namespace platform
