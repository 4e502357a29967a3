// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "storage/Failure.h"
#include "storage/modTxtFile.h"

#include <QRegularExpression>

namespace {

// What a written text reads back as: without its outer spaces, each lone CR followed by LF.
QString expectedReadBack(QString text)
{
    static const QRegularExpression outerSpaces(QStringLiteral("\\A +| +\\z"));
    static const QRegularExpression loneCr(QStringLiteral("\r(?!\n)"));
    return text.remove(outerSpaces).replace(loneCr, QStringLiteral("\r\n"));
}

QString readBack(const QString &path)
{
    try {
        return modTxtFile::ReadTxtFile(path);
    } catch (const Failure &failure) {
        FuzzSupport::fail("a plain file reads", failure.message());
    }
}

} // namespace

// Any bytes read as a text file, and any text written and read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    const QByteArray input(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const QString file = scratchFile("any.txt");
    writeBytes(file, input);
    const QString read = readBack(file);

    const QString written = scratchFile("written.txt");
    for (const QString &text : { read, QString::fromUtf8(input) }) {
        modTxtFile::WriteTxtFile(written, text);
        const QString back = readBack(written);
        check(back == expectedReadBack(text),
              "a written text reads back the same",
              text + QStringLiteral(" -> ") + back);
    }
    return 0;
}
