// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SlidePainting.h"
#include "platform/Twips.h"
#include "platform/Window.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// What a widget sends to the screen: the regions it repaints, step by step. The X server keeps
// the rest of what the window showed (its bit gravity), so that is what a step leaves on screen.
class ScreenOf : public QObject
{
public:
    // The first picture is drawn before the filter goes in, so the screen starts out equal to the
    // whole widget and nothing counts as painted yet.
    explicit ScreenOf(QWidget *widget)
        : m_widget(widget)
        , m_screen(render())
    {
        widget->installEventFilter(this);
    }

    // Pixels where the screen differs from the widget drawn whole, after the repaints since the
    // last call.
    int wrongPixels()
    {
        const QImage whole = render();
        QImage screen(whole.size(), whole.format());
        // Magenta marks what neither the old picture nor a repaint covers. When the bar grows by 3
        // pixels, its 3 new rows stay magenta, and so count as wrong, until a paint event covers
        // them.
        screen.fill(Qt::magenta);
        QPainter painter(&screen);
        painter.drawImage(0, 0, m_screen);
        // Only the regions collected since the last call let the new picture through. Taking them
        // out empties m_painted, so the next step starts from nothing.
        painter.setClipRegion(std::exchange(m_painted, {}));
        painter.drawImage(0, 0, whole);
        painter.end();
        // The composed picture is kept, not the whole one: a stale pixel stays wrong in later
        // calls until a repaint covers it.
        m_screen = screen;
        int wrong = 0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x)
                wrong += screen.pixel(x, y) != whole.pixel(x, y);
        }
        return wrong;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_rendering)
            m_painted += static_cast<QPaintEvent *>(event)->region();
        // The event is only watched; the widget still has to paint itself.
        return false;
    }

private:
    QImage render()
    {
        // grab() sends the widget paint events of its own, which pass through the filter too.
        // Without the flag they would add the full area to m_painted and hide every missing
        // repaint.
        m_rendering = true;
        QImage image = m_widget->grab().toImage();
        m_rendering = false;
        return image;
    }

    // Stays declared before m_screen, whose initialiser calls render() and needs this pointer.
    QWidget *m_widget;
    QImage m_screen;
    QRegion m_painted;
    bool m_rendering = false;
};

QString longText()
{
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("line %1 of a text longer than the window").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_slidePainting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scrollBar_stepsShowWhatAWholeRepaintShows_data();
    void scrollBar_stepsShowWhatAWholeRepaintShows();
};

void tst_slidePainting::scrollBar_stepsShowWhatAWholeRepaintShows_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("step");

    // The styles Qt itself ships, on every machine.
    for (const QString &style : { QStringLiteral("Fusion"), QStringLiteral("Windows") }) {
        const QByteArray name = style.toUtf8();
        QTest::addRow("%s, empty, growing", name.constData())
            << style << QString() << false << 40 << 300 << 3;
        QTest::addRow("%s, empty, shrinking", name.constData())
            << style << QString() << false << 300 << 40 << 7;
        QTest::addRow("%s, long, growing", name.constData())
            << style << longText() << false << 40 << 300 << 3;
        // As the window grows the maximum falls and the value is clamped to it, so the slider
        // changes both its size and its place.
        QTest::addRow("%s, long at its end, growing", name.constData())
            << style << longText() << true << 40 << 400 << 5;
        QTest::addRow("%s, long at its end, shrinking", name.constData())
            << style << longText() << true << 400 << 40 << 11;
    }
}

void tst_slidePainting::scrollBar_stepsShowWhatAWholeRepaintShows()
{
    QFETCH(QString, style);
    QFETCH(QString, text);
    QFETCH(bool, atEnd);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, step);
    QApplication::setStyle(QStyleFactory::create(style));

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QPlainTextEdit(text);
    // An empty text has nothing to scroll, and the bar would otherwise be hidden in those rows.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(edit);
    const QRect start(100, 100, 300, from);
    platform::setOuterGeometry(&window, platform::toTwips(start));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Done once the window is exposed, since the maximum depends on the height the edit was laid
    // out with.
    if (atEnd)
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    // Declared after the window, so it is destroyed before it, and it stays in place through all
    // the steps.
    auto painting = std::make_unique<platform::SlidePainting>(&window);
    painting->begin();
    ScreenOf screen(edit->verticalScrollBar());
    QCOMPARE(screen.wrongPixels(), 0);

    const int direction = to > from ? 1 : -1;
    // Multiplying by the direction lets one condition serve both ways, and the last step need not
    // land on the target. From 40 to 300 by 3 ends at 298, from 300 to 40 by 7 at 41.
    for (int height = from + direction * step; direction * (to - height) >= 0; height += direction * step) {
        platform::setOuterGeometry(&window, platform::toTwips(QRect(start.topLeft(), QSize(300, height))));
        // Delivers the pending resize and paint events, so that the filter has seen this step's
        // regions before the comparison.
        QCoreApplication::processEvents();
        QVERIFY2(screen.wrongPixels() == 0, qPrintable(QStringLiteral("at height %1").arg(height)));
    }
}

QTEST_MAIN(tst_slidePainting)
#include "tst_slidePainting.moc"
