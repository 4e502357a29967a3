// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Window.h"

#include "platform/FrameScale.h"
#include "platform/TaskListEntry.h"
#include "platform/Twips.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#ifdef NORVIK_X11
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace platform {
namespace {

const char kTrackerProperty[] = "_norvik_windowTracker";

// The frame of the last window the window manager framed: the best guess for the next one.
QMargins s_lastFrameMargins;

QSize clientSize(const QRect &outer, const QMargins &margins)
{
    // A top-level window needs a client area; a strip lower than the frame keeps one pixel.
    return { std::max(1, outer.width() - margins.left() - margins.right()),
             std::max(1, outer.height() - margins.top() - margins.bottom()) };
}

#ifdef NORVIK_X11

// The frame in screen pixels as the window manager announces it (_NET_FRAME_EXTENTS); Qt's own
// margins are in the application's pixels, rounded to whole ones at every side.
std::optional<QMargins> announcedFrame(const QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    const QWindow *handle = window->windowHandle();
    if (!connection || !handle || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return std::nullopt;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            connection,
            xcb_get_property(
                connection, 0, static_cast<xcb_window_t>(handle->winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4 * 4)
        return std::nullopt;
    const auto *side = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // Left, right, top, bottom.
    return QMargins(int(side[0]), int(side[2]), int(side[1]), int(side[3]));
}

// The running window manager's name, as it announces it (EWMH), read once.
QByteArray windowManagerName(xcb_connection_t *connection, xcb_window_t root)
{
    auto windowProperty = [connection](xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr),
            &std::free);
        if (!reply || reply->type != type)
            return QByteArray();
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    };
    const QByteArray check
        = windowProperty(root, internAtom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != int(sizeof(xcb_window_t)))
        return {};
    xcb_window_t wm = XCB_WINDOW_NONE;
    std::memcpy(&wm, check.constData(), sizeof(wm));
    return windowProperty(wm, internAtom(connection, "_NET_WM_NAME"), internAtom(connection, "UTF8_STRING"));
}

// Whether moves go to the window manager as a pager's requests: for the window managers that
// mishandle a program's own moves of its window. kwin keeps such a window inside the screen,
// which the slides must leave; xfwm4 at some step starts to take the client's place for its
// frame's. Others (openbox) carry a pager's requests out more slowly than a program's, and a
// slide's last steps would be lost when the window goes.
bool movesAsPager(xcb_connection_t *connection, xcb_window_t root)
{
    static const bool asPager = [connection, root] {
        const QByteArray name = windowManagerName(connection, root).toLower();
        return name == "kwin" || name == "xfwm4";
    }();
    return asPager;
}

// A window's ids on the X server, for requests that go past Qt: none where Qt scales the
// application's pixels (QT_SCALE_FACTOR), which the X server does not know.
struct X11Window
{
    xcb_connection_t *connection;
    xcb_window_t id;
    xcb_window_t root;
};

std::optional<X11Window> unscaledX11Window(const QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    const QWindow *handle = window->windowHandle();
    if (!connection || !handle || handle->devicePixelRatio() != 1.0)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    return X11Window { connection, static_cast<xcb_window_t>(handle->winId()), screen->root };
}

// Moves the window's client area to `topLeft` as a pager asks it (_NET_MOVERESIZE_WINDOW, source
// 2): some window managers (kwin) keep a window that the program itself moves inside the screen,
// which the slides must leave, and take a pager's request as it stands. False where this cannot
// be asked; the caller then places the window itself.
bool moveAsPager(const QWidget *window, const QPoint &topLeft)
{
    const std::optional<X11Window> x11 = unscaledX11Window(window);
    if (!x11 || !movesAsPager(x11->connection, x11->root))
        return false;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x11->id;
    message.type = internAtom(x11->connection, "_NET_MOVERESIZE_WINDOW");
    constexpr uint32_t kStaticGravity = 10;
    constexpr uint32_t kXAndY = (1u << 8) | (1u << 9);
    constexpr uint32_t kFromPager = 2u << 12;
    message.data.data32[0] = kStaticGravity | kXAndY | kFromPager;
    message.data.data32[1] = static_cast<uint32_t>(topLeft.x());
    message.data.data32[2] = static_cast<uint32_t>(topLeft.y());
    xcb_send_event(x11->connection,
                   0,
                   x11->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(x11->connection);
    return true;
}

// Whether the window manager's answers tell the client where it is on the screen. weston's
// tells a client its place within its own frame only, and a widget that followed its answers
// would take that for its place on the screen.
bool answersTellThePlace(xcb_connection_t *connection, xcb_window_t root)
{
    static const bool tell = windowManagerName(connection, root).toLower() != "weston wm";
    return tell;
}

// Asks the X server for the client area `client` as Qt itself asks it (ConfigureWindow with the
// client's place and size), without what Qt adds at every request: it writes the size hints
// anew, which the window manager reads again, and takes the rectangle as granted before the
// window manager has answered. The window then follows the window manager's answers alone, one
// resize and one paint per step carried out. False where this cannot be asked.
bool configureDirectly(const QWidget *window, const QRect &client)
{
    const std::optional<X11Window> x11 = unscaledX11Window(window);
    if (!x11 || !answersTellThePlace(x11->connection, x11->root))
        return false;
    const uint16_t mask
        = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    const int32_t values[]
        = { client.x(), client.y(), std::max(1, client.width()), std::max(1, client.height()) };
    xcb_configure_window(x11->connection, x11->id, mask, reinterpret_cast<const uint32_t *>(values));
    xcb_flush(x11->connection);
    return true;
}

#else

std::optional<QMargins> announcedFrame(const QWidget *)
{
    return std::nullopt;
}

bool moveAsPager(const QWidget *, const QPoint &)
{
    return false;
}

bool configureDirectly(const QWidget *, const QRect &)
{
    return false;
}

#endif

// The client area as the X server has it, in screen coordinates: what the window manager made
// of the requests, also where it answers none of them (sway keeps a window in its tile without a
// word) or tells a client its place within its own frame only (weston).
std::optional<QRect> serverClientArea(const QWidget *window)
{
#ifdef NORVIK_X11
    xcb_connection_t *connection = x11Connection();
    const QWindow *handle = window->windowHandle();
    if (!connection || !handle || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    const xcb_get_geometry_cookie_t sizeCookie = xcb_get_geometry(connection, id);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> size(
        xcb_get_geometry_reply(connection, sizeCookie, nullptr), &std::free);
    if (!size)
        return std::nullopt;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr),
        &std::free);
    if (!origin)
        return std::nullopt;
    // In the application's pixels, as every other geometry here.
    const qreal ratio = window->devicePixelRatioF();
    return QRect(qRound(origin->dst_x / ratio),
                 qRound(origin->dst_y / ratio),
                 qRound(size->width / ratio),
                 qRound(size->height / ratio));
#else
    Q_UNUSED(window)
    return std::nullopt;
#endif
}

// While a window is being moved step by step, the geometry asked last is the truth: on X11 the
// window manager's notifications of earlier steps arrive late and out of step with the server,
// and reading them back would undo later steps. Once the requests have stopped for a while, the
// window system's word counts again (the user may have moved the window).
constexpr int kSettleMs = 500;
// A window system that shows the step asked last, and has said nothing for this long, has carried
// out every step: the window manager answers requests in the order they came.
constexpr int kCaughtUpMs = 50;
// How long a window manager may show one of the steps asked before its word counts all the same.
constexpr int kLagWaitMs = 15000;

// What a top-level widget needs remembered between calls: the outer geometry asked last, whether
// it was applied with a guessed frame, and the task-list state to hand on at every show.
class WindowTracker : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit WindowTracker(QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_taskList(window)
    {
        window->installEventFilter(this);
        watchHandle();
        checkFramed();
        m_settle.setSingleShot(true);
        m_settle.setTimerType(Qt::PreciseTimer);
        m_settle.setInterval(kSettleMs);
        connect(&m_settle, &QTimer::timeout, this, [this] { settle(); });
        m_caughtUp.setSingleShot(true);
        m_caughtUp.setTimerType(Qt::PreciseTimer);
        m_caughtUp.setInterval(kCaughtUpMs);
        connect(&m_caughtUp, &QTimer::timeout, this, [this] { settleIfCaughtUp(true); });
#ifdef NORVIK_X11
        if (xcb_connection_t *connection = x11Connection()) {
            m_frameExtentsAtom = internAtom(connection, "_NET_FRAME_EXTENTS");
            qGuiApp->installNativeEventFilter(this);
        }
#endif
    }

    ~WindowTracker() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    static WindowTracker *find(const QWidget *window)
    {
        return static_cast<WindowTracker *>(window->property(kTrackerProperty).value<QObject *>());
    }

    static WindowTracker *of(QWidget *window)
    {
        if (WindowTracker *tracker = find(window))
            return tracker;
        auto *tracker = new WindowTracker(window);
        window->setProperty(kTrackerProperty, QVariant::fromValue<QObject *>(tracker));
        return tracker;
    }

    QRect outer() const
    {
        if (m_hasRequest && (!m_framed || m_sinceRequest.elapsed() < kSettleMs))
            return m_requestedOuter;
        if (m_framed)
            return m_window->geometry().marginsAdded(m_handle->frameMargins());
        if (m_window->testAttribute(Qt::WA_WState_Created))
            return m_window->frameGeometry();
        return QRect(m_window->pos(), m_window->size().grownBy(s_lastFrameMargins));
    }

    std::optional<QRect> settledOuter() const
    {
        return m_settledOuter;
    }

    void whenSettled(std::function<void()> settled)
    {
        if (m_settledOuter) {
            settled();
            return;
        }
        m_whenSettled.push_back(std::move(settled));
        queueCatchUpCheck();
    }

    void setOuter(const QRect &outer)
    {
        m_requestedOuter = outer;
        m_hasRequest = true;
        m_sinceRequest.start();
        restartSettling();
        m_settledOuter.reset();
        checkFramed();
        if (m_framed) {
            applyFramed();
            return;
        }
        // Not framed yet: before the window exists, move() places the frame; the frame itself is
        // a guess, corrected once the window manager has framed the window.
        m_guessedFrame = true;
        if (isLive()) {
            // Where Qt puts the client of a frame placed by move().
            const QPoint frameOffset = m_window->geometry().topLeft() - m_window->pos();
            placeLive(QRect(outer.topLeft() + frameOffset, clientSize(outer, s_lastFrameMargins)));
            // Framed meanwhile: the real frame replaces the guess.
            if (m_framed)
                applyFramed();
            return;
        }
        m_clientGravity = false;
        m_window->move(outer.topLeft());
        m_window->resize(clientSize(outer, s_lastFrameMargins));
    }

    TaskListEntry &taskList()
    {
        return m_taskList;
    }

    const TaskListEntry &taskList() const
    {
        return m_taskList;
    }

    // Qt says nothing when the window manager announces a new frame; the X server does.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
#ifdef NORVIK_X11
        if (eventType != "xcb_generic_event_t" || !m_handle || m_frameExtentsAtom == XCB_ATOM_NONE)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->atom == m_frameExtentsAtom
            && notify->window == static_cast<xcb_window_t>(m_handle->winId()))
            // After Qt has seen it too, so that its frame margins are the new ones.
            QMetaObject::invokeMethod(
                this, [this] { frameChanged(); }, Qt::QueuedConnection);
#else
        Q_UNUSED(eventType)
        Q_UNUSED(message)
#endif
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                // Sent before the window is mapped; the window manager drops the state when a
                // window is withdrawn, so every show carries it again.
                watchHandle();
                m_taskList.aboutToShow();
                break;
            case QEvent::Hide:
                m_framed = false;
                break;
            case QEvent::WinIdChange:
                m_clientGravity = false;
                watchHandle();
                break;
            case QEvent::WindowStateChange:
                // Maximized, minimized or restored by the user: the window system knows best.
                if (m_framed
                    && static_cast<QWindowStateChangeEvent *>(event)->oldState() != m_window->windowState())
                    m_hasRequest = false;
                break;
            case QEvent::Move:
            case QEvent::Resize:
                checkFramed();
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::Move
                   || event->type() == QEvent::Resize) {
            checkFramed();
            // The window system is still answering: the requests have not settled yet.
            if (event->type() != QEvent::Expose && m_settle.isActive()) {
                restartSettling();
                queueCatchUpCheck();
            }
        }
        return false;
    }

