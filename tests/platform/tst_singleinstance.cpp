#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// A later start, run on a thread of its own while the test's thread serves the running panel.
class LaterStart
{
public:
    LaterStart(const QString &stateDir, const QString &commandLine, int patience = 10000)
    {
        m_thread.reset(QThread::create([this, stateDir, commandLine, patience] {
            SingleInstance later(stateDir);
            m_primary = later.becomePrimary(commandLine, patience);
        }));
        m_thread->start();
    }
    ~LaterStart() { m_thread->wait(); }

    bool finished() const { return m_thread->isFinished(); }
    bool primary() const { return m_primary; }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_primary { false };
};

// A pid that no process has any more.
qint64 deadPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The lock and the socket go to the runtime folder: a fresh one per test.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_state->isValid());
    }

    void laterStart_handsItsCommandLineToTheRunningPanel_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("handed");

        const QString cwd = QDir::currentPath();
        QTest::newRow("no file") << QString() << QString();
        QTest::newRow("absolute path")
            << QStringLiteral("/some/where/a b.txt") << QStringLiteral("/some/where/a b.txt");
        QTest::newRow("relative to the later start's folder")
            << QStringLiteral("notes/list.txt") << cwd + QStringLiteral("/notes/list.txt");
        // Quotes are part of the name, as on the panel's own command line.
        QTest::newRow("quoted") << QStringLiteral("\"x.txt\"") << cwd + QStringLiteral("/\"x.txt\"");
    }

    void laterStart_handsItsCommandLineToTheRunningPanel()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, handed);

        QStringList received;
        const std::unique_ptr<SingleInstance> running = runningPanel(&received);
        QVERIFY(running);

        LaterStart later(m_state->path(), commandLine);
        QTRY_VERIFY(later.finished());
        QVERIFY(!later.primary());
        QCOMPARE(received, QStringList { handed });
    }

    void requestInPieces_isAnswered_strangerIsTurnedAway()
    {
        QStringList received;
        const std::unique_ptr<SingleInstance> running = runningPanel(&received);
        QVERIFY(running);

        // Someone else's client: no answer, the connection is closed, nothing is handed over.
        QLocalSocket stranger;
        stranger.connectToServer(running->serverName());
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write("GET / HTTP/1.0\r\n\r\n");
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(stranger.readAll(), QByteArray());

        // A request written by Qt's own socket, in two parts with a pause between them.
        QByteArray request;
        QDataStream out(&request, QIODevice::WriteOnly);
        out << quint32(0x4e564b31) << QStringLiteral("/tmp/in pieces.txt");
        QLocalSocket slow;
        slow.connectToServer(running->serverName());
        QVERIFY(slow.waitForConnected(1000));
        slow.write(request.left(7));
        slow.flush();
        QTest::qWait(50);
        QVERIFY(received.isEmpty());
        slow.write(request.mid(7));
        QTRY_COMPARE(slow.bytesAvailable(), qint64(1));
        QCOMPARE(slow.read(1), QByteArray("T"));
        QCOMPARE(received, QStringList { QStringLiteral("/tmp/in pieces.txt") });

        // The panel goes on serving later starts.
        LaterStart later(m_state->path(), QString());
        QTRY_VERIFY(later.finished());
        QVERIFY(!later.primary());
    }

    void sameFolderBySecondSpelling_isTheSameFolder()
    {
        SingleInstance running(m_state->path());
        QVERIFY(running.becomePrimary(QString()));
        running.setHandler([](const QString &) { return SingleInstance::Answer::Taken; });

        LaterStart later(m_state->path() + QStringLiteral("/./"), QString());
        QTRY_VERIFY(later.finished());
        QVERIFY(!later.primary());
    }

    void otherFolder_runsAPanelOfItsOwn()
    {
        SingleInstance running(m_state->path());
        QVERIFY(running.becomePrimary(QString()));
        QTemporaryDir other;
        SingleInstance second(other.path());
        QVERIFY(second.becomePrimary(QString()));
    }

    void lockAndSocketOfADeadRun_doNotBlockAStart()
    {
        const QString lockPath = SingleInstance(m_state->path()).lockPath();
        const QString socketPath = SingleInstance(m_state->path()).serverName();
        // What a run killed with SIGKILL leaves: its lock, naming a pid that is gone, and its
        // socket file.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(deadPid()) + "\nnorvik\n" + QSysInfo::machineHostName().toUtf8()
                   + '\n');
        lock.close();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(socketPath);
        qstrncpy(address.sun_path, encoded.constData(), sizeof(address.sun_path));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
        QVERIFY(QFile::exists(socketPath));

        SingleInstance next(m_state->path());
        QVERIFY(next.becomePrimary(QString(), 2000));
        // ... and it serves the starts after it.
        int served = 0;
        next.setHandler([&served](const QString &) {
            ++served;
            return SingleInstance::Answer::Taken;
        });
        LaterStart later(m_state->path(), QString());
        QTRY_VERIFY(later.finished());
        QVERIFY(!later.primary());
        QCOMPARE(served, 1);
    }

    void endingPanel_laterStartRunsOnceTheFolderIsFree()
    {
        auto running = std::make_unique<SingleInstance>(m_state->path());
        QVERIFY(running->becomePrimary(QString()));
        int asked = 0;
        running->setHandler([&asked](const QString &) {
            ++asked;
            return SingleInstance::Answer::Ending;
        });

        LaterStart later(m_state->path(), QString());
        QTRY_VERIFY(asked > 0);
        QVERIFY(!later.finished());
        running->release();
        QTRY_VERIFY(later.finished());
        QVERIFY(later.primary());
    }

    void holderThatNeverAnswers_startsAnotherPanelAfterWaiting()
    {
        // A live panel that is hung: the user is not kept from a panel for good.
        QLocalServer hung;
        QVERIFY(hung.listen(SingleInstance(m_state->path()).serverName()));

        LaterStart later(m_state->path(), QString(), 300);
        QTRY_VERIFY_WITH_TIMEOUT(later.finished(), 10000);
        QVERIFY(later.primary());
    }

    void twoStartsAtOnce_oneRunsThePanelAndTheOtherHandsOver()
    {
        std::atomic<int> primaries { 0 };
        std::atomic<int> handed { 0 };
        auto start = [this, &primaries, &handed] {
            SingleInstance instance(m_state->path());
            if (!instance.becomePrimary(QStringLiteral("/f.txt")))
                return;
            ++primaries;
            instance.setHandler([&handed](const QString &) {
                ++handed;
                return SingleInstance::Answer::Taken;
            });
            QEventLoop loop;
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            loop.exec();
        };
        std::unique_ptr<QThread> first(QThread::create(start));
        std::unique_ptr<QThread> second(QThread::create(start));
        first->start();
        second->start();
        QVERIFY(first->wait(20000));
        QVERIFY(second->wait(20000));
        QCOMPARE(primaries.load(), 1);
        QCOMPARE(handed.load(), 1);
    }

    void releasedPanel_nextStartIsPrimary()
    {
        {
            SingleInstance running(m_state->path());
            QVERIFY(running.becomePrimary(QString()));
        }
        SingleInstance next(m_state->path());
        QVERIFY(!QFile::exists(next.serverName()));
        QVERIFY(next.becomePrimary(QString(), 0));
        QVERIFY(QFile::exists(next.serverName()));
    }

private:
    // The panel of the test's folder, taking every later start and noting its command line.
    std::unique_ptr<SingleInstance> runningPanel(QStringList *received)
    {
        auto running = std::make_unique<SingleInstance>(m_state->path());
        if (!running->becomePrimary(QString()))
            return nullptr;
        running->setHandler([received](const QString &text) {
            received->append(text);
            return SingleInstance::Answer::Taken;
        });
        return running;
    }

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_state;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
