// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so the end of a session
// runs the same shut-down as the close box. The handlers are the process's while an instance
// lives; the previous ones come back when it goes.
class ShutdownSignals : public QObject
{
    Q_OBJECT

public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

    // From the first line of the program on: the signals wait until an instance takes them, so
    // one that comes while the panel starts ends it as the close box would, not on the spot.
    // Threads started meanwhile keep them blocked, and the instance's thread takes them.
    static void holdUntilTaken();
    // For a start that ends without a panel: held signals act as they would have, at once.
    static void stopHolding();

Q_SIGNALS:
    void requested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
