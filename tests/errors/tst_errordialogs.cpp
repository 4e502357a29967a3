// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/ErrorPictures.h"
#include "errors/FailureReporting.h"
#include "errors/clsException.h"
#include "errors/formErrorConfig.h"
#include "errors/form_exception.h"
#include "platform/MessageBox.h"
#include "storage/read_write_INI.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Collects the error dialogs on screen right now. Dialogs that are closed but not yet deleted are
// still top-level widgets, so the visibility check keeps them out. The order is whatever
// topLevelWidgets() gives; the tests rely on the number of dialogs or on a list of one.
QList<form_exception *> openErrorDialogs()
{
    QList<form_exception *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<form_exception *>(widget); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    return dialogs;
}

// Looks a widget up by type and object name at any depth below the parent. The result is null when
// either does not match, and the callers use it without a check, so the names here must stay equal
// to the object names set in the dialogs.
template<typename T> T *child(QWidget *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

// Works for both kinds of dialog, as each has a label of this name. The error dialog shows "Fehler
// 53 :" in it, the configuration dialog the bare "53".
QString numberLabel(QWidget *dialog)
{
    return child<QLabel>(dialog, u"lblErrorNumber"_s)->text();
}

// Level shown by the progress bar, which has the same object name in the error dialog and in the
// configuration dialog.
int gauge(QWidget *dialog)
{
    return child<QProgressBar>(dialog, u"pbErrorLevel"_s)->value();
}

// Converted to an image because QImage compares by content, while QPixmap has no comparison of its
// own.
QImage pictureOf(QWidget *dialog, const QString &name)
{
    return child<QLabel>(dialog, name)->pixmap().toImage();
}

// "&Config Error" of an error dialog.
formErrorConfig *openConfig(form_exception *dialog)
{
    // Triggers the action directly, without opening the context menu. The callers read the
    // configuration dialog straight afterwards, so the action has to fill it before trigger()
    // returns.
    dialog->findChild<QAction *>(u"popConfigError"_s)->trigger();
    return formErrorConfig::shared();
}

// The five type buttons share one object name and differ only in their "index" property, 0 to 4.
// An index stands for the record type one higher: index 2 is type 3, index 4 is type 5 (No Error).
// Null if no button has the index.
QRadioButton *option(QWidget *dialog, int index)
{
    for (QRadioButton *button : dialog->findChildren<QRadioButton *>(u"Option1"_s)) {
        if (button->property("index").toInt() == index)
            return button;
    }
    return nullptr;
}

} // namespace

// Drives the error dialog and its configuration dialog through real widgets and a real INI file. A
// test typically writes a record "number=type|text|level" under [ERRORS], raises an error with
// that number, and checks the dialog or the bytes left in the file. Qt Test runs init() before and
// cleanup() after each test and each data row, which matters because the settings file, the shared
// configuration dialog and the failure reporters outlive a single test.
class TestErrorDialogs : public QObject
{
    Q_OBJECT

private:
    // Deletes the directory and its files when destroyed, so it has to be a member that lives as
    // long as the tests do.
    QTemporaryDir m_dir;
    // Path of the one settings file used by all tests, set in initTestCase(). Its content and
    // permissions are reset in init().
    QString m_settings;
    // Message boxes seen since the last init(), as "title: text". Any entry makes cleanup() fail
    // the test.
    QStringList m_messages;

