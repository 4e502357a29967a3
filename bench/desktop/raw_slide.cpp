// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor of the desktop slide benchmark: the same slide-in step sequence as the panel's
// (modUnloadAnimation on the same geometry), done by a bare X11 client that sends one
// ConfigureWindow per step and drains its events after each, with no toolkit and no drawing of
// its own (the X server fills the window with its background). After the slide-in it waits for
// SIGTERM, then slides out the same way and exits.
//
//   bench_raw_slide LEFT TOP WIDTH HEIGHT     outer geometry in twips (15 twips to the pixel)

#include "window/AnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include <xcb/xcb.h>

#include <sys/select.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kTwipsPerPixel = 15;

volatile std::sig_atomic_t s_endRequested = 0;

int pixels(double twips)
{
    return static_cast<int>(twips / kTwipsPerPixel + (twips >= 0 ? 0.5 : -0.5));
}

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
        xcb_flush(m_connection);
    }

    ~XcbWindow() override { xcb_disconnect(m_connection); }

    double left() const override { return m_left; }
    double top() const override { return m_top; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }

    void setLeft(double left) override { move(left, m_top, m_width, m_height); }
    void setTop(double top) override { move(m_left, top, m_width, m_height); }
    void setHeight(double height) override { move(m_left, m_top, m_width, height); }

    void move(double left, double top, double width, double height) override
    {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
        const uint32_t values[] = { static_cast<uint32_t>(pixels(left)),
                                    static_cast<uint32_t>(pixels(top)),
                                    static_cast<uint32_t>(std::max(1, pixels(width))),
                                    static_cast<uint32_t>(std::max(1, pixels(height))) };
        xcb_configure_window(m_connection,
                             m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
    }

    void show() override { xcb_map_window(m_connection, m_window); }

    double screenWidth() const override { return m_screen->width_in_pixels * kTwipsPerPixel; }

    void pumpEvents() override
    {
        xcb_flush(m_connection);
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits for events until SIGTERM asks for the end.
    void runUntilEnd()
    {
        const int fd = xcb_get_file_descriptor(m_connection);
        while (!s_endRequested && !xcb_connection_has_error(m_connection)) {
            pumpEvents();
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            select(fd + 1, &read, nullptr, nullptr, nullptr);
        }
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = 0;
    double m_left;
    double m_top;
    double m_width;
    double m_height;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 1;
    struct sigaction action
    {
    };
    action.sa_handler = [](int) {
        s_endRequested = 1;
    };
    sigaction(SIGTERM, &action, nullptr);

    XcbWindow window(std::atof(argv[1]), std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4]));
    modUnloadAnimation::LoadAnimation(window);
    window.runUntilEnd();
    modUnloadAnimation::UnloadAnimation(window);
    window.pumpEvents();
    return 0;
}
