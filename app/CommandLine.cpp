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

// Qt's own command-line options, which the program does not take, and the environment variable
// that sets the same where there is one.
struct QtOption
{
    QLatin1StringView name;
    QLatin1StringView variable;
};
constexpr QtOption kQtOptions[] = {
    { QLatin1StringView("platform"), QLatin1StringView("QT_QPA_PLATFORM") },
    { QLatin1StringView("platformpluginpath"), QLatin1StringView("QT_QPA_PLATFORM_PLUGIN_PATH") },
    { QLatin1StringView("platformtheme"), QLatin1StringView("QT_QPA_PLATFORMTHEME") },
    { QLatin1StringView("plugin"), QLatin1StringView("QT_QPA_GENERIC_PLUGINS") },
    { QLatin1StringView("style"), QLatin1StringView("QT_STYLE_OVERRIDE") },
    { QLatin1StringView("display"), QLatin1StringView("DISPLAY") },
    { QLatin1StringView("stylesheet"), {} },
    { QLatin1StringView("reverse"), {} },
    { QLatin1StringView("session"), {} },
    { QLatin1StringView("qwindowgeometry"), {} },
    { QLatin1StringView("qwindowicon"), {} },
    { QLatin1StringView("qwindowtitle"), {} },
    { QLatin1StringView("geometry"), {} },
    { QLatin1StringView("title"), {} },
    { QLatin1StringView("name"), {} },
    { QLatin1StringView("widgetcount"), {} },
    { QLatin1StringView("sync"), {} },
    { QLatin1StringView("nograb"), {} },
    { QLatin1StringView("dograb"), {} },
    { QLatin1StringView("visual"), {} },
};

// The first of Qt's options among the options of `arguments` (before a name or "--").
const QtOption *qtOptionIn(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--") || !argument.startsWith(u'-') || argument.size() == 1)
            return nullptr;
        const QString name = QStringView(argument)
                                 .sliced(argument.startsWith(QLatin1String("--")) ? 2 : 1)
                                 .toString()
                                 .section(u'=', 0, 0);
        for (const QtOption &option : kQtOptions) {
            if (name == option.name)
                return &option;
        }
    }
    return nullptr;
}

// Qt's parser would read "-platform" as the short options p, l, a, t, f, o, r and m.
QString qtOptionError(const QtOption &option)
{
    QString text = QLatin1String("-") + option.name
        + QLatin1String(" is an option of Qt's, which this program does not take");
    if (!option.variable.isEmpty()) {
        text += QLatin1String("; Qt reads the same from the environment variable ") + option.variable
            + QLatin1String(" (for example: ") + option.variable + QLatin1String("=... ") + kProgram
            + QLatin1Char(')');
    }
    return text + QLatin1Char('.');
}

Request usageError(const QString &error)
{
    Request request;
    request.outcome = Outcome::Fail;
    request.exitCode = kUsageExitCode;
    request.message = kProgram + QLatin1String(": ") + error + QLatin1Char('\n') + usageLine()
        + QLatin1String("Try '") + kProgram + QLatin1String(" --help' for more information.\n");
    return request;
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

    if (const QtOption *qtOption = qtOptionIn(arguments))
        return usageError(qtOptionError(*qtOption));
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    Request request;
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
