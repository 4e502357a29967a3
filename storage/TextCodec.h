// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Bytes of a text file to text and back. Files are written as UTF-8 without a byte-order mark;
// on reading, files of older tools (Windows-1252) and UTF-16 files with a mark are understood too.
namespace TextCodec {

enum class Encoding {
    Utf8, // valid UTF-8, also plain ASCII
    Utf8WithBom,
    Utf8Repaired, // UTF-8 but for a few bytes, which became U+FFFD; with or without a mark
    Utf16LittleEndian, // with its byte-order mark
    Utf16BigEndian, // with its byte-order mark
    Windows1252, // anything else: not UTF-8, or hardly any of it
};

// Whether writing the decoded text back as UTF-8 without a mark gives other bytes than the file's.
bool isConversion(Encoding encoding);

// How decode() reads `bytes`.
Encoding detect(QByteArrayView bytes);

// True when decode() reads `bytes` as UTF-16. In every other case each byte below 0x80 is the
// character of that code.
bool isUtf16(QByteArrayView bytes);

// A UTF-16 mark selects UTF-16, a UTF-8 mark is dropped, valid UTF-8 is UTF-8, the rest is
// Windows-1252 unless it is mostly UTF-8: then its few stray bytes become U+FFFD. The mark is
// never part of the text. `encoding`, when given, receives what detect() would say.
QString decode(QByteArrayView bytes, Encoding *encoding = nullptr);

// As decode(), but outside UTF-16 each line (ended by CR or LF) is UTF-8 when it is valid UTF-8
// and Windows-1252 otherwise, so that one line of an older tool garbles no other line.
QString decodeLineByLine(QByteArrayView bytes);

// UTF-8 that decode() reads back as `text`: without a mark, unless the text itself begins with
// U+FEFF, which would otherwise be taken for one.
QByteArray encode(QStringView text);

// The mark encode() puts before the bytes of a text that begins with `start`.
QByteArrayView markFor(QStringView start);

} // namespace TextCodec
