// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// Some failure paths need a setting the test process cannot take on itself: root reads and
// writes whatever the permission bits say, and a full disk needs a file system of its own. Such a
// test runs its test function again in a child process set up for it and takes that run's
// outcome as its own.
namespace RerunTest {

struct Outcome
{
    bool passed = false;
    QString output;
};

// Set in the child, so that it runs the test body itself.
inline constexpr char kChildMarker[] = "NORVIK_TEST_RERUN";

inline bool isChild()
{
    return qEnvironmentVariableIsSet(kChildMarker);
}

// Runs the current test function as `program` `arguments` `test binary` `function`.
inline Outcome rerun(const QString &program,
                     QStringList arguments,
                     const QString &binary,
                     QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += u':' + QString::fromLocal8Bit(QTest::currentDataTag());
    environment.insert(QString::fromLatin1(kChildMarker), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::tempPath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments << binary << function);
    Outcome outcome;
    const bool finished = process.waitForFinished(120000);
    outcome.output = program + u' ' + process.arguments().join(u' ') + u'\n'
        + QString::fromLocal8Bit(process.readAll()) + process.errorString();
    // A skip there would leave the path untested here as well.
    outcome.passed = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && outcome.output.contains(QStringLiteral(" 0 failed, 0 skipped"));
    return outcome;
}

// As the user "nobody", from a copy of the test binary, since the build folder may lie where
// that user cannot go.
inline Outcome rerunAsNobody()
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return { false, QStringLiteral("there is no user \"nobody\" to run the test as") };
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!dir.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return { false, QStringLiteral("cannot copy the test to a temporary folder") };
    const auto readAndRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), readAndRun);
    QFile::setPermissions(copy, readAndRun);
    // The screen the offscreen platform reads comes along too: the checkout may be out of reach.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    const qsizetype at = platform.indexOf(QLatin1String("configfile="));
    if (at >= 0) {
        const qsizetype start = at + qsizetype(qstrlen("configfile="));
        const qsizetype end = platform.indexOf(u':', start);
        const QString config = platform.mid(start, end < 0 ? -1 : end - start);
        const QString configCopy = dir.filePath(QFileInfo(config).fileName());
        if (!QFile::copy(config, configCopy))
            return { false, QStringLiteral("cannot copy %1 to a temporary folder").arg(config) };
        QFile::setPermissions(configCopy,
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           platform.left(start) + configCopy + (end < 0 ? QString() : platform.mid(end)));
    }
    // A runtime folder of that user's own, gone with the copy: without one, Qt would make
    // /tmp/runtime-nobody and leave it behind.
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    if (!QDir().mkdir(runtime)
        || ::chown(QFile::encodeName(runtime).constData(), nobody->pw_uid, nobody->pw_gid) != 0
        || !QFile::setPermissions(runtime,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return { false, QStringLiteral("cannot make a runtime folder for \"nobody\" in %1").arg(dir.path()) };
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return rerun(QStringLiteral("setpriv"),
                 { QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                   QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                   QStringLiteral("--clear-groups"),
                   QStringLiteral("--") },
                 copy,
                 environment);
}

// In a mount namespace of its own, where the test may mount file systems that vanish with it;
// a user who is not root becomes root of a user namespace for that.
inline Outcome rerunWithPrivateMounts()
{
    QStringList arguments;
    if (::geteuid() != 0)
        arguments << QStringLiteral("--user") << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("--mount") << QStringLiteral("--propagation") << QStringLiteral("private")
              << QStringLiteral("--");
    return rerun(QStringLiteral("unshare"), arguments, QCoreApplication::applicationFilePath());
}

} // namespace RerunTest

// At the start of a test function: as root, runs it as "nobody" instead and checks that run.
#define RUN_UNPRIVILEGED_WHEN_ROOT()                                                                         \
    do {                                                                                                     \
        if (::geteuid() == 0 && !RerunTest::isChild()) {                                                     \
            const RerunTest::Outcome outcome = RerunTest::rerunAsNobody();                                   \
            QVERIFY2(outcome.passed, qPrintable(outcome.output));                                            \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

// At the start of a test function that mounts file systems: runs it in a mount namespace of its
// own and checks that run.
#define RUN_WITH_PRIVATE_MOUNTS()                                                                            \
    do {                                                                                                     \
        if (!RerunTest::isChild()) {                                                                         \
            const RerunTest::Outcome outcome = RerunTest::rerunWithPrivateMounts();                          \
            QVERIFY2(outcome.passed, qPrintable(outcome.output));                                            \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
