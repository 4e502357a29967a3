#include "errors/FailureReporting.h"

#include "errors/clsException.h"
#include "platform/MessageBox.h"
#include "storage/read_write_INI.h"

namespace FailureReporting {

void installFailureReporters(const QString &settingsFile)
{
    read_write_INI::setReadFailureReporter([](const Failure &failure) {
        platform::MessageBox::critical(nullptr, failure.message(), QStringLiteral("read_ini"));
    });
    read_write_INI::setWriteFailureReporter([settingsFile](const Failure &failure) {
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
        clsException(settingsFile).alert(failure.number(), failure.description());
    });
}

} // namespace FailureReporting
