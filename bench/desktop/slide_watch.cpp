// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Times a sliding window from outside its process, from the X server's events as they arrive.
// A watcher in a scripting language stamps each event when it gets round to reading it, and a
// fast stream of small paints lands seconds late; this one reads its events in C, as they come,
// and also keeps the X server's own timestamps of the paints as a check on itself.
//
//   bench_slide_watch [-n NAME] [-q QUIET_MS] [-t TIMEOUT_MS] [-w MIN_WIDTH] [-c] -- COMMAND...
//   (SLIDE_WATCH_TRACE=1 lists every event counted on standard error)
//
// Starts COMMAND in a process group of its own and follows the first window whose WM_NAME
// contains NAME, and the frame the window manager puts around it. The window is at rest when for
// QUIET_MS neither it nor its frame changed geometry and nothing at least MIN_WIDTH pixels wide
// (32) was drawn into it: a blinking caret is narrower. With -c the watcher then asks the window manager
// to close the window, as its close box does, and times the slide-out until the process has
// ended and the frame's last change. Prints one line of key=value pairs (ms from the start).

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string windowName(xcb_connection_t *c, xcb_window_t w)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!r)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(r.get())),
                       size_t(xcb_get_property_value_length(r.get())));
}

struct Phase
{
    double first = -1; // first geometry change or paint
    double last = -1; // last geometry change or large paint: at rest from here
    double lastChange = -1; // last geometry change of the window or its frame
    int changes = 0;
    int paints = 0;
    int largePaints = 0;
    uint32_t firstStamp = 0; // the X server's time of the first and the last large paint
    uint32_t lastStamp = 0;

    void change(double t)
    {
        if (first < 0)
            first = t;
        last = lastChange = t;
        ++changes;
    }
    void paint(double t, bool large, uint32_t stamp)
    {
        ++paints;
        if (!large)
            return;
        if (first < 0)
            first = t;
        if (largePaints++ == 0)
            firstStamp = stamp;
        lastStamp = stamp;
        last = std::max(last, t);
    }
};

} // namespace