private:
    void watchHandle()
    {
        QWindow *handle = m_window->windowHandle();
        if (handle && handle != m_handle) {
            m_handle = handle;
            handle->installEventFilter(this);
        }
    }

    void checkFramed()
    {
        if (m_framed || !m_handle || !m_window->isVisible())
            return;
        const QMargins margins = m_handle->frameMargins();
        if (margins.isNull() && !m_handle->isExposed())
            return;
        m_framed = true;
        if (!margins.isNull())
            s_lastFrameMargins = margins;
        m_taskList.framed();
        if (m_guessedFrame && !m_placing) {
            m_sinceRequest.start();
            applyFramed();
        }
    }

    void applyFramed()
    {
        m_guessedFrame = false;
        // Asking the margins afresh also lets Qt translate the client position into the frame
        // position the window manager expects.
        const QMargins margins = m_handle->frameMargins();
        const QSize client = clientSize(m_requestedOuter, margins)
                                 .expandedTo(m_window->minimumSize())
                                 .boundedTo(m_window->maximumSize());
        // What the window can be is what is read back: a strip lower than the frame reads as
        // the frame.
        m_requestedOuter.setSize(client.grownBy(margins));
        m_appliedMargins = margins;
        m_placedClient = QRect(m_requestedOuter.topLeft() + QPoint(margins.left(), margins.top()), client);
        placeLive(m_placedClient);
    }

    void restartSettling()
    {
        m_settle.start();
        m_caughtUp.start();
    }

    // An answer to the step asked last, where the answers lead, is the window manager's last:
    // those who wait need not wait for quiet. Checked once the widget has taken the answer over.
    void queueCatchUpCheck()
    {
        if (!m_answersLead || m_catchUpQueued || m_whenSettled.empty())
            return;
        m_catchUpQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_catchUpQueued = false;
                settleIfCaughtUp(false);
            },
            Qt::QueuedConnection);
    }

    // Spares those who wait for the settled window (the slide's whole repaint at its end, the
    // window that goes after its slide-out) the wait for a window manager that has answered
    // already. `quiet`: the window system has said nothing for a while. A slide still running
    // may pause that long under load; nobody waits then, and its steps stay outstanding.
    void settleIfCaughtUp(bool quiet)
    {
        if (!m_settle.isActive() || !isLive() || m_stepsAsked.empty() || m_whenSettled.empty())
            return;
        if (!quiet && m_window->geometry() != m_stepsAsked.back())
            return;
        const QRect actual = serverClientArea(m_window).value_or(m_handle->geometry());
        // Where the widget follows the answers, a place no step asked, taken over, is the window
        // manager's answer to the last steps: it refused or changed them (it keeps a window on
        // the screen or in its tile). An earlier step means it is still at work.
        const bool answered = actual == m_stepsAsked.back() || (m_answersLead && !isStepAsked(actual));
        if (!answered || actual != m_window->geometry())
            return;
        m_settle.stop();
        settle();
    }

    // The window system's last word on the geometry asked: the widget took every step over at
    // once, also one the window manager refused or changed (a tiling one keeps the window in its
    // tile), and would lay out and paint a size the window does not have.
    void settle()
    {
        if (!isLive())
            return;
        // Not Qt's view: it takes every request as granted until told otherwise, and some window
        // managers never tell.
        const QRect actual = serverClientArea(m_window).value_or(m_handle->geometry());
        if (actual != m_window->geometry()) {
            // A window manager under load answers steps seconds late: the server still shows one
            // of them, and taking it over would ask for it anew, after the last step.
            if (isStepAsked(actual) && m_sinceRequest.elapsed() < kLagWaitMs) {
                m_settle.start();
                return;
            }
            const QScopedValueRollback placing(m_placing, true);
            m_window->setGeometry(actual);
        }
        m_stepsAsked.clear();
        m_settledOuter = m_window->geometry().marginsAdded(m_handle->frameMargins());
        for (const std::function<void()> &settled : std::exchange(m_whenSettled, {}))
            settled();
    }

    // Some window managers (kwin right after it starts, or under load) show the window first and
    // frame it a moment later, around the client where it stands: the frame would grow upwards
    // by its title bar, and that place would be saved. A window the program placed keeps the
    // outer geometry asked for; one that was moved or resized since stays where it is.
    void frameChanged()
    {
        if (!m_framed || !m_hasRequest || m_placing || !isLive()
            || m_window->windowState() != Qt::WindowNoState)
            return;
        const QMargins margins = m_handle->frameMargins();
        if (margins == m_appliedMargins)
            return;
        if (m_handle->geometry() != m_placedClient && m_sinceRequest.elapsed() >= kSettleMs) {
            m_appliedMargins = margins;
            return;
        }
        applyFramed();
    }

    bool isStepAsked(const QRect &client) const
    {
        return std::find(m_stepsAsked.cbegin(), m_stepsAsked.cend(), client) != m_stepsAsked.cend();
    }

    bool isLive() const
    {
        return m_handle && m_window->testAttribute(Qt::WA_WState_Created) && m_window->isVisible();
    }

    // One request per step, the whole rectangle, straight to the window. QWidget alone would send
    // a move with QWindow's size (or a resize with its position), which is the window manager's
    // late answer to an earlier step; agreeing with QWindow first costs a second request that
    // sends the window back: twice the work for the X server and the window manager at every
    // step, and a repaint of a stale size. Once QWindow holds the new rectangle, the widget takes
    // it over without asking the window system again.
    // Taking each step at once still costs a layout and a paint twice per step: Qt takes the
    // window manager's late answer to the step before as the window's size, and the next step
    // undoes it. So on X11, once Qt has told the window manager how to read the place asked,
    // the steps go to the X server alone, and the widget follows the answers: one layout and
    // one paint per step carried out, as in a user's drag.
    void placeLive(const QRect &client)
    {
        const QScopedValueRollback placing(m_placing, true);
        const QSize lastSize = m_stepsAsked.empty() ? m_window->size() : m_stepsAsked.back().size();
        m_stepsAsked.push_back(client);
        m_answersLead = false;
        // A step that only moves the window needs no repaint: the window manager moves it, and
        // Qt hears where it went.
        if (client.size() == lastSize && m_framed && moveAsPager(m_window, client.topLeft())) {
            m_answersLead = true;
            return;
        }
        // Only once Qt has written the size hints that tell the window manager to read the
        // place asked as the client's (static gravity): a window placed by its frame before it
        // was shown has hints that place the frame there.
        if (m_clientGravity && m_framed && configureDirectly(m_window, client)) {
            m_answersLead = true;
            return;
        }
        if (m_handle->geometry() != client)
            m_clientGravity = true;
        m_handle->setGeometry(client);
        if (client.size() != m_window->size()) {
            // QWidget::setGeometry() adds a repaint of the whole window to every size change,
            // also of what the X server still shows; told as the window system tells a resize
            // (a user's drag), the window repaints as its static contents allow (SlidePainting).
            QResizeEvent resize(client.size(), m_window->size());
            QCoreApplication::sendEvent(m_handle, &resize);
        }
        m_window->setGeometry(client);
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QRect m_requestedOuter;
    QMargins m_appliedMargins;
    QRect m_placedClient;
    QElapsedTimer m_sinceRequest;
    // The client areas asked since the window last settled.
    std::vector<QRect> m_stepsAsked;
    QTimer m_settle;
    QTimer m_caughtUp;
    std::optional<QRect> m_settledOuter;
    std::vector<std::function<void()>> m_whenSettled;
    bool m_hasRequest = false;
    bool m_guessedFrame = false;
    bool m_framed = false;
    bool m_placing = false;
    // The step asked last went to the window system alone (also a pager's move): the widget
    // takes it over when the window manager's answer comes, and an answer that matches it is the
    // last one.
    bool m_answersLead = false;
    // Whether the window's size hints read the place asked as the client's (Qt writes them with
    // every geometry it sends, frame first after a QWidget::move()).
    bool m_clientGravity = false;
    bool m_catchUpQueued = false;
    TaskListEntry m_taskList;
#ifdef NORVIK_X11
    xcb_atom_t m_frameExtentsAtom = XCB_ATOM_NONE;
#endif
};

