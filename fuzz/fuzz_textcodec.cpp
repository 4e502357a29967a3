// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FuzzSupport.h"
#include "storage/TextCodec.h"

// Any bytes: detect() names what decode() did, and a decoded text encodes to bytes that decode
// to it again, as a whole file and line by line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    using namespace FuzzSupport;
    const QByteArrayView input(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const QString text = TextCodec::decode(input);

    switch (TextCodec::detect(input)) {
    case TextCodec::Encoding::Utf8:
        // Equality of the bytes shows that nothing was replaced: a stray 0xFF read as UTF-8 would
        // become U+FFFD and encode to three bytes.
        check(text.toUtf8() == input, "UTF-8 is detected only where decode() read UTF-8");
        break;
    case TextCodec::Encoding::Utf8WithBom:
        // The mark is three bytes long and must not turn up in the text, so the comparison starts
        // behind it.
        check(input.startsWith("\xEF\xBB\xBF") && text.toUtf8() == input.sliced(3),
              "UTF-8 with a mark is detected only where decode() read it");
        break;
    case TextCodec::Encoding::Utf8Repaired:
        check(text.contains(QChar::ReplacementCharacter), "a repaired UTF-8 text shows where it was broken");
        break;
    case TextCodec::Encoding::Windows1252:
        // Eight bytes that begin with the three of the mark must give five characters; without a
        // mark, eight.
        check(text.size() == input.size() - (input.startsWith("\xEF\xBB\xBF") ? 3 : 0),
              "Windows-1252 gives one character a byte");
        break;
    case TextCodec::Encoding::Utf16LittleEndian:
    case TextCodec::Encoding::Utf16BigEndian:
        // Looks at the mark alone; the decoded text is tested by the round trip below.
        check(TextCodec::isUtf16(input), "UTF-16 is detected only behind its mark");
        break;
    }

    // Texts are compared here, not bytes, because the encoded form need not equal the input.
    const QByteArray encoded = TextCodec::encode(text);
    check(TextCodec::decode(encoded) == text, "a decoded text survives encode() and decode()");
    check(TextCodec::decodeLineByLine(encoded) == text, "and reading it line by line");

    const QString lines = TextCodec::decodeLineByLine(input);
    check(TextCodec::decodeLineByLine(TextCodec::encode(lines)) == lines,
          "a text decoded line by line survives encode() and decoding again");
    const TextCodec::Encoding encoding = TextCodec::detect(input);
    // In the two encodings left out, the whole-file and the line-by-line reading may differ, so
    // only the round trips above bind them. UTF-8 and UTF-16 input must read alike both ways.
    if (encoding != TextCodec::Encoding::Windows1252 && encoding != TextCodec::Encoding::Utf8Repaired)
        check(lines == text, "valid text reads the same line by line");
    return 0;
}