    // Writes the bytes untranslated, so the "\r\n" in the tests reaches the file as it stands. The
    // file is closed on return and can be read by the code under test at once. A failed QVERIFY
    // marks the test as failed but leaves only this helper, not the calling test.
    void writeSettings(const QByteArray &content)
    {
        QFile file(m_settings);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // Raw content for exact comparison. A file that cannot be opened gives "<missing>", so it
    // cannot be mistaken for an empty one.
    QByteArray settingsBytes() const
    {
        QFile file(m_settings);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // An empty INI file for the panel's settings.
    QString panelIni()
    {
        // A second file beside the settings file: failing writes are aimed at this one while the
        // error records are still read from m_settings. The result is empty if the file cannot be
        // created, which the callers check.
        const QString ini = m_dir.filePath(u"Norvik.ini"_s);
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        return ini;
    }

    // Raises one error and returns the dialog it opened, found by comparing the open dialogs
    // before and after the call. Null means that nothing was opened, which is also how a test
    // proves that an error stayed silent. The dialog has to be modeless and has to outlive the
    // temporary clsException.
    form_exception *alertOne(qint32 number, const QString &description)
    {
        const QList<form_exception *> before = openErrorDialogs();
        clsException(m_settings).alert(number, description);
        for (form_exception *dialog : openErrorDialogs()) {
            if (!before.contains(dialog))
                return dialog;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_settings = m_dir.filePath(u"test.ini"_s);
        // No test here expects a message box, so whatever reaches the answerer is only recorded,
        // for cleanup() to report.
        platform::MessageBox::setAnswerer([this](const platform::MessageBox::Shown &shown) {
            m_messages.append(shown.title + u": "_s + shown.text);
        });
    }

    void init()
    {
        m_messages.clear();
        // Comes before the write, because a test may have left the file read-only and it could
        // then not be opened. If a test removed the file, this call has no effect and
        // writeSettings() creates it anew.
        QFile::setPermissions(m_settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeSettings("[ERRORS]\r\n");
    }

    void cleanup()
    {
        // The loop runs over a list made beforehand, so closing dialogs does not disturb it. This
        // also tidies up after a test that stopped at a failed check.
        for (form_exception *dialog : openErrorDialogs())
            dialog->close();
        // Gives the next test a fresh configuration dialog. Without it the error number would
        // carry over, as configDialog_valuesOutliveClosing_controlsDoNot shows, and a save would
        // go to the wrong key.
        formErrorConfig::releaseShared();
        // Objects given to deleteLater() are not deleted by ordinary event processing at this
        // level, so their delete events are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The reporters are global. Left installed, they would open error dialogs for failed
        // writes in later tests that have not asked for them.
        read_write_INI::setReadFailureReporter({});
        read_write_INI::setWriteFailureReporter({});
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    }

    // Without a record the dialog shows the bare description, level 5 and picture 1. Negative
    // numbers are accepted. Closing the first dialog must leave the second one open.
    void alert_twoCalls_openTwoIndependentDialogs()
    {
        form_exception *first = alertOne(53, u"File not found"_s);
        form_exception *second = alertOne(-1, u"Something else"_s);
        QVERIFY(first && second);
        QCOMPARE(openErrorDialogs().size(), 2);
        QCOMPARE(numberLabel(first), u"Fehler 53 :"_s);
        QCOMPARE(numberLabel(second), u"Fehler -1 :"_s);
        QCOMPARE(child<QPlainTextEdit>(first, u"txtError"_s)->toPlainText(), u"File not found"_s);
        QCOMPARE(gauge(first), 5);
        QCOMPARE(pictureOf(first, u"ErrorImage"_s), ErrorPictures::picture(1).toImage());

        QTest::mouseClick(child<QPushButton>(first, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(openErrorDialogs(), QList<form_exception *> { second });
    }

    // A readable record supplies the picture (type 2), an extra line below the description and the
    // level (7).
    void alert_record_showsTypeTextAndLevel()
    {
        writeSettings("[ERRORS]\r\n1001=2|Disk full?|7\r\n0=3||1\r\n");
        form_exception *dialog = alertOne(1001, u"Write failed"_s);
        QVERIFY(dialog);
        QCOMPARE(child<QPlainTextEdit>(dialog, u"txtError"_s)->toPlainText(), u"Write failed\nDisk full?"_s);
        QCOMPARE(gauge(dialog), 7);
        QCOMPARE(pictureOf(dialog, u"ErrorImage"_s), ErrorPictures::picture(2).toImage());

        // Number 0 is an ordinary key. Its record has an empty text, yet the line break is still
        // added, giving "Zero\n"; an unreadable record adds nothing at all.
        form_exception *zero = alertOne(0, u"Zero"_s);
        QVERIFY(zero);
        QCOMPARE(numberLabel(zero), u"Fehler 0 :"_s);
        QCOMPARE(child<QPlainTextEdit>(zero, u"txtError"_s)->toPlainText(), u"Zero\n"_s);
    }

    // Type 5 alone decides on silence. "05" is read as 5, text and level may be absent, and a
    // level of 300, which spoils a record of type 2, does not bring the dialog back.
    void alert_silentRecords_openNothing_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("No Error") << QByteArray("5|x|3");
        QTest::newRow("No Error with leading zero") << QByteArray("05");
        QTest::newRow("No Error with an unreadable level") << QByteArray("5|x|300");
    }

    void alert_silentRecords_openNothing()
    {
        QFETCH(QByteArray, record);
        writeSettings("[ERRORS]\r\n53=" + record + "\r\n");
        clsException(m_settings).alert(53, u"File not found"_s);
        QVERIFY(openErrorDialogs().isEmpty());
    }

    // Records that must be dropped as a whole. In "1|see page|300|5" the third field, 300, counts
    // as the level, not the last one. The type 256 does not fit the quint8 that
    // form_exception::init() takes; cut down to it, it would become 0.
    void alert_unreadableRecord_showsLikeNoRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("empty type field") << QByteArray("|text|3");
        QTest::newRow("type not a number") << QByteArray("abc");
        QTest::newRow("level out of range") << QByteArray("2|x|300");
        QTest::newRow("level behind a separator in the text") << QByteArray("1|see page|300|5");
        QTest::newRow("negative type and level") << QByteArray("-1|x|-1");
        QTest::newRow("40 bars") << QByteArray(40, '|');
        QTest::newRow("type 256") << QByteArray("256|x|3");
    }

    // The expected values are those of an error without a record: the description alone, level 5
    // and picture 1. No part of the bad record may show through.
    void alert_unreadableRecord_showsLikeNoRecord()
    {
        QFETCH(QByteArray, record);
        writeSettings("[ERRORS]\r\n75=" + record + "\r\n");
        form_exception *dialog = alertOne(75, u"Path/File access error"_s);
        QVERIFY(dialog);
        QCOMPARE(child<QPlainTextEdit>(dialog, u"txtError"_s)->toPlainText(), u"Path/File access error"_s);
        QCOMPARE(gauge(dialog), 5);
        QCOMPARE(pictureOf(dialog, u"ErrorImage"_s), ErrorPictures::picture(1).toImage());
    }

    // The same kind of record that keeps alert() silent does not stop alertAlways(). The record's
    // text and level are still used: a second line and level 3.
    void alertAlways_noErrorRecord_showsTheErrorWithItsText()
    {
        writeSettings("[ERRORS]\r\n75=5|Check the folder|3\r\n");
        clsException(m_settings).alertAlways(75, u"Path/File access error"_s);
        const QList<form_exception *> dialogs = openErrorDialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(child<QPlainTextEdit>(dialogs.first(), u"txtError"_s)->toPlainText(),
                 u"Path/File access error\nCheck the folder"_s);
        QCOMPARE(gauge(dialogs.first()), 3);
    }

    // Reporting an error creates the missing file with a single blank line, not with an [ERRORS]
    // section, and the dialog falls back to the defaults.
    void alert_missingSettingsFile_createsItAndShowsDefaults()
    {
        QVERIFY(QFile::remove(m_settings));
        form_exception *dialog = alertOne(76, u"Path not found"_s);
        QVERIFY(dialog);
        QCOMPARE(settingsBytes(), QByteArray("\r\n"));
        QCOMPARE(gauge(dialog), 5);
        QCOMPARE(child<QPlainTextEdit>(dialog, u"txtError"_s)->toPlainText(), u"Path not found"_s);
    }

    void errorDialog_window_isFixedTopmostCentredWithoutCloseButton()
    {
        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Fehler"_s);
        QCOMPARE(dialog->size(), QSize(354, 203));
        // Equal minimum and maximum sizes are what makes the window impossible to resize.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
        // Compares the centre of the frame, title bar included, with the area left free by panels
        // and docks, not with the whole screen.
        QCOMPARE(dialog->frameGeometry().center(), dialog->screen()->availableGeometry().center());
        QVERIFY(child<QPlainTextEdit>(dialog, u"txtError"_s)->isReadOnly());
        // An open error dialog keeps the program running after the panel has closed.
        QVERIFY(dialog->isWindow() && dialog->testAttribute(Qt::WA_QuitOnClose));
    }

    // Levels 1 to 10 move the gauge; 0, 11 and -1 leave it at its starting value of 10. The icon
    // types 2, 3 and 4 pick the picture of the same number, while 0, 5 and 7 fall back to picture
    // 1.
    void errorDialog_init_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("iconType");
        QTest::addColumn<int>("gauge");
        QTest::addColumn<int>("picture");

        QTest::newRow("level 5, information") << 5 << 3 << 5 << 3;
        QTest::newRow("level 1, question") << 1 << 4 << 1 << 4;
        QTest::newRow("level 10, exclamation") << 10 << 2 << 10 << 2;
        QTest::newRow("level 0 keeps the gauge full") << 0 << 0 << 10 << 1;
        QTest::newRow("level 11 keeps the gauge full") << 11 << 5 << 10 << 1;
        QTest::newRow("level -1 keeps the gauge full") << -1 << 7 << 10 << 1;
    }

    void errorDialog_init()
    {
        QFETCH(int, level);
        QFETCH(int, iconType);
        QFETCH(int, gauge);
        QFETCH(int, picture);

        // Built without clsException, so that levels and types no record would deliver can be
        // passed in. It has no parent; cleanup() closes it, and closing is what deletes it.
        auto *dialog = new form_exception(m_settings);
        // The local variable fetched above hides the helper function of the same name, hence the
        // "::". Before init() the gauge is full.
        QCOMPARE(::gauge(dialog), 10);
        dialog->init(61, u"Line one\r\nLine two"_s, qint16(level), quint8(iconType));
        QVERIFY(dialog->isVisible());
        QCOMPARE(::gauge(dialog), gauge);
        QCOMPARE(pictureOf(dialog, u"ErrorImage"_s), ErrorPictures::picture(picture).toImage());
        // The "\r\n" of the description has to show as one line break, not as two.
        QCOMPARE(child<QPlainTextEdit>(dialog, u"txtError"_s)->toPlainText(), u"Line one\nLine two"_s);
    }

    // A screen reader names the error text and the gauge, and reads the gauge's level.
    void errorDialog_textAndGauge_haveAccessibleNames()
    {
        // Asks the accessibility interfaces what a screen reader would get. They belong to Qt's
        // own cache and must not be deleted here.
        auto *dialog = new form_exception(m_settings);
        dialog->init(61, u"Disk full"_s, 7, 1);
        QAccessibleInterface *text
            = QAccessible::queryAccessibleInterface(child<QPlainTextEdit>(dialog, u"txtError"_s));
        QCOMPARE(text->text(QAccessible::Name), u"Error text"_s);
        QCOMPARE(text->textInterface()->text(0, text->textInterface()->characterCount()), u"Disk full"_s);
        QAccessibleInterface *gauge
            = QAccessible::queryAccessibleInterface(dialog->findChild<QProgressBar *>(u"pbErrorLevel"_s));
        QCOMPARE(gauge->text(QAccessible::Name), u"Error level"_s);
        QVERIFY(gauge->text(QAccessible::Description).contains(u"kritisch"_s));
        QCOMPARE(gauge->valueInterface()->currentValue().toInt(), 7);
        QCOMPARE(gauge->valueInterface()->maximumValue().toInt(), 10);
    }

    // The dialog measures 354 by 203, so y = 201 lies in the last but one row and x = 353 in the
    // last column: narrow strips that no child widget covers. Only a right press there opens the
    // menu.
    void errorDialog_rightPressOnBareSurface_opensMenu_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");

        QTest::newRow("bottom strip") << QPoint(100, 201) << Qt::RightButton << true;
        QTest::newRow("right strip") << QPoint(353, 100) << Qt::RightButton << true;
        QTest::newRow("left button on the strip") << QPoint(100, 201) << Qt::LeftButton << false;
        QTest::newRow("inside Frame1") << QPoint(20, 20) << Qt::RightButton << false;
        QTest::newRow("on the gauge") << QPoint(30, 180) << Qt::RightButton << false;
    }

    void errorDialog_rightPressOnBareSurface_opensMenu()
    {
        QFETCH(QPoint, position);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);

        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // QTest sends the press to exactly the widget it is given. The widget a real press would
        // hit is therefore looked up first, and the dialog itself is used where no child lies at
        // the point. The position is then converted to that widget's coordinates.
        QWidget *target = dialog->childAt(position);
        if (!target)
            target = dialog;
        QTest::mousePress(target, button, {}, target->mapFrom(dialog, position));
        auto *menu = child<QMenu>(dialog, u"popMenue"_s);
        // Checked before the button is released: the menu opens on the press, and opening it must
        // not block.
        QCOMPARE(menu->isVisible(), opens);
        if (opens)
            QCOMPARE(menu->actions().value(0)->text(), u"&Config Error"_s);
        menu->close();
        QTest::mouseRelease(target, button, {}, target->mapFrom(dialog, position));
    }

    // There is one configuration dialog for all error dialogs. Choosing the menu entry in the
    // second one refills the same open window with error 70 instead of opening another, and both
    // error dialogs stay open.
    void configError_twoDialogs_reinitialiseTheOneConfigDialog()
    {
        writeSettings("[ERRORS]\r\n70=3|Ask the admin|8\r\n");
        form_exception *first = alertOne(53, u"File not found"_s);
        form_exception *second = alertOne(70, u"Permission denied"_s);
        QVERIFY(first && second);

        formErrorConfig *config = openConfig(first);
        QVERIFY(config->isVisible());
        QCOMPARE(numberLabel(config), u"53"_s);
        QCOMPARE(gauge(config), 5);
        QCOMPARE(child<QSlider>(config, u"SliderError"_s)->value(), 5);

        child<QAction>(second, u"popConfigError"_s)->trigger();
        QCOMPARE(formErrorConfig::shared(), config);
        QCOMPARE(numberLabel(config), u"70"_s);
        QCOMPARE(config->errorNumber(), 70);
        // The record's own text, not the description the error dialog shows above it.
        QCOMPARE(child<QPlainTextEdit>(config, u"txtError"_s)->toPlainText(), u"Ask the admin"_s);
        QCOMPARE(gauge(config), 8);
        QCOMPARE(pictureOf(config, u"piError"_s), ErrorPictures::picture(3).toImage());
        QVERIFY(option(config, 2)->isChecked());
        QCOMPARE(int(config->selectedType()), 3);
        QVERIFY(first->isVisible() && second->isVisible());
    }

    // Shows the configuration dialog without init(), so these are its starting values: no number
    // after "Fehler:", the first type checked and the level at 0.
    void configDialog_design()
    {
        formErrorConfig *config = formErrorConfig::shared();
        config->showModeless();
        QCOMPARE(config->windowTitle(), u"Error Configuration"_s);
        QCOMPARE(config->size(), QSize(372, 278));
        QVERIFY(config->windowFlags().testFlag(Qt::Tool));
        QVERIFY(config->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(numberLabel(config), u"Fehler:"_s);
        const QStringList captions {
            u"Critical"_s, u"Exclamation"_s, u"Information"_s, u"Question"_s, u"No Error"_s
        };
        for (int index = 0; index < 5; ++index) {
            QCOMPARE(option(config, index)->text(), captions[index]);
            // The first four buttons have their circle to the right of the caption, the last one
            // to the left.
            QCOMPARE(option(config, index)->layoutDirection(), index < 4 ? Qt::RightToLeft : Qt::LeftToRight);
        }
        QVERIFY(option(config, 0)->isChecked());
        QCOMPARE(gauge(config), 0);
        QCOMPARE(child<QPushButton>(config, u"cmdOK"_s)->text(), u"&Speichern"_s);
        QCOMPARE(child<QPushButton>(config, u"Command1"_s)->text(), u"&Abbrechen"_s);
    }

    // No Error (index 4) clears the picture, and choosing another type brings one back. Index 1 is
    // saved as type 2, and the slider moves the gauge with it, so the record reads "53=2|Disk
    // full?|7".
    void configDialog_optionsAndSlider_saveExactRecord()
    {
        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);

        QTest::mouseClick(option(config, 4), Qt::LeftButton);
        QVERIFY(child<QLabel>(config, u"piError"_s)->pixmap().isNull());
        QTest::mouseClick(option(config, 1), Qt::LeftButton);
        QCOMPARE(pictureOf(config, u"piError"_s), ErrorPictures::picture(2).toImage());
        QCOMPARE(int(config->selectedType()), 2);
        child<QSlider>(config, u"SliderError"_s)->setValue(7);
        QCOMPARE(gauge(config), 7);
        child<QPlainTextEdit>(config, u"txtError"_s)->setPlainText(u"Disk full?"_s);

        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QVERIFY(!config->isVisible());
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n53=2|Disk full?|7\r\n"));
        // An open error dialog keeps what it showed.
        QCOMPARE(gauge(dialog), 5);
    }

    // Without a record the description is offered as the text and 5 as the level. Index 4 is saved
    // as type 5, hence "61=5|Disk full|5". The next report of 61 reads that record and opens
    // nothing.
    void configDialog_savedNoError_silencesTheNextReport()
    {
        form_exception *dialog = alertOne(61, u"Disk full"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);
        QTest::mouseClick(option(config, 4), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n61=5|Disk full|5\r\n"));

        dialog->close();
        QVERIFY(!alertOne(61, u"Disk full"_s));
    }

    // Closing hides the dialog and keeps the object, so the pointer stays valid. When shown again
    // its controls are back at their starting values, but the error number is still 53 although
    // the label no longer shows it. A save therefore writes "53=1||0": key 53, type 1 of the first
    // button, no text, level 0.
    void configDialog_valuesOutliveClosing_controlsDoNot()
    {
        formErrorConfig *config = formErrorConfig::shared();
        config->setSettingsFile(m_settings);
        config->init(53, u"File not found"_s, 9, 4);
        QTest::mouseClick(option(config, 2), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, u"Command1"_s), Qt::LeftButton);
        QVERIFY(!config->isVisible());

        clsException(m_settings).showConfigScreen();
        QVERIFY(config->isVisible());
        QCOMPARE(numberLabel(config), u"Fehler:"_s);
        QVERIFY(option(config, 0)->isChecked());
        QCOMPARE(gauge(config), 0);
        QCOMPARE(pictureOf(config, u"piError"_s), ErrorPictures::picture(1).toImage());
        QVERIFY(child<QPlainTextEdit>(config, u"txtError"_s)->toPlainText().isEmpty());
        QCOMPARE(config->errorNumber(), 53);
        QCOMPARE(int(config->selectedType()), 1);

        // Saved without a new choice: the type and the level the dialog shows.
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n53=1||0\r\n"));
    }

    // Level 0 leaves the dialog at 0, level 4 moves slider and gauge, and level 11 is ignored, so
    // both keep the 4 set before it. Nothing is saved, so no settings file is set.
    void configDialog_initOutsideLevelRange_keepsSliderAndGauge()
    {
        formErrorConfig *config = formErrorConfig::shared();
        config->init(7, u"x"_s, 0, 0);
        QCOMPARE(gauge(config), 0);
        config->init(7, u"x"_s, 4, 0);
        config->init(7, u"x"_s, 11, 0);
        QCOMPARE(gauge(config), 4);
        QCOMPARE(child<QSlider>(config, u"SliderError"_s)->value(), 4);
    }

    // With no error reported before, the number is 0 and becomes the key. This holds only for a
    // new dialog; cleanup() of the test before has released the old one.
    void showConfigScreen_freshRun_savesKeyZeroWithTheTypeShown()
    {
        clsException(m_settings).showConfigScreen();
        formErrorConfig *config = formErrorConfig::shared();
        QVERIFY(option(config, 0)->isChecked());
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n0=1||0\r\n"));
    }

    // A type is chosen before cancelling, so there is a change that could be written by mistake.
    // The whole file is compared, not just the record.
    void configDialog_cancel_writesNothing()
    {
        writeSettings("[ERRORS]\r\n53=2|old|4\r\n");
        const QByteArray before = settingsBytes();
        formErrorConfig *config = formErrorConfig::shared();
        config->setSettingsFile(m_settings);
        config->init(53, u"File not found\r\nold"_s, 4, 2);
        QTest::mouseClick(option(config, 3), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, u"Command1"_s), Qt::LeftButton);
        QVERIFY(!config->isVisible());
        QCOMPARE(settingsBytes(), before);
    }

