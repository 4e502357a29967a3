// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A helper of the end-to-end tests, run on the test desktop:
//
//   dropper FILE...          shows a small window; pressing the mouse in it and moving it starts
//                            a drag of the files' URLs (a real XDND drag). Prints "READY <window id>"
//                            once shown and "DROPPED <action>" when the drag ends, and runs on
//                            until it is stopped (the target fetches the data after the drop).
//   dropper --menubar CAPTION...
//                            prints "<caption>\t<x>\t<y>\t<width>\t<height>" per caption: where a
//                            menu bar with these entries places them under the same style and
//                            fonts, then "HEIGHT <menu bar height>".

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(const QList<QUrl> &urls)
        : QLabel(QStringLiteral("drag me"))
        , m_urls(urls)
    {
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QStringLiteral("norvik-e2e-dropper"));
        setFixedSize(160, 100);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressPos = event->position().toPoint();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_dragging)
            return;
        if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        // Stays alive: the target fetches the dropped data from us after the drop.
        std::printf("DROPPED %d\n", int(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
    QPoint m_pressPos;
    bool m_dragging = false;
};

int printMenuBarGeometry(const QStringList &captions)
{
    QMenuBar bar;
    for (const QString &caption : captions)
        bar.addAction(caption);
    bar.resize(2000, bar.sizeHint().height());
    QTextStream out(stdout);
    for (QAction *action : bar.actions()) {
        const QRect r = bar.actionGeometry(action);
        out << action->text() << '\t' << r.x() << '\t' << r.y() << '\t' << r.width() << '\t' << r.height()
            << '\n';
    }
    out << "HEIGHT " << bar.sizeHint().height() << '\n';
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QStringLiteral("--menubar"))
        return printMenuBarGeometry(arguments.mid(1));

    QList<QUrl> urls;
    for (const QString &path : arguments)
        urls.append(QUrl::fromLocalFile(path));
    DragSource source(urls);
    source.move(40, 420);
    source.show();
    QTimer::singleShot(0, &source, [&source] {
        std::printf("READY %llu\n", static_cast<unsigned long long>(source.winId()));
        std::fflush(stdout);
    });
    return QApplication::exec();
}
