#include "errors/FailureReporting.h"

#include "errors/clsException.h"
#include "platform/MessageBox.h"
#include "storage/read_write_INI.h"

namespace FailureReporting {
namespace {

QString &installedSettingsFile()
{
    static QString file;
    return file;
}

} // namespace

void report(const Failure &failure)
{
    if (installedSettingsFile().isEmpty())
        return;
    // The reporter never writes, but should that change, a failure met while reporting must
    // not report itself again without end.
    static bool reporting = false;
    if (reporting) {
        platform::MessageBox::critical(nullptr, failure.message(), QStringLiteral("write_ini"));
        return;
    }
    reporting = true;
    struct Reset
    {
        ~Reset() { reporting = false; }
    } reset;
    clsException(installedSettingsFile()).alert(failure.number(), failure.description());
}

void installFailureReporters(const QString &settingsFile)
{
    installedSettingsFile() = settingsFile;
    read_write_INI::setReadFailureReporter([](const Failure &failure) {
        platform::MessageBox::critical(nullptr, failure.message(), QStringLiteral("read_ini"));
    });
    read_write_INI::setWriteFailureReporter(report);
}

} // namespace FailureReporting
