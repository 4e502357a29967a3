// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A helper of the end-to-end tests: a program that copies to the clipboard as real programs do,
// with several targets (TARGETS, TIMESTAMP, UTF8_STRING, text/plain;charset=utf-8, STRING), long
// texts in INCR pieces, and the marks password managers set. It reads commands on standard
// input, one a line, and prints "OWNED <n>" once the n-th copy owns the clipboard:
//
//   copy TEXT             copies TEXT
//   secret TEXT           copies TEXT marked secret (x-kde-passwordManagerHint = secret)
//   image                 copies a PNG image and no text
//   burst N MS PREFIX     copies "PREFIX-1" ... "PREFIX-N", one every MS milliseconds
//   each MS TEXT...       copies each (blank-separated) TEXT in turn, one every MS milliseconds
//   big BYTES             copies a text of BYTES bytes (lines of digits), served in INCR pieces
//   hang TEXT             copies TEXT and stops itself at once (SIGSTOP), as a stopped program
//   integer N             offers text, but answers the text targets with the INTEGER N
//   endless               copies a text announced as 1,000 bytes in INCR pieces, then sends
//                         1 MiB pieces for as long as it is asked for more
//   trickle TEXT          copies TEXT in INCR pieces of one byte every 300 ms
//   asked                 prints "ASKED <n>": how often the current copy's text was asked for

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kPiece = 64 * 1024;

xcb_connection_t *c;
xcb_window_t window;
std::map<std::string, xcb_atom_t> atoms;

xcb_atom_t atom(const std::string &name)
{
    auto found = atoms.find(name);
    if (found != atoms.end())
        return found->second;
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = r->atom;
    free(r);
    return atoms[name] = a;
}

using Clock = std::chrono::steady_clock;

enum class Serve { Whole, Endless, Trickle };

struct Offer
{
    std::string text;
    bool secret = false;
    bool image = false;
    Serve serve = Serve::Whole;
    xcb_timestamp_t since = 0;
    // Offers text, but what it gives for it is a number: four bytes, NULs among them.
    bool integer = false;
    // Requests for the text in any of its targets.
    int asked = 0;
};
Offer offer;
bool owning = false;
int copies = 0;

// A long answer under way: the requestor deletes the property to ask for the next piece.
struct Incr
{
    xcb_window_t requestor;
    xcb_atom_t property, type;
    size_t sent;
    // A trickled piece waits for its time.
    bool waiting = false;
    Clock::time_point due {};
};
std::vector<Incr> incrs;

void handle(xcb_generic_event_t *e);

xcb_timestamp_t serverTime()
{
    // A zero-length append gives a PropertyNotify with the server's time.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, atom("NORVIK_E2E_TIME"), XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    for (;;) {
        xcb_generic_event_t *e = xcb_wait_for_event(c);
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const xcb_timestamp_t t = reinterpret_cast<xcb_property_notify_event_t *>(e)->time;
            free(e);
            return t;
        }
        // Requests meanwhile are still the previous copy's to answer.
        handle(e);
        free(e);
    }
}

void own(Offer next)
{
    next.since = serverTime();
    offer = std::move(next);
    xcb_set_selection_owner(c, window, atom("CLIPBOARD"), offer.since);
    xcb_get_selection_owner_reply_t *r
        = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom("CLIPBOARD")), nullptr);
    owning = r && r->owner == window;
    free(r);
    incrs.clear();
    std::printf("OWNED %d\n", ++copies);
    std::fflush(stdout);
}

