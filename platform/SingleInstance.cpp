#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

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

// The user's runtime folder is private to the user and emptied at log-out, so nothing stale
// outlives a session there.
QString runtimeDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace

SingleInstance::SingleInstance(const QString &stateDir, QObject *parent)
    : QObject(parent)
{
    const QString name = QStringLiteral("norvik-") + folderKey(stateDir);
    const QString dir = runtimeDir();
    m_lockPath = QDir(dir).filePath(name + QStringLiteral(".lock"));
#ifdef Q_OS_WIN
    // A pipe name, not a path.
    m_serverName = name;
#else
    m_serverName = QDir(dir).filePath(name + QStringLiteral(".socket"));
#endif
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The panel holds the lock for its whole run: only a dead holder makes a lock stale, never
    // its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::becomePrimary(const QString &commandLine, int patience)
{
    const QString request
        = commandLine.isEmpty() ? commandLine : QDir::current().absoluteFilePath(commandLine);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        // A lock whose holder died is removed by tryLock() itself.
        if (m_lock->tryLock(0)) {
            listen();
            return true;
        }
        // No lock can be made here (an unwritable runtime folder): a panel without the guard
        // is better than none.
        if (m_lock->error() != QLockFile::LockFailedError)
            return true;
        if (handOver(request) == Handoff::Taken)
            return false;
        // The holder is starting (not listening yet) or ending (about to let go).
        if (deadline.hasExpired()) {
            qWarning("Norvik: the panel of this folder does not answer; starting another one");
            return true;
        }
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Handoff SingleInstance::handOver(const QString &commandLine)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectMs))
        return Handoff::NoServer;
    QDataStream out(&socket);
    out << kRequestMagic << commandLine;
    // The running panel may be in the middle of its slide-in; it answers between two steps.
    constexpr int kAnswerMs = 30000;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return Handoff::NoServer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == kTaken ? Handoff::Taken : Handoff::Ending;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // A socket left by a run that died: the lock is ours, so no one else listens on it.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            qWarning("Norvik: cannot listen for later starts: %ls", qUtf16Printable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto answerRequest = [this, socket] {
        QDataStream in(socket);
        in.startTransaction();
        quint32 magic = 0;
        QString commandLine;
        in >> magic >> commandLine;
        if (!in.commitTransaction())
            return; // the rest of the request is still on its way
        if (magic != kRequestMagic) {
            socket->abort();
            return;
        }
        const Answer answer = m_handler ? m_handler(commandLine) : Answer::Ending;
        socket->putChar(answer == Answer::Taken ? kTaken : kEnding);
        socket->flush();
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, answerRequest);
    if (socket->bytesAvailable() > 0)
        answerRequest();
}

void SingleInstance::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
}

} // namespace platform
