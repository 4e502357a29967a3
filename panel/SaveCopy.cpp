// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/SaveCopy.h"

#include "panel/DocumentPieces.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

SaveCopy::SaveCopy(QTextDocument *document, TextSlicing slicing, QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_slicing(slicing)
{
    // A document without a layout does not tell where it changed.
    m_document->documentLayout();
    connect(m_document, &QTextDocument::contentsChange, this, [this](int position, int, int) {
        changed(position);
    });
}

void SaveCopy::take(Taken taken)
{
    if (m_taken)
        return;
    m_taken = std::move(taken);
    m_copy.clear();
    // Room for what is typed or appended meanwhile: growing beyond it would copy the whole text
    // again in one go. Only the pages written are touched, slice by slice.
    const qsizetype length = documentLength();
    m_copy.reserve(length + length / 8 + 64 * 1024);
    takeSlices();
}

void SaveCopy::cancel()
{
    m_taken = nullptr;
    m_copy = QString();
}

void SaveCopy::changed(int position)
{
    // Nothing before `position` changed, so the copy up to there still holds.
    if (m_taken && position < m_copy.size())
        m_copy.truncate(std::max(0, position));
}

qsizetype SaveCopy::documentLength() const
{
    return DocumentPieces::rawLength(m_document);
}

void SaveCopy::takeSlices()
{
    m_sliceQueued = false;
    if (!m_taken)
        return;
    QElapsedTimer turn;
    turn.start();
    while (m_copy.size() < documentLength()) {
        const qsizetype from = m_copy.size();
        m_copy.append(DocumentPieces::rawPiece(
            m_document, from, std::min(documentLength(), from + m_slicing.characters)));
        if (m_copy.size() < documentLength() && turn.nsecsElapsed() >= m_slicing.turnBudgetNs) {
            if (!m_sliceQueued) {
                m_sliceQueued = true;
                QTimer::singleShot(0, this, &SaveCopy::takeSlices);
            }
            return;
        }
    }
    // A change the document did not report would leave a copy of another length; then the one
    // pass over the whole document is worth its cost.
    if (m_copy.size() != documentLength())
        m_copy = m_document->toRawText();
    Taken taken = std::move(m_taken);
    m_taken = nullptr;
    taken(std::exchange(m_copy, QString()));
}
