// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor of the desktop slide benchmark: the same step sequences as the panel's
// (modUnloadAnimation on the same geometry), done by a bare X11 client that per step sends one
// ConfigureWindow, fills the whole window once, flushes and drains its events, as an event pump
// does. After the slide-in it waits for the window manager's close request (WM_DELETE_WINDOW)
// or SIGTERM, then slides out the same way and exits. With --wait-out each step of the slide-out
// also waits (at most 50 ms) for the window manager's ConfigureNotify, so that the slide has been
// carried out when the process ends.
//
//   bench_raw_slide [--wait-out] LEFT TOP WIDTH HEIGHT     outer geometry in twips (15 to the pixel)

#include "window/AnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>

namespace {

// Geometry stays in twips as doubles throughout the class and becomes pixels only where a request
// is built, so 5535 twips go to the X server as 369 pixels.
constexpr double kTwipsPerPixel = 15;

// Set by the SIGTERM handler and by pumpEvents(), read by runUntilEnd(), and never cleared. A
// signal handler may portably write only a type like this one.
volatile std::sig_atomic_t s_endRequested = 0;

// Rounds to the nearest pixel, halves away from zero. The cast cuts toward zero, so the half takes
// the sign of the value: 22 twips give 1, 23 give 2 and -23 give -2.
int pixels(double twips)
{
    return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

// The animation reads the geometry and calls move() or a setter for each step. The getters return
// what was last requested, without asking the server, and events from the window manager do not
// change it.
class XcbWindow : public AnimatedWindow
{
public:
    XcbWindow(double left, double top, double width, double height)
        : m_left(left)
        , m_top(top)
        , m_width(width)
        , m_height(height)
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            std::exit(2);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // The values must stand in the order of their mask bits, back pixel before event mask. The
        // structure events bring the ConfigureNotify that waitForConfigure() looks for.
        const uint32_t values[]
            = { m_screen->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY };
        xcb_create_window(m_connection,
                          XCB_COPY_FROM_PARENT,
                          m_window,
                          m_screen->root,
                          static_cast<int16_t>(pixels(left)),
                          static_cast<int16_t>(pixels(top)),
                          static_cast<uint16_t>(pixels(width)),
                          static_cast<uint16_t>(pixels(height)),
                          0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const std::string name = "raw-slide";
        xcb_change_property(m_connection,
                            XCB_PROP_MODE_REPLACE,
                            m_window,
                            XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING,
                            8,
                            static_cast<uint32_t>(name.size()),
                            name.data());
        // A property of format 32 is read as 32-bit units, hence the fixed-width copy.
        const uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(m_connection,
                            XCB_PROP_MODE_REPLACE,
                            m_window,
                            atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL,
                            32,
                            1,
                            &pid);
        // With this protocol announced, a close request arrives as a client message that
        // pumpEvents() recognises. Without it the window manager would have to cut the connection,
        // and there would be no slide-out.
        m_protocols = atom("WM_PROTOCOLS");
        m_deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_change_property(m_connection,
                            XCB_PROP_MODE_REPLACE,
                            m_window,
                            m_protocols,
                            XCB_ATOM_ATOM,
                            32,
                            1,
                            &m_deleteWindow);
        m_gc = xcb_generate_id(m_connection);
        const uint32_t grey = 0xdddddd;
        xcb_create_gc(m_connection, m_gc, m_window, XCB_GC_FOREGROUND, &grey);
        xcb_flush(m_connection);
    }

    ~XcbWindow() override { xcb_disconnect(m_connection); }

    double left() const override { return m_left; }
    double top() const override { return m_top; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }

    // The setters go through move(), so a step that changes one value costs the same configure and
    // fill as one that changes all four.
    void setLeft(double left) override { move(left, m_top, m_width, m_height); }
    void setTop(double top) override { move(m_left, top, m_width, m_height); }
    void setHeight(double height) override { move(m_left, m_top, m_width, height); }

    void move(double left, double top, double width, double height) override
    {
        // The unrounded twips are kept, so steps smaller than a pixel add up: lefts of 10, 20 and
        // 30 twips are sent as 1, 1 and 2 pixels, while left() still returns 10, 20 and 30.
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        // In the order of the mask bits again. A negative position wraps in the cast and the
        // server reads it back as signed. Sizes are held to at least 1 because X rejects a width
        // or height of zero.
        const uint32_t values[] = { static_cast<uint32_t>(pixels(left)),
                                    static_cast<uint32_t>(pixels(top)),
                                    static_cast<uint32_t>(std::max(1, pixels(width))),
                                    static_cast<uint32_t>(std::max(1, pixels(height))) };
        xcb_configure_window(m_connection,
                             m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        const xcb_rectangle_t all {
            0, 0, static_cast<uint16_t>(values[2]), static_cast<uint16_t>(values[3])
        };
        // Both requests are only buffered here; pumpEvents() or waitForConfigure() flushes them.
        xcb_poly_fill_rectangle(m_connection, m_window, m_gc, 1, &all);
        if (m_waitForSteps)
            waitForConfigure();
    }

    void waitForEachStep(bool wait) { m_waitForSteps = wait; }

    void show() override { xcb_map_window(m_connection, m_window); }

    double screenWidth() const override { return m_screen->width_in_pixels * kTwipsPerPixel; }

    void pumpEvents() override
    {
        // Polling for events does not send buffered requests, so the flush has to come first.
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            // The mask removes the bit that marks events sent by another client, which close
            // requests carry. The message fields mean something only once the type has matched.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_protocols
                && message->data.data32[0] == m_deleteWindow)
                s_endRequested = 1;
            std::free(event);
        }
    }

    // Waits for events until the window manager or SIGTERM asks for the end.
    void runUntilEnd()
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (!s_endRequested && !xcb_connection_has_error(m_connection)) {
            // Drains before sleeping: events that xcb has already read into its queue no longer
            // make the descriptor readable.
            pumpEvents();
            if (s_endRequested)
                break;
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            // SIGTERM interrupts this call, and the loop condition then sees the flag. The set is
            // rebuilt each round because select() overwrites it.
            select(fd + 1, &read, nullptr, nullptr, nullptr);
        }
    }

private:
    xcb_atom_t atom(const char *name)
    {
        // A blocking round trip that creates the atom if it does not exist yet. A failed request
        // yields XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // Until the window manager has carried the step out, at most 50 ms.
    void waitForConfigure()
    {
        xcb_flush(m_connection);
        timespec start {};
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                // Any ConfigureNotify ends the wait, whichever step caused it. Other events read
                // here are dropped, close requests too, which is why main() turns waiting on only
                // after runUntilEnd().
                const bool configured = (event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY;
                std::free(event);
                if (configured)
                    return;
            }
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // The nanosecond part may be negative: from 1.990 s to 2.015 s it is 1000 - 975 = 25
            // ms, leaving 25 for poll().
            const long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            // Returning here also keeps the timeout below positive; a negative one would make
            // poll() wait without limit.
            if (elapsed >= 50)
                return;
            pollfd fd { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
            poll(&fd, 1, int(50 - elapsed));
        }
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = 0;
    double m_left;
    double m_top;
    double m_width;
    double m_height;
    xcb_gcontext_t m_gc = 0;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    bool m_waitForSteps = false;
};

} // namespace

int main(int argc, char **argv)
{
    const bool waitOut = argc == 6 && std::strcmp(argv[1], "--wait-out") == 0;
    if (argc != 5 + (waitOut ? 1 : 0))
        return 1;
    // After the shift LEFT is argv[1] with or without the option.
    argv += waitOut ? 1 : 0;
    struct sigaction action
    {
    };
    action.sa_handler = [](int) {
        s_endRequested = 1;
    };
    // Installed before the slide-in, so that a SIGTERM during it is remembered and runUntilEnd()
    // returns at once.
    sigaction(SIGTERM, &action, nullptr);

    XcbWindow window(std::atof(argv[1]), std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    modUnloadAnimation::LoadAnimation(window);
    window.runUntilEnd();
    window.waitForEachStep(waitOut);
    modUnloadAnimation::UnloadAnimation(window);
    // Sends whatever is still buffered, since disconnecting does not flush.
    window.pumpEvents();
    return 0;
}
