// The baseline of the desktop start-up benchmark: a bare QMainWindow with a menu bar and a
// QPlainTextEdit, optionally showing the text of a file, and nothing else. Built a second time
// with the panel's single-instance check in front, to weigh what the check adds to a start.

#ifdef NORVIK_BENCH_SINGLE_INSTANCE
#include "platform/SingleInstance.h"

#include <QDir>
#endif

#include <QApplication>
#include <QFile>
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
    window.setCentralWidget(text);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        QFile file(arguments.at(1));
        if (file.open(QIODevice::ReadOnly))
            text->setPlainText(QString::fromUtf8(file.readAll()));
    }
    window.resize(361, 313);
    window.show();
    return QApplication::exec();
}
