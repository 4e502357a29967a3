// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/CollectFilter.h"
#include "platform/ClipboardRules.h"

#include <QTest>

using ClipboardRules::ClipboardRead;
using ClipboardRules::FormatVerdict;
using ClipboardRules::Outcome;

Q_DECLARE_METATYPE(ClipboardRules::FormatVerdict)

class tst_CollectFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judgeFormats_data();
    void judgeFormats();
    void hintMarksSecret_data();
    void hintMarksSecret();
    void sequenceOfCopies_data();
    void sequenceOfCopies();
};

void tst_CollectFilter::judgeFormats_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<FormatVerdict>("verdict");
    QTest::addColumn<QString>("hint");

    const QString windows = QStringLiteral("application/x-qt-windows-mime;value=\"%1\"");
    QTest::newRow("plain text") << QStringList { QStringLiteral("TARGETS"), QStringLiteral("UTF8_STRING") }
                                << FormatVerdict::Text << QString();
    QTest::newRow("nothing on offer") << QStringList() << FormatVerdict::Text << QString();
    QTest::newRow("Norvik's own copy")
        << QStringList { QStringLiteral("text/plain"), QStringLiteral("application/x-norvik-own") }
        << FormatVerdict::Own << QString();
    QTest::newRow("KDE hint") << QStringList { QStringLiteral("UTF8_STRING"),
                                               QStringLiteral("x-kde-passwordManagerHint") }
                              << FormatVerdict::AskHint << QStringLiteral("x-kde-passwordManagerHint");
    QTest::newRow("Windows: exclude from monitors")
        << QStringList { QStringLiteral("text/plain"),
                         windows.arg(QStringLiteral("ExcludeClipboardContentFromMonitorProcessing")) }
        << FormatVerdict::Secret << QString();
    QTest::newRow("Windows: viewer ignore")
        << QStringList { windows.arg(QStringLiteral("Clipboard Viewer Ignore")),
                         QStringLiteral("text/plain") }
        << FormatVerdict::Secret << QString();
    QTest::newRow("Windows: history hint")
        << QStringList { QStringLiteral("text/plain"),
                         windows.arg(QStringLiteral("CanIncludeInClipboardHistory")) }
        << FormatVerdict::AskHint << windows.arg(QStringLiteral("CanIncludeInClipboardHistory"));
    QTest::newRow("a name that only resembles a hint")
        << QStringList { QStringLiteral("x-kde-passwordManagerHint-old"), QStringLiteral("text/plain") }
        << FormatVerdict::Text << QString();
}

void tst_CollectFilter::judgeFormats()
{
    QFETCH(QStringList, formats);
    QFETCH(FormatVerdict, verdict);
    QFETCH(QString, hint);
    QCOMPARE(ClipboardRules::judgeFormats(formats), verdict);
    QCOMPARE(ClipboardRules::hintFormat(formats), hint);
}

void tst_CollectFilter::hintMarksSecret_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("secret");

    const QString kde = QStringLiteral("x-kde-passwordManagerHint");
    const QString history
        = QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\"");
    QTest::newRow("kde: secret") << kde << QByteArray("secret") << true;
    QTest::newRow("kde: secret with a line break") << kde << QByteArray("secret\n") << true;
    QTest::newRow("kde: another value") << kde << QByteArray("public") << false;
    QTest::newRow("kde: empty") << kde << QByteArray() << false;
    QTest::newRow("history: 0") << history << QByteArray(4, '\0') << true;
    QTest::newRow("history: 1") << history << QByteArray("\x01\x00\x00\x00", 4) << false;
    QTest::newRow("history: no value") << history << QByteArray() << false;
}

void tst_CollectFilter::hintMarksSecret()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, value);
    QFETCH(bool, secret);
    QCOMPARE(ClipboardRules::hintMarksSecret(format, value), secret);
}

// Each step is a read (or Norvik's own copy, "own:TEXT"); `taken` lists what is appended.
void tst_CollectFilter::sequenceOfCopies_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("taken");

    QTest::newRow("different texts") << QStringList {
        QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")
    } << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    QTest::newRow("set twice, or taken over by a manager")
        << QStringList { QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a") };
    QTest::newRow("the same again after another text")
        << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") };
    QTest::newRow("the same again after an image")
        << QStringList { QStringLiteral("a"), QStringLiteral("[image]"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a"), QStringLiteral("a") };
    QTest::newRow("the same again after a secret")
        << QStringList { QStringLiteral("a"), QStringLiteral("[secret]"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a"), QStringLiteral("a") };
    QTest::newRow("an owner leaving is no copy")
        << QStringList { QStringLiteral("a"), QStringLiteral("[gone]"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a") };
    QTest::newRow("an owner not answering is no copy")
        << QStringList { QStringLiteral("a"), QStringLiteral("[unanswered]"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a") };
    // The copy in between is gone before it could be read: the user copied something, so the
    // text copied after it is not a repeat.
    QTest::newRow("the same again after a copy replaced unread")
        << QStringList { QStringLiteral("a"), QStringLiteral("[replaced]"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a"), QStringLiteral("a") };
    QTest::newRow("unread copies between repeats")
        << QStringList { QStringLiteral("a"),          QStringLiteral("a"), QStringLiteral("[replaced]"),
                         QStringLiteral("[replaced]"), QStringLiteral("a"), QStringLiteral("a") }
        << QStringList { QStringLiteral("a"), QStringLiteral("a") };
    QTest::newRow("blank and empty texts")
        << QStringList { QString(), QStringLiteral(" \r\n\t"), QStringLiteral("x") }
        << QStringList { QStringLiteral("x") };
    QTest::newRow("own copy taken over by a manager") << QStringList {
        QStringLiteral("own:panel text"), QStringLiteral("[own]"), QStringLiteral("panel text")
    } << QStringList();
    QTest::newRow("after an own copy the last text is new again") << QStringList {
        QStringLiteral("a"), QStringLiteral("own:panel"), QStringLiteral("[own]"), QStringLiteral("a")
    } << QStringList { QStringLiteral("a"), QStringLiteral("a") };
    QTest::newRow("line breaks count") << QStringList { QStringLiteral("a\r\nb"), QStringLiteral("a b") }
                                       << QStringList { QStringLiteral("a\r\nb"), QStringLiteral("a b") };
}

void tst_CollectFilter::sequenceOfCopies()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, taken);

    const QHash<QString, Outcome> marks { { QStringLiteral("[image]"), Outcome::NoText },
                                          { QStringLiteral("[secret]"), Outcome::Secret },
                                          { QStringLiteral("[gone]"), Outcome::NoOwner },
                                          { QStringLiteral("[unanswered]"), Outcome::Unanswered },
                                          { QStringLiteral("[replaced]"), Outcome::Replaced },
                                          { QStringLiteral("[own]"), Outcome::Own } };
    CollectFilter filter;
    QStringList appended;
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1String("own:"))) {
            filter.ownCopy(step.mid(4));
            continue;
        }
        const ClipboardRead read = marks.contains(step) ? ClipboardRead { marks.value(step), {} }
                                                        : ClipboardRead { Outcome::Text, step };
        if (filter.take(read))
            appended.append(read.text);
    }
    QCOMPARE(appended, taken);
}

QTEST_GUILESS_MAIN(tst_CollectFilter)
#include "tst_collectfilter.moc"