void answer(const xcb_selection_request_event_t *req)
{
    xcb_selection_notify_event_t notify {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = req->time;
    notify.requestor = req->requestor;
    notify.selection = req->selection;
    notify.target = req->target;
    notify.property = XCB_ATOM_NONE;
    const xcb_atom_t property = req->property == XCB_ATOM_NONE ? req->target : req->property;
    const bool textTarget = req->target == atom("UTF8_STRING")
        || req->target == atom("text/plain;charset=utf-8") || req->target == atom("STRING");
    // As the ICCCM asks: a request from before this copy is not for it.
    const bool current = owning && (req->time == XCB_CURRENT_TIME || req->time >= offer.since);
    if (current && req->target == atom("TARGETS")) {
        std::vector<xcb_atom_t> list { atom("TARGETS"), atom("TIMESTAMP") };
        if (offer.image) {
            list.push_back(atom("image/png"));
        } else {
            list.insert(list.end(),
                        { atom("UTF8_STRING"), atom("text/plain;charset=utf-8"), atom("STRING") });
            if (offer.secret)
                list.push_back(atom("x-kde-passwordManagerHint"));
        }
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            req->requestor,
                            property,
                            XCB_ATOM_ATOM,
                            32,
                            uint32_t(list.size()),
                            list.data());
        notify.property = property;
    } else if (current && req->target == atom("TIMESTAMP")) {
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_INTEGER, 32, 1, &offer.since);
        notify.property = property;
    } else if (current && offer.secret && req->target == atom("x-kde-passwordManagerHint")) {
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_STRING, 8, 6, "secret");
        notify.property = property;
    } else if (current && offer.image && req->target == atom("image/png")) {
        static const unsigned char png[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, req->requestor, property, atom("image/png"), 8, sizeof png, png);
        notify.property = property;
    } else if (current && offer.integer && textTarget) {
        const uint32_t number = uint32_t(std::strtoul(offer.text.c_str(), nullptr, 10));
        xcb_change_property(
            c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_INTEGER, 32, 1, &number);
        notify.property = property;
    } else if (current && !offer.image && textTarget) {
        ++offer.asked;
        const xcb_atom_t type
            = req->target == atom("STRING") ? xcb_atom_t(XCB_ATOM_STRING) : atom("UTF8_STRING");
        if (offer.text.size() > kPiece || offer.serve != Serve::Whole) {
            // An endless owner claims little, as one that means to send more than it says.
            const uint32_t size = offer.serve == Serve::Endless ? 1000 : uint32_t(offer.text.size());
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, req->requestor, XCB_CW_EVENT_MASK, &mask);
            xcb_change_property(
                c, XCB_PROP_MODE_REPLACE, req->requestor, property, atom("INCR"), 32, 1, &size);
            incrs.push_back({ req->requestor, property, type, 0 });
        } else {
            xcb_change_property(c,
                                XCB_PROP_MODE_REPLACE,
                                req->requestor,
                                property,
                                type,
                                8,
                                uint32_t(offer.text.size()),
                                offer.text.data());
        }
        notify.property = property;
    }
    xcb_send_event(c, 0, req->requestor, 0, reinterpret_cast<const char *>(&notify));
    xcb_flush(c);
}

void nextPiece(const xcb_property_notify_event_t *e)
{
    if (e->state != XCB_PROPERTY_DELETE)
        return;
    for (auto it = incrs.begin(); it != incrs.end(); ++it) {
        if (it->requestor != e->window || it->property != e->atom)
            continue;
        if (offer.serve == Serve::Endless) {
            static const std::string megabyte(1024 * 1024, 'x');
            xcb_change_property(c,
                                XCB_PROP_MODE_REPLACE,
                                it->requestor,
                                it->property,
                                it->type,
                                8,
                                uint32_t(megabyte.size()),
                                megabyte.data());
            xcb_flush(c);
            return;
        }
        if (offer.serve == Serve::Trickle) {
            it->waiting = true;
            it->due = Clock::now() + std::chrono::milliseconds(300);
            return;
        }
        const size_t left = offer.text.size() - std::min(offer.text.size(), it->sent);
        const uint32_t n = uint32_t(std::min<size_t>(left, kPiece));
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            it->requestor,
                            it->property,
                            it->type,
                            8,
                            n,
                            offer.text.data() + it->sent);
        it->sent += n;
        if (n == 0)
            incrs.erase(it);
        xcb_flush(c);
        return;
    }
}