    // A record must fit on one INI line. A line break in the text would push the rest, "|4"
    // included, onto the next line and lose the level. It is saved as a blank: "File not
    // found\nold" becomes "53=1|File not found old|4", and the next report reads level 4 again.
    void configDialog_multiLineText_staysOnOneLineWithItsLevel()
    {
        writeSettings("[ERRORS]\r\n53=2|old|4\r\n");
        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);
        QCOMPARE(child<QPlainTextEdit>(config, u"txtError"_s)->toPlainText(), u"old"_s);
        child<QPlainTextEdit>(config, u"txtError"_s)->setPlainText(u"File not found\nold"_s);
        QTest::mouseClick(option(config, 0), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n53=1|File not found old|4\r\n"));

        form_exception *next = alertOne(53, u"File not found"_s);
        QVERIFY(next);
        QCOMPARE(gauge(next), 4);
    }

    // A read-only settings file is the user's lock: a write to it, also "&Speichern", is refused
    // without a word and changes nothing.
    void writeFailure_readOnlySettingsFile_isRefusedSilently()
    {
        // The reporters turn a reported failure into an error dialog, as
        // writeFailure_insideTheWrite_showsErrorDialog shows. They are installed first, because
        // the absence of a dialog proves little without them.
        FailureReporting::installFailureReporters(m_settings);
        QVERIFY(QFile::setPermissions(m_settings, QFileDevice::ReadOwner));
        read_write_INI::write_ini(m_settings, u"ERRORS"_s, u"1"_s, u"x"_s);
        QVERIFY(openErrorDialogs().isEmpty());
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n"));
    }

