// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One error's settings as kept in the error settings file, section "ERRORS", key the error
// number: "icon type|extra text|level".
class ErrorRecord
{
public:
    enum class Outcome {
        Show, // show the error dialog
        Suppressed, // configured as "No Error": nothing at all happens
        Unusable, // the record cannot be read: shown as if there were no record
    };

    static constexpr quint8 kNoErrorType = 5;
    static constexpr quint8 kDefaultIconType = 1;
    static constexpr quint8 kDefaultLevel = 5;

    // The settings of an error without a record: critical picture, level 5, no extra line.
    ErrorRecord() = default;

    // Reads a stored value; "" means there is no record. A record that cannot be read carries the
    // defaults of no record; a "No Error" record keeps its text and level where they can be read,
    // for the failures that are shown all the same.
    static ErrorRecord fromValue(const QString &value);

    // Looks the error up in `settingsFile`. A missing file is created (empty) and the defaults
    // apply. Settings are read anew on every call.
    static ErrorRecord load(const QString &settingsFile, qint32 errorNumber);

    // The value the configuration dialog stores. Whatever the text holds, the value reads back
    // with the type and the level given: see storableText().
    static QString toValue(int iconType, const QString &text, int level);

    // The extra text as toValue() stores it within `room` characters: line breaks become blanks
    // (an INI value ends at its line), the separator "|" becomes a broken bar, NULs (which end an
    // INI value) are dropped, and what does not fit the read buffer is cut off.
    static QString storableText(const QString &text, qsizetype room);

    Outcome outcome() const { return m_outcome; }
    // A record was stored and could be read.
    bool hasRecord() const { return m_hasRecord; }
    quint8 iconType() const { return m_iconType; }
    const QString &extraText() const { return m_extraText; }
    quint8 level() const { return m_level; }

    // What the error dialog shows: the description, and when a record exists CR LF and the
    // extra text (also when that is empty).
    QString textToShow(const QString &description) const;

    // The whole field as a number (blanks around it allowed), or nothing.
    static std::optional<double> strictNumber(const QString &field);

    // The number at the start of the field, blanks anywhere ignored; 0 when there is none.
    static double leadingNumber(const QString &field);

    // Rounded half to even; nothing when the result lies outside 0 to 255.
    static std::optional<quint8> roundedByte(double number);

private:
    Outcome m_outcome = Outcome::Show;
    bool m_hasRecord = false;
    quint8 m_iconType = kDefaultIconType;
    QString m_extraText;
    quint8 m_level = kDefaultLevel;
};
