#include "errors/FailureReporting.h"
#include "panel/MainForm.h"
#include "platform/AppInfo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The panel places its own window, which a native Wayland client cannot do; XWayland can.
    const bool throughXWayland
        = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (throughXWayland)
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    // Programs the panel opens (browser, mail) choose their own platform.
    if (throughXWayland)
        qunsetenv("QT_QPA_PLATFORM");
    const platform::VersionInfo version = platform::versionInfo();
    QApplication::setApplicationName(version.productName);
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));

    FailureReporting::installFailureReporters(platform::errorSettingsFile());

    MainForm panel(platform::stateDir());
    panel.Form_Load();
    return QApplication::exec();
}
