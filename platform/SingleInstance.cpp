// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SingleInstance.h"

#include "platform/LocalChannel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#ifdef Q_OS_WIN
#include <QStandardPaths>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

// Marks a request of this protocol, so a stray client is turned away.
constexpr quint32 kRequestMagic = 0x4e564b31; // "NVK1"
constexpr char kTaken = 'T';
constexpr char kEnding = 'E';
constexpr int kConnectMs = 500;
constexpr int kRetryMs = 20;

// The same folder reached by another spelling (a link, a trailing slash) is the same folder.
QString folderKey(const QString &stateDir)
{
    const QFileInfo info(stateDir);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = info.absoluteFilePath();
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

#ifdef Q_OS_WIN
QString channelFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}
#else
QString strangerAt(const QString &name)
{
    if (name.startsWith(QChar(u'\0'))) {
        return QStringLiteral("Another user has taken the name of this panel's socket. Set XDG_RUNTIME_DIR "
                              "to a folder of your own (mode 0700) and start Norvik again.");
    }
    return QStringLiteral("The socket %1 belongs to another user, not to a panel of yours: someone could "
                          "put it there while the folder %2 was open to others. Remove the socket (the "
                          "folder is yours) and start Norvik again, or set XDG_RUNTIME_DIR to a folder "
                          "of your own (mode 0700).")
        .arg(name, QFileInfo(name).path());
}

