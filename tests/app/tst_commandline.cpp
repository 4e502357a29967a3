// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using CommandLine::Outcome;

// Checks how the program's arguments become a request to start, show help, show the version or
// fail, and the exact wording that goes with it. Slots ending in _data fill a table, and Qt Test
// runs the slot of the same name once for each row, so a new case is usually just a new row.
// Program name and version are passed into parse by the tests, which keeps the expected texts
// fixed. The slots share no state; only the note about missing files touches the disk, in a
// temporary folder of its own.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void help_listsOptionsAndFile();
    void unknownOption_saysWhichAndHowToGetHelp();
    void qtOption_namesItAndItsVariable_data();
    void qtOption_namesItAndItsVariable();
    void fromArgv_decodesEveryArgument();
    void missingFileNote_data();
    void missingFileNote();
};

void tst_CommandLine::parse_data()
{
    // Each row has to stream its values in the order and with the types of these columns, and
    // QFETCH looks them up by these names.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("file");

    // Puts a program path in front, as argv[0] would be, so args({}) still yields a list of one
    // entry.
    const auto args = [](std::initializer_list<const char *> list) {
        QStringList result { QStringLiteral("/usr/bin/norvik") };
        for (const char *arg : list)
            result.append(QString::fromUtf8(arg));
        return result;
    };
    QTest::newRow("nothing") << args({}) << Outcome::Start << 0 << QString();
    QTest::newRow("one file") << args({ "notes.txt" }) << Outcome::Start << 0 << QStringLiteral("notes.txt");
    // Unquoted words reach the program as separate arguments; "my" and "notes.txt" are joined
    // again with one space.
    QTest::newRow("a name split by the shell is one path")
        << args({ "my", "notes.txt" }) << Outcome::Start << 0 << QStringLiteral("my notes.txt");
    QTest::newRow("quotes stay part of the name")
        << args({ "\"a b\"" }) << Outcome::Start << 0 << QStringLiteral("\"a b\"");
    // The first "--" ends the options and is itself dropped, so what follows is a name even with a
    // leading dash.
    QTest::newRow("-- lets a name start with a dash")
        << args({ "--", "-name.txt" }) << Outcome::Start << 0 << QStringLiteral("-name.txt");
    QTest::newRow("-- alone names nothing") << args({ "--" }) << Outcome::Start << 0 << QString();
    // The first word of the name ends option parsing: "--version" after "a" is text of the name
    // and shows no version.
    QTest::newRow("dashes after the name belong to it")
        << args({ "a", "--version", "-b" }) << Outcome::Start << 0 << QStringLiteral("a --version -b");
    // Only a "--" before the name is dropped; here it stays, giving "a -- b".
    QTest::newRow("a -- after the name belongs to it")
        << args({ "a", "--", "b" }) << Outcome::Start << 0 << QStringLiteral("a -- b");
    QTest::newRow("a lone dash is a name") << args({ "-" }) << Outcome::Start << 0 << QStringLiteral("-");
    QTest::newRow("--help") << args({ "--help" }) << Outcome::ShowHelp << 0 << QString();
    QTest::newRow("-h") << args({ "-h" }) << Outcome::ShowHelp << 0 << QString();
    // Help wins over the name, and the request carries no file.
    QTest::newRow("help before a name") << args({ "--help", "x" }) << Outcome::ShowHelp << 0 << QString();
    QTest::newRow("--version") << args({ "--version" }) << Outcome::ShowVersion << 0 << QString();
    QTest::newRow("-v") << args({ "-v" }) << Outcome::ShowVersion << 0 << QString();
    QTest::newRow("unknown long option") << args({ "--bogus" }) << Outcome::Fail << 2 << QString();
    // A failed request carries no file either, although one was named after the bad option.
    QTest::newRow("unknown short option") << args({ "-x", "file" }) << Outcome::Fail << 2 << QString();
    QTest::newRow("Qt's own options are not taken")
        << args({ "-platform", "offscreen" }) << Outcome::Fail << 2 << QString();
    // A value given to a plain switch is a usage error and not a request for the version.
    QTest::newRow("an option with a value it does not take")
        << args({ "--version=2" }) << Outcome::Fail << 2 << QString();
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Outcome, outcome);
    QFETCH(int, exitCode);
    QFETCH(QString, file);

    const CommandLine::Request request
        = CommandLine::parse(arguments, QStringLiteral("Norvik"), QStringLiteral("1.0.2"));
    QCOMPARE(request.outcome, outcome);
    QCOMPARE(request.exitCode, exitCode);
    QCOMPARE(request.file, file);
    if (outcome == Outcome::ShowVersion)
        QCOMPARE(request.message, QStringLiteral("Norvik 1.0.2\n"));
    // Both sides are truth values: the message is empty exactly when the program is to start, so
    // help, version and failure must each say something.
    QCOMPARE(request.message.isEmpty(), outcome == Outcome::Start);
}

void tst_CommandLine::help_listsOptionsAndFile()
{
    // Run as ./build/norvik, the usage line still has to read "norvik", without the folder.
    const QString help = CommandLine::parse({ QStringLiteral("./build/norvik"), QStringLiteral("--help") },
                                            QStringLiteral("Norvik"),
                                            QStringLiteral("1.0.2"))
                             .message;
    QVERIFY2(help.startsWith(QLatin1String("Usage: norvik [options] [--] [FILE]\n")), qPrintable(help));
    for (const char *expected : { "-h, --help", "-v, --version", "FILE" })
        QVERIFY2(help.contains(QLatin1String(expected)), expected);
    // Options Qt would take for itself are not offered: the program does not accept them.
    QVERIFY(!help.contains(QLatin1String("--help-all")));
    QVERIFY(help.endsWith(QLatin1Char('\n')));
}

