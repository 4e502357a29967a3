// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include <memory>

// Follows the tray host (the notification area) that would show this process's icons, without
// waking the program while nothing happens. Icons are StatusNotifierItems on the session bus or
// XEmbed icons on X11 (statusNotifierIcons() tells which); only a host of their kind counts. The
// bus reports StatusNotifierItem hosts as they register and the watcher service as it comes and
// goes; the X server reports every change of the owner of _NET_SYSTEM_TRAY_S<n>. Elsewhere the
// host is looked at again whenever the application becomes active.
class TrayHostWatch : public QObject
{
    Q_OBJECT

public:
    explicit TrayHostWatch(QObject *parent = nullptr);
    // Where no notifications can be had: `probe` tells whether a host is there, asked when the
    // application becomes active and every `probeIntervalMs` while a host is there.
    TrayHostWatch(QObject *parent, std::function<bool()> probe, int probeIntervalMs = 3000);
    ~TrayHostWatch() override;

    // Whether a tray host that shows this process's icons is there now.
    bool available() const;

    // Whether this process's tray icons are StatusNotifierItems, whose host draws their menu
    // itself from the one the icon exports. Decided once, as Qt decides it for the process: by a
    // StatusNotifierItem host registered on the session bus when first asked.
    static bool statusNotifierIcons();

Q_SIGNALS:
    // A tray host came or went; available() tells which.
    void changed();

private:
    void probeAgain(bool always);

    class X11Selection;
    class StatusNotifierHost;
    std::unique_ptr<X11Selection> m_x11;
    StatusNotifierHost *m_statusNotifierHost = nullptr;
    std::function<bool()> m_probe;
    bool m_lastProbe = false;
    QTimer m_probeTimer;
};
