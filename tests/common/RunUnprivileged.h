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

// Root reads and writes whatever the permission bits say. A test of what happens when they
// refuse therefore runs its test function again as the unprivileged user "nobody" when it finds
// itself running as root, and takes that run's outcome as its own.
namespace RunUnprivileged {

struct Outcome
{
    bool passed = false;
    QString output;
};

inline Outcome rerunCurrentTest()
{
    Outcome outcome;
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody) {
        outcome.output = QStringLiteral("there is no user \"nobody\" to run the test as");
        return outcome;
    }
    // The build folder may lie where that user cannot go.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!dir.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), copy)) {
        outcome.output = QStringLiteral("cannot copy the test to a temporary folder");
        return outcome;
    }
    const auto readAndRun = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile::setPermissions(dir.path(), readAndRun);
    QFile::setPermissions(copy, readAndRun);

    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        function += u':' + QString::fromLocal8Bit(QTest::currentDataTag());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QDir::tempPath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("setpriv"),
                  { QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                    QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                    QStringLiteral("--clear-groups"),
                    QStringLiteral("--"),
                    copy,
                    function });
    const bool finished = process.waitForFinished(120000);
    outcome.output = QString::fromLocal8Bit(process.readAll());
    // A skip there would leave the path untested here as well.
    outcome.passed = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0
        && outcome.output.contains(QStringLiteral(" 0 failed, 0 skipped"));
    return outcome;
}

} // namespace RunUnprivileged

// At the start of a test function: as root, runs it as "nobody" instead and checks that run.
#define RUN_UNPRIVILEGED_WHEN_ROOT()                                                                         \
    do {                                                                                                     \
        if (::geteuid() == 0) {                                                                              \
            const RunUnprivileged::Outcome outcome = RunUnprivileged::rerunCurrentTest();                    \
            QVERIFY2(outcome.passed, qPrintable(outcome.output));                                            \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
