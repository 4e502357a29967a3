// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the keyboard is must show on the screen, under a light, a dark and a high-contrast
// palette: the menu bar entry Alt and the arrow keys are on, and the pin once Tab reached it.

#include "Looks.h"
#include "panel/MainForm.h"
#include "panel/modTrayIcon.h"
#include "window/XPin.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The colours of a high-contrast desktop scheme: white on black, selections black on cyan.
QPalette highContrastPalette()
{
    QPalette palette;
    for (const QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(role, Qt::black);
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(26, 235, 255));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

QImage shot(QWidget *widget)
{
    // Both shots of a pair get the same format, so their raw pixel values can be compared
    // directly.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The share of the pixels of `area` that differ between two shots.
double changedShare(const QImage &before, const QImage &after, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The comparison adds 1 for a changed pixel and 0 otherwise. Both images must cover the
        // area.
        for (int x = area.left(); x <= area.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    // Converted before dividing, since 30 changed pixels of 100 would be 0 in whole numbers
    // instead of 0.3.
    return double(changed) / (area.width() * area.height());
}

// The colour most of `area` has: the ground an entry is drawn on.
QColor groundOf(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Pixels of an RGB32 image read as opaque, so 0 is not among the keys; its count is 0 and the
    // first colour looked at replaces it. On a tie the hash order decides.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(most))
            most = it.key();
    }
    return QColor(most);
}

} // namespace

class tst_KeyboardMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(u"Fusion"_s)); }
    void init()
    {
        // A new folder for each row, so a panel finds nothing that an earlier one left there.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The panel goes first, while its folder still exists and before the palette changes under
        // it.
        m_panel.reset();
        modTrayIcon::RemoveTrayIcon();
        QApplication::setPalette(m_lightPalette);
    }

    // The three tests share the rows of palettes(); the _data slot is what makes Qt Test run them
    // once per palette.
    void menuBar_marksTheEntryTheKeyboardIsOn_data() { palettes(); }
    void menuBar_marksTheEntryTheKeyboardIsOn()
    {
        QFETCH(QString, name);
        MainForm &panel = shownPanel();
        QMenuBar *bar = panel.menuBar();
        const QList<QAction *> entries = bar->actions();
        const QRect first = bar->actionGeometry(entries.at(0));
        const QRect second = bar->actionGeometry(entries.at(1));

        // The baseline for the later comparisons, taken before the keyboard touches the bar.
        const QImage idle = shot(bar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        // Retried until the bar has its active entry; a shot taken earlier could still show the
        // idle bar.
        QTRY_COMPARE(bar->activeAction(), entries.at(0));
        const QImage afterAlt = shot(bar);
        QTest::keyClick(bar, Qt::Key_Right);
        QTRY_COMPARE(bar->activeAction(), entries.at(1));
        const QImage afterRight = shot(bar);
        // Leaves the menu bar again; the shots needed are already taken.
        QTest::keyClick(bar, Qt::Key_Escape);
        Looks::keep(idle, name + u"-menu-idle"_s);
        Looks::keep(afterAlt, name + u"-menu-after-alt"_s);
        Looks::keep(afterRight, name + u"-menu-after-right"_s);

        // The entry is marked over most of its area, and only that entry.
        QVERIFY2(changedShare(idle, afterAlt, first) > 0.5, "Alt marks no entry");
        // Exactly zero: not one pixel of the neighbouring entry may change.
        QCOMPARE(changedShare(idle, afterAlt, second), 0.0);
        QVERIFY2(changedShare(idle, afterRight, second) > 0.5, "Right marks no entry");
        // After moving right, the first entry has to look as it did when idle, so the mark moves
        // and does not spread.
        QCOMPARE(changedShare(idle, afterRight, first), 0.0);

        // The mark stands out from the bar, and the caption stays readable on it.
        const QColor bar_ = groundOf(idle, second);
        const QColor mark = groundOf(afterRight, second);
        QVERIFY2(Looks::contrast(mark, bar_) >= 1.5, qPrintable(mark.name() + u" on "_s + bar_.name()));
        // Searches for the caption pixel that differs most from the mark, because smoothed letter
        // edges lie between the two colours.
        double caption = 1.0;
        for (int y = second.top(); y <= second.bottom(); ++y) {
            for (int x = second.left(); x <= second.right(); ++x)
                caption = std::max(caption, Looks::contrast(afterRight.pixelColor(x, y), mark));
        }
        QVERIFY2(caption >= 3.0, qPrintable(QString::number(caption)));
    }

    void menuBar_marksTheEntryUnderTheMouse_data() { palettes(); }
    void menuBar_marksTheEntryUnderTheMouse()
    {
        MainForm &panel = shownPanel();
        QMenuBar *bar = panel.menuBar();
        const QRect second = bar->actionGeometry(bar->actions().at(1));
        const QImage idle = shot(bar);
        // A move with no button held is plain hovering. It is sent to the bar itself, so the real
        // pointer's place does not matter.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(second.center()),
                         QPointF(bar->mapToGlobal(second.center())),
                         Qt::NoButton,
                         Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTRY_COMPARE(bar->activeAction(), bar->actions().at(1));
        QVERIFY(changedShare(idle, shot(bar), second) > 0.5);
    }

    void pin_showsItHasTheFocus_data() { palettes(); }
    void pin_showsItHasTheFocus()
    {
        QFETCH(QString, name);
        MainForm &panel = shownPanel();
        auto *pin = panel.findChild<XPin *>(u"XPin1"_s);
        // The pinned and the unpinned look both have to show the focus, under each palette.
        for (const bool pinned : { false, true }) {
            pin->FormOnFront(pinned);
            // The pin's state is set before this, so the two shots differ by the focus alone.
            // Starting in the text field also shows that a single Tab leads to the pin.
            panel.findChild<QPlainTextEdit *>(u"Text1"_s)->setFocus();
            const QImage without = shot(pin);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), pin);
            const QImage with = shot(pin);
            Looks::keep(with, name + (pinned ? u"-pin-pinned-focused"_s : u"-pin-focused"_s));
            // A low limit, as a focus mark may be a thin line: a frame one pixel wide in a square
            // of 20 by 20 changes 76 of 400 pixels, a share of 0.19.
            QVERIFY(changedShare(without, with, pin->rect()) > 0.05);
            // Every changed pixel stands out from the pin's ground.
            const QColor ground = groundOf(without, pin->rect());
            for (int y = 0; y < with.height(); ++y) {
                for (int x = 0; x < with.width(); ++x) {
                    // Unchanged pixels are skipped, since the ground itself has a contrast of 1
                    // and would fail.
                    if (with.pixel(x, y) != without.pixel(x, y))
                        QVERIFY(Looks::contrast(with.pixelColor(x, y), ground) >= 3.0);
                }
            }
        }
    }

