// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "storage/Failure.h"
#include "storage/ProfileIni.h"

#include <QSet>

namespace {

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

QString folded(const QString &name)
{
    QString result = name;
    for (QChar &c : result)
        c = QChar(asciiLower(c.unicode()));
    return result;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

bool hasOuterBlank(const QString &text)
{
    return !text.isEmpty() && (isBlank(text.front()) || isBlank(text.back()));
}

// Names a caller can give: one line, no blanks around them, and nothing that would make a line
// a section header or split it at "=".
bool usableName(const QString &name, bool isKey)
{
    if (name.isEmpty() || hasOuterBlank(name) || name.contains(QChar(0)) || name.contains(u'\r')
        || name.contains(u'\n'))
        return false;
    return !isKey || (!name.contains(u'=') && !name.startsWith(u'['));
}

QString flat(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

// Values that read back unchanged: no blanks or quotes around them that a read removes.
bool plainValue(const QString &value)
{
    if (value.contains(QChar(0)) || value.size() > ProfileIni::kMaxValueLength || hasOuterBlank(value))
        return false;
    return value.size() < 2
        || !((value.front() == u'"' || value.front() == u'\'') && value.back() == value.front());
}

using Values = QHash<QPair<QString, QString>, QString>;

// Every section and key of the file with what a read gives, under the names a caller can pass:
// a name ends at a NUL, as the C strings of the profile functions do, and folds as names match.
Values valuesOf(const QString &path)
{
    const auto callable = [](const QString &name) {
        return name.left(name.indexOf(QChar(0)));
    };
    Values values;
    for (const QString &section : ProfileIni::sectionNames(path)) {
        for (const QString &key : ProfileIni::keyNames(path, section)) {
            values.insert({ folded(callable(section)), folded(callable(key)) },
                          ProfileIni::readString(
                              path, callable(section), callable(key), QStringLiteral("\u0001missing")));
        }
    }
    return values;
}

} // namespace

// A write changes only the key it was asked to, and that key reads back as written, line
// breaks turned into blanks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    FuzzedDataProvider data(bytes, size);
    const QString section = text(data, 24);
    const QString key = text(data, 24);
    const QString value = text(data, 64);
    const QByteArray before = rest(data);
    if (!usableName(section, false) || !usableName(key, true) || !plainValue(flat(value)))
        return 0;

    const QString path = scratchFile("write.ini");
    writeBytes(path, before);
    const Values old = valuesOf(path);
    try {
        ProfileIni::writeString(path, section, key, value);
    } catch (const Failure &failure) {
        fail("a write to a writable file succeeds", failure.message());
    }

    const QString readBack = ProfileIni::readString(path, section, key, QStringLiteral("\u0001missing"));
    check(
        readBack == flat(value), "the key reads back as written", readBack + QStringLiteral(" <> ") + value);

    const Values now = valuesOf(path);
    const QPair<QString, QString> written { folded(section), folded(key) };
    QSet<QPair<QString, QString>> names;
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        names.insert(it.key());
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        names.insert(it.key());
    for (const auto &name : names) {
        if (name == written)
            continue;
        check(old.value(name) == now.value(name),
              "no other key changes",
              name.first + QStringLiteral(" / ") + name.second + QStringLiteral(": ") + old.value(name)
                  + QStringLiteral(" -> ") + now.value(name));
    }
    return 0;
}