    // Saving into a read-only file still closes the configuration dialog, though the choice is not
    // stored.
    void writeFailure_savingIntoReadOnlyFile_closesSilently()
    {
        FailureReporting::installFailureReporters(m_settings);
        QVERIFY(QFile::setPermissions(m_settings, QFileDevice::ReadOwner));
        formErrorConfig *config = formErrorConfig::shared();
        config->setSettingsFile(m_settings);
        config->init(53, u"File not found"_s, 3, 1);
        QTest::mouseClick(option(config, 1), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QVERIFY(!config->isVisible());
        QVERIFY(openErrorDialogs().isEmpty());
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n"));
    }

    // A write that fails inside (not one refused) is shown.
    void writeFailure_insideTheWrite_showsErrorDialog()
    {
        FailureReporting::installFailureReporters(m_settings);
        // The blank key makes the write fail although the file is writable. That failure is
        // reported as error 5.
        read_write_INI::write_ini(m_settings, u"ERRORS"_s, QString(), u"x"_s);
        const QList<form_exception *> dialogs = openErrorDialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(numberLabel(dialogs.first()), u"Fehler 5 :"_s);
    }

    // Unlike clsException::alert(), a plain write does not create a missing settings file, and it
    // does not report the missing file either.
    void writeFailure_missingSettingsFile_isSkippedSilently()
    {
        FailureReporting::installFailureReporters(m_settings);
        QVERIFY(QFile::remove(m_settings));
        read_write_INI::write_ini(m_settings, u"ERRORS"_s, u"1"_s, u"x"_s);
        QVERIFY(openErrorDialogs().isEmpty());
        QVERIFY(!QFile::exists(m_settings));
    }

    // One save of the panel: what the user collected could not be written. That is shown once,
    // whatever the settings for its number say.
    void reportSave_failedText_isShownOnceWhateverTheSettings_data()
    {
        // Takes in the silencing record and several unreadable ones. None of them may hide or
        // multiply the dialog for a failed save.
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("no record") << QByteArray();
        QTest::newRow("No Error") << QByteArray("5|x|3");
        QTest::newRow("type not a number") << QByteArray("abc");
        QTest::newRow("level out of range") << QByteArray("2|x|300");
        QTest::newRow("negative type and level") << QByteArray("-1|x|-1");
        QTest::newRow("40 bars") << QByteArray(40, '|');
    }

    void reportSave_failedText_isShownOnceWhateverTheSettings()
    {
        QFETCH(QByteArray, record);
        // For the "no record" row this gives "75=", a key with an empty value.
        writeSettings("[ERRORS]\r\n75=" + record + "\r\n");
        const QString ini = panelIni();
        QVERIFY(!ini.isEmpty());
        FailureReporting::installFailureReporters(m_settings);

        // Settings writes that fail inside (a blank key), then the text.
        FailureReporting::reportSave([&ini] {
            // Each of these two writes would open a dialog of its own outside reportSave(). Here
            // the failure thrown afterwards takes precedence, so the one dialog shows 75 and not
            // 5.
            read_write_INI::write_ini(ini, u"WINDOWPOSITION"_s, QString(), u"15"_s);
            read_write_INI::write_ini(ini, u"WINDOWPOSITION"_s, QString(), u"30"_s);
            throw Failure(FailureNumber::kPathFileAccessError, u"Path/File access error: Norvik.dat"_s);
        });
        const QList<form_exception *> dialogs = openErrorDialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(numberLabel(dialogs.first()), u"Fehler 75 :"_s);
        QVERIFY(
            child<QPlainTextEdit>(dialogs.first(), u"txtError"_s)->toPlainText().contains(u"Norvik.dat"_s));
    }

    // Settings that could not be written: one dialog for the whole save, as the settings ask.
    void reportSave_failedSettings_showOneDialogAsConfigured_data()
    {
        // The second column is the number of dialogs expected for the whole save. An unreadable
        // record counts as none, so the error is shown.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("no record") << QByteArray() << 1;
        QTest::newRow("unreadable record") << QByteArray("2|x|300") << 1;
        QTest::newRow("No Error") << QByteArray("5") << 0;
    }

    void reportSave_failedSettings_showOneDialogAsConfigured()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, dialogs);
        const QString ini = panelIni();
        QVERIFY(!ini.isEmpty());
        FailureReporting::installFailureReporters(m_settings);
        if (!record.isEmpty()) {
            QVERIFY(QFile::setPermissions(m_settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            // Failed settings writes are reported as error 5, so the record that governs them is
            // stored under the key "5".
            read_write_INI::write_ini(m_settings, u"ERRORS"_s, u"5"_s, QString::fromLatin1(record));
        }

        // Five settings writes that fail inside (a blank key): one save.
        FailureReporting::reportSave([&ini] {
            for (int i = 0; i < 5; ++i)
                read_write_INI::write_ini(ini, u"WINDOWPOSITION"_s, QString(), u"1"_s);
        });
        QCOMPARE(openErrorDialogs().size(), dialogs);
        // The next failure after the save is reported on its own again.
        read_write_INI::write_ini(ini, u"WINDOWPOSITION"_s, QString(), u"2"_s);
        // After the save, failures are no longer gathered: one more failed write makes 1 dialog
        // into 2. With a No Error record the number stays 0.
        QCOMPARE(openErrorDialogs().size(), dialogs ? dialogs + 1 : 0);
    }

    // "&Config Error" shows the record as it is stored, and saving it unchanged changes nothing.
    void configError_saveUnchanged_leavesTheRecordAsItWas_data()
    {
        // The second column is the button index, one below the type, and -1 where no button fits,
        // as for the types 7 and 0. "abc" falls back to the first button and an empty text; the
        // error's description is not offered in its place.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("checked");
        QTest::addColumn<QString>("text");

        QTest::newRow("exclamation") << QByteArray("2|Disk full?|7") << 1 << u"Disk full?"_s;
        QTest::newRow("question, level 10") << QByteArray("4|Ask|10") << 3 << u"Ask"_s;
        QTest::newRow("type without a button") << QByteArray("7|note|3") << -1 << u"note"_s;
        QTest::newRow("type 0") << QByteArray("0|note|3") << -1 << u"note"_s;
        QTest::newRow("level outside the scale") << QByteArray("1|t|12") << 0 << u"t"_s;
        QTest::newRow("written by others, four fields") << QByteArray("1|a|b|7") << 0 << u"a"_s;
        QTest::newRow("written by hand, blanks") << QByteArray(" 2 |x| 3") << 1 << u"x"_s;
        QTest::newRow("unreadable") << QByteArray("abc") << 0 << QString();
    }

    void configError_saveUnchanged_leavesTheRecordAsItWas()
    {
        QFETCH(QByteArray, record);
        QFETCH(int, checked);
        QFETCH(QString, text);
        writeSettings(record.isEmpty() ? QByteArray("[ERRORS]\r\n") : "[ERRORS]\r\n1001=" + record + "\r\n");
        const QByteArray before = settingsBytes();
        // Three rounds of report, configure and save, so that a change which appears only once the
        // saved record is read back is caught as well. Level 12, the fourth field and the blanks
        // around numbers must survive, though the controls cannot show them.
        for (int cycle = 0; cycle < 3; ++cycle) {
            form_exception *dialog = alertOne(1001, u"Write failed"_s);
            QVERIFY(dialog);
            formErrorConfig *config = openConfig(dialog);
            for (int index = 0; index < 5; ++index)
                QCOMPARE(option(config, index)->isChecked(), index == checked);
            QCOMPARE(child<QPlainTextEdit>(config, u"txtError"_s)->toPlainText(), text);
            QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
            QVERIFY(!config->isVisible());
            QCOMPARE(settingsBytes(), before);
            dialog->close();
        }
    }

    // An error without a record: the dialog offers its description, and saving writes the record.
    void configError_noRecordYet_offersTheDescription_andSavesIt()
    {
        // The description is offered only because there is no record; a stored one would show its
        // own text, even an empty one. Saving without a change writes the values shown: type 1,
        // the description and level 5.
        writeSettings("[ERRORS]\r\n");
        form_exception *dialog = alertOne(1001, u"Write failed"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);
        QCOMPARE(child<QPlainTextEdit>(config, u"txtError"_s)->toPlainText(), u"Write failed"_s);
        QVERIFY(option(config, 0)->isChecked());
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n1001=1|Write failed|5\r\n"));
    }

    // Only the slider is moved, so type 2 and the text must come out of the save as they were and
    // just the 7 becomes 9.
    void configError_savesWhatItShows()
    {
        writeSettings("[ERRORS]\r\n1001=2|Disk full?|7\r\n");
        form_exception *dialog = alertOne(1001, u"Write failed"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);
        child<QSlider>(config, u"SliderError"_s)->setValue(9);
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(settingsBytes(), QByteArray("[ERRORS]\r\n1001=2|Disk full?|9\r\n"));
    }

    // Whatever the user types as the extra text, the error keeps the type and level chosen.
    void configDialog_typedText_neverChangesTypeOrLevel_data()
    {
        // A typed "|" would add a field: "3|see page|300|4" would be read with level 300 and
        // dropped as unreadable. It is stored as the broken bar U+00A6 instead. A NUL is left out,
        // and of 996 characters 995 come back.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("separator and a number") << u"see page|300"_s << u"see page\u00A6300"_s;
        QTest::newRow("NUL before a separator") << u"a"_s + QChar(0) + u"|300"_s << u"a\u00A6300"_s;
        QTest::newRow("996 characters") << QString(996, u'x') << QString(995, u'x');
    }

    void configDialog_typedText_neverChangesTypeOrLevel()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        formErrorConfig *config = openConfig(dialog);
        QTest::mouseClick(option(config, 2), Qt::LeftButton);
        child<QSlider>(config, u"SliderError"_s)->setValue(4);
        child<QPlainTextEdit>(config, u"txtError"_s)->setPlainText(typed);
        QTest::mouseClick(child<QPushButton>(config, u"cmdOK"_s), Qt::LeftButton);

        form_exception *next = alertOne(53, u"File not found"_s);
        QVERIFY(next);
        QCOMPARE(gauge(next), 4);
        QCOMPARE(pictureOf(next, u"ErrorImage"_s), ErrorPictures::picture(3).toImage());
        // The error dialog puts the record's text on a line below the description, so the text is
        // checked after a full round through the file.
        QCOMPARE(child<QPlainTextEdit>(next, u"txtError"_s)->toPlainText(), u"File not found\n"_s + shown);
    }

