// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;
using Claim = SingleInstance::Claim;

namespace {

// Tests that one state folder has one running panel: the first claim becomes primary, and later
// ones hand over their command line through a local socket or end unanswered or refused. The
// test's thread runs the event loop that serves its panel, so a blocking later start runs on a
// LaterStart thread and is awaited with QTRY_VERIFY. Another user is played by this same program,
// started again with --stranger and heard through its output. init points the environment at fresh
// folders before each test builds a SingleInstance. Requests begin with the number below.
constexpr quint32 kRequestMagic = 0x4e564b31;

// What the runtime folder is when a start looks for its socket's folder.
enum class Runtime { Valid, Unset, OpenToOthers, ThroughLink, OtherUsers };
// What stands at <temporary folder>/norvik-<user id> before the start.
enum class OwnFolder { Absent, OpenedUp, Link, OtherUsers, PlainFile, TooLongForASocket };
// StateFolder: the lock in the state folder, and a name in no folder.
enum class Used { Runtime, OwnFolder, StateFolder };
// A panel that holds the folder but takes no command line.
enum class Holder { Hung, EndingForGood, OtherUsers };

// A later start, run on a thread of its own while the test's thread serves the running panel.
class LaterStart
{
public:
    // The thread builds, claims with and destroys a SingleInstance of its own. One that became
    // primary has therefore let go of the folder again by the time finished() is true, and it
    // never serves requests.
    LaterStart(const QString &stateDir, const QString &commandLine, int patience = 10000)
    {
        // The strings are captured by value because the thread may outlast the caller's
        // temporaries. The object itself is captured by pointer, so it must stay in place until
        // the thread ends.
        m_thread.reset(QThread::create([this, stateDir, commandLine, patience] {
            QElapsedTimer clock;
            clock.start();
            SingleInstance later(stateDir);
            m_claim = later.claim(commandLine, patience);
            m_refusal = later.refusal();
            // The time covers construction and claim, but not the destruction of the instance.
            m_elapsed = clock.elapsed();
        }));
        m_thread->start();
    }
    // The thread writes to this object's members, so they must not go before it ends. The wait has
    // no limit and blocks the event loop: a panel on the test's thread answers nothing meanwhile.
    ~LaterStart() { m_thread->wait(); }

