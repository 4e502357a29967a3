// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TextCodec::Encoding;

// Checks how bytes are recognised as one of several encodings, decoded to text and encoded as
// UTF-8 again. The rows hold exact bytes, because the outcome depends on marks, on broken
// sequences and on how many valid ones stand beside them. Encoding is declared as a metatype so
// that it can be a column of the test data. Decoding is tested for whole texts and line by line,
// and encoded text must come back the same through both.
Q_DECLARE_METATYPE(TextCodec::Encoding)

class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    // detect() names the encoding decode() reads, so each row holds both.
    void detect_namesWhatDecodeReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << ""_ba << Encoding::Utf8 << QString();
        QTest::newRow("ASCII") << "abc"_ba << Encoding::Utf8 << u"abc"_s;
        QTest::newRow("UTF-8") << "caf\xC3\xA9"_ba << Encoding::Utf8 << u"café"_s;
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBFx"_ba << Encoding::Utf8WithBom << u"x"_s;
        QTest::newRow("lone high byte") << "\xFF"_ba << Encoding::Windows1252 << u"ÿ"_s;
        QTest::newRow("Windows-1252 word") << "caf\xE9"_ba << Encoding::Windows1252 << u"café"_s;
        // C3 opens a two-byte sequence that never ends, and no valid sequence speaks for UTF-8, so
        // the byte is read as Ã.
        QTest::newRow("cut sequence") << "ab\xC3"_ba << Encoding::Windows1252 << u"abÃ"_s;
        // C0 AF would be "/" in two bytes, a form that UTF-8 forbids. It must not be decoded to a
        // slash.
        QTest::newRow("overlong slash") << "\xC0\xAF"_ba << Encoding::Windows1252 << u"À¯"_s;
        // These three bytes would stand for U+D800, a surrogate, which UTF-8 does not allow
        // either.
        QTest::newRow("encoded surrogate") << "\xED\xA0\x80"_ba << Encoding::Windows1252 << u"í\u00A0€"_s;
        // The mark does not settle the matter: what follows is not UTF-8, so it is read as
        // Windows-1252, but the mark is still left out of the text.
        QTest::newRow("mark then Windows-1252") << "\xEF\xBB\xBF\xE9"_ba << Encoding::Windows1252 << u"é"_s;
        // "Grüße ✓" of UTF-8 with one stray byte: only that byte is lost, not every letter.
        QTest::newRow("UTF-8 with a stray byte") << "Gr\xC3\xBC\xC3\x9F"
                                                    "e \xE2\x9C\x93\xFF"_ba
                                                 << Encoding::Utf8Repaired << u"Grüße ✓\uFFFD"_s;
        // Two valid letters outweigh the cut end. Its two bytes give two replacement characters,
        // one for each byte.
        QTest::newRow("UTF-8 with a cut sequence")
            << "\xC3\xA9t\xC3\xA9 \xE2\x82"_ba << Encoding::Utf8Repaired << u"été \uFFFD\uFFFD"_s;
        QTest::newRow("mark, UTF-8, stray byte")
            << "\xEF\xBB\xBF\xC3\xA9\xC3\xA8\x80"_ba << Encoding::Utf8Repaired << u"éè\uFFFD"_s;
        // An older tool's text in which one pair of letters happens to be valid UTF-8.
        QTest::newRow("Windows-1252 with one valid pair")
            << "\xC3\xA9t\xE9 \xE0 \xE8"_ba << Encoding::Windows1252 << u"Ã©té à è"_s;
        QTest::newRow("UTF-16 LE") << "\xFF\xFEh\0"_ba << Encoding::Utf16LittleEndian << u"h"_s;
        QTest::newRow("UTF-16 BE") << "\xFE\xFF\0h"_ba << Encoding::Utf16BigEndian << u"h"_s;
        // The mark alone decides here, so surrogates without a partner do not lead to another
        // encoding. Each becomes U+FFFD and the x between them survives.
        QTest::newRow("UTF-16 unpaired surrogates")
            << "\xFF\xFE\x00\xD8x\0\x00\xDC"_ba << Encoding::Utf16LittleEndian << u"\uFFFDx\uFFFD"_s;
        // The units D83D and DE00 form one character: 10000 + 3D * 400 + 200 = 1F600, all in hex.
        QTest::newRow("UTF-16 surrogate pair")
            << "\xFF\xFE\x3D\xD8\x00\xDE"_ba << Encoding::Utf16LittleEndian << u"\U0001F600"_s;
    }

    void detect_namesWhatDecodeReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, encoding);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::detect(bytes), encoding);
        QCOMPARE(TextCodec::decode(bytes), text);
        // Starts as Utf8, so a decode() that left it unset would fail in the rows with another
        // encoding.
        Encoding read = Encoding::Utf8;
        QCOMPARE(TextCodec::decode(bytes, &read), text);
        QCOMPARE(read, encoding);
    }

    void isConversion_onlyPlainUtf8IsWrittenBackAsItWas()
    {
        QVERIFY(!TextCodec::isConversion(Encoding::Utf8));
        // The list is written out by hand, so a new Encoding value has to be added here to be
        // checked.
        for (const Encoding other : { Encoding::Utf8WithBom,
                                      Encoding::Utf8Repaired,
                                      Encoding::Utf16LittleEndian,
                                      Encoding::Utf16BigEndian,
                                      Encoding::Windows1252 })
            QVERIFY(TextCodec::isConversion(other));
    }

    void decodeLineByLine_eachLineInItsOwnEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("one legacy line among UTF-8") << "a=Gr\xC3\xBC\xC3\x9F"
                                                        "e\r\nb=caf\xE9\r\nc=\xE2\x82\xAC"_ba
                                                     << u"a=Grüße\r\nb=café\r\nc=€"_s;
        // The middle line ends in a lone CR. If that did not count as a line end, the legacy E9
        // and the UTF-8 é after it would be decoded together.
        QTest::newRow("LF and lone CR end lines too") << "\xC3\xA9\n\xE9\r\xC3\xA9"_ba << u"é\né\ré"_s;
        QTest::newRow("mark, then a legacy line") << "\xEF\xBB\xBF\xC3\xA9\r\n\xE9"_ba << u"é\r\né"_s;
        // In UTF-16 a line end is two bytes, 0A 00, and a split after the 0A would shift all that
        // follows. Such text is therefore decoded in one piece.
        QTest::newRow("UTF-16 as a whole") << "\xFF\xFE\xE9\0\r\0\n\0"_ba << u"é\r\n"_s;
    }

    void decodeLineByLine_eachLineInItsOwnEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::decodeLineByLine(bytes), text);
    }

    void encode_thenDecode_givesTextBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("plain") << u"x"_s << "x"_ba;
        QTest::newRow("no mark") << u"é"_s << "\xC3\xA9"_ba;
        // Decoding takes one leading mark away, so a text that itself starts with U+FEFF is
        // written with a second one in front. A U+FEFF further inside needs no such help.
        QTest::newRow("leading U+FEFF") << u"\uFEFFx"_s << "\xEF\xBB\xBF\xEF\xBB\xBFx"_ba;
        QTest::newRow("U+FEFF inside") << u"x\uFEFF"_s << "x\xEF\xBB\xBF"_ba;
        QTest::newRow("U+FEFF alone") << u"\uFEFF"_s << "\xEF\xBB\xBF\xEF\xBB\xBF"_ba;
    }

    void encode_thenDecode_givesTextBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextCodec::encode(text), bytes);
        QCOMPARE(TextCodec::decode(bytes), text);
        QCOMPARE(TextCodec::decodeLineByLine(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
