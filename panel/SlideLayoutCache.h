#pragma once

#include <QPointer>
#include <QTextDocument>

// Keeps the analysed text of the longest paragraph while the panel slides. Qt drops a
// paragraph's script analysis after every paint and redoes it for the whole paragraph at the
// next one, so one paragraph of megabytes costs its full analysis at every step that repaints
// it, where short lines cost only the few drawn. Kept, the analysis takes about the memory that
// laying the paragraph out already took, which is why only the longest paragraph is kept, and
// only for as long as the slide lasts.
class SlideLayoutCache
{
public:
    explicit SlideLayoutCache(QTextDocument *document);
    ~SlideLayoutCache();

    SlideLayoutCache(const SlideLayoutCache &) = delete;
    SlideLayoutCache &operator=(const SlideLayoutCache &) = delete;

    // Paragraphs shorter than this (in characters) are cheap to analyse at every paint.
    static constexpr int kLongParagraph = 64 * 1024;

    // Characters of the paragraph kept, 0 when none is long.
    int keptLength() const { return m_keptLength; }

private:
    QPointer<QTextDocument> m_document;
    int m_keptLength = 0;
};
