// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/frmAbout.h"
#include "platform/AppInfo.h"
#include "platform/BuildInfo.h"
#include "platform/ShellOpen.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Builds the about window again and again and checks its texts, its look, its hover underlines and
// the ways a user can open its two addresses. A recorder, installed once as the shell opener,
// notes what would be opened in m_opened and answers with m_openSucceeds. Both members are put
// back before each test function, so a test compares the whole list with what it caused itself.
// Labels are found by object name and driven with synthetic mouse, key and accessibility events.
// The version caption and URLExecute are called directly, without a window.
void moveOver(QWidget *widget)
{
    // The centre is in the widget's own coordinates; the global position is derived from it, so a
    // handler that reads either one sees the same spot.
    const QPoint local = widget->rect().center();
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(local),
                     QPointF(widget->mapToGlobal(local)),
                     Qt::NoButton,
                     Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers before it returns, so the caller can check the underline on its next
    // line. It does not take the event over, which is why one on the stack is enough.
    QApplication::sendEvent(widget, &move);
}

} // namespace

class TestFrmAbout : public QObject
{
    Q_OBJECT

private:
    // Addresses in the order the opener got them, including those it answered with failure.
    QStringList m_opened;
    // What the recorder answers; setting it to false plays a shell that cannot open the address.
    bool m_openSucceeds = true;

    // The name has to be the object name of a QLabel inside the window; for anything else
    // findChild gives null.
    static QLabel *label(frmAbout &about, const QString &name) { return about.findChild<QLabel *>(name); }
    static bool underlined(frmAbout &about, const QString &name)
    {
        return label(about, name)->font().underline();
    }

private slots:
    void initTestCase()
    {
        // The lambda captures this and reads the members when it is called, so a test can change
        // m_openSucceeds long after the opener was installed.
        platform::setShellOpener([this](const QString &address) {
            m_opened.append(address);
            return m_openSucceeds;
        });
    }

    void init()
    {
        // Qt Test runs init before each test function and before each data row, so nothing
        // recorded earlier leaks into a comparison.
        m_opened.clear();
        m_openSucceeds = true;
    }

    void load_composesTitleVersionAndTexts()
    {
        frmAbout about;
        const platform::VersionInfo info = platform::versionInfo();
        const QString version = u"v"_s + QLatin1String(NORVIK_VERSION_STRING);
        // The titles below are compared with the same macro, so a malformed version would match
        // itself there; this pins its form to v, three numbers and two dots.
        QVERIFY(QRegularExpression(u"^v[0-9]+\\.[0-9]+\\.[0-9]+$"_s).match(version).hasMatch());
        QCOMPARE(about.windowTitle(), u"About "_s + info.productName + u' ' + version);
        QCOMPARE(label(about, u"lblTitle"_s)->text(), info.productName + u' ' + version);
        QCOMPARE(label(about, u"lblDescription"_s)->text(), info.comments);
        QCOMPARE(label(about, u"lblCopyrights"_s)->text(), info.legalCopyright);
        // An empty product name would satisfy the comparisons above on both sides, so it is ruled
        // out on its own.
        QVERIFY(!info.productName.isEmpty());
        QCOMPARE(label(about, u"lblURL"_s)->text(), platform::publisherUrl());
        QCOMPARE(label(about, u"lblMail"_s)->text(), platform::publisherMail());
        QCOMPARE(label(about, u"Label1"_s)->text(), u"Internet:"_s);
        QCOMPARE(label(about, u"Label3"_s)->text(), u"Mail:"_s);
    }

