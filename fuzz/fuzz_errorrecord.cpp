// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "errors/ErrorRecord.h"
#include "storage/ProfileIni.h"

// Any stored value reads without failing, and whatever text the configuration dialog is given,
// the record it stores reads back with its type, level and text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    FuzzedDataProvider data(bytes, size);
    const int iconType = data.ConsumeIntegralInRange(0, 255);
    const int level = data.ConsumeIntegralInRange(0, 255);
    const QString extra = text(data, 64);
    const QString value = QString::fromUtf8(rest(data));

    const ErrorRecord any = ErrorRecord::fromValue(value);
    check(!any.hasRecord() || !value.isEmpty(), "no value is no record");
    if (any.outcome() == ErrorRecord::Outcome::Show)
        check(any.textToShow(QString()).size() >= (any.hasRecord() ? 2 : 0), "a shown record has its text");

    if (iconType == ErrorRecord::kNoErrorType)
        return 0;
    const QString stored = ErrorRecord::toValue(iconType, extra, level);
    check(stored.size() <= ProfileIni::kMaxValueLength, "a stored record fits the read buffer", stored);
    const ErrorRecord back = ErrorRecord::fromValue(stored);
    check(back.outcome() == ErrorRecord::Outcome::Show, "a stored record is shown", stored);
    check(back.iconType() == iconType && back.level() == level, "type and level read back", stored);
    const qsizetype room
        = ProfileIni::kMaxValueLength - QString::number(iconType).size() - QString::number(level).size() - 2;
    check(back.extraText() == ErrorRecord::storableText(extra, room), "the extra text reads back", stored);
    return 0;
}