void tst_CommandLine::unknownOption_saysWhichAndHowToGetHelp()
{
    const QString error = CommandLine::parse({ QStringLiteral("norvik"), QStringLiteral("--bogus") },
                                             QStringLiteral("Norvik"),
                                             QStringLiteral("1.0.2"))
                              .message;
    QVERIFY2(error.startsWith(QLatin1String("norvik: ")), qPrintable(error));
    // The option is quoted without its dashes.
    QVERIFY2(error.contains(QLatin1String("'bogus'")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("norvik --help")), qPrintable(error));
}

void tst_CommandLine::qtOption_namesItAndItsVariable_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    // This row expects the whole sentence, variable included; the test searches for it within the
    // message, so other rows can give just a part.
    QTest::newRow("-platform") << QStringList { QStringLiteral("-platform"), QStringLiteral("xcb") }
                               << QStringLiteral(
                                      "-platform is an option of Qt's, which this program does not "
                                      "take; Qt reads the same from the environment variable "
                                      "QT_QPA_PLATFORM (for example: QT_QPA_PLATFORM=... norvik).");
    // The value after "=" must not keep the option from being recognised as one of Qt's.
    QTest::newRow("--style=fusion") << QStringList { QStringLiteral("--style=fusion") }
                                    << QStringLiteral("QT_STYLE_OVERRIDE");
    // The full stop right after "take" matters: were a hint about a variable added, a semicolon
    // would stand there and the search would fail.
    QTest::newRow("-reverse, no variable")
        << QStringList { QStringLiteral("-reverse") }
        << QStringLiteral("-reverse is an option of Qt's, which this program does not take.");
}

void tst_CommandLine::qtOption_namesItAndItsVariable()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    const CommandLine::Request request
        = CommandLine::parse(QStringList { QStringLiteral("norvik") } + options,
                             QStringLiteral("Norvik"),
                             QStringLiteral("1.0.2"));
    QCOMPARE(request.outcome, CommandLine::Outcome::Fail);
    // The parse table expects 2 for the same kind of failure, so this constant and that table have
    // to change together.
    QCOMPARE(request.exitCode, CommandLine::kUsageExitCode);
    QVERIFY2(request.message.startsWith(QLatin1String("norvik: ")), qPrintable(request.message));
    QVERIFY2(request.message.contains(expected), qPrintable(request.message));
    // Not Qt's reading of it as a row of short options.
    QVERIFY2(!request.message.contains(QLatin1String("Unknown options")), qPrintable(request.message));
}

void tst_CommandLine::fromArgv_decodesEveryArgument()
{
    // The bytes c3 a9 are one character in UTF-8, so the name comes out one character shorter than
    // its bytes. The escape ends at the dot, which is no hex digit. The empty last argument must
    // be kept as an entry, and no null pointer ends this array, so the count of 3 is what bounds
    // the reading.
    const char *argv[] = { "norvik", "caf\xc3\xa9.txt", "" };
    QCOMPARE(CommandLine::fromArgv(3, argv),
             QStringList({ QStringLiteral("norvik"), QStringLiteral(u"caf\u00e9.txt"), QString() }));
}

void tst_CommandLine::missingFileNote_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("note");

    // "%1" marks the place of the temporary folder, which does not exist yet when the rows are
    // built.
    QTest::newRow("no file named") << QString() << QString();
    QTest::newRow("an existing file") << QStringLiteral("%1/notes.txt") << QString();
    QTest::newRow("missing") << QStringLiteral("%1/missing.txt") << QStringLiteral("does not exist");
    QTest::newRow("a folder") << QStringLiteral("%1") << QStringLiteral("is a folder, not a file");
    QTest::newRow("a hidden file") << QStringLiteral("%1/.hidden")
                                   << QStringLiteral("is not a plain, visible file");
}

void tst_CommandLine::missingFileNote()
{
    QFETCH(QString, name);
    QFETCH(QString, note);

    // Each row gets a new folder, which is removed with its files when the function ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The hidden file really exists, so its row is refused for its leading dot and not as missing.
    // The file of the "missing" row is left out here on purpose of that row.
    for (const char *file : { "notes.txt", ".hidden" }) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(file)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // arg() warns when a string has no place marker, so the row without a name is passed on as it
    // is.
    const QString path = name.contains(QLatin1String("%1")) ? name.arg(dir.path()) : name;

    const QString text = CommandLine::missingFileNote(path);
    // Nothing to note means no text at all, not the usual sentence around an empty reason.
    if (note.isEmpty()) {
        QCOMPARE(text, QString());
        return;
    }
    // For the missing file this makes: norvik: "<folder>/missing.txt" does not exist; the panel
    // shows its saved text. The line break at the end belongs to it.
    QCOMPARE(text,
             QLatin1String("norvik: \"") + path + QLatin1String("\" ") + note
                 + QLatin1String("; the panel shows its saved text.\n"));
}

// Runs with a core application only, so these tests need no display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
