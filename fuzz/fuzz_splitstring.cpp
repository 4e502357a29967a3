// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "storage/string_work.h"

// SplitString agrees with a plain split that drops an empty last field and keeps at most as
// many parts as the array holds, leaving the other elements alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    FuzzedDataProvider data(bytes, size);
    const int capacity = data.ConsumeIntegralInRange(0, 16);
    // One character, as every caller passes: a longer one could match across the end of the
    // text and the delimiter that the split appends to it.
    const QString delimiter = data.ConsumeBool() ? QStringLiteral("|") : text(data, 4).left(1);
    const QString input = QString::fromUtf8(rest(data));
    if (delimiter.isEmpty())
        return 0;

    QStringList parts(capacity, QStringLiteral("\u0001untouched"));
    string_work::SplitString(input, delimiter, parts);

    QStringList expected = input.split(delimiter, Qt::KeepEmptyParts);
    if (expected.constLast().isEmpty())
        expected.removeLast();
    check(parts.size() == capacity, "the array keeps its size");
    for (qsizetype i = 0; i < capacity; ++i) {
        const QString want = i < expected.size() ? expected[i] : QStringLiteral("\u0001untouched");
        check(parts[i] == want, "each part is the plain split's", parts[i] + QStringLiteral(" <> ") + want);
    }
    return 0;
}
