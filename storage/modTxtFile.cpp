#include "storage/modTxtFile.h"

#include "storage/FileAccess.h"
#include "storage/TextCodec.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace modTxtFile {

namespace {

// The first CR at or after `from` that no LF follows, or -1. Files rarely hold one, so this scan
// decides the cost of a read: it looks at eight characters at a time where it can.
qsizetype findLoneCr(QStringView text, qsizetype from)
{
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 9 <= size; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i + 1));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi16(next, lf), _mm_cmpeq_epi16(here, cr))))
            break;
    }
#endif
    for (; i < size; ++i) {
        if (chars[i] == u'\r' && (i + 1 == size || chars[i + 1] != u'\n'))
            return i;
    }
    return -1;
}

// A CR LF pair or a lone CR ends a line; a lone LF is an ordinary character. Lines come back
// joined by CR LF, and one line end at the very end is dropped.
QString joinLines(QString text)
{
    qsizetype cr = findLoneCr(text, 0);
    if (cr >= 0) {
        const QStringView view(text);
        QString joined;
        joined.reserve(text.size() + 64);
        qsizetype from = 0;
        for (; cr >= 0; cr = findLoneCr(view, from)) {
            joined.append(view.sliced(from, cr + 1 - from));
            joined.append(u'\n');
            from = cr + 1;
        }
        joined.append(view.sliced(from));
        text = std::move(joined);
    }

    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

} // namespace

QString ReadTxtFile(const QString &path)
{
    return joinLines(TextCodec::decode(FileAccess::readAll(path)));
}

void WriteTxtFile(const QString &path, const QString &text)
{
    // Spaces only: tabs and line ends are part of the text.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;

    QByteArray bytes = TextCodec::encode(QStringView(text).sliced(begin, end - begin));
    bytes.append("\r\n");
    FileAccess::replaceAll(path, bytes);
}

} // namespace modTxtFile
