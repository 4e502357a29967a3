// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Window.h"
#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include <QBackingStore>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

QImage *storeImage(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    return store ? dynamic_cast<QImage *>(store->paintDevice()) : nullptr;
}

qsizetype pixelsOf(const QImage &image, QRgb colour)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    }
    return count;
}

} // namespace

class tst_QtAnimatedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slideIn_showsWindowAtItsGeometry();
    void slideOut_leavesAStripAtTheRightEdge();
    void slideIn_movesDoNotRepaint();
    void slideIn_settled_everyChildDrawnAnew();
    void windowDeletedDuringSlide_endsQuietly();
    void readsAndWrites_goThroughOuterGeometry();
};

void tst_QtAnimatedWindow::slideIn_showsWindowAtItsGeometry()
{
    QWidget window;
    platform::setOuterGeometry(&window, { 3000, 1500, 5535, 4395 });

    modUnloadAnimation::LoadAnimation(&window);

    QVERIFY(window.isVisible());
    const platform::TwipsRect end = platform::outerGeometry(&window);
    QCOMPARE(end.left, 3000.0);
    QCOMPARE(end.top, 1500.0);
    QCOMPARE(end.width, 5535.0);
    QCOMPARE(end.height, 4395.0);
    QCOMPARE(window.frameGeometry(), QRect(200, 100, 369, 293));
}

void tst_QtAnimatedWindow::slideOut_leavesAStripAtTheRightEdge()
{
    QWidget window;
    platform::setOuterGeometry(&window, { 3000, 1500, 5535, 4395 });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    modUnloadAnimation::UnloadAnimation(&window);

    QVERIFY(window.isVisible());
    QCOMPARE(window.x(), 1278); // 19170 twips
    QCOMPARE(window.y(), 0);
    QCOMPARE(window.width(), 369);
    QVERIFY(window.height() <= 1);
}

void tst_QtAnimatedWindow::slideIn_movesDoNotRepaint()
{
    // The slide to the left and down only moves the window: nothing in it needs painting again.
    // The unroll grows it and repaints what is new.
    PaintCounter window;
    platform::setOuterGeometry(&window, { 3000, 0, 5535, 45 });
    int paintsAfterShow = -1;
    int moves = 0;
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, &window, [&] {
        if (window.isVisible() && paintsAfterShow < 0 && window.paints > 0)
            paintsAfterShow = window.paints;
        ++moves;
    });
    probe.start();

    modUnloadAnimation::LoadAnimation(&window);

    QVERIFY(moves >= 163);
    QVERIFY(paintsAfterShow > 0);
    // Unroll steps: 10 to 45 in steps of 10, then 45; only the steps that grow the window in
    // whole pixels repaint.
    QVERIFY2(window.paints - paintsAfterShow <= 6, QByteArray::number(window.paints - paintsAfterShow));
}

void tst_QtAnimatedWindow::slideIn_settled_everyChildDrawnAnew()
{
    // The steps draw only what they uncover, into a store that may have lost the rest (X11's
    // does at every resize). Once the window has settled, nothing of such a loss may be left for
    // an exposure to show: here it is made visible as magenta.
    QMainWindow window;
    auto *text = new QPlainTextEdit(QStringLiteral("first line\nsecond line"));
    window.setCentralWidget(text);
    platform::setOuterGeometry(&window, { 3000, 1500, 5535, 4395 });

    modUnloadAnimation::LoadAnimation(&window);

    QImage *image = storeImage(&window);
    QVERIFY(image);
    const QRgb lost = qRgb(255, 0, 255);
    image->fill(lost);
    QTRY_VERIFY(platform::settledOuterGeometry(&window).has_value());
    QTRY_COMPARE(pixelsOf(*storeImage(&window), lost), 0);
}

void tst_QtAnimatedWindow::windowDeletedDuringSlide_endsQuietly()
{
    auto *window = new QWidget;
    QPointer<QWidget> watched(window);
    platform::setOuterGeometry(window, { 3000, 1500, 5535, 4395 });
    int pumps = 0;
    QTimer killer;
    killer.setInterval(0);
    connect(&killer, &QTimer::timeout, &killer, [&] {
        if (++pumps == 20)
            delete window;
    });
    killer.start();

    modUnloadAnimation::LoadAnimation(watched.data());

    QVERIFY(watched.isNull());
}

void tst_QtAnimatedWindow::readsAndWrites_goThroughOuterGeometry()
{
    QWidget window;
    QtAnimatedWindow animated(&window);
    animated.move(1500, 300, 5535, 4395);
    animated.setLeft(3000);
    animated.setTop(600);
    animated.setHeight(45);

    QCOMPARE(animated.left(), 3000.0);
    QCOMPARE(animated.top(), 600.0);
    QCOMPARE(animated.width(), 5535.0);
    QCOMPARE(animated.height(), 45.0);
    QCOMPARE(animated.screenWidth(), 19200.0);
}

QTEST_MAIN(tst_QtAnimatedWindow)
#include "tst_QtAnimatedWindow.moc"