    bool finished() const { return m_thread->isFinished(); }
    bool primary() const { return m_claim == Claim::Primary; }
    Claim claim() const { return m_claim; }
    // Once finished.
    QString refusal() const { return m_refusal; }
    qint64 elapsedMs() const { return m_elapsed; }

private:
    std::unique_ptr<QThread> m_thread;
    // Starts with a value that claim can also return, so a test must see finished() before it
    // reads Unanswered as a result.
    std::atomic<Claim> m_claim { Claim::Unanswered };
    // A plain QString, unlike its neighbours: reading it while the thread still runs would be a
    // data race.
    QString m_refusal;
    // Stays -1 until the claim has returned.
    std::atomic<qint64> m_elapsed { -1 };
};

// QDataStream writes the number as four bytes, high byte first, then the text's length in bytes as
// another four, then its UTF-16 units. "a.txt" gives 4 + 4 + 10 = 18 bytes.
QByteArray requestFor(const QString &commandLine)
{
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << kRequestMagic << commandLine;
    return request;
}

// Returns an open descriptor that the caller has to close, or -1 after closing its own on failure.
// With bound set it only binds, which creates the socket file; listening is left to the caller.
int unixSocketAt(const QString &path, bool bound)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // qstrncpy cuts what does not fit and ends it with a zero byte, so the path has to fit within
    // sun_path including that byte.
    qstrncpy(address.sun_path, encoded.constData(), sizeof(address.sun_path));
    const auto *raw = reinterpret_cast<const sockaddr *>(&address);
    if (fd >= 0 && (bound ? ::bind(fd, raw, sizeof(address)) : ::connect(fd, raw, sizeof(address))) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The stranger's side, in this program started again as another user. It says what happens on
// its standard output, a line each.
//   listen PATH answer|silent   binds PATH and answers "taken" to every request, or never answers
//   ask PATH FILE               hands FILE to whoever listens on PATH, as a later start would
int playStranger(const QStringList &arguments)
{
    auto say = [](const QByteArray &line) {
        std::fputs(QByteArray(line + '\n').constData(), stdout);
        // Output to a pipe is buffered in blocks. Without the flush the test would wait for a line
        // that still sits in this process.
        std::fflush(stdout);
    };
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("listen")) {
        const int listener = unixSocketAt(arguments.at(1), true);
        if (listener < 0 || ::listen(listener, 50) != 0)
            return 1;
        say("READY");
        const bool answers = arguments.at(2) == QLatin1String("answer");
        // Keeps the silent role's connections open, so that the other side sees neither an answer
        // nor an end of the connection.
        std::vector<int> held;
        for (;;) {
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            say("CONNECTED");
            if (!answers) {
                held.push_back(connection);
                continue;
            }
            QByteArray received;
            pollfd entry { connection, POLLIN, 0 };
            char buffer[4096];
            // The request may come in pieces, so reading goes on until 300 ms pass without data,
            // the other side closes or an error occurs.
            while (::poll(&entry, 1, 300) > 0) {
                const ssize_t got = ::read(connection, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                received.append(buffer, got);
            }
            // GOT appears only when bytes came, so a client that connects and leaves without a
            // word yields just CONNECTED and CLOSED.
            if (!received.isEmpty())
                say("GOT " + received.toHex());
            ::send(connection, "T", 1, MSG_NOSIGNAL);
            ::close(connection);
            // Said last for each connection, so once a test has seen it, that connection's GOT
            // would already be in the output.
            say("CLOSED");
        }
    }
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("ask")) {
        const int connection = unixSocketAt(arguments.at(1), false);
        if (connection < 0)
            return 1;
        const QByteArray request = requestFor(arguments.at(2));
        ::send(connection, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
        pollfd entry { connection, POLLIN, 0 };
        char answer = 0;
        // Only a byte that arrives within three seconds counts as an answer. A connection closed
        // without one makes read return 0 and ends as NONE, as does silence.
        if (::poll(&entry, 1, 3000) > 0 && ::read(connection, &answer, 1) == 1)
            say(QByteArray("ANSWER ") + answer);
        else
            say("NONE");
        return 0;
    }
    // Arguments that fit neither role give 2; a socket that cannot be bound, listened on or
    // connected gives 1.
    return 2;
}

// Another user of the same machine, "nobody", played by a copy of this program that this user
// can run. Only root can start it.
class Stranger
{
public:
    static bool possible() { return ::geteuid() == 0; }

    // Needs possible() to hold and a user "nobody" to exist, since the user's entry is read right
    // away. The tests check both before they build one.
    Stranger(const QString &program, const QStringList &arguments)
    {
        const passwd *nobody = ::getpwnam("nobody");
        // The other user may not be allowed into the test's current folder, but can enter the root
        // folder.
        m_process.setWorkingDirectory(QStringLiteral("/"));
        // setpriv changes user and group and drops root's supplementary groups, then runs the
        // program in its place. The "--" ends setpriv's own options, so that --stranger reaches
        // main.
        m_process.start(QStringLiteral("setpriv"),
                        QStringList { QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                      QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                      QStringLiteral("--clear-groups"),
                                      QStringLiteral("--"),
                                      program,
                                      QStringLiteral("--stranger") }
                            + arguments);
    }
    ~Stranger()
    {
        // The listening role loops for ever and has to be killed. Waiting afterwards lets QProcess
        // see the end before it is destroyed.
        m_process.kill();
        m_process.waitForFinished();
    }

    // True once it has said a line that starts with `word`. What it says comes in through the
    // event loop, which also serves the test's own panel: wait with QTRY_VERIFY.
    bool said(const QByteArray &word)
    {
        // Reading empties QProcess's buffer, so the output is collected across calls; a word said
        // before an earlier call still counts.
        m_output += m_process.readAllStandardOutput();
        const QList<QByteArray> lines = m_output.split('\n');
        return std::any_of(lines.begin(), lines.end(), [&word](const QByteArray &line) {
            // A whole line or the word plus a space has to match: "GOT" finds "GOT 4e56", but not
            // a longer word that merely begins with it.
            return line == word || line.startsWith(QByteArray(word + ' '));
        });
    }
    QByteArray output()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The permission bits of `path` itself, a link not followed.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    // The mask keeps the sticky and set-id bits along with the permissions, so a stray one fails a
    // comparison with 0700. A failed lstat gives a value that no masked mode can equal.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

// A pid that no process has any more.
qint64 deadPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

} // namespace

// Qt Test calls initTestCase once, and init and cleanup around each test and each of its data
// rows, so no row sees the folders or locks of another.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Whether the variable was set is kept apart from its value, so that restoring can remove
        // it instead of leaving it set but empty.
        m_hadTmpDir = qEnvironmentVariableIsSet("TMPDIR");
        m_tmpDir = qgetenv("TMPDIR");
        // Without root no copy is made and m_strangerProgram stays null, so a test has to check
        // possible() before it uses the copy.
        if (!Stranger::possible())
            return;
        // The build folder may lie where the stranger cannot go.
        m_strangerProgram = std::make_unique<QTemporaryDir>();
        const QString copy = m_strangerProgram->filePath(QStringLiteral("stranger"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        // QTemporaryDir makes its folder for the owner alone; the other user has to enter it and
        // also run the copy inside.
        QCOMPARE(::chmod(QFile::encodeName(m_strangerProgram->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
    }

    void init()
    {
        // QTemporaryDir takes its place from TMPDIR, so the variable goes back first; the new
        // shared folder then does not land inside one left by an earlier test.
        restoreTmpDir();
        // A temporary folder of the test's own that everyone may write, as /tmp.
        m_shared = std::make_unique<QTemporaryDir>();
        QVERIFY(m_shared->isValid());
        // The leading 1 is the sticky bit: everyone may create entries here, but only the owner of
        // an entry or of the folder may remove or rename it.
        QCOMPARE(::chmod(QFile::encodeName(m_shared->path()).constData(), 01777), 0);
        // From here on new temporary folders are created inside the shared one, m_runtime and
        // m_state included. They thus share its file system, which the hard link and the rename in
        // later tests need.
        qputenv("TMPDIR", QFile::encodeName(m_shared->path()));
        // The lock and the socket go to the runtime folder: a fresh one per test.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        // Open to its owner alone, as the panel requires of a runtime folder; the row that opens
        // it to others expects the panel to pass it over.
        QFile::setPermissions(m_runtime->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_state->isValid());
    }

    void cleanup()
    {
        // The state and runtime folders lie inside the shared one, so they are removed before it.
        m_state.reset();
        m_runtime.reset();
        m_shared.reset();
        restoreTmpDir();
    }

    void socketFolder_isAFolderOfTheUsersAlone_data()
    {
        QTest::addColumn<Runtime>("runtime");
        QTest::addColumn<OwnFolder>("own");
        QTest::addColumn<Used>("used");

        // The order of choice behind the rows: the runtime folder if it is a real folder of this
        // user closed to others, else norvik-<user id> in the temporary folder, else the state
        // folder's lock with a socket name outside the file system.
        QTest::newRow("runtime folder") << Runtime::Valid << OwnFolder::Absent << Used::Runtime;
        QTest::newRow("no runtime folder") << Runtime::Unset << OwnFolder::Absent << Used::OwnFolder;
        QTest::newRow("runtime folder open to others")
            << Runtime::OpenToOthers << OwnFolder::Absent << Used::OwnFolder;
        QTest::newRow("runtime folder through a link")
            << Runtime::ThroughLink << OwnFolder::Absent << Used::OwnFolder;
        QTest::newRow("runtime folder of another user")
            << Runtime::OtherUsers << OwnFolder::Absent << Used::OwnFolder;
        QTest::newRow("own folder opened up, closed again")
            << Runtime::Unset << OwnFolder::OpenedUp << Used::OwnFolder;
        // Without a folder of the user's alone: a guard that no one else can take.
        QTest::newRow("own folder's name taken by a link")
            << Runtime::Unset << OwnFolder::Link << Used::StateFolder;
        QTest::newRow("own folder's name taken by another user")
            << Runtime::Unset << OwnFolder::OtherUsers << Used::StateFolder;
        QTest::newRow("own folder's name taken by a file")
            << Runtime::Unset << OwnFolder::PlainFile << Used::StateFolder;
        QTest::newRow("temporary folder too long for a socket's name")
            << Runtime::Unset << OwnFolder::TooLongForASocket << Used::StateFolder;
    }

    // Sets up both candidate folders as the row says, claims, and then checks where the panel
    // settled. Each row ends with a later start, to show that the chosen place can also be found
    // again.
    void socketFolder_isAFolderOfTheUsersAlone()
    {
        QFETCH(Runtime, runtime);
        QFETCH(OwnFolder, own);
        QFETCH(Used, used);
        const passwd *nobody = ::getpwnam("nobody");
        if (runtime == Runtime::OtherUsers || own == OwnFolder::OtherUsers) {
            if (!Stranger::possible())
                QSKIP("only root can give a folder to another user");
            QVERIFY2(nobody, "there is no user \"nobody\" to give a folder to");
        }

        const QString ownPath = m_shared->filePath(QStringLiteral("norvik-%1").arg(::geteuid()));
        // A folder of the user's that others may read: a link leads there.
        QTemporaryDir elsewhere;
        QCOMPARE(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755), 0);
        switch (runtime) {
        case Runtime::Valid:
            break;
        case Runtime::Unset:
            qunsetenv("XDG_RUNTIME_DIR");
            break;
        case Runtime::OpenToOthers:
            QCOMPARE(::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755), 0);
            break;
        case Runtime::ThroughLink: {
            // The link leads to a folder that would pass by itself, so this row fails the runtime
            // folder only for being reached through a link.
            const QString link = m_shared->filePath(QStringLiteral("runtime-link"));
            QVERIFY(QFile::link(m_runtime->path(), link));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(link));
            break;
        }
        case Runtime::OtherUsers:
            QCOMPARE(
                ::chown(QFile::encodeName(m_runtime->path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            break;
        }
        switch (own) {
        case OwnFolder::Absent:
            break;
        case OwnFolder::OpenedUp:
            QVERIFY(QDir().mkdir(ownPath));
            QCOMPARE(::chmod(QFile::encodeName(ownPath).constData(), 0755), 0);
            break;
        case OwnFolder::Link:
            // The target belongs to this user and has mode 0755. A panel that followed the link
            // and closed the folder to others would change that mode, which is checked below.
            QVERIFY(QFile::link(elsewhere.path(), ownPath));
            break;
        case OwnFolder::OtherUsers:
            QVERIFY(QDir().mkdir(ownPath));
            // Everyone may write here, so a panel that asked only whether it can write, and not
            // who owns the folder, would accept it.
            QCOMPARE(::chmod(QFile::encodeName(ownPath).constData(), 0777), 0);
            QCOMPARE(::chown(QFile::encodeName(ownPath).constData(), nobody->pw_uid, nobody->pw_gid), 0);
            break;
        case OwnFolder::PlainFile: {
            QFile file(ownPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            break;
        }
        case OwnFolder::TooLongForASocket: {
            // A socket's path holds at most 107 bytes.
            const QString longTmp = m_shared->filePath(QString(100, u'x'));
            QVERIFY(QDir().mkpath(longTmp));
            // The 100 letters leave 7 of the 107 bytes, while "/norvik-0/" alone takes 10, so no
            // socket path below this folder can fit.
            qputenv("TMPDIR", QFile::encodeName(longTmp));
            break;
        }
        }

        SingleInstance instance(m_state->path());
        // Nothing else holds the state folder, so the claim has to succeed with no patience at
        // all.
        QCOMPARE(instance.claim(QString(), 0), Claim::Primary);
        if (used == Used::StateFolder) {
            // On Linux a socket name that begins with a zero byte is abstract: it exists in no
            // folder and vanishes with its socket, so there is no file for others to replace.
            QVERIFY2(instance.serverName().startsWith(QChar(u'\0')), qPrintable(instance.serverName()));
            QVERIFY(QFileInfo::exists(QDir(m_state->path()).filePath(QStringLiteral("Norvik.lock"))));
            // Nothing went through the link, and nothing into the other user's folder.
            const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
            // Hidden adds dot files and System adds sockets, so leftovers of either kind would
            // show up in the listing.
            QVERIFY(QDir(elsewhere.path()).entryList(all).isEmpty());
            QCOMPARE(modeOf(elsewhere.path()), mode_t(0755));
            if (own == OwnFolder::OtherUsers)
                QVERIFY(QDir(ownPath).entryList(all).isEmpty());
            // Later starts find the panel all the same, and never run a second one.
            instance.setHandler([](const QString &) { return SingleInstance::Answer::Taken; });
            LaterStart later(m_state->path(), QString());
            QTRY_VERIFY(later.finished());
            QCOMPARE(later.claim(), Claim::HandedOver);
            // The panel still holds the folder but now says it is ending. The start below has to
            // give up after its 300 ms rather than become a second primary.
            instance.setHandler([](const QString &) { return SingleInstance::Answer::Ending; });
            LaterStart whileEnding(m_state->path(), QString(), 300);
            QTRY_VERIFY(whileEnding.finished());
            QCOMPARE(whileEnding.claim(), Claim::Unanswered);
            // Once it has ended, the next start runs its own.
            instance.release();
            // With a patience of 0 the folder has to be free at once after release().
            LaterStart next(m_state->path(), QString(), 0);
            QTRY_VERIFY(next.finished());
            QCOMPARE(next.claim(), Claim::Primary);
            return;
        }

        const QString folder = QFileInfo(instance.serverName()).path();
        // Here the socket is a file, so its path tells which folder was chosen.
        QCOMPARE(folder, used == Used::Runtime ? m_runtime->path() : ownPath);
        struct stat info = {};
        // lstat does not follow links, so a link standing at this path would fail the folder check
        // below.
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        // For the row with the opened-up folder this shows that the panel narrowed 0755 to 0700
        // before using it.
        QCOMPARE(modeOf(folder), mode_t(0700));
        QVERIFY(QFileInfo::exists(instance.serverName()));
        // ... and later starts find the panel there.
        instance.setHandler([](const QString &) { return SingleInstance::Answer::Taken; });
        LaterStart later(m_state->path(), QString());
        QTRY_VERIFY(later.finished());
        QCOMPARE(later.claim(), Claim::HandedOver);
    }

    void strangerInTheSharedTemporaryFolder_isNeverAsked_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("stranger answers") << true;
        // A start that asked this one would use up its patience waiting, which the time limit in
        // the test would reveal.
        QTest::newRow("stranger accepts and never answers") << false;
    }

    void strangerInTheSharedTemporaryFolder_isNeverAsked()
    {
        QFETCH(bool, answers);
        if (!Stranger::possible())
            QSKIP("only root can start a process of another user");
        QVERIFY2(::getpwnam("nobody"), "there is no user \"nobody\" to play the stranger");
        qunsetenv("XDG_RUNTIME_DIR");
        // Qt's own stand-in for the runtime folder, made by the stranger first: Qt has no
        // runtime folder to offer either.
        const QString qtStandIn = m_shared->filePath(
            QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name));
        QVERIFY(QDir().mkdir(qtStandIn));
        const passwd *nobody = ::getpwnam("nobody");
        QCOMPARE(::chown(QFile::encodeName(qtStandIn).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        // The socket's name follows from the state folder: anyone can work it out.
        const QString guessed
            = m_shared->filePath(QFileInfo(SingleInstance(m_state->path()).serverName()).fileName());
        // The stranger listens directly in the shared folder under the socket's own file name,
        // where a panel that skipped its private folder would connect.
        Stranger stranger(m_strangerProgram->filePath(QStringLiteral("stranger")),
                          { QStringLiteral("listen"),
                            guessed,
                            answers ? QStringLiteral("answer") : QStringLiteral("silent") });
        // Without this wait the claim might succeed merely because nobody was listening yet.
        QTRY_VERIFY_WITH_TIMEOUT(stranger.said("READY"), 10000);

        QElapsedTimer clock;
        clock.start();
        SingleInstance instance(m_state->path());
        QCOMPARE(instance.claim(QStringLiteral("notes.txt"), 3000), Claim::Primary);
        // The limit is half the patience given, so a start that waited in vain for a silent
        // stranger would exceed it.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        // Gives a CONNECTED line time to come through the pipe; checking at once could miss it.
        QTest::qWait(300);
        QVERIFY2(!stranger.said("CONNECTED"), stranger.output().constData());
    }

    // The request sent here is well formed, so the panel can turn it away only for who sends it,
    // not for what it contains.
    void strangerConnectingToThePanel_isDroppedUnanswered()
    {
        if (!Stranger::possible())
            QSKIP("only root can start a process of another user");
        QVERIFY2(::getpwnam("nobody"), "there is no user \"nobody\" to play the stranger");
        QStringList received;
        const std::unique_ptr<SingleInstance> running = runningPanel(&received);
        QVERIFY(running);
        // The stranger cannot enter the socket's folder: root gives the socket a second name in
        // the shared folder and opens it to all, as a folder open to others would.
        const QString door = m_shared->filePath(QStringLiteral("door.socket"));
        // A hard link names the same socket file, so a connection to the second name reaches the
        // running panel.
        QCOMPARE(
            ::link(QFile::encodeName(running->serverName()).constData(), QFile::encodeName(door).constData()),
            0);
        // Connecting needs write permission on the socket file. The mode belongs to the file and
        // not to a name, so the panel's own name gets it too.
        QCOMPARE(::chmod(QFile::encodeName(door).constData(), 0777), 0);

        Stranger stranger(m_strangerProgram->filePath(QStringLiteral("stranger")),
                          { QStringLiteral("ask"), door, QStringLiteral("/home/someone/else.txt") });
        // Waits for either outcome, so that a wrong answer fails at the next line with the output
        // shown instead of running into the time limit.
        QTRY_VERIFY_WITH_TIMEOUT(stranger.said("NONE") || stranger.said("ANSWER"), 10000);
        QVERIFY2(stranger.said("NONE"), stranger.output().constData());
        QCOMPARE(received, QStringList());

        // The user's own starts are served as before.
        LaterStart later(m_state->path(), QStringLiteral("/mine.txt"));
        QTRY_VERIFY(later.finished());
        QCOMPARE(later.claim(), Claim::HandedOver);
        QCOMPARE(received, QStringList { QStringLiteral("/mine.txt") });
    }

    void laterStart_handsItsCommandLineToTheRunningPanel_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("handed");

        // Relative names are completed with the later start's folder before they are handed over,
        // since the running panel may have another current folder. The later start is a thread of
        // this process, so this folder is also its own. An empty command line stays empty.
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
        // Comparing the whole list also shows that the command line was handed over exactly once.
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
        // These bytes do not begin with the request number, so the panel has to close the
        // connection, which the next line waits for.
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
        // Seven bytes are the number's four and three of the four that hold the text's length, so
        // the panel cannot know yet how much is to come.
        slow.write(request.left(7));
        slow.flush();
        // Runs the event loop so that the panel reads the first part by itself; without the flush
        // and this pause both parts could arrive together.
        QTest::qWait(50);
        QVERIFY(received.isEmpty());
        slow.write(request.mid(7));
        // The answer is a single byte, "T" for a request that was taken.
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

        // The extra "/./" changes the text of the path but not the folder. Names derived from the
        // raw text would differ and let a second panel run.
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
        // Both panels use the same runtime folder, so the lock and socket names have to differ by
        // state folder for this claim to succeed.
        QVERIFY(second.becomePrimary(QString()));
    }

    void lockAndSocketOfADeadRun_doNotBlockAStart_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("in the runtime folder") << true;
        QTest::newRow("in the user's own folder in the temporary folder") << false;
    }

    void lockAndSocketOfADeadRun_doNotBlockAStart()
    {
        QFETCH(bool, runtimeFolder);
        if (!runtimeFolder)
            qunsetenv("XDG_RUNTIME_DIR");
        // These instances are only built, never claimed with. Building one has to create the
        // user's own folder already, since the lock file is opened there without a mkdir.
        const QString lockPath = SingleInstance(m_state->path()).lockPath();
        const QString socketPath = SingleInstance(m_state->path()).serverName();
        QCOMPARE(QFileInfo(socketPath).path(),
                 runtimeFolder ? m_runtime->path()
                               : m_shared->filePath(QStringLiteral("norvik-%1").arg(::geteuid())));
        // What a run killed with SIGKILL leaves: its lock, naming a pid that is gone, and its
        // socket file.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // One line each for the pid, a program name and the host. The host has to be this machine,
        // because a pid says nothing about a process elsewhere.
        lock.write(QByteArray::number(deadPid()) + "\nnorvik\n" + QSysInfo::machineHostName().toUtf8()
                   + '\n');
        lock.close();
        // Bound but never listening: closing the descriptor leaves the file behind, and connecting
        // to it is refused, as after a killed run.
        const int fd = unixSocketAt(socketPath, true);
        QVERIFY(fd >= 0);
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
        // Exactly one request must have come through the new socket, which shows that the stale
        // file was replaced.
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
        // Shows that the later start has reached the panel, so the next check finds it waiting and
        // not merely still starting. It may ask more than once, hence no exact count.
        QTRY_VERIFY(asked > 0);
        QVERIFY(!later.finished());
        // The start has to notice the freed folder by itself within its patience and then become
        // primary.
        running->release();
        QTRY_VERIFY(later.finished());
        QVERIFY(later.primary());
    }

    void holderThatTakesNothing_isNotDoubled_data()
    {
        QTest::addColumn<Holder>("holder");
        QTest::addColumn<int>("patience");
        QTest::addColumn<bool>("waits");

        // A live panel that is starting or ending may answer late: it is given the patience.
        QTest::newRow("hung panel") << Holder::Hung << 400 << true;
        QTest::newRow("panel that never finishes ending") << Holder::EndingForGood << 400 << true;
        // Another user's socket is asked nothing: it can never be the user's panel. The user is
        // told whose it is and what to do, not that a panel of theirs does not answer.
        QTest::newRow("another user's socket") << Holder::OtherUsers << 5000 << false;
    }

    // Puts a holder on the socket that never takes a request and checks that the start neither
    // becomes primary nor hands anything over. How long it took tells whether it waited as the row
    // expects.
    void holderThatTakesNothing_isNotDoubled()
    {
        QFETCH(Holder, holder);
        QFETCH(int, patience);
        QFETCH(bool, waits);
        if (holder == Holder::OtherUsers) {
            if (!Stranger::possible())
                QSKIP("only root can start a process of another user");
            QVERIFY2(::getpwnam("nobody"), "there is no user \"nobody\" to play the stranger");
        }

        const QString name = SingleInstance(m_state->path()).serverName();
        QLocalServer hung;
        std::unique_ptr<SingleInstance> ending;
        std::unique_ptr<Stranger> stranger;
        switch (holder) {
        case Holder::Hung:
            // The system completes connections to a listening socket even though nobody here reads
            // or answers. Unlike the leftover file of a dead run, this socket is alive and must
            // not be replaced.
            QVERIFY(hung.listen(name));
            break;
        case Holder::EndingForGood:
            ending = std::make_unique<SingleInstance>(m_state->path());
            QVERIFY(ending->becomePrimary(QString()));
            ending->setHandler([](const QString &) { return SingleInstance::Answer::Ending; });
            break;
        case Holder::OtherUsers: {
            // Only root could put it into the user's folder: the stranger binds it in the shared
            // folder, and root moves it in.
            const QString bound = m_shared->filePath(QStringLiteral("stranger.socket"));
            stranger = std::make_unique<Stranger>(
                m_strangerProgram->filePath(QStringLiteral("stranger")),
                QStringList { QStringLiteral("listen"), bound, QStringLiteral("answer") });
            QTRY_VERIFY_WITH_TIMEOUT(stranger->said("READY"), 10000);
            // Renaming keeps the socket file and its owner, so connections to the new name reach
            // the stranger's process.
            QCOMPARE(::rename(QFile::encodeName(bound).constData(), QFile::encodeName(name).constData()), 0);
            break;
        }
        }

        LaterStart later(m_state->path(), QStringLiteral("/home/someone/secret.txt"), patience);
        QTRY_VERIFY_WITH_TIMEOUT(later.finished(), patience + 10000);
        QCOMPARE(later.claim(), holder == Holder::OtherUsers ? Claim::Refused : Claim::Unanswered);
        if (holder == Holder::OtherUsers) {
            // The message has to name the socket's path, so that the user can find what stands in
            // the way.
            QVERIFY2(later.refusal().contains(name), qPrintable(later.refusal()));
            QVERIFY2(later.refusal().contains(QStringLiteral("another user")), qPrintable(later.refusal()));
        }
        // A start that waits must use its full patience, here 400 ms; one refused at once must end
        // within half of it, here 2500 ms.
        if (waits)
            QVERIFY(later.elapsedMs() >= patience);
        else
            QVERIFY2(later.elapsedMs() < patience / 2, qPrintable(QString::number(later.elapsedMs())));
        if (stranger) {
            // CLOSED shows that the start did connect; the missing GOT shows that it left without
            // sending its command line. GOT comes before CLOSED for a connection, so it cannot
            // follow late.
            QTRY_VERIFY_WITH_TIMEOUT(stranger->said("CLOSED"), 10000);
            QVERIFY2(!stranger->said("GOT"), stranger->output().constData());
        }
    }

    // Both threads run the same code, and either may win. The loser's becomePrimary returns false
    // once it has handed over; the winner serves it from an event loop on its own thread.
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
            // The winner must stay long enough for the other start to reach it. If it left too
            // early, the other could become primary as well and the count would be 2.
            QTimer::singleShot(3000, &loop, &QEventLoop::quit);
            loop.exec();
        };
        std::unique_ptr<QThread> first(QThread::create(start));
        std::unique_ptr<QThread> second(QThread::create(start));
        first->start();
        second->start();
        // Blocking the test's thread does no harm here, since neither panel depends on its event
        // loop.
        QVERIFY(first->wait(20000));
        QVERIFY(second->wait(20000));
        QCOMPARE(primaries.load(), 1);
        QCOMPARE(handed.load(), 1);
    }

    void releasedPanel_nextStartIsPrimary()
    {
        {
            // The inner scope ends the panel by destruction alone, without a call to release().
            SingleInstance running(m_state->path());
            QVERIFY(running.becomePrimary(QString()));
        }
        SingleInstance next(m_state->path());
        // The old socket file has to be gone, and building the next instance must not create one;
        // it appears only after the claim below.
        QVERIFY(!QFile::exists(next.serverName()));
        QVERIFY(next.becomePrimary(QString(), 0));
        QVERIFY(QFile::exists(next.serverName()));
    }

private:
    void restoreTmpDir()
    {
        if (m_hadTmpDir)
            qputenv("TMPDIR", m_tmpDir);
        else
            qunsetenv("TMPDIR");
    }

    // The panel of the test's folder, taking every later start and noting its command line.
    std::unique_ptr<SingleInstance> runningPanel(QStringList *received)
    {
        // Returns null when the folder is already taken. The handler writes through the received
        // pointer, so the list has to outlive the panel; the tests declare it first. Requests are
        // handled on the calling thread, so the list needs no lock.
        auto running = std::make_unique<SingleInstance>(m_state->path());
        if (!running->becomePrimary(QString()))
            return nullptr;
        running->setHandler([received](const QString &text) {
            received->append(text);
            return SingleInstance::Answer::Taken;
        });
        return running;
    }

    // Set once in initTestCase; false makes restoreTmpDir remove the variable.
    bool m_hadTmpDir = false;
    QByteArray m_tmpDir;
    std::unique_ptr<QTemporaryDir> m_strangerProgram;
    // Parent of the runtime and state folders below. Members are destroyed in reverse order, so
    // those two go first here as well.
    std::unique_ptr<QTemporaryDir> m_shared;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_state;
};

int main(int argc, char *argv[])
{
    // Checked before Qt Test sees the arguments, since it would reject the unknown option. The
    // stranger's role needs no application object, and its result becomes the exit code.
    if (argc > 1 && qstrcmp(argv[1], "--stranger") == 0) {
        QStringList arguments;
        // Starts at 2 to skip the program's name and the switch itself.
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return playStranger(arguments);
    }
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleinstance.moc"
