// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A text read a piece at a time, so that a long one can be written out without a whole copy of
// it beside the original.
class PiecewiseText
{
public:
    virtual ~PiecewiseText() = default;
    // In characters of the original.
    virtual qsizetype size() const = 0;
    virtual char16_t at(qsizetype index) const = 0;
    // Appends characters `from` to `to` (excluded) as they are stored. A piece of the original
    // may come out longer, when a line break of its own is stored as CR LF, but a blank always
    // comes out as one blank.
    virtual void appendPiece(qsizetype from, qsizetype to, QString &out) const = 0;
};

// A text that is whole in memory already.
class StringPiecewiseText : public PiecewiseText
{
public:
    explicit StringPiecewiseText(const QString &text)
        : m_text(text)
    { }
    qsizetype size() const override { return m_text.size(); }
    char16_t at(qsizetype index) const override { return m_text.at(index).unicode(); }
    void appendPiece(qsizetype from, qsizetype to, QString &out) const override
    {
        out.append(QStringView(m_text).sliced(from, to - from));
    }

private:
    const QString &m_text;
};
