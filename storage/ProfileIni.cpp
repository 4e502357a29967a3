// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ProfileIni.h"

#include "storage/FileAccess.h"
#include "storage/TextCodec.h"

#include <QFileInfo>

#include <optional>

namespace ProfileIni {

namespace {

constexpr QLatin1String kLineEnd("\r\n");

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The profile functions hand strings around as C strings.
QStringView upToNul(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.first(nul);
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Only ASCII letters fold, as in the ANSI profile functions: "Été" matches "ÉTé" but not "été".
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    }
    return true;
}

QStringView withoutQuotes(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

QString cutToBuffer(QStringView value)
{
    if (value.size() <= kMaxValueLength)
        return value.toString();
    qsizetype length = kMaxValueLength;
    if (value[length - 1].isHighSurrogate())
        --length;
    return value.first(length).toString();
}

// The value as a reader sees it, from the text behind "=".
QStringView effectiveValue(QStringView raw)
{
    return withoutQuotes(trimmedBlanks(upToNul(raw)));
}

QString effectiveDefault(const QString &def)
{
    QStringView view = upToNul(def);
    while (!view.isEmpty() && view.back() == u' ')
        view.chop(1);
    return cutToBuffer(withoutQuotes(view));
}

std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView text = trimmedBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(u']');
    if (close < 1)
        return std::nullopt;
    return trimmedBlanks(text.sliced(1, close - 1));
}

struct Entry
{
    QStringView key;
    QStringView rawValue;
};

std::optional<Entry> entry(QStringView line)
{
    if (sectionName(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return Entry { trimmedBlanks(line.first(equals)), line.sliced(equals + 1) };
}

bool isCommentOrBlank(QStringView line)
{
    const QStringView text = trimmedBlanks(line);
    return text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#');
}

// CR LF, lone CR and lone LF all end a line; a line end at the very end adds no empty line.
QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(from, i - from).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        from = i + 1;
    }
    if (from < text.size())
        lines.append(text.sliced(from).toString());
    return lines;
}

QStringList loadLines(const QString &file)
{
    QString text = TextCodec::decodeLineByLine(FileAccess::readAll(file));
    // Editors of the DOS era end a file with Ctrl-Z, which is no part of the last value.
    if (text.endsWith(QChar(0x1A)))
        text.chop(1);
    return splitLines(text);
}

struct Range
{
    qsizetype header;
    qsizetype end; // the next section's header, or the end of the file
};

std::optional<Range> findSection(const QStringList &lines, QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto found = sectionName(lines[i]);
        if (!found || !sameName(*found, name))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !sectionName(lines[end]))
            ++end;
        return Range { i, end };
    }
    return std::nullopt;
}

qsizetype findKey(const QStringList &lines, const Range &range, QStringView key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto found = entry(lines[i]);
        if (found && sameName(found->key, key))
            return i;
    }
    return -1;
}

QString valueForLine(const QString &value)
{
    // A line break in a value would start a line of its own, even a section.
    QString flat = upToNul(value).toString();
    flat.replace(kLineEnd, QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    return flat;
}

QByteArray joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kLineEnd;
    return TextCodec::encode(text);
}

// Sets the key in `lines`; false when it already holds that value.
bool setValue(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    const QString flatValue = valueForLine(value);
    if (const auto range = findSection(lines, section)) {
        const qsizetype line = findKey(lines, *range, key);
        if (line >= 0) {
            const Entry old = *entry(lines[line]);
            if (effectiveValue(old.rawValue) == effectiveValue(flatValue))
                return false;
            lines[line] = old.key.toString() + u'=' + flatValue;
        } else {
            // Behind the section's last entry, so that blank lines and comments that lead to
            // the next section stay with it.
            qsizetype at = range->header + 1;
            for (qsizetype i = range->header + 1; i < range->end; ++i) {
                if (!isCommentOrBlank(lines[i]))
                    at = i + 1;
            }
            lines.insert(at, key + u'=' + flatValue);
        }
    } else {
        while (!lines.isEmpty() && trimmedBlanks(lines.constLast()).isEmpty())
            lines.removeLast();
        lines.append(u'[' + section + u']');
        lines.append(key + u'=' + flatValue);
    }
    return true;
}

} // namespace

QString readString(const QString &file, const QString &section, const QString &key, const QString &def)
{
    const QStringView sectionWanted = trimmedBlanks(upToNul(section));
    const QStringView keyWanted = trimmedBlanks(upToNul(key));
    if (keyWanted.isEmpty() || !QFileInfo::exists(file))
        return effectiveDefault(def);

    const QStringList lines = loadLines(file);
    const auto range = findSection(lines, sectionWanted);
    if (!range)
        return effectiveDefault(def);
    const qsizetype line = findKey(lines, *range, keyWanted);
    if (line < 0)
        return effectiveDefault(def);
    return cutToBuffer(effectiveValue(entry(lines[line])->rawValue));
}

void writeString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    writeStrings(file, section, { { key, value } });
}

void writeStrings(const QString &file, const QString &section, const QList<KeyValue> &values)
{
    const QString sectionWanted = trimmedBlanks(upToNul(section)).toString();
    for (const KeyValue &kv : values) {
        if (sectionWanted.isEmpty() || trimmedBlanks(upToNul(kv.key)).isEmpty())
            throw Failure(5, QStringLiteral("Invalid procedure call or argument"));
    }

    // A read-only file is its user's lock on it: the write is refused, silently, as the profile
    // functions refuse it (and never replaced behind the lock).
    if (FileAccess::isReadOnlyFile(file))
        return;

    QStringList lines;
    if (QFileInfo::exists(file))
        lines = loadLines(file);
    bool changed = false;
    for (const KeyValue &kv : values) {
        if (!setValue(lines, sectionWanted, trimmedBlanks(upToNul(kv.key)).toString(), kv.value))
            continue;
        changed = true;
        // As the next single write would read them from the file, so that the file ends up as
        // a series of single writes would leave it.
        lines = splitLines(TextCodec::decodeLineByLine(joinLines(lines)));
    }
    if (changed)
        FileAccess::replaceAll(file, joinLines(lines));
}

QStringList sectionNames(const QString &file)
{
    QStringList names;
    if (!QFileInfo::exists(file))
        return names;
    for (const QString &line : loadLines(file)) {
        if (const auto name = sectionName(line))
            names.append(name->toString());
    }
    return names;
}

QStringList keyNames(const QString &file, const QString &section)
{
    QStringList names;
    if (!QFileInfo::exists(file))
        return names;
    const QStringList lines = loadLines(file);
    const auto range = findSection(lines, trimmedBlanks(section));
    if (!range)
        return names;
    for (qsizetype i = range->header + 1; i < range->end; ++i) {
        if (const auto found = entry(lines[i]))
            names.append(found->key.toString());
    }
    return names;
}

} // namespace ProfileIni
