// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayHostWatch.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#ifdef NORVIK_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#endif

#if defined(NORVIK_HAVE_XCB_XFIXES) && QT_CONFIG(xcb)
#define NORVIK_X11_TRAY_WATCH 1
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#endif

#ifdef NORVIK_X11_TRAY_WATCH

// The owner of the tray selection, as the X server reports it. Qt's own view of the tray host
// follows a moment later (the new host's announcement, the old one's window destruction), so
// the reported owner is what counts.
class TrayHostWatch::X11Selection : public QAbstractNativeEventFilter
{
public:
    static std::unique_ptr<X11Selection> create(TrayHostWatch *watch)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return nullptr;
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!extension || !extension->present)
            return nullptr;
        std::unique_ptr<xcb_xfixes_query_version_reply_t, decltype(&std::free)> version(
            xcb_xfixes_query_version_reply(
                connection,
                xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
                nullptr),
            &std::free);
        if (!version || version->major_version < 1)
            return nullptr;

        int screenNumber = 0;
        int displayNumber = 0;
        char *host = nullptr;
        if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
            std::free(host);
        else
            screenNumber = 0;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem <= 0)
            return nullptr;

        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(
                connection,
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
                nullptr),
            &std::free);
        if (!atom)
            return nullptr;

        auto selection
            = std::unique_ptr<X11Selection>(new X11Selection(watch, atom->atom, extension->first_event));
        // Selected before the owner is read: a change in between is reported, not lost.
        xcb_xfixes_select_selection_input(connection,
                                          screens.data->root,
                                          atom->atom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
            &std::free);
        selection->m_owner = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
        qGuiApp->installNativeEventFilter(selection.get());
        return selection;
    }

    ~X11Selection() override
    {
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool available() const { return m_owner != XCB_WINDOW_NONE; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
        if (notify->selection != m_selection)
            return false;
        const xcb_window_t owner = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
            ? notify->owner
            : xcb_window_t(XCB_WINDOW_NONE);
        if (owner != m_owner) {
            m_owner = owner;
            Q_EMIT m_watch->changed();
        }
        // Others may watch the same selection.
        return false;
    }

private:
    X11Selection(TrayHostWatch *watch, xcb_atom_t selection, uint8_t firstEvent)
        : m_watch(watch)
        , m_selection(selection)
        , m_firstEvent(firstEvent)
    { }

    TrayHostWatch *m_watch;
    xcb_atom_t m_selection;
    uint8_t m_firstEvent;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
};

#else

class TrayHostWatch::X11Selection
{
};

#endif

#ifdef NORVIK_HAVE_QTDBUS

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kHostProperty = QStringLiteral("IsStatusNotifierHostRegistered");

QDBusMessage hostPropertyRequest()
{
    QDBusMessage request = QDBusMessage::createMethodCall(kWatcherService,
                                                          kWatcherPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    request << kWatcherService << kHostProperty;
    return request;
}

bool hostRegisteredIn(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

// What Qt asks before it makes a tray icon a StatusNotifierItem: a watcher on the session bus
// that knows of a host.
bool hostRegisteredNow(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kWatcherService))
        return false;
    return hostRegisteredIn(bus.call(hostPropertyRequest()));
}

} // namespace

// The StatusNotifierItem hosts, as the watcher service on the session bus announces them.
class TrayHostWatch::StatusNotifierHost : public QObject
{
    Q_OBJECT

public:
    StatusNotifierHost(TrayHostWatch *watch, const QDBusConnection &bus)
        : QObject(watch)
        , m_watch(watch)
        , m_bus(bus)
    {
        auto *service
            = new QDBusServiceWatcher(kWatcherService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        // A new watcher starts without hosts; they register with it in their own time.
        connect(service, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
            setRegistered(false);
            ask();
        });
        // The bus offers its signals to slots named by string only.
        for (const char *signal : { "StatusNotifierHostRegistered", "StatusNotifierHostUnregistered" }) {
            m_bus.connect(kWatcherService,
                          kWatcherPath,
                          kWatcherService,
                          QLatin1String(signal),
                          this,
                          SLOT(hostsChanged()));
        }
        m_registered = hostRegisteredNow(m_bus);
    }

    bool registered() const { return m_registered; }

private Q_SLOTS:
    // One host more or less: whether any is left is the watcher's to say.
    void hostsChanged() { ask(); }

private:
    void ask()
    {
        const quint64 generation = ++m_generation;
        auto *pending = new QDBusPendingCallWatcher(m_bus.asyncCall(hostPropertyRequest()), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, generation] {
            pending->deleteLater();
            // Only the answer to the latest question counts.
            if (generation == m_generation)
                setRegistered(hostRegisteredIn(pending->reply()));
        });
    }

    void setRegistered(bool registered)
    {
        if (registered == m_registered)
            return;
        m_registered = registered;
        Q_EMIT m_watch->changed();
    }

    TrayHostWatch *m_watch;
    QDBusConnection m_bus;
    quint64 m_generation = 0;
    bool m_registered = false;
};

#else

class TrayHostWatch::StatusNotifierHost
{
public:
    bool registered() const { return false; }
};

#endif

bool TrayHostWatch::statusNotifierIcons()
{
#ifdef NORVIK_HAVE_QTDBUS
    static const bool onBus = hostRegisteredNow(QDBusConnection::sessionBus());
    return onBus;
#else
    return false;
#endif
}

TrayHostWatch::TrayHostWatch(QObject *parent)
    : TrayHostWatch(parent, {})
{ }

TrayHostWatch::TrayHostWatch(QObject *parent, std::function<bool()> probe, int probeIntervalMs)
    : QObject(parent)
    , m_probe(std::move(probe))
{
    if (!m_probe) {
#ifdef NORVIK_HAVE_QTDBUS
        if (statusNotifierIcons()) {
            m_statusNotifierHost = new StatusNotifierHost(this, QDBusConnection::sessionBus());
            return;
        }
#endif
#ifdef NORVIK_X11_TRAY_WATCH
        m_x11 = X11Selection::create(this);
        if (m_x11)
            return;
#endif
        m_probe = [] {
            return QSystemTrayIcon::isSystemTrayAvailable();
        };
    }
    // No notifications to follow. A change is seen when the user comes back to the program, and,
    // while a tray is there (the panel may be out of the task list, with the tray its only way
    // back), by a slow look: a host that vanishes must not take the panel with it.
    m_lastProbe = m_probe();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            probeAgain(true);
    });
    m_probeTimer.setInterval(probeIntervalMs);
    connect(&m_probeTimer, &QTimer::timeout, this, [this] { probeAgain(false); });
    if (m_lastProbe)
        m_probeTimer.start();
}

void TrayHostWatch::probeAgain(bool always)
{
    const bool now = m_probe();
    const bool flipped = now != m_lastProbe;
    m_lastProbe = now;
    if (now)
        m_probeTimer.start();
    else
        m_probeTimer.stop();
    if (flipped || always)
        Q_EMIT changed();
}

TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::available() const
{
    if (m_statusNotifierHost)
        return m_statusNotifierHost->registered();
    if (m_probe)
        return m_lastProbe;
#ifdef NORVIK_X11_TRAY_WATCH
    if (m_x11)
        return m_x11->available();
#endif
    return false;
}

#ifdef NORVIK_HAVE_QTDBUS
#include "TrayHostWatch.moc"
#endif