int main(int argc, char **argv)
{
    std::string name;
    double quiet = 1500, timeout = 120000;
    int minWidth = 32;
    bool closeAfter = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "-c")
            closeAfter = true;
        else if (i + 1 < argc && a == "-n")
            name = argv[++i];
        else if (i + 1 < argc && a == "-q")
            quiet = std::atof(argv[++i]);
        else if (i + 1 < argc && a == "-t")
            timeout = std::atof(argv[++i]);
        else if (i + 1 < argc && a == "-w")
            minWidth = std::atoi(argv[++i]);
        else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr,
                     "usage: bench_slide_watch [-n NAME] [-q MS] [-t MS] [-w WIDTH] [-c] -- COMMAND...\n");
        return 2;
    }

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "the X server has no DAMAGE\n");
        return 2;
    }
    Reply<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr), &std::free);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    const xcb_atom_t netClose = atom(c, "_NET_CLOSE_WINDOW");
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const bool trace = std::getenv("SLIDE_WATCH_TRACE") != nullptr;
    const double t0 = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        close(xcb_get_file_descriptor(c));
        execvp(argv[i], argv + i);
        _exit(127);
    }
    setpgid(child, child);
    const int pidfd = int(syscall(SYS_pidfd_open, child, 0));

    // Every new top-level window is followed from its creation: its first paints come before
    // its name is known to match.
    struct Watched
    {
        xcb_window_t window;
        bool matches;
    };
    std::vector<Watched> watched;
    xcb_window_t target = XCB_WINDOW_NONE, frame = XCB_WINDOW_NONE;
    double mapped = -1, closed = -1, exited = -1;
    Phase in, out;
    rusage usage {};
    int status = 0;

    auto follow = [&](xcb_window_t w) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_create(c, xcb_generate_id(c), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        watched.push_back({ w, false });
    };
    auto isOurs = [&](xcb_window_t w) {
        if (target != XCB_WINDOW_NONE)
            return w == target;
        for (Watched &x : watched)
            if (x.window == w && !x.matches && windowName(c, w).find(name) != std::string::npos)
                x.matches = true;
        for (const Watched &x : watched)
            if (x.window == w)
                return x.matches;
        return false;
    };
    auto phase = [&]() -> Phase & {
        return closed >= 0 ? out : in;
    };

    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        const double t = nowMs();
        if (t - t0 > timeout) {
            std::fprintf(stderr, "timeout\n");
            break;
        }
        if (closed < 0 && mapped >= 0 && t - std::max(in.last, mapped) >= quiet) {
            if (!closeAfter)
                break;
            xcb_client_message_event_t m {};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = target;
            m.type = netClose;
            m.data.data32[1] = 2; // as a pager or a close box asks
            xcb_send_event(c,
                           0,
                           root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&m));
            xcb_flush(c);
            closed = nowMs();
        }
        // What the window manager still carries out once the process has gone counts too.
        if (exited >= 0 && t - std::max(exited, out.last) >= 300)
            break;
        if (exited < 0 && target == XCB_WINDOW_NONE && waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the command ended without a window\n");
            exited = t;
            break;
        }
        pollfd fds[2] = { { fd, POLLIN, 0 }, { exited < 0 ? pidfd : -1, POLLIN, 0 } };
        poll(fds, 2, 20);
        if (exited < 0 && (fds[1].revents & POLLIN)) {
            wait4(child, &status, 0, &usage);
            exited = nowMs();
        }
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const double now = nowMs();
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *ev = reinterpret_cast<xcb_create_notify_event_t *>(e);
                if (ev->parent == root && target == XCB_WINDOW_NONE)
                    follow(ev->window);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto *ev = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (mapped < 0 && isOurs(ev->window)) {
                    target = ev->window;
                    mapped = now;
                }
            } else if (type == XCB_REPARENT_NOTIFY) {
                const auto *ev = reinterpret_cast<xcb_reparent_notify_event_t *>(e);
                if (isOurs(ev->window) && ev->parent != root) {
                    frame = ev->parent;
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &mask);
                }
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto *ev = reinterpret_cast<xcb_configure_notify_event_t *>(e);
                // Real geometry changes only: the window manager's synthetic notices repeat them.
                if (!(e->response_type & 0x80) && ev->event == ev->window
                    && ((frame != XCB_WINDOW_NONE && ev->window == frame)
                        || (frame == XCB_WINDOW_NONE && isOurs(ev->window)))) {
                    phase().change(now);
                    if (trace)
                        std::fprintf(stderr,
                                     "%.1f change %d,%d %dx%d\n",
                                     now - t0,
                                     ev->x,
                                     ev->y,
                                     ev->width,
                                     ev->height);
                }
            } else if (damageExt && type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
                const auto *ev = reinterpret_cast<xcb_damage_notify_event_t *>(e);
                if (isOurs(ev->drawable)) {
                    phase().paint(now, ev->area.width >= minWidth, ev->timestamp);
                    if (trace)
                        std::fprintf(stderr,
                                     "%.1f paint %d,%d %dx%d\n",
                                     now - t0,
                                     ev->area.x,
                                     ev->area.y,
                                     ev->area.width,
                                     ev->area.height);
                }
            }
            std::free(e);
        }
        xcb_flush(c);
    }

    if (exited < 0) {
        kill(-child, SIGTERM);
        for (int k = 0; k < 500 && waitpid(child, &status, WNOHANG) != child; ++k)
            usleep(10000);
        kill(-child, SIGKILL);
        waitpid(child, &status, WNOHANG);
    }
    kill(-child, SIGKILL);

    auto ms = [&](double t) {
        return t < 0 ? -1.0 : t - t0;
    };
    std::printf(
        "map_ms=%.1f first_ms=%.1f rest_ms=%.1f last_change_ms=%.1f changes=%d paints=%d large_paints=%d "
        "server_paint_span_ms=%u",
        ms(mapped),
        ms(in.first),
        ms(in.last),
        ms(in.lastChange),
        in.changes,
        in.paints,
        in.largePaints,
        in.lastStamp - in.firstStamp);
    if (closeAfter) {
        const double end = std::max(exited, out.last);
        std::printf(
            " close_exit_ms=%.1f close_done_ms=%.1f out_changes=%d out_paints=%d exit_status=%d cpu_ms=%.1f",
            exited < 0 || closed < 0 ? -1.0 : exited - closed,
            closed < 0 ? -1.0 : end - closed,
            out.changes,
            out.paints,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
    std::printf("\n");
    xcb_disconnect(c);
    return mapped < 0 ? 1 : 0;
}