private:
    void palettes()
    {
        // "name" goes into the screenshot file names, "palette" is fetched by shownPanel().
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << u"light"_s << m_lightPalette;
        QTest::newRow("dark") << u"dark"_s << Looks::darkPalette();
        QTest::newRow("high contrast") << u"high-contrast"_s << highContrastPalette();
    }

    MainForm &shownPanel()
    {
        // Reads the current data row, so a test may call this only if its _data slot calls
        // palettes().
        QFETCH(QPalette, palette);
        // Set before the panel is built, so colours taken from the palette during construction are
        // already the right ones.
        QApplication::setPalette(palette);
        m_panel = std::make_unique<MainForm>(m_dir->path());
        m_panel->findChild<XPin *>(u"XPin1"_s)->init(m_panel.get());
        m_panel->show();
        m_panel->activateWindow();
        // Without an active window there is no focus widget to send keys to. This only warns,
        // because a function that returns a reference cannot use QVERIFY.
        if (!QTest::qWaitForWindowActive(m_panel.get()))
            qWarning("the panel did not become active");
        // The reference holds until cleanup() destroys the panel at the end of the row.
        return *m_panel;
    }

    // Taken when the test object is constructed, which is after the application exists and before
    // initTestCase() switches to Fusion.
    const QPalette m_lightPalette = QApplication::style()->standardPalette();
    // Declared before the panel, so it is destroyed after it and the panel's folder outlives the
    // panel.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainForm> m_panel;
};

QTEST_MAIN(tst_KeyboardMarks)
#include "tst_keyboardmarks.moc"
