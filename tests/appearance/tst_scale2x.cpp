// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Looks.h"
#include "about/frmAbout.h"
#include "window/XPin.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// Run with QT_SCALE_FACTOR=2: every picture must be drawn from pixels made for that scale.
class tst_Scale2x : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this first and skips the other tests if it fails, so the fixed factors of 2
    // below can rely on it.
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void pin_isDrawnFromItsSharpPicture_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("picture");
        QTest::newRow("unpinned") << false << u":/window/pin-unpinned@2x.gif"_s;
        QTest::newRow("pinned") << true << u":/window/pin-pinned@2x.gif"_s;
    }

    // Grabs the pin's label from a shown window and compares it with the @2x file itself, one row
    // for each state of the pin.
    void pin_isDrawnFromItsSharpPicture()
    {
        QFETCH(bool, pinned);
        QFETCH(QString, picture);
        QWidget window;
        window.resize(80, 60);
        // Declared after the window, so destroyed before it: a parent destroyed first would delete
        // a child that lives on the stack.
        XPin pin(&window);
        pin.init(&window);
        if (pinned)
            pin.FormOnFront(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QLabel *box = pin.findChild<QLabel *>(u"picPin"_s);
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        Looks::keep(shot, u"pin-scale-2-"_s + QLatin1String(QTest::currentDataTag()));
        // The grab is measured in device pixels, the label in logical ones: a 22 by 19 label must
        // give a 44 by 38 shot.
        QCOMPARE(shot.size(), box->size() * 2);
        const QImage art = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!art.isNull());
        // The picture fills the screen's pixels one to one: no pixel blown up from the 1x one.
        const QPoint origin = box->contentsRect().topLeft() * 2;
        int compared = 0;
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                // Where the art is not opaque, the label's background shows through, so the art
                // alone does not decide the colour there.
                if (qAlpha(art.pixel(x, y)) != 255)
                    continue;
                QCOMPARE(QColor(shot.pixel(origin + QPoint(x, y))), QColor(art.pixel(x, y)));
                ++compared;
            }
        }
        // Without this, art with hardly an opaque pixel would pass with next to nothing compared.
        QVERIFY(compared > 300);
    }

    void pinPictures_useOnlyThePinColours_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("unpinned") << u":/window/pin-unpinned@2x.gif"_s << QSize(44, 38);
        QTest::newRow("pinned") << u":/window/pin-pinned@2x.gif"_s << QSize(38, 36);
    }

    void pinPictures_useOnlyThePinColours()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        XPin pin; // registers the pictures
        const QImage art = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        // QImage::size() counts stored pixels, whatever the device pixel ratio.
        QCOMPARE(art.size(), size);
        const QList<QRgb> allowed { qRgb(0, 0, 0), qRgb(132, 132, 132), qRgb(250, 250, 250) };
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                const QRgb pixel = art.pixel(x, y);
                // The allowed colours carry full alpha, so the pixel's alpha is filled in before
                // the lookup: 0x80848484 is looked up as 0xff848484 and passes.
                QVERIFY(qAlpha(pixel) == 0 || allowed.contains(pixel | 0xff000000));
            }
        }
    }

    void aboutBox_pictures_areDrawnAtTheScreensScale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("logo") << u"Image1"_s;
        QTest::newRow("name picture") << u"Image2"_s;
    }

    void aboutBox_pictures_areDrawnAtTheScreensScale()
    {
        QFETCH(QString, name);
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        Looks::keep(about.grab().toImage(), u"about-scale-2"_s);
        const QLabel *picture = about.findChild<QLabel *>(name);
        const QPixmap pixmap = picture->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // A pixmap's size is in device pixels: a 50 by 40 label needs one of 100 by 80.
        QCOMPARE(pixmap.size(), picture->size() * 2);
    }
};

// Creates the QApplication before any test runs, so the scale factor must already be in the
// environment at start.
QTEST_MAIN(tst_Scale2x)
#include "tst_scale2x.moc"
