// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/ErrorRecord.h"

#include "storage/ProfileIni.h"
#include "storage/datei.h"
#include "storage/read_write_INI.h"
#include "storage/string_work.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int kSlots = 11;

// What a "|" typed into an extra text is stored as: it looks the same and cannot split the record.
constexpr QChar kSeparatorStandIn(0x00A6);

// A carriage return is not among these, so "1\r" is no number for strictNumber().
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the longest number at the start of `text`: sign, digits, decimal point, digits and
// an exponent (E or D, as the classic conversions accept it). 0 when no digit is there.
qsizetype numberPrefixLength(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    const qsizetype mantissaEnd = i;
    if (i < n && QStringLiteral("eEdD").contains(text[i])) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype exponentDigitsStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > exponentDigitsStart)
            return j;
    }
    return mantissaEnd;
}

// Converts a text that numberPrefixLength() accepted as a whole. Independent of the C locale.
double toDouble(QString number)
{
    // std::from_chars knows only E as exponent letter and takes no leading plus, so D is replaced
    // and the sign removed before the call.
    number.replace(QLatin1Char('d'), QLatin1Char('e'));
    number.replace(QLatin1Char('D'), QLatin1Char('e'));
    bool negative = false;
    if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-'))) {
        negative = number.startsWith(QLatin1Char('-'));
        number.remove(0, 1);
    }
    const std::string latin = number.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), value);
    Q_UNUSED(end);
    // from_chars leaves the value untouched here, so one is chosen: "1e-400" becomes 0, "1e400"
    // infinity, which roundedByte() then refuses.
    if (error == std::errc::result_out_of_range) {
        // Too large or too small for a double: only the side of 0 to 255 matters.
        const qsizetype e = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
        const bool tiny = e >= 0 && e + 1 < number.size() && number[e + 1] == QLatin1Char('-');
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> ErrorRecord::strictNumber(const QString &field)
{
    qsizetype start = 0;
    qsizetype end = field.size();
    while (start < end && isBlank(field[start]))
        ++start;
    while (end > start && isBlank(field[end - 1]))
        --end;
    // The number must fill the field between its outer blanks: " 5 " passes, "5x", "1 2" and an
    // empty field do not.
    const QString core = field.mid(start, end - start);
    if (core.isEmpty() || numberPrefixLength(core) != core.size())
        return std::nullopt;
    return toDouble(core);
}

double ErrorRecord::leadingNumber(const QString &field)
{
    QString compact;
    compact.reserve(field.size());
    // Blanks go before the number is measured, so "1 0 kritisch" becomes "10kritisch" and yields
    // 10.
    for (const QChar c : field) {
        if (!isBlank(c))
            compact.append(c);
    }
    const qsizetype length = numberPrefixLength(compact);
    return length > 0 ? toDouble(compact.left(length)) : 0.0;
}

std::optional<quint8> ErrorRecord::roundedByte(double number)
{
    // Infinity and NaN are refused first; the range is tested after rounding, so 255.4 gives 255
    // but 255.5 rounds to 256 and gives nothing. 2.5 gives 2 and 3.5 gives 4. The test also keeps
    // the cast below within quint8.
    if (!std::isfinite(number))
        return std::nullopt;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double rounded = std::nearbyint(number);
    if (rounded < 0.0 || rounded > 255.0)
        return std::nullopt;
    return static_cast<quint8>(rounded);
}

ErrorRecord ErrorRecord::fromValue(const QString &value)
{
    ErrorRecord record;
    if (value.isEmpty())
        return record;

    QStringList fields(kSlots);
    string_work::SplitString(value, QStringLiteral("|"), fields);

    // The type field decides whether the record is readable at all; the level field is read
    // leniently, so an empty or wordy one counts as 0, not as the default level.
    const std::optional<double> strictType = strictNumber(fields.at(0));
    if (!strictType) {
        record.m_outcome = Outcome::Unusable;
        return record;
    }
    // Compared before rounding: 5 silences the error, while 5.4 does not, although its icon type
    // rounds to 5.
    const bool silenced = *strictType == kNoErrorType;
    const std::optional<quint8> iconType = roundedByte(leadingNumber(fields.at(0)));
    const std::optional<quint8> level = roundedByte(leadingNumber(fields.at(2)));
    // No field has been copied yet, so the defaults stay in force. "5|x|999" is still suppressed,
    // "1|x|999" is unusable.
    if (!iconType || !level) {
        record.m_outcome = silenced ? Outcome::Suppressed : Outcome::Unusable;
        return record;
    }
    record.m_outcome = silenced ? Outcome::Suppressed : Outcome::Show;
    record.m_hasRecord = true;
    record.m_iconType = *iconType;
    record.m_extraText = fields.at(1);
    record.m_level = *level;
    return record;
}

ErrorRecord ErrorRecord::load(const QString &settingsFile, qint32 errorNumber)
{
    // A file just created holds no record, so the lookup is skipped.
    if (!datei::IfExistDatei(settingsFile)) {
        datei::CreateDatei(settingsFile);
        return ErrorRecord();
    }
    return fromValue(read_write_INI::read_ini(
        settingsFile, QStringLiteral("ERRORS"), QString::number(errorNumber), QString()));
}

// For example "a|b", CR LF, "c" becomes "a¦b c". The length is checked after these replacements,
// so dropped characters use up no room.
QString ErrorRecord::storableText(const QString &text, qsizetype room)
{
    QString stored;
    stored.reserve(std::min(text.size(), room));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::Null)
            continue;
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue; // CR LF is one line break, one blank
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            stored.append(QLatin1Char(' '));
        else if (c == QLatin1Char('|'))
            stored.append(kSeparatorStandIn);
        else
            stored.append(c);
    }
    if (stored.size() > room) {
        // A negative room counts as 0. A cut that would end on the first half of a surrogate pair
        // moves back by one, so no broken character is stored.
        qsizetype length = std::max<qsizetype>(room, 0);
        if (length > 0 && stored[length - 1].isHighSurrogate())
            --length;
        stored.truncate(length);
    }
    return stored;
}

QString ErrorRecord::toValue(int iconType, const QString &text, int level)
{
    const QString type = QString::number(iconType) + QLatin1Char('|');
    const QString levelField = QLatin1Char('|') + QString::number(level);
    // Only the text gives way when space is short. For type 1 and level 10 the fixed parts "1|"
    // and "|10" take 5 characters, and the text gets the rest.
    const qsizetype room = ProfileIni::kMaxValueLength - type.size() - levelField.size();
    return type + storableText(text, room) + levelField;
}

QString ErrorRecord::textToShow(const QString &description) const
{
    return m_hasRecord ? description + QStringLiteral("\r\n") + m_extraText : description;
}
