#include "panel/SlideLayoutCache.h"

#include <QTextBlock>
#include <QTextLayout>

SlideLayoutCache::SlideLayoutCache(QTextDocument *document)
    : m_document(document)
{
    // No paragraph can be long in a short text: nothing to walk.
    if (document->characterCount() < kLongParagraph)
        return;
    QTextBlock longest;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.length() >= kLongParagraph && block.length() > m_keptLength) {
            longest = block;
            m_keptLength = block.length();
        }
    }
    if (longest.isValid())
        longest.layout()->setCacheEnabled(true);
}

SlideLayoutCache::~SlideLayoutCache()
{
    if (!m_document || m_keptLength == 0)
        return;
    // Edits during the slide may have moved or split the paragraph: every long one lets go, and
    // what was kept goes at its next paint.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        if (block.length() >= kLongParagraph)
            block.layout()->setCacheEnabled(false);
    }
}
