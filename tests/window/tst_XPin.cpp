// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "storage/Failure.h"
#include "window/XPin.h"
#include "window/modFormOnFront.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Finds the label by its exact object name, with the capital P of PicPin2, and uses the result
// directly, so a label of that name must exist.
QImage pictureOf(const XPin &pin, const char *box)
{
    return pin.findChild<QLabel *>(QLatin1String(box))->pixmap().toImage();
}

bool hasBorder(const XPin &pin)
{
    return pin.findChild<QLabel *>(QStringLiteral("picPin"))->frameShape() == QFrame::Box;
}

void clickPin(XPin &pin)
{
    QTest::mouseClick(pin.findChild<QLabel *>(QStringLiteral("picPin")), Qt::LeftButton);
}

// Records the sizes the control's Resize events see, in order.
class ResizeRecorder : public QObject
{
public:
    QList<QSize> sizes;

protected:
    // The filter sees an event before the control does. A resize that the control makes while
    // handling one is therefore recorded after it, which gives the order the tests compare.
    // Returning false passes the event on; true would keep it from the control.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            sizes.append(static_cast<QResizeEvent *>(event)->size());
        return false;
    }
};

} // namespace

// Drives the control through its property, SetFormOnFront() and mouse clicks, and compares three
// things that can differ: the flag, the look of picPin (border and picture) and the topmost state
// of the bound window. QTest runs init() and cleanup() around every test and every data row; in
// between, message boxes are caught in m_shown.
class tst_XPin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void created_isUnpinnedWithoutBorder();
    void pictures_useOnlyThePinColoursOnTransparency_data();
    void pictures_useOnlyThePinColoursOnTransparency();
    void twoClicks_pinThenUnpin();
    void write_appliesEvenWhenUnchanged();
    void unbound_failsAfterLookWithFlagUnchanged();
    void unboundClick_isShownAndKeepsFlag();
    void initNull_keepsBinding();
    void initNonWindow_failsAndKeepsBinding();
    void setFormOnFront_switchesWindowOnly();
    void setFormOnFrontWithoutWindow_changesNothing();
    void resize_shrinksHeightThenWidth_data();
    void resize_shrinksHeightThenWidth();
    void resizeWhileHidden_reachesPinSizeWhenShown();
    void putFormOnFront_switchesTopmost();

private:
    QList<platform::MessageBox::Shown> m_shown;
};

void tst_XPin::init()
{
    m_shown.clear();
    platform::MessageBox::setAnswerer(
        [this](const platform::MessageBox::Shown &shown) { m_shown.append(shown); });
}

void tst_XPin::cleanup()
{
    // The answerer captures this, so it must not stay installed after the test object is gone.
    platform::MessageBox::setAnswerer({});
}

void tst_XPin::created_isUnpinnedWithoutBorder()
{
    QWidget window;
    // Set before init() to show that binding leaves the window as it is: it stays topmost although
    // the flag is false.
    platform::setTopmost(&window, true);
    XPin pin(&window);
    pin.init(&window);

    QCOMPARE(pin.FormOnFront(), false);
    QVERIFY(!hasBorder(pin));
    QCOMPARE(pictureOf(pin, "picPin"), pictureOf(pin, "picPin1"));
    QVERIFY(platform::isTopmost(&window));
    // The window is never shown, so isVisible() would be false for any child. isVisibleTo() tells
    // whether the label would appear together with the control.
    QVERIFY(!pin.findChild<QLabel *>(QStringLiteral("picPin1"))->isVisibleTo(&pin));
    QVERIFY(!pin.findChild<QLabel *>(QStringLiteral("PicPin2"))->isVisibleTo(&pin));
    QCOMPARE(pin.findChild<QLabel *>(QStringLiteral("picPin"))->size(), QSize(25, 25));
}

void tst_XPin::pictures_useOnlyThePinColoursOnTransparency_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QSize>("size");

    QTest::newRow("unpinned") << QStringLiteral("picPin1") << QSize(22, 19);
    QTest::newRow("pinned") << QStringLiteral("PicPin2") << QSize(19, 18);
}

void tst_XPin::pictures_useOnlyThePinColoursOnTransparency()
{
    QFETCH(QString, box);
    QFETCH(QSize, size);

    XPin pin;
    const QImage image
        = pin.findChild<QLabel *>(box)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const QList<QRgb> allowed { qRgb(0, 0, 0), qRgb(132, 132, 132), qRgb(250, 250, 250) };
    int transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel is either fully transparent or fully opaque in one of the allowed colours; a
            // half-transparent edge fails.
            if (qAlpha(pixel) == 0)
                ++transparent;
            else
                QVERIFY2(qAlpha(pixel) == 255 && allowed.contains(pixel | 0xff000000), qPrintable(box));
        }
    }
    QVERIFY(transparent > 0);
}