QRect outerPixels(const QWidget *window)
{
    if (const WindowTracker *tracker = WindowTracker::find(window))
        return tracker->outer();
    if (window->testAttribute(Qt::WA_WState_Created))
        return window->frameGeometry();
    // Never shown: the frame Qt does not know yet is estimated.
    return QRect(window->pos(), window->size().grownBy(s_lastFrameMargins));
}

// The window manager's frame in the application's pixels, as outerPixels() counts it: as Qt
// knows it once the window is framed, estimated before.
QMargins knownFrame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    return s_lastFrameMargins;
}

} // namespace

TwipsRect outerGeometry(const QWidget *window)
{
    return toTwips(outerPixels(window));
}

TwipsRect layoutOuterGeometry(const QWidget *window)
{
    static const double ownFactor = ownScaleFactor(qgetenv("QT_SCALE_FACTOR"));
    if (ownFactor == 1.0)
        return outerGeometry(window);
    // Only the window manager knows its frame to the screen pixel; Qt's margins are rounded.
    const QMargins frame = knownFrame(window);
    const std::optional<QMargins> announced = announcedFrame(window);
    const QMargins atOwnScale = announced
        ? frameAtOwnScale(*announced, window->devicePixelRatioF(), ownFactor)
        : frameAtOwnScale(frame, 1.0, ownFactor);
    // The outer geometry asked last stays the truth while the window system catches up.
    return toTwips(outerPixels(window).marginsRemoved(frame).marginsAdded(atOwnScale));
}

