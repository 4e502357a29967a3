// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Looks.h"
#include "about/frmAbout.h"
#include "errors/formErrorConfig.h"
#include "errors/form_exception.h"
#include "window/XPin.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shows windows under a dark Fusion palette and measures on screenshots whether their texts and
// the pin stand out. Style and palette are set once for the whole application, before a window is
// built. Each test then takes a shot with shotOf, maps a child's rectangle into window coordinates
// and compares the pixels there using the contrast formula from Looks. shotOf returns a null image
// when the window does not appear, so the tests check for that before they read pixels.
QImage shotOf(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {};
    // One fixed opaque format for the pixel reading. Widget coordinates are used as pixel
    // positions later on, which holds at a device pixel ratio of 1.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The brightest pixel of `area`: the ground that text is drawn on.
QColor groundOf(const QImage &shot, const QRect &area)
{
    // Starts from a real pixel, so the area must lie inside the shot. QRect's right and bottom
    // belong to the area, hence the <= in the loops.
    QColor ground = shot.pixelColor(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Looks::luminance(shot.pixelColor(x, y)) > Looks::luminance(ground))
                ground = shot.pixelColor(x, y);
        }
    }
    return ground;
}

// The strongest contrast any pixel of `area` has to `ground`.
double strongestContrast(const QImage &shot, const QRect &area, QColor ground)
{
    // 1 is the lowest contrast there is, the result when every pixel has the brightness of the
    // ground.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Looks::contrast(shot.pixelColor(x, y), ground));
    }
    return best;
}

} // namespace

class tst_DarkPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The application takes ownership of the style.
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        QApplication::setPalette(Looks::darkPalette());
    }

    void aboutBox_everyTextIsReadable_data()
    {
        QTest::addColumn<QString>("label");
        // One row for each label, so a failure tells which text is unreadable.
        for (const char *name :
             { "lblTitle", "lblDescription", "lblCopyrights", "Label1", "Label3", "lblURL", "lblMail" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void aboutBox_everyTextIsReadable()
    {
        QFETCH(QString, label);
        frmAbout about;
        const QImage shot = shotOf(about);
        QVERIFY(!shot.isNull());
        Looks::keep(shot, u"about-dark-palette"_s);
        const QLabel *text = about.findChild<QLabel *>(label);
        QVERIFY(text && !text->text().isEmpty());
        const QRect area(text->mapTo(&about, QPoint(0, 0)), text->size());
        const QColor ground = groundOf(shot, area);
        // White has luminance 1, while the dark palette's window grey of 53 has about 0.036. A box
        // that followed the palette would fail here, before its text is measured.
        QVERIFY(Looks::luminance(ground) > 0.9);
        // The strongest pixel decides: smoothed letter edges blend into the ground and would drag
        // an average down.
        QVERIFY2(strongestContrast(shot, area, ground) >= 4.5, qPrintable(label));
    }

    // The error dialogs follow the palette: their texts stay readable on their dark ground.
    void errorDialogs_textsAreReadable_data()
    {
        QTest::addColumn<bool>("config");
        QTest::addColumn<QString>("name");
        // false picks the plain error dialog and true the configuration dialog; the name is that
        // of the child to measure.
        QTest::newRow("error text") << false << u"txtError"_s;
        QTest::newRow("error number") << false << u"lblErrorNumber"_s;
        QTest::newRow("scale end") << false << u"Label2"_s;
        QTest::newRow("configured text") << true << u"txtError"_s;
        QTest::newRow("configured number") << true << u"lblErrorNumber"_s;
    }

    void errorDialogs_textsAreReadable()
    {
        QFETCH(bool, config);
        QFETCH(QString, name);
        // Declared before the dialog so that the folder with its settings file outlives it.
        QTemporaryDir dir;
        const QString settings = dir.filePath(u"test.ini"_s);
        form_exception dialog(settings);
        dialog.init(75, u"Path/File access error\r\nWWWWWWWW"_s, 5, 1);
        formErrorConfig *configDialog = formErrorConfig::shared();
        configDialog->init(75, u"WWWWWWWW"_s, 5, 1);
        // The two dialogs are different classes, so both sides are cast to their common base to
        // give the conditional one type.
        QWidget &window = config ? static_cast<QWidget &>(*configDialog) : static_cast<QWidget &>(dialog);
        const QImage shot = shotOf(window);
        QVERIFY(!shot.isNull());
        Looks::keep(shot, config ? u"config-dark-palette"_s : u"error-dark-palette"_s);
        const QWidget *text = window.findChild<QWidget *>(name);
        QVERIFY(text);
        const QRect area(text->mapTo(&window, QPoint(0, 0)), text->size());
        // Against the ground's colour, whether light or dark: the darkest or the brightest text.
        const QColor ground = shot.pixelColor(area.topLeft() + QPoint(1, 1));
        QVERIFY2(strongestContrast(shot, area, ground) >= 4.5, qPrintable(name));
        // The configuration dialog is shared and not owned by this function, so it is given back
        // explicitly after its pixels have been read.
        formErrorConfig::releaseShared();
    }

    void pin_standsOutOnADarkWindow_data()
    {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("picture");
        QTest::newRow("unpinned") << false << u":/window/pin-unpinned.gif"_s;
        QTest::newRow("pinned") << true << u":/window/pin-pinned.gif"_s;
    }

    void pin_standsOutOnADarkWindow()
    {
        QFETCH(bool, pinned);
        QFETCH(QString, picture);
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(80, 60);
        XPin pin(&window);
        pin.init(&window);
        if (pinned)
            pin.FormOnFront(true);
        const QImage shot = shotOf(window);
        QVERIFY(!shot.isNull());
        Looks::keep(shot, u"pin-dark-palette-"_s + QLatin1String(QTest::currentDataTag()));

        // Every black pixel of the pin against every pixel of the ground around it.
        const QLabel *box = pin.findChild<QLabel *>(u"picPin"_s);
        // Where the picture's pixel (0, 0) lands in the shot: the contents rectangle leaves out
        // the label's border.
        const QPoint origin = box->mapTo(&window, box->contentsRect().topLeft());
        const QImage art = QImage(picture).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!art.isNull());
        // 21 is the highest contrast possible, white on black: (1 + 0.05) / (0 + 0.05). Any
        // measured value can only lower it.
        double weakest = 21.0;
        for (int y = 0; y < art.height(); ++y) {
            for (int x = 0; x < art.width(); ++x) {
                // Fully transparent pixels of the picture let the ground show through, so the shot
                // holds the ground's colour there.
                if (qAlpha(art.pixel(x, y)) == 0)
                    weakest = std::min(weakest,
                                       Looks::contrast(shot.pixelColor(origin + QPoint(x, y)), Qt::black));
            }
        }
        // Against black, 4.5 needs a ground luminance of 0.175 or more. The dark window's own grey
        // reaches only about 1.7, so the pin has to bring a lighter ground.
        QVERIFY2(weakest >= 4.5, qPrintable(QString::number(weakest)));
        if (pinned) {
            // The border of the pinned look is drawn in a colour of its own too.
            const QPoint corner = box->mapTo(&window, QPoint(0, 0));
            // Compares the outermost pixel, on the border, with the first one inside it; 3 is the
            // limit for graphics.
            QVERIFY(Looks::contrast(shot.pixelColor(corner), shot.pixelColor(origin)) >= 3.0);
        }
    }
};

QTEST_MAIN(tst_DarkPalette)
#include "tst_darkpalette.moc"
