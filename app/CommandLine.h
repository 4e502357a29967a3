// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for, decided before any window or display is touched.
namespace CommandLine {

enum class Outcome { Start, ShowHelp, ShowVersion, Fail };

struct Request
{
    Outcome outcome = Outcome::Start;
    // The file to show: everything after the options as one path, joined by single blanks as a
    // shell would have split it. Empty when none was named.
    QString file;
    // For ShowHelp and ShowVersion the text for standard output, for Fail the one for standard
    // error; each ends with a line break.
    QString message;
    int exitCode = 0;
};

// Exit status of a command line that cannot be understood, as command-line tools use it.
constexpr int kUsageExitCode = 2;

// `arguments` starts with the program as it was called. `version` is shown by --version.
Request parse(const QStringList &arguments, const QString &productName, const QString &version);

// The arguments as the system passed them, decoded the way file names are.
QStringList fromArgv(int argc, const char *const *argv);

// A note for standard error when `file` names no file that can be shown; empty otherwise. The
// panel itself stays silent and shows its saved text.
QString missingFileNote(const QString &file);

} // namespace CommandLine
