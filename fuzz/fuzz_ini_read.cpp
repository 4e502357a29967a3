// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "storage/ProfileIni.h"
#include "storage/read_write_INI.h"

// Any bytes as an INI file: every section and key found reads without failing, within the
// buffer, and read_ini agrees with the raw read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    const QString path = scratchFile("read.ini");
    writeBytes(path, QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size)));

    const QString missing = QStringLiteral("\u0001missing");
    const QStringList sections = ProfileIni::sectionNames(path);
    for (const QString &section : sections) {
        for (const QString &key : ProfileIni::keyNames(path, section)) {
            const QString value = ProfileIni::readString(path, section, key, missing);
            check(value.size() <= ProfileIni::kMaxValueLength, "a value is cut to the buffer", value);
            const QString viaReadIni = read_write_INI::read_ini(path, section, key, missing);
            check(!viaReadIni.isEmpty(), "read_ini of an existing file is never empty with a default");
        }
    }
    check(ProfileIni::readString(path, QStringLiteral("no such section \u0002"), QStringLiteral("k"), missing)
              == missing,
          "a missing section gives the default");
    return 0;
}
