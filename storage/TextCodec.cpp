// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <utility>

namespace TextCodec {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";
constexpr char16_t kBom = u'\uFEFF';

// Our own marks are stripped explicitly; a second one belongs to the text.
constexpr auto kKeepBom = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// The UTF-16 decoder passes unpaired surrogates through; no encoding can write them, so they
// become U+FFFD here as broken UTF-8 does, and a text once read is written back unchanged.
void replaceUnpairedSurrogates(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, kKeepBom);
    QString text = decoder.decode(bytes.sliced(2));
    replaceUnpairedSurrogates(text);
    return text;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1252", kKeepBom);
    if (!decoder.isValid()) {
        // Qt without ICU: Latin-1 agrees with Windows-1252 except for 0x80 to 0x9F.
        return QString::fromLatin1(bytes);
    }
    return decoder.decode(bytes);
}

enum class Reading { Utf8, Repaired, Windows1252 };

struct Decoded
{
    QString text;
    Reading reading = Reading::Utf8;
};

// Accented letters of an older tool are single bytes, which UTF-8 never pairs with the ASCII
// after them: such a text holds hardly a valid multi-byte character beside many breaks. A UTF-8
// text that lost a byte or was cut in a character holds many beside few. `decoded` is the UTF-8
// reading, in which stray bytes show as U+FFFD; a run of them is one break (a cut character gives
// one for each of its bytes). A U+FFFD of the file itself counts as a break: the doubt goes to
// the reading that keeps every byte.
bool isMostlyUtf8(QStringView decoded)
{
    qsizetype valid = 0;
    qsizetype breaks = 0;
    bool inBreak = false;
    for (const QChar c : decoded) {
        const bool stray = c == QChar::ReplacementCharacter;
        if (stray && !inBreak)
            ++breaks;
        else if (!stray && c.unicode() >= 0x80 && !c.isLowSurrogate())
            ++valid;
        inBreak = stray;
    }
    return valid >= 2 * breaks;
}

// Bytes without a mark: UTF-8 when they are valid UTF-8 or mostly so, Windows-1252 otherwise.
Decoded decodeUnmarked(QByteArrayView bytes)
{
    // One pass for valid text; only text that is not UTF-8 is decoded twice.
    QStringDecoder utf8(QStringConverter::Utf8, kKeepBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return { text, Reading::Utf8 };
    if (isMostlyUtf8(text))
        return { text, Reading::Repaired };
    return { decodeWindows1252(bytes), Reading::Windows1252 };
}

Encoding encodingOf(Reading reading, Encoding valid)
{
    switch (reading) {
    case Reading::Utf8:
        return valid;
    case Reading::Repaired:
        return Encoding::Utf8Repaired;
    case Reading::Windows1252:
        break;
    }
    return Encoding::Windows1252;
}

enum class Mark { None, Utf8, Utf16Le, Utf16Be };

Mark markOf(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf16LeBom)))
        return Mark::Utf16Le;
    if (bytes.startsWith(QByteArrayView(kUtf16BeBom)))
        return Mark::Utf16Be;
    if (bytes.startsWith(QByteArrayView(kUtf8Bom)))
        return Mark::Utf8;
    return Mark::None;
}

} // namespace

bool isUtf16(QByteArrayView bytes)
{
    const Mark mark = markOf(bytes);
    return mark == Mark::Utf16Le || mark == Mark::Utf16Be;
}

bool isConversion(Encoding encoding)
{
    return encoding != Encoding::Utf8;
}

Encoding detect(QByteArrayView bytes)
{
    Encoding encoding = Encoding::Utf8;
    decode(bytes, &encoding);
    return encoding;
}

QString decode(QByteArrayView bytes, Encoding *encoding)
{
    Encoding found = Encoding::Utf8;
    QString text;
    switch (markOf(bytes)) {
    case Mark::Utf16Le:
        found = Encoding::Utf16LittleEndian;
        text = decodeUtf16(bytes, QStringConverter::Utf16LE);
        break;
    case Mark::Utf16Be:
        found = Encoding::Utf16BigEndian;
        text = decodeUtf16(bytes, QStringConverter::Utf16BE);
        break;
    case Mark::Utf8: {
        Decoded decoded = decodeUnmarked(bytes.sliced(3));
        found = encodingOf(decoded.reading, Encoding::Utf8WithBom);
        text = std::move(decoded.text);
        break;
    }
    case Mark::None: {
        Decoded decoded = decodeUnmarked(bytes);
        found = encodingOf(decoded.reading, Encoding::Utf8);
        text = std::move(decoded.text);
        break;
    }
    }
    if (encoding)
        *encoding = found;
    return text;
}

QString decodeLineByLine(QByteArrayView bytes)
{
    const Mark mark = markOf(bytes);
    if (mark == Mark::Utf16Le || mark == Mark::Utf16Be)
        return decode(bytes);
    if (mark == Mark::Utf8)
        bytes = bytes.sliced(3);

    QString text;
    text.reserve(bytes.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so no line end cuts one.
        text += decodeUnmarked(bytes.sliced(from, i - from)).text;
        if (i < bytes.size())
            text += QLatin1Char(bytes[i]);
        from = i + 1;
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = utf8.encode(text);
    if (const QByteArrayView mark = markFor(text); !mark.isEmpty())
        bytes.prepend(mark);
    return bytes;
}

QByteArrayView markFor(QStringView start)
{
    // decode() drops one leading mark, so a text that begins with one gets a second.
    return start.startsWith(kBom) ? QByteArrayView(kUtf8Bom) : QByteArrayView();
}

} // namespace TextCodec