void setOuterGeometry(QWidget *window, const TwipsRect &geometry)
{
    WindowTracker::of(window)->setOuter(toPixels(geometry));
}

std::optional<TwipsRect> settledOuterGeometry(const QWidget *window)
{
    const WindowTracker *tracker = WindowTracker::find(window);
    const std::optional<QRect> settled = tracker ? tracker->settledOuter() : std::nullopt;
    if (!settled)
        return std::nullopt;
    return toTwips(*settled);
}

QRect clientAreaAsShown(const QWidget *window)
{
    return serverClientArea(window).value_or(window->geometry());
}

void placeAnew(QWidget *window, const TwipsRect &geometry)
{
    window->hide();
    // A window mapped again keeps the place its window manager gave it; a new one does not.
    if (QWindow *handle = window->windowHandle())
        handle->destroy();
    setOuterGeometry(window, geometry);
    window->show();
}

void whenGeometrySettled(QWidget *window, std::function<void()> settled)
{
    WindowTracker::of(window)->whenSettled(std::move(settled));
}

void waitUntilGeometrySettled(QWidget *window, int maxMs)
{
    if (settledOuterGeometry(window))
        return;
    QEventLoop loop;
    // The loop may be gone when the geometry settles after all.
    whenGeometrySettled(window, [loop = QPointer<QEventLoop>(&loop)] {
        if (loop)
            loop->quit();
    });
    QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void setTopmost(QWidget *window, bool topmost)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    // setWindowFlags() would hide a shown window and re-create it; these two switch the live one.
    window->overrideWindowFlags(flags);
    if (QWindow *handle = window->windowHandle())
        handle->setFlags(flags);
}

bool isTopmost(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void bringToForeground(QWidget *window)
{
    window->raise();
    window->activateWindow();
}

void setHiddenFromTaskList(QWidget *window, bool hidden)
{
    WindowTracker::of(window)->taskList().setHidden(hidden);
}

bool isHiddenFromTaskList(const QWidget *window)
{
    const WindowTracker *tracker = WindowTracker::find(window);
    return tracker && tracker->taskList().isHidden();
}

} // namespace platform
