// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "storage/datei.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace CommandLine {
namespace {

constexpr QLatin1StringView kProgram("norvik");

// How long the start waits to learn whether the file is there at all.
constexpr auto kLookTime = std::chrono::seconds(1);

QString usageLine()
{
    return QLatin1String("Usage: ") + kProgram + QLatin1String(" [options] [--] [FILE]\n");
}

// The note, asked of the file system at once.
QString noteNow(const QString &file)
{
    if (datei::IfExistDatei(file))
        return {};
    const QFileInfo info(file);
    const QString reason = info.isDir() ? QStringLiteral("is a folder, not a file")
        : info.exists()                 ? QStringLiteral("is not a plain, visible file")
                                        : QStringLiteral("does not exist");
    return kProgram + QLatin1String(": \"") + file + QLatin1String("\" ") + reason
        + QLatin1String("; the panel shows its saved text.\n");
}

} // namespace

Request parse(const QStringList &arguments, const QString &productName, const QString &version)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Collects and hands back text through the clipboard. FILE, when given, replaces "
                       "the panel text;\neverything after the options is taken as one file name, "
                       "blanks included."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption showVersion({ QStringLiteral("v"), QStringLiteral("version") },
                                         QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A text file to show in the panel."),
                                 QStringLiteral("[FILE]"));
    // The file name may hold blanks and dashes of its own: once it starts, nothing is an option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    Request request;
    if (!parser.parse(arguments)) {
        request.outcome = Outcome::Fail;
        request.exitCode = kUsageExitCode;
        request.message = kProgram + QLatin1String(": ") + parser.errorText() + QLatin1Char('\n')
            + usageLine() + QLatin1String("Try '") + kProgram
            + QLatin1String(" --help' for more information.\n");
        return request;
    }
    if (parser.isSet(help)) {
        request.outcome = Outcome::ShowHelp;
        // Qt's own first line names the program by the path it was called with.
        const QString text = parser.helpText();
        request.message = usageLine() + text.sliced(text.indexOf(QLatin1Char('\n')) + 1);
        return request;
    }
    if (parser.isSet(showVersion)) {
        request.outcome = Outcome::ShowVersion;
        request.message = productName + QLatin1Char(' ') + version + QLatin1Char('\n');
        return request;
    }
    request.file = parser.positionalArguments().join(QLatin1Char(' '));
    return request;
}

QStringList fromArgv(int argc, const char *const *argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

QString missingFileNote(const QString &file)
{
    if (file.isEmpty())
        return {};
    // A file on a share that hangs may not even say whether it is there; the start goes on
    // without the note then (the panel gives such a file up with a message of its own).
    auto note = std::make_shared<std::promise<QString>>();
    std::future<QString> answer = note->get_future();
    std::thread([note, file] { note->set_value(noteNow(file)); }).detach();
    if (answer.wait_for(kLookTime) != std::future_status::ready)
        return {};
    return answer.get();
}

} // namespace CommandLine
