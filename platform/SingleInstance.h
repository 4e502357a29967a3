// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDeadlineTimer;
class QLockFile;

namespace platform {

class LocalListener;
class FileLock;

// One running panel per state folder. The first start listens on a local socket named after the
// folder; a later start hands its command line to the running panel and ends. A socket (or, on
// Windows, a lock) whose owner has died (a crash, kill -9) is taken over; one whose owner lives
// but does not answer is left alone, and the later start ends without a panel.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // What the running panel made of a later start's command line.
    enum class Answer {
        Taken, // shown (or queued to be shown); the later start ends
        Ending, // the panel is ending: the later start waits for the folder to come free
    };
    using Handler = std::function<Answer(const QString &commandLine)>;

    // What a start makes of the folder. A panel that holds it but takes nothing (hung, or
    // another user's socket) is not doubled: a second panel on the same files would save over
    // the first one's text.
    enum class Claim {
        Primary, // this process runs the panel of the folder
        HandedOver, // the running panel took the command line: this process ends
        Unanswered, // a panel holds the folder but does not answer: this process ends without one
        Refused, // another user's socket sits where the panel's must be: this process ends without
                 // one; refusal() says what is wrong and what to do
    };

    // The lock and the socket live in a folder of the user's alone (the runtime folder, or one of
    // the user's own in the temporary folder), under a name derived from the state folder, so
    // each user and each folder has its own. Where no such folder can be had, a lock on a file in
    // the state folder guards it, and the socket has a name in no folder (on Linux).
    explicit SingleInstance(const QString &stateDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands `commandLine` (a relative path made absolute against the current folder first) to a
    // running panel of the folder, or else makes this process the one that runs it. Waits at most
    // `patience` ms for a running panel that is starting or ending.
    Claim claim(const QString &commandLine, int patience = 10000);
    bool becomePrimary(const QString &commandLine, int patience = 10000)
    {
        return claim(commandLine, patience) == Claim::Primary;
    }

    // Called for each later start, on this object's thread.
    void setHandler(Handler handler);

    // Stops serving and lets a later start run its own panel.
    void release();

    // The lock that orders the take-over of a dead panel's socket (on Windows: the panel's lock).
    QString lockPath() const { return m_lockPath; }
    QString serverName() const { return m_serverName; }
    // Why the claim was Refused, and what the user can do, in a sentence or two.
    QString refusal() const { return m_refusal; }

private:
    enum class Handoff { Taken, Ending, NoServer };
    enum class Listen { Listening, InUse, Failed };
    Handoff handOver(const QString &commandLine, const QDeadlineTimer &deadline);
    Listen listen();
#ifndef Q_OS_WIN
    bool takeOverDeadSocket();
    Claim claimWithoutFolder(const QString &commandLine, const QDeadlineTimer &deadline);
#endif
    char answer(const QString &commandLine);

    QString m_lockPath;
    QString m_serverName;
    QString m_refusal;
#ifndef Q_OS_WIN
    // Without a folder of the user's alone for the socket: the state folder's own lock and a name
    // in no folder.
    QString m_folderLockPath;
    QString m_abstractName;
    bool m_withoutFolder = false;
    std::unique_ptr<FileLock> m_folderLock;
#endif
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalListener> m_listener;
    Handler m_handler;
};

} // namespace platform
