#include "FuzzSupport.h"
#include "errors/ErrorRecord.h"

// Any stored value reads without failing, and a value the
// configuration dialog stores reads back as it was stored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    FuzzedDataProvider data(bytes, size);
    const int iconType = data.ConsumeIntegralInRange(0, 255);
    const int level = data.ConsumeIntegralInRange(0, 255);
    const QString extra = text(data, 64);
    const QString value = QString::fromUtf8(rest(data));

    const ErrorRecord any = ErrorRecord::fromValue(value);
    check(any.hasRecord() == !value.isEmpty(), "a record exists exactly when there is a value");
    if (any.outcome() == ErrorRecord::Outcome::Show)
        check(any.textToShow(QString()).size() >= (any.hasRecord() ? 2 : 0), "a shown record has its text");

    if (extra.contains(u'|') || iconType == ErrorRecord::kNoErrorType)
        return 0;
    const QString stored = ErrorRecord::toValue(iconType, extra, level);
    const ErrorRecord back = ErrorRecord::fromValue(stored);
    check(back.outcome() == ErrorRecord::Outcome::Show, "a stored record is shown", stored);
    check(back.iconType() == iconType && back.level() == level, "type and level read back", stored);
    QString flat = extra;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    check(back.extraText() == flat, "the extra text reads back", stored);
    return 0;
}