// Sends the trickled pieces whose time has come; the time until the next one, in ms (-1: none).
int trickle()
{
    int next = -1;
    for (auto it = incrs.begin(); it != incrs.end();) {
        if (!it->waiting) {
            ++it;
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->due - Clock::now()).count();
        if (left > 0) {
            next = next < 0 ? int(left) : std::min(next, int(left));
            ++it;
            continue;
        }
        const uint32_t n = it->sent < offer.text.size() ? 1 : 0;
        xcb_change_property(c,
                            XCB_PROP_MODE_REPLACE,
                            it->requestor,
                            it->property,
                            it->type,
                            8,
                            n,
                            offer.text.data() + it->sent);
        xcb_flush(c);
        it->sent += n;
        it->waiting = false;
        it = n == 0 ? incrs.erase(it) : it + 1;
    }
    return next;
}

void handle(xcb_generic_event_t *e)
{
    switch (e->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        answer(reinterpret_cast<xcb_selection_request_event_t *>(e));
        break;
    case XCB_SELECTION_CLEAR:
        owning = false;
        break;
    case XCB_PROPERTY_NOTIFY:
        nextPiece(reinterpret_cast<xcb_property_notify_event_t *>(e));
        break;
    default:
        break;
    }
}

void pump(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        xcb_flush(c);
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            handle(e);
            free(e);
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0)
            return;
        const int piece = trickle();
        pollfd fd { xcb_get_file_descriptor(c), POLLIN, 0 };
        poll(&fd, 1, piece < 0 ? int(left) : std::min(piece, int(left)));
    }
}

void command(const std::string &line)
{
    const size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    if (verb == "copy") {
        own({ rest });
    } else if (verb == "secret") {
        own({ rest, true });
    } else if (verb == "image") {
        own({ {}, false, true });
    } else if (verb == "integer") {
        own({ rest, false, false, Serve::Whole, 0, true });
    } else if (verb == "big") {
        std::string text;
        const size_t bytes = std::strtoull(rest.c_str(), nullptr, 10);
        for (size_t i = 0; text.size() < bytes; ++i)
            text += std::to_string(i) + "\n";
        text.resize(bytes);
        own({ text });
    } else if (verb == "endless") {
        own({ {}, false, false, Serve::Endless });
    } else if (verb == "trickle") {
        own({ rest, false, false, Serve::Trickle });
    } else if (verb == "asked") {
        std::printf("ASKED %d\n", offer.asked);
        std::fflush(stdout);
    } else if (verb == "hang") {
        own({ rest });
        xcb_flush(c);
        raise(SIGSTOP);
    } else if (verb == "each") {
        const size_t blank2 = rest.find(' ');
        const int ms = std::atoi(rest.substr(0, blank2).c_str());
        size_t from = blank2 == std::string::npos ? rest.size() : blank2 + 1;
        while (from < rest.size()) {
            const size_t end = std::min(rest.find(' ', from), rest.size());
            own({ rest.substr(from, end - from) });
            pump(ms);
            from = end + 1;
        }
    } else if (verb == "burst") {
        int n = 0, ms = 0;
        char prefix[256] = {};
        std::sscanf(rest.c_str(), "%d %d %255s", &n, &ms, prefix);
        for (int i = 1; i <= n; ++i) {
            own({ std::string(prefix) + "-" + std::to_string(i) });
            pump(ms);
        }
    }
}

} // namespace

int main()
{
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    window = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c,
                      XCB_COPY_FROM_PARENT,
                      window,
                      screen->root,
                      0,
                      0,
                      1,
                      1,
                      0,
                      XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual,
                      XCB_CW_EVENT_MASK,
                      &mask);
    std::printf("READY\n");
    std::fflush(stdout);
    std::string line;
    for (;;) {
        xcb_flush(c);
        // A request read off the socket while a copy waited for the server's replies is in xcb's
        // queue, which poll() does not see: answered only at the next copy, it would be refused.
        while (xcb_generic_event_t *e = xcb_poll_for_queued_event(c)) {
            handle(e);
            free(e);
            xcb_flush(c);
        }
        pollfd fds[2] = { { xcb_get_file_descriptor(c), POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
        poll(fds, 2, trickle());
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            handle(e);
            free(e);
        }
        if (xcb_connection_has_error(c))
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0)
                return 0;
            line.append(buffer, size_t(got));
            size_t end;
            while ((end = line.find('\n')) != std::string::npos) {
                command(line.substr(0, end));
                line.erase(0, end + 1);
            }
        }
    }
}
