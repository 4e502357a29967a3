#include "storage/modTxtFile.h"

#include "storage/FileAccess.h"
#include "storage/TextCodec.h"

namespace modTxtFile {

namespace {

// A CR LF pair or a lone CR ends a line; a lone LF is an ordinary character. Lines come back
// joined by CR LF, and one line end at the very end is dropped.
QString joinLines(QString text)
{
    const QStringView view(text);
    qsizetype loneCrs = 0;
    for (qsizetype cr = view.indexOf(u'\r'); cr >= 0; cr = view.indexOf(u'\r', cr + 1)) {
        if (cr + 1 == view.size() || view[cr + 1] != u'\n')
            ++loneCrs;
    }

    if (loneCrs > 0) {
        QString joined;
        joined.reserve(text.size() + loneCrs);
        qsizetype from = 0;
        for (qsizetype cr = view.indexOf(u'\r'); cr >= 0; cr = view.indexOf(u'\r', cr + 1)) {
            if (cr + 1 < view.size() && view[cr + 1] == u'\n')
                continue;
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