    void versionCaption_shape_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("caption");
        // The minor number and the revision are joined without a dot: 1, 0 and 1 give "1."
        // followed by "01".
        QTest::newRow("1.0.1") << 1 << 0 << 1 << u"Vers.1.01"_s;
        QTest::newRow("1.0.2") << 1 << 0 << 2 << u"Vers.1.02"_s;
        // With 12, 3 and 9 the major number keeps both digits and the rest becomes "39".
        QTest::newRow("12.3.9") << 12 << 3 << 9 << u"Vers.12.39"_s;
    }

    void versionCaption_shape()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, caption);
        platform::VersionInfo version;
        version.major = major;
        version.minor = minor;
        version.revision = revision;
        QCOMPARE(platform::versionCaption(version), caption);
    }

    void window_isWhiteSizableWithoutMinMax()
    {
        frmAbout about;
        QCOMPARE(about.size(), QSize(386, 231));
        // Equal minimum and maximum sizes would make a window that cannot be resized.
        QVERIFY(about.minimumSize() != about.maximumSize());
        QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(label(about, u"lblURL"_s)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label(about, u"lblMail"_s)->font().bold());
        // The address labels end where their frame ends.
        const QWidget *frame = about.findChild<QFrame *>(u"frmURL"_s);
        // geometry() is in the coordinates of the label's parent and rect() in those of the frame,
        // so the two edges compare directly because the label sits in that frame.
        QCOMPARE(label(about, u"lblURL"_s)->geometry().right(), frame->rect().right());
    }

    void hover_underlinesFollowTheRules()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QWidget *frame = about.findChild<QFrame *>(u"frmURL"_s);

        moveOver(label(about, u"lblURL"_s));
        QVERIFY(underlined(about, u"lblURL"_s));
        QVERIFY(!underlined(about, u"lblMail"_s));

        // Moving on to the mail address does not take the underline from the web address; an
        // underline stays until a surface that clears it gets a move.
        moveOver(label(about, u"lblMail"_s));
        QVERIFY(underlined(about, u"lblURL"_s));
        QVERIFY(underlined(about, u"lblMail"_s));

        // The window's own surface clears only the web address.
        moveOver(&about);
        QVERIFY(!underlined(about, u"lblURL"_s));
        QVERIFY(underlined(about, u"lblMail"_s));

        // The web address lost its underline in the step before. It is hovered again so that the
        // frame has something to clear.
        moveOver(label(about, u"lblURL"_s));
        moveOver(frame);
        QVERIFY(!underlined(about, u"lblURL"_s));
        QVERIFY(!underlined(about, u"lblMail"_s));

        // Labels without a rule of their own change nothing.
        moveOver(label(about, u"lblMail"_s));
        moveOver(label(about, u"Label1"_s));
        moveOver(label(about, u"lblTitle"_s));
        QVERIFY(underlined(about, u"lblMail"_s));
    }

    void click_opensAddressesThroughTheShell()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(label(about, u"lblURL"_s), Qt::LeftButton);
        QTest::mouseClick(label(about, u"lblMail"_s), Qt::LeftButton);
        // A right click must open nothing: the whole list is compared below, so a third entry
        // would fail.
        QTest::mouseClick(label(about, u"lblURL"_s), Qt::RightButton);
        QCOMPARE(m_opened,
                 QStringList({ platform::publisherUrl(), u"mailto:"_s + platform::publisherMail() }));
    }

    void keyboard_opensTheFocusedAddress()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // The label shows the bare mail address, while the opener gets it with "mailto:" in front.
        QTest::keyClick(label(about, u"lblMail"_s), Qt::Key_Return);
        QCOMPARE(m_opened, QStringList({ u"mailto:"_s + platform::publisherMail() }));
    }

    // The addresses are links a keyboard and a screen reader reach: Tab goes from one to the
    // other, each tells what it is and where it leads, and pressing it opens it.
    void addresses_areLinksReachedWithTab()
    {
        frmAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QLabel *url = label(about, u"lblURL"_s);
        QLabel *mail = label(about, u"lblMail"_s);
        url->setFocus();
        // Focus arrives only once the window is active, which can take some turns of the event
        // loop, so the check is retried.
        QTRY_COMPARE(QApplication::focusWidget(), url);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mail);
        // The second Tab comes back to the first address, which shows that the two labels are the
        // window's only Tab stops.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), url);

        const QStringList names
            = { u"Internet: "_s + platform::publisherUrl(), u"Mail: "_s + platform::publisherMail() };
        const QList<QLabel *> addresses = { url, mail };
        // names and addresses run in the same order; the presses in this loop also set the order
        // expected in m_opened.
        for (int index = 0; index < addresses.size(); ++index) {
            QAccessibleInterface *link = QAccessible::queryAccessibleInterface(addresses[index]);
            QVERIFY(link);
            QCOMPARE(link->role(), QAccessible::Link);
            QCOMPARE(link->text(QAccessible::Name), names[index]);
            QVERIFY(link->state().focusable);
            QVERIFY(link->actionInterface());
            link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QCOMPARE(m_opened,
                 QStringList({ platform::publisherUrl(), u"mailto:"_s + platform::publisherMail() }));
        // The other labels stay plain text.
        QCOMPARE(QAccessible::queryAccessibleInterface(label(about, u"Label1"_s))->role(),
                 QAccessible::StaticText);
    }

    void urlExecute_reportsTheShellsResult()
    {
        // Success is a value above 32, the convention of the Windows call ShellExecute; failure
        // gives 0 here.
        QVERIFY(frmAbout::URLExecute(u"https://example.org/a"_s) > 32);
        // The scheme is accepted in any mix of case tried here and handed on as "mailto:" in lower
        // case.
        QVERIFY(frmAbout::URLExecute(u"MailTo:someone@example.org"_s) > 32);
        m_openSucceeds = false;
        QCOMPARE(frmAbout::URLExecute(u"https://example.org/b"_s), 0);
        // Nothing but web and mail addresses reaches the desktop.
        QCOMPARE(frmAbout::URLExecute(u"file:///etc/passwd"_s), 0);
        // The address ending in b is listed although it failed, because the recorder notes it
        // before answering. The file address is absent: its 0 came without asking the opener.
        QCOMPARE(
            m_opened,
            QStringList(
                { u"https://example.org/a"_s, u"mailto:someone@example.org"_s, u"https://example.org/b"_s }));
    }

    void modal_returnsInputToTheOwnerWhenClosed()
    {
        QWidget panel;
        panel.show();
        auto *about = new frmAbout(&panel);
        about->setAttribute(Qt::WA_DeleteOnClose);
        // exec() blocks until the dialog closes, so the closing has to be queued beforehand. The
        // timer fires inside exec's own event loop, when the dialog is already modal and visible.
        QTimer::singleShot(0, about, [about] {
            QVERIFY(about->isModal() && about->isVisible());
            about->close();
        });
        // With WA_DeleteOnClose set, exec() deletes the dialog before it returns. So it has to
        // live on the heap, and the check that follows asks the application instead of the
        // pointer.
        about->exec();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
