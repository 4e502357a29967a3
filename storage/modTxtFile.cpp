// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/modTxtFile.h"

#include "storage/FileAccess.h"
#include "storage/TextCodec.h"

#include <QStringEncoder>

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace modTxtFile {

namespace {

// The first CR at or after `from` that no LF follows, or -1. Files rarely hold one, so this scan
// decides the cost of a read: it looks at 16 bytes at a time where it can.
template<typename Char> qsizetype findLoneCr(const Char *chars, qsizetype size, qsizetype from)
{
    qsizetype i = from;
#if defined(__SSE2__)
    constexpr qsizetype kStep = 16 / sizeof(Char);
    for (; i + kStep + 1 <= size; i += kStep) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i + 1));
        __m128i lone;
        if constexpr (sizeof(Char) == 1) {
            lone = _mm_andnot_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8('\n')),
                                    _mm_cmpeq_epi8(here, _mm_set1_epi8('\r')));
        } else {
            lone = _mm_andnot_si128(_mm_cmpeq_epi16(next, _mm_set1_epi16('\n')),
                                    _mm_cmpeq_epi16(here, _mm_set1_epi16('\r')));
        }
        if (_mm_movemask_epi8(lone))
            break;
    }
#endif
    for (; i < size; ++i) {
        if (chars[i] == Char('\r') && (i + 1 == size || chars[i + 1] != Char('\n')))
            return i;
    }
    return -1;
}

qsizetype findLoneCr(QStringView text, qsizetype from)
{
    return findLoneCr(text.utf16(), text.size(), from);
}

// Each lone CR gains an LF.
QString withCrLf(const QString &text)
{
    const QStringView view(text);
    QString joined;
    joined.reserve(text.size() + 64);
    qsizetype from = 0;
    for (qsizetype cr = findLoneCr(view, 0); cr >= 0; cr = findLoneCr(view, from)) {
        joined.append(view.sliced(from, cr + 1 - from));
        joined.append(u'\n');
        from = cr + 1;
    }
    joined.append(view.sliced(from));
    return joined;
}

} // namespace

QString ReadTxtFile(const QString &path)
{
    return ReadTxtFile(path, FileAccess::ReadProgress());
}

QString
ReadTxtFile(const QString &path, const FileAccess::ReadProgress &progress, TextCodec::Encoding *encoding)
{
    // A CR LF pair or a lone CR ends a line; a lone LF is an ordinary character. Lines come back
    // joined by CR LF, and one line end at the very end is dropped.
    QByteArray bytes = FileAccess::readAll(path, progress);
    // Outside UTF-16 each CR and LF is one byte of its own, so the bytes tell whether the text
    // needs a second look.
    const bool loneCrs = TextCodec::isUtf16(bytes) || findLoneCr(bytes.constData(), bytes.size(), 0) >= 0;
    QString text = TextCodec::decode(bytes, encoding);
    // A large file's bytes need not stay beside its text.
    bytes = QByteArray();
    if (loneCrs)
        text = withCrLf(text);
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    return text;
}

void WriteTxtFile(const QString &path, const QString &text)
{
    WriteTxtFile(path, StringPiecewiseText(text));
}

void WriteTxtFile(const QString &path, const PiecewiseText &text, qsizetype pieceLength)
{
    // Spaces only: tabs and line ends are part of the text.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;

    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString piece;
    qsizetype from = begin;
    bool ended = false;
    FileAccess::replaceAll(path, [&]() -> QByteArray {
        if (from >= end)
            return std::exchange(ended, true) ? QByteArray() : QByteArrayLiteral("\r\n");
        qsizetype to = std::min(end, from + std::max<qsizetype>(1, pieceLength));
        // A character made of two halves stays in one piece, so the pieces encode as the whole.
        if (to < end && QChar::isHighSurrogate(text.at(to - 1)))
            ++to;
        // Keeps its room from the piece before.
        piece.truncate(0);
        text.appendPiece(from, to, piece);
        QByteArray bytes = utf8.encode(piece);
        if (from == begin) {
            if (const QByteArrayView mark = TextCodec::markFor(piece); !mark.isEmpty())
                bytes.prepend(mark);
        }
        from = to;
        // The last piece carries the line end, so a short text is written in one go.
        if (from >= end) {
            ended = true;
            bytes.append("\r\n");
        }
        return bytes;
    });
}

} // namespace modTxtFile
