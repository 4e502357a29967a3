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
        Unusable, // the record cannot be read: nothing happens either
    };

    static constexpr quint8 kNoErrorType = 5;
    static constexpr quint8 kDefaultIconType = 1;
    static constexpr quint8 kDefaultLevel = 5;

    // The settings of an error without a record: critical picture, level 5, no extra line.
    ErrorRecord() = default;

    // Reads a stored value; "" means there is no record.
    static ErrorRecord fromValue(const QString &value);

    // Looks the error up in `settingsFile`. A missing file is created (empty) and the defaults
    // apply. Settings are read anew on every call.
    static ErrorRecord load(const QString &settingsFile, qint32 errorNumber);

    // The value the configuration dialog stores. Line breaks in the text become blanks: an INI
    // value ends at its line, and the level must stay behind the text.
    static QString toValue(int iconType, const QString &text, int level);

    Outcome outcome() const { return m_outcome; }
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