void tst_XPin::twoClicks_pinThenUnpin()
{
    QWidget window;
    XPin pin(&window);
    pin.init(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(&pin, &XPin::formOnFrontChanged);

    clickPin(pin);
    QCOMPARE(pin.FormOnFront(), true);
    QVERIFY(hasBorder(pin));
    QCOMPARE(pictureOf(pin, "picPin"), pictureOf(pin, "PicPin2"));
    QVERIFY(platform::isTopmost(&window));
    // Changing a Qt window's flags can hide it, so the switch must leave the window visible.
    QVERIFY(window.isVisible());

    clickPin(pin);
    QCOMPARE(pin.FormOnFront(), false);
    QVERIFY(!hasBorder(pin));
    QCOMPARE(pictureOf(pin, "picPin"), pictureOf(pin, "picPin1"));
    QVERIFY(!platform::isTopmost(&window));
    QVERIFY(window.isVisible());

    QCOMPARE(changed.size(), 2);
    QVERIFY(m_shown.isEmpty());
}

void tst_XPin::write_appliesEvenWhenUnchanged()
{
    QWidget window;
    XPin pin(&window);
    pin.init(&window);

    pin.FormOnFront(true);
    platform::setTopmost(&window, false);
    // The flag is true already, but the window has lost its topmost state in between; writing the
    // same value must set it again.
    pin.FormOnFront(true);
    QVERIFY(platform::isTopmost(&window));

    platform::setTopmost(&window, true);
    pin.FormOnFront(false);
    pin.FormOnFront(false);
    QVERIFY(!platform::isTopmost(&window));
    QCOMPARE(pin.FormOnFront(), false);
}

void tst_XPin::unbound_failsAfterLookWithFlagUnchanged()
{
    XPin pin;
    try {
        // The look changes first, then the missing window raises the failure, before the flag is
        // set. Afterwards border and picture say pinned while FormOnFront() is still false.
        pin.FormOnFront(true);
        QFAIL("no failure without a bound window");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), FailureNumber::kObjectNotSet);
    }
    QCOMPARE(pin.FormOnFront(), false);
    QVERIFY(hasBorder(pin));
    QCOMPARE(pictureOf(pin, "picPin"), pictureOf(pin, "PicPin2"));
}

void tst_XPin::unboundClick_isShownAndKeepsFlag()
{
    QWidget window;
    XPin pin(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Being a child of the window is not a binding, since init() was not called. The failure has
    // to end up in a message box, as no exception may pass through Qt's event handling.
    clickPin(pin);

    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().text.startsWith(QLatin1String("91")));
    QCOMPARE(pin.FormOnFront(), false);
    QVERIFY(!platform::isTopmost(&window));
}

void tst_XPin::initNull_keepsBinding()
{
    QWidget first;
    XPin pin;
    pin.init(&first);
    pin.init(nullptr);

    pin.FormOnFront(true);
    QVERIFY(platform::isTopmost(&first));
}

void tst_XPin::initNonWindow_failsAndKeepsBinding()
{
    QWidget first;
    QWidget other;
    QWidget child(&other);
    XPin pin;
    pin.init(&first);

    QVERIFY_THROWS_EXCEPTION(Failure, pin.init(&child));
    pin.FormOnFront(true);
    QVERIFY(platform::isTopmost(&first));
    // A failing init() must not fall back to the window that holds the child.
    QVERIFY(!platform::isTopmost(&other));
}

void tst_XPin::setFormOnFront_switchesWindowOnly()
{
    QWidget first;
    QWidget second;
    XPin pin;
    pin.init(&first);
    pin.FormOnFront(true);

    // The call also binds the control to second, which the write of false further down shows: it
    // reaches second and leaves first topmost.
    pin.SetFormOnFront(false, &second);
    QVERIFY(!platform::isTopmost(&second));
    pin.SetFormOnFront(true, &second);

    QVERIFY(platform::isTopmost(&second));
    QCOMPARE(pin.FormOnFront(), true);
    QVERIFY(hasBorder(pin));
    QCOMPARE(pictureOf(pin, "picPin"), pictureOf(pin, "PicPin2"));

    // Bound to the second window now.
    pin.FormOnFront(false);
    QVERIFY(!platform::isTopmost(&second));
    QVERIFY(platform::isTopmost(&first));
}

void tst_XPin::setFormOnFrontWithoutWindow_changesNothing()
{
    QWidget first;
    XPin pin;
    pin.init(&first);

    // Without a window argument the bound window is not used in its place; neither it nor the flag
    // changes.
    pin.SetFormOnFront(true);
    QVERIFY(!platform::isTopmost(&first));
    QCOMPARE(pin.FormOnFront(), false);
}

void tst_XPin::resize_shrinksHeightThenWidth_data()
{
    QTest::addColumn<QSize>("size");
    // The first size is the test's own resize; the others come from the control's answer to it,
    // height before width.
    QTest::addColumn<QList<QSize>>("events");

    // 1515 x 1740 twips, the control's design size.
    QTest::newRow("design size") << QSize(101, 116) << QList<QSize> { { 101, 116 }, { 101, 25 }, { 25, 25 } };
    // 375 x 365 twips, as the panel places it.
    QTest::newRow("panel's size") << QSize(25, 24) << QList<QSize> { { 25, 24 } };
    QTest::newRow("smaller") << QSize(13, 13) << QList<QSize> { { 13, 13 } };
}

void tst_XPin::resize_shrinksHeightThenWidth()
{
    QFETCH(QSize, size);
    QFETCH(QList<QSize>, events);

    QWidget window;
    XPin pin(&window);
    pin.resize(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ResizeRecorder recorder;
    // Installed after the window is exposed, so that the events of showing it are not recorded.
    pin.installEventFilter(&recorder);

    pin.resize(size);

    QCOMPARE(recorder.sizes, events);
    QCOMPARE(pin.size(), events.last());
}

void tst_XPin::resizeWhileHidden_reachesPinSizeWhenShown()
{
    QWidget window;
    XPin pin(&window);
    // Qt holds back the resize events of a hidden widget until it is shown, so this is when the
    // control can shrink to 25 x 25.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(pin.size(), QSize(25, 25));
}

void tst_XPin::putFormOnFront_switchesTopmost()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    modFormOnFront::PutFormOnFront(&window, true);
    QVERIFY(platform::isTopmost(&window));
    QVERIFY(window.isVisible());
    modFormOnFront::PutFormOnFront(&window, false);
    QVERIFY(!platform::isTopmost(&window));
    QVERIFY(window.isVisible());
}

QTEST_MAIN(tst_XPin)
#include "tst_XPin.moc"
