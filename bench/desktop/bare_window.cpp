// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The baseline of the desktop start-up benchmark: a bare QMainWindow with a menu bar and a
// QPlainTextEdit, optionally showing the text of a file, and nothing else. It is the panel's
// size, font and shown state, so that only what Norvik does beyond it is measured. Built a
// second time with the panel's single-instance check in front, to weigh what the check adds to
// a start.

#ifdef NORVIK_BENCH_SINGLE_INSTANCE
#include "platform/SingleInstance.h"

#include <QDir>
#endif

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef NORVIK_BENCH_SINGLE_INSTANCE
    platform::SingleInstance instance(QDir::currentPath());
    if (!instance.becomePrimary(QString()))
        return 0;
#endif
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare-window"));
    for (const char *caption : { "to Clipboard", "from Clipboard", "clear", "?" })
        window.menuBar()->addAction(QString::fromLatin1(caption));
    auto *text = new QPlainTextEdit;
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    text->setFont(font);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    window.setCentralWidget(text);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        QFile file(arguments.at(1));
        if (file.open(QIODevice::ReadOnly))
            text->setPlainText(QString::fromUtf8(file.readAll()));
    }
    // The panel's client area (5415 x 4395 twips) below its menu bar.
    window.resize(361, 293 + window.menuBar()->sizeHint().height());
    window.show();
    return QApplication::exec();
}
