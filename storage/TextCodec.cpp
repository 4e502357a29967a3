#include "storage/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

// Our own marks are stripped explicitly; a second one belongs to the text.
constexpr auto kKeepBom = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, kKeepBom);
    return decoder.decode(bytes.sliced(2));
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

} // namespace

bool isUtf16(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kUtf16LeBom)) || bytes.startsWith(QByteArrayView(kUtf16BeBom));
}

Encoding detect(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf16LeBom)))
        return Encoding::Utf16LittleEndian;
    if (bytes.startsWith(QByteArrayView(kUtf16BeBom)))
        return Encoding::Utf16BigEndian;
    const bool bom = bytes.startsWith(QByteArrayView(kUtf8Bom));
    if (bom)
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, kKeepBom);
    utf8.decode(bytes);
    if (utf8.hasError())
        return Encoding::Windows1252;
    return bom ? Encoding::Utf8WithBom : Encoding::Utf8;
}

QString decode(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView(kUtf16LeBom)))
        return decodeUtf16(bytes, QStringConverter::Utf16LE);
    if (bytes.startsWith(QByteArrayView(kUtf16BeBom)))
        return decodeUtf16(bytes, QStringConverter::Utf16BE);
    if (bytes.startsWith(QByteArrayView(kUtf8Bom)))
        bytes = bytes.sliced(3);

    // One pass for valid files; only a file that is not UTF-8 is decoded twice.
    QStringDecoder utf8(QStringConverter::Utf8, kKeepBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QByteArray encode(QStringView text)
{
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return utf8.encode(text);
}

} // namespace TextCodec
