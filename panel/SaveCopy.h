// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTextDocument;

// How much one selection takes, and how long one turn of the event loop may go on copying: a
// keystroke waits at most about that long.
struct TextSlicing
{
    qsizetype characters = 64 * 1024;
    qint64 turnBudgetNs = 4'000'000;
};

// Takes the raw text of a document out a slice at a time, with events handled between the
// slices, so copying a text of many megabytes never holds up typing. The copy is the document
// as it stands when the last slice is taken: a change behind what is already copied sends the
// copy back to where the change begins.
class SaveCopy : public QObject
{
    Q_OBJECT

public:
    using Taken = std::function<void(QString raw)>;

    explicit SaveCopy(QTextDocument *document, TextSlicing slicing = {}, QObject *parent = nullptr);

    // `taken` hears of the copy on this thread, at once for a short text, later for a long one.
    // One copy at a time: a take while another runs is ignored.
    void take(Taken taken);
    // The copy under way, if any, is dropped and its `taken` never hears of it.
    void cancel();
    bool taking() const { return static_cast<bool>(m_taken); }

private:
    void changed(int position);
    void takeSlices();
    qsizetype documentLength() const;

    QTextDocument *m_document;
    TextSlicing m_slicing;
    Taken m_taken;
    QString m_copy;
    bool m_sliceQueued = false;
};