    void configError_opensInFrontOfTheErrorDialogWithTheFocus()
    {
        form_exception *dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        // The error dialog has to be active first, or the configuration dialog would not have to
        // take the focus from it.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        formErrorConfig *config = openConfig(dialog);
        // Both stay above other windows; the one shown last is in front.
        QVERIFY(config->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Window activation is confirmed by the window system some time later, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(QApplication::activeWindow(), config);
    }

    // Key 0 means a mouse click on OK; the other rows press that key instead.
    void errorDialog_okEscapeOrEnter_deletesTheDialog_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("OK") << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }

    void errorDialog_okEscapeOrEnter_deletesTheDialog()
    {
        QFETCH(int, key);
        // A QPointer turns null when the dialog is deleted, which a plain pointer could not tell.
        QPointer<form_exception> dialog = alertOne(53, u"File not found"_s);
        QVERIFY(dialog);
        // The OK button has the focus from the start, so Enter and Escape work without a click
        // into the dialog. Escape closes it too, although the window has no close button.
        QCOMPARE(dialog->focusWidget(), child<QPushButton>(dialog, u"cmdOK"_s));
        if (key)
            QTest::keyClick(dialog->focusWidget(), Qt::Key(key));
        else
            QTest::mouseClick(child<QPushButton>(dialog, u"cmdOK"_s), Qt::LeftButton);
        // The dialog is deleted by a deferred event, which has to be delivered before the pointer
        // is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }
};

// Supplies main() with the application object the widgets need and runs the slots above. As the
// class with Q_OBJECT is defined in a .cpp file, its moc output is included after it.
QTEST_MAIN(TestErrorDialogs)
#include "tst_errordialogs.moc"