// The socket's name follows from the state folder, so anyone can work it out: in a folder that
// others may write, another user could bind it first and be handed the user's files, or keep
// every start waiting. The runtime folder is the user's alone and emptied at log-out; without
// one, a folder of the user's own in the temporary folder serves.
QString channelFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString own = QDir::tempPath() + QStringLiteral("/norvik-") + QString::number(::geteuid());
    // Empty when neither is the user's alone: claim() then guards with what no one else can take.
    return userOnlyFolder(QDir::isAbsolutePath(runtime) ? QDir::cleanPath(runtime) : QString(), own);
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString &stateDir, QObject *parent)
    : QObject(parent)
{
    const QString name = QStringLiteral("norvik-") + folderKey(stateDir);
    const QString dir = channelFolder();
#ifdef Q_OS_WIN
    m_lockPath = QDir(dir).filePath(name + QStringLiteral(".lock"));
    // A pipe name, not a path.
    m_serverName = name;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The panel holds the lock for its whole run: only a dead holder makes a lock stale, never
    // its age.
    m_lock->setStaleLockTime(0);
#else
    // Without a folder of its own, no socket there: claim() turns to the fallbacks.
    if (!dir.isEmpty()) {
        m_lockPath = dir + u'/' + name + QStringLiteral(".lock");
        m_serverName = dir + u'/' + name + QStringLiteral(".socket");
    }
    m_folderLockPath = QDir(stateDir).filePath(QStringLiteral("Norvik.lock"));
    // The user's id in the name: another user's panel of the same folder has a name of its own.
    m_abstractName = abstractName(QStringLiteral("norvik-%1-%2").arg(::geteuid()).arg(folderKey(stateDir)));
#endif
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Claim SingleInstance::claim(const QString &commandLine, int patience)
{
    const QString request
        = commandLine.isEmpty() ? commandLine : QDir::current().absoluteFilePath(commandLine);
    const QDeadlineTimer deadline(patience);
    for (;;) {
#ifdef Q_OS_WIN
        // Pipes of one name can be opened many times over: the lock decides.
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::Primary;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return Claim::Primary;
#else
        // Binding the socket's path succeeds for one process only, without the lock file's
        // flush to disk: the common start pays nothing for the lock.
        switch (listen()) {
        case Listen::Listening:
            return Claim::Primary;
        case Listen::Failed:
            // No socket in a folder of the user's alone (none to be had, or a path too long for
            // a socket): a guard that no one else can take. "Could not listen" never means "the
            // only panel".
            if (!m_withoutFolder)
                return claimWithoutFolder(request, deadline);
            // Even the name in no folder failed: nothing is left to guard the files with.
            qWarning("Norvik: no socket for this panel; it runs without the guard against a second "
                     "panel on its files");
            return Claim::Primary;
        case Listen::InUse:
            break;
        }
#endif
        const Handoff handoff = handOver(request, deadline);
        if (handoff == Handoff::Taken)
            return Claim::HandedOver;
#ifndef Q_OS_WIN
        if (handoff == Handoff::NoServer) {
            switch (whoListens(m_serverName, kConnectMs)) {
            case Listener::None:
                if (takeOverDeadSocket())
                    return Claim::Primary;
                break;
            case Listener::Stranger:
                // Another user's socket where the panel's must be: it is sent nothing, and the
                // panel it may stand for is not doubled. The user learns whose it is.
                m_refusal = strangerAt(m_serverName);
                return Claim::Refused;
            case Listener::Ours:
                break;
            }
        }
#endif
        // The holder is starting (not listening yet) or ending (about to let go).
        if (deadline.hasExpired())
            return Claim::Unanswered;
        QThread::msleep(kRetryMs);
    }
}

#ifndef Q_OS_WIN
SingleInstance::Claim SingleInstance::claimWithoutFolder(const QString &commandLine,
                                                         const QDeadlineTimer &deadline)
{
    // The state folder is the user's alone, and the lock file only the user may open: no one
    // else can hold it. The name in no folder carries later starts' files to the panel that holds
    // it; should another user have bound it first, later starts still find the lock held.
    m_withoutFolder = true;
    m_lockPath.clear();
    m_serverName = m_abstractName;
    m_folderLock = std::make_unique<FileLock>();
    for (;;) {
        switch (m_folderLock->tryLock(m_folderLockPath)) {
        case FileLock::Result::Held:
            if (!m_serverName.isEmpty() && listen() != Listen::Listening)
                qWarning("Norvik: later starts cannot hand their file to this panel (its socket's name "
                         "is taken); they will say so");
            return Claim::Primary;
        case FileLock::Result::Failed:
            // No lock in the state folder (one that cannot be written): the name alone guards.
            m_folderLock.reset();
            if (m_serverName.isEmpty()) {
                qWarning("Norvik: no socket and no lock for this panel; it runs without the guard "
                         "against a second panel on its files");
                return Claim::Primary;
            }
            return claim(commandLine, int(qMax<qint64>(0, deadline.remainingTime())));
        case FileLock::Result::Busy:
            break;
        }
        // A panel of the user's holds the files: it takes the file, or is starting or ending.
        if (!m_serverName.isEmpty() && handOver(commandLine, deadline) == Handoff::Taken)
            return Claim::HandedOver;
        if (deadline.hasExpired())
            return Claim::Unanswered;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::takeOverDeadSocket()
{
    // A name in no folder goes with its process: no one listens there, so it is free.
    if (m_lockPath.isEmpty())
        return listen() == Listen::Listening;
    // A socket that refuses connections was left by a run that died. Starts that find it at the
    // same time take turns, so only one of them removes it and listens.
    QLockFile turn(m_lockPath);
    if (!turn.tryLock(kConnectMs))
        return false;
    if (whoListens(m_serverName, kConnectMs) != Listener::None)
        return false; // someone took it over meanwhile: hand over to them
    removeLocalName(m_serverName);
    return listen() == Listen::Listening;
}
#endif

SingleInstance::Handoff SingleInstance::handOver(const QString &commandLine, const QDeadlineTimer &deadline)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << kRequestMagic << commandLine;
    const std::optional<char> answer = askLocal(m_serverName, request, kConnectMs, deadline);
    if (!answer)
        return Handoff::NoServer;
    return *answer == kTaken ? Handoff::Taken : Handoff::Ending;
}

SingleInstance::Listen SingleInstance::listen()
{
    using Reply = LocalListener::Reply;
    auto listener = std::make_unique<LocalListener>([this](const QByteArray &received) {
        QDataStream in(received);
        quint32 magic = 0;
        in >> magic;
        if (in.status() == QDataStream::Ok && magic != kRequestMagic)
            return Reply { Reply::Kind::Reject };
        QString commandLine;
        in >> commandLine;
        if (in.status() != QDataStream::Ok)
            return Reply { Reply::Kind::NeedMore }; // the rest is still on its way
        return Reply { Reply::Kind::Answer, answer(commandLine) };
    });
    // The socket's folder is the user's alone, and each end checks the other's user: the socket
    // needs no rights of its own.
    switch (listener->listen(m_serverName)) {
    case LocalListener::Listen::Listening:
        m_listener = std::move(listener);
        return Listen::Listening;
    case LocalListener::Listen::InUse:
        return Listen::InUse;
    case LocalListener::Listen::Failed:
        break;
    }
    return Listen::Failed;
}

char SingleInstance::answer(const QString &commandLine)
{
    const Answer answer = m_handler ? m_handler(commandLine) : Answer::Ending;
    return answer == Answer::Taken ? kTaken : kEnding;
}

void SingleInstance::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void SingleInstance::release()
{
    m_listener.reset();
#ifndef Q_OS_WIN
    m_folderLock.reset();
#endif
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

} // namespace platform
