#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// The program's command line as QCoreApplication reports it. QApplication keeps a reference
// to the count, so a test can name a file "on the command line" after the start: main() builds
// the QApplication from g_argc and g_argv.
inline int g_argc = 1;
inline char *g_argv[3] = { nullptr, nullptr, nullptr };
inline QByteArray g_commandLineFile;

inline void setCommandLine(const QString &text)
{
    g_commandLineFile = text.toLocal8Bit();
    g_argv[1] = g_commandLineFile.data();
    g_argc = text.isEmpty() ? 1 : 2;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
