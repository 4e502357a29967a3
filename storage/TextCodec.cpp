// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

struct Decoded
{
    QString text;
    bool utf8 = true;
};

// Bytes without a mark: UTF-8 when they are valid UTF-8, Windows-1252 otherwise.
Decoded decodeUnmarked(QByteArrayView bytes)
{
    // One pass for valid text; only text that is not UTF-8 is decoded twice.
    QStringDecoder utf8(QStringConverter::Utf8, kKeepBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return { text, true };
    return { decodeWindows1252(bytes), false };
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

Encoding detect(QByteArrayView bytes)
{
    switch (markOf(bytes)) {
    case Mark::Utf16Le:
        return Encoding::Utf16LittleEndian;
    case Mark::Utf16Be:
        return Encoding::Utf16BigEndian;
    case Mark::Utf8:
        return decodeUnmarked(bytes.sliced(3)).utf8 ? Encoding::Utf8WithBom : Encoding::Windows1252;
    case Mark::None:
        break;
    }
    return decodeUnmarked(bytes).utf8 ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(QByteArrayView bytes)
{
    switch (markOf(bytes)) {
    case Mark::Utf16Le:
        return decodeUtf16(bytes, QStringConverter::Utf16LE);
    case Mark::Utf16Be:
        return decodeUtf16(bytes, QStringConverter::Utf16BE);
    case Mark::Utf8:
        return decodeUnmarked(bytes.sliced(3)).text;
    case Mark::None:
        break;
    }
    return decodeUnmarked(bytes).text;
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
