// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "errors/FailureReporting.h"
#include "panel/MainForm.h"
#include "panel/ShutdownSignals.h"
#include "panel/StateFolderMove.h"
#include "platform/AppInfo.h"
#include "platform/DesktopSession.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// The running panel of the folder does not answer: this start runs none.
constexpr int kExitUnanswered = 1;
// There is no desktop to show the panel on.
constexpr int kExitNoDesktop = 1;

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// A start that ends without a panel says why, also to a user who started it from a menu.
void tell(const QString &productName, const QString &text)
{
    print(stderr, text + u'\n');
    // On Qt's platforms without a screen no one could close the box.
    const QString qpa = QGuiApplication::platformName();
    if (qpa != QLatin1String("offscreen") && qpa != QLatin1String("minimal"))
        platform::MessageBox::critical(nullptr, text, productName);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything: a SIGTERM that comes before the panel can end would end the process on
    // the spot.
    ShutdownSignals::holdUntilTaken();
    const platform::VersionInfo version = platform::versionInfo();
    const QString versionNumber
        = QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision);

    // Decided before QApplication exists, so --help and --version need no display.
    const CommandLine::Request request
        = CommandLine::parse(CommandLine::fromArgv(argc, argv), version.productName, versionNumber);
    if (request.outcome != CommandLine::Outcome::Start) {
        print(request.outcome == CommandLine::Outcome::Fail ? stderr : stdout, request.message);
        return request.exitCode;
    }
    print(stderr, CommandLine::missingFileNote(request.file));

    // The install rules build this file a second time for the installed copy.
    platform::setInstalledCopy(NORVIK_INSTALLED_COPY);

    // The panel places its own window, which a native Wayland client cannot do; XWayland can.
    const bool throughXWayland
        = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (throughXWayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (const QString problem = platform::unreachableDesktop(); !problem.isEmpty()) {
        print(stderr, version.productName + QLatin1Char(' ') + problem + u'\n');
        return kExitNoDesktop;
    }

    // Qt gets no arguments of the user's: they were all Norvik's, and a file named "-style" stays
    // a file.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Programs the panel opens (browser, mail) choose their own platform.
    if (throughXWayland)
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(version.productName);
    QApplication::setApplicationVersion(versionNumber);
    QGuiApplication::setDesktopFileName(platform::applicationId());

    // A panel already running on these files takes the command line over; this start ends.
    platform::SingleInstance instance(platform::stateDir());
    const platform::SingleInstance::Claim claim = instance.claim(request.file);
    // A start without a panel has nothing to save: a signal ends it as usual.
    if (claim != platform::SingleInstance::Claim::Primary)
        ShutdownSignals::stopHolding();
    switch (claim) {
    case platform::SingleInstance::Claim::Primary:
        break;
    case platform::SingleInstance::Claim::HandedOver:
        return 0;
    case platform::SingleInstance::Claim::Unanswered:
        tell(
            version.productName,
            QStringLiteral("Another %1 holds the files in %2 but does not answer. Close it (or end it, if it "
                           "hangs) and start %1 again.")
                .arg(version.productName, QDir::toNativeSeparators(platform::stateDir())));
        return kExitUnanswered;
    case platform::SingleInstance::Claim::Refused:
        tell(version.productName, instance.refusal());
        return kExitUnanswered;
    }

    FailureReporting::installFailureReporters(platform::errorSettingsFile());

    // The files live beside the program or in the user's data folder, as the program's folder
    // allows. When that changed since the last run, the newer text of the two is the panel's.
    // Into the data folder, a text beside the program also fills an empty place; back beside the
    // program, only an older text of its own gives way: a new copy of the program, in a folder of
    // its own, starts with its own empty text.
    const QString stateDir = platform::stateDir();
    const bool besideProgram = stateDir == platform::executableDir();
    const QString otherFolder = besideProgram ? platform::userDataDir() : platform::executableDir();
    const QString moveNote = StateFolderMove::note(
        StateFolderMove::adoptNewerText(otherFolder, stateDir, !besideProgram), otherFolder, stateDir);

    MainForm panel(stateDir);
    panel.setRescueDir(platform::userDataDir());
    panel.serveLaterStarts(instance);
    panel.Form_Load(request.file);
    // Whole, and until the user has read it: the status bar would cut it off, and the first key
    // would replace it.
    if (!moveNote.isEmpty())
        panel.tellOnce(moveNote);
    return QApplication::exec();
}
