// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/CollectMode.h"
#include "panel/PanelFileLoad.h"
#include "platform/ClipboardReader.h"
#include "platform/MessageBox.h"
#include "storage/modTxtFile.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Drives PanelFileLoad in a bare window that holds a text box and a status bar, with no MainForm
// behind them. The box starts each test with "old text", the base that results are compared with
// or undone to. Test files and generated lines supply the input, and a message answerer records
// what would have been shown in m_messages. Short texts are checked right after the call; long
// ones stay in isReplacing() until the event loop has run for a while, so those tests wait for it
// to end. Comparisons go through textOf(), which returns the box's paragraphs joined by CR LF.
QString textOf(const QPlainTextEdit &box)
{
    QString text = box.document()->toRawText();
    // A text cursor turns each inserted "\r\n" into one paragraph separator (U+2029), so this
    // brings back the form that files and clips have. A line separator (U+2028) is left alone and
    // would show up as a difference.
    text.replace(QChar::ParagraphSeparator, u"\r\n"_s);
    return text;
}

// Hands collect mode clips as if they had just been copied.
class CopiedClips : public platform::ClipboardReader
{
public:
    CopiedClips()
        : ClipboardReader(nullptr)
    { }
    // Neither following nor requesting does anything here: a clip arrives only when a test calls
    // copy().
    void setFollowing(bool) override { }
    void requestText() override { }
    bool mayHaveText() const override { return true; }
    // Emits the signal directly, so a receiver on a direct connection has handled the clip before
    // copy() returns.
    void copy(const QString &text) { Q_EMIT offered({ ClipboardRules::Outcome::Text, text }); }
};

// Lines, `characters` in all.
QString linesOf(qsizetype characters)
{
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += u"copied line %1\r\n"_s.arg(i);
    return text.left(characters);
}

} // namespace

class TestPanelFileLoad : public QObject
{
    Q_OBJECT

private:
    // Lives for the whole run, unlike the members that init() rebuilds, so a later test writing
    // the same file name overwrites the earlier file.
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // The box and the status bar belong to m_window through its layout; both pointers are dead
    // once the window is reset.
    QPlainTextEdit *m_box = nullptr;
    QStatusBar *m_status = nullptr;
    std::unique_ptr<PanelFileLoad> m_load;
    QList<platform::MessageBox::Shown> m_messages;

    QString fileWith(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value, so a failed write ends the
        // run here. The file is closed, and its buffer flushed, when it goes out of scope on
        // return.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(path));
        return path;
    }

    // More than goes into the text box in one go.
    QString longFile()
    {
        QByteArray bytes;
        for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
            bytes += "line " + QByteArray::number(i) + " of a long file\r\n";
        return fileWith(u"long.txt"_s, bytes);
    }

    QProgressBar *progressBar() const { return m_status->findChild<QProgressBar *>(u"loadProgress"_s); }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        m_box = new QPlainTextEdit;
        m_status = new QStatusBar;
        layout->addWidget(m_box);
        layout->addWidget(m_status);
        m_window->resize(360, 300);
        // The window has to be on screen: isVisible() of the progress bar is true only when its
        // parents are shown too.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // setPlainText() also clears the undo history, so no undo in a test can go back past "old
        // text".
        m_box->setPlainText(u"old text"_s);
        // The panel's own undoable replacement.
        auto replace = [box = m_box](const QString &text) {
            QTextCursor cursor(box->document());
            // Without the edit block, removing the old text and inserting the new one could become
            // separate undo steps.
            cursor.beginEditBlock();
            cursor.select(QTextCursor::Document);
            cursor.insertText(text);
            cursor.endEditBlock();
        };
        m_load = std::make_unique<PanelFileLoad>(m_box, m_status, replace, m_window.get());
        m_messages.clear();
        platform::MessageBox::setAnswerer(
            [this](const platform::MessageBox::Shown &shown) { m_messages.append(shown); });
    }

    void cleanup()
    {
        // The loader was given pointers to the box and the status bar, so it goes before the
        // window that owns them.
        m_load.reset();
        m_window.reset();
        // The answerer is set for the whole process and captures this object, so it is taken out
        // again after each test.
        platform::MessageBox::setAnswerer({});
    }

    void read_changesNothingUntilShown()
    {
        const QString path = fileWith(u"short.txt"_s, "new\r\ntext\r\n");
        m_load->read(path, true);
        // Gives a read that finishes in the event loop the time to do so; the text must still wait
        // for show(). The final line break of the file is not part of the text shown.
        QTest::qWait(200);
        QCOMPARE(textOf(*m_box), u"old text"_s);
        m_load->show();
        QCOMPARE(textOf(*m_box), u"new\r\ntext"_s);
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    void longText_goesInBetweenEvents_asOneUndoStep()
    {
        const QString path = longFile();
        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
        // A timer of 0 ms fires on each pass of the event loop, so the count tells whether events
        // were handled between the pieces.
        ticker.start(0);

        m_load->load(path, true);
        QVERIFY(m_load->isReplacing());
        QVERIFY(m_box->isReadOnly());
        QVERIFY(progressBar()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_load->isReplacing(), 60000);
        QVERIFY2(turns > 2, "the event loop did not run while the text went in");

        // Compared with the program's own reader, not with the raw bytes, because the last line
        // break is dropped on reading.
        QCOMPARE(textOf(*m_box), modTxtFile::ReadTxtFile(path));
        QVERIFY(!m_box->isReadOnly());
        QVERIFY(!progressBar()->isVisible());
        // Shown at its end, where typing goes on.
        QVERIFY(m_box->textCursor().atEnd());
        // atEnd() holds in an empty document too, at position 0, so the position is checked as
        // well.
        QVERIFY(m_box->textCursor().position() > 0);
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    void append_goesInAtTheEnd_asOneUndoStep_data()
    {
        QTest::addColumn<qsizetype>("characters");
        QTest::addColumn<bool>("inPieces");
        QTest::newRow("a short text at once") << qsizetype(1000) << false;
        QTest::newRow("a long text between events") << qsizetype(3 * 1024 * 1024) << true;
    }

    void append_goesInAtTheEnd_asOneUndoStep()
    {
        QFETCH(qsizetype, characters);
        QFETCH(bool, inPieces);
        const QString text = linesOf(characters);
        int turns = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
        ticker.start(0);

        m_load->append(text);
        // The short text is in when append() returns; the long one has only begun, and the box is
        // read-only until it is done.
        QCOMPARE(m_load->isReplacing(), inPieces);
        QCOMPARE(m_box->isReadOnly(), inPieces);
        QTRY_VERIFY_WITH_TIMEOUT(!m_load->isReplacing(), 60000);
        if (inPieces)
            QVERIFY2(turns > 2, "the event loop did not run while the text went in");
        // append() puts no line break between the old text and the new one.
        QCOMPARE(textOf(*m_box), u"old text"_s + text);
        QVERIFY(!m_box->isReadOnly());
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    // The program ends, or a file is opened, while a long clip goes in: the clip is the user's,
    // and goes in whole.
    void append_stoppedHalfway_goesInWhole()
    {
        const QString text = linesOf(3 * 1024 * 1024);
        m_load->append(text);
        QVERIFY(m_load->isReplacing());
        // Cancelling an append puts in the rest before it returns, whereas cancelling a load takes
        // the new text out again.
        m_load->cancel();
        QVERIFY(!m_load->isReplacing());
        QCOMPARE(textOf(*m_box), u"old text"_s + text);
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    // Clips copied while a long one goes in, and typing, follow it in the order they came.
    void collect_longClip_laterClipsWaitTheirTurn()
    {
        auto *clips = new CopiedClips;
        CollectMode collect(m_box, m_status, clips, nullptr);
        // Collecting is paused from the moment a text starts to go in until it is done, which
        // makes later clips wait.
        connect(m_load.get(), &PanelFileLoad::replacingChanged, &collect, &CollectMode::setPaused);
        collect.toggle()->setChecked(true);
        // This length cuts the last line down to "co", so the "\r\n" expected after the clip can
        // only come from collecting.
        const QString longClip = linesOf(2 * 1024 * 1024);

        clips->copy(longClip);
        QVERIFY(m_load->isReplacing());
        clips->copy(u"second"_s);
        m_box->setFocus();
        QTest::keyClicks(m_box, u"typed"_s);
        clips->copy(u"third"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_load->isReplacing(), 60000);

        // "typed" is absent because the box is read-only while the long clip goes in. Each clip is
        // followed by one line break.
        QCOMPARE(textOf(*m_box), u"old text"_s + longClip + u"\r\nsecond\r\nthird\r\n"_s);
        // Each clip is its own undo step.
        m_box->undo();
        // Two undos take out "third" and "second"; the next one takes out the long clip together
        // with its line break.
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s + longClip + u"\r\n"_s);
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    // A file read to replace the text (a command-line file, read while the panel starts) takes
    // the text box from the start of the read: what the user typed would be overwritten.
    void whileAFileIsRead_theTextBoxTakesNoTyping()
    {
        const QString path = longFile();
        // Counts the changes: one when the read begins and one when the text is in. show() must
        // not announce a second start.
        QSignalSpy replacing(m_load.get(), &PanelFileLoad::replacingChanged);
        m_load->read(path, true);
        QVERIFY(m_load->isReplacing());
        QVERIFY(m_box->isReadOnly());
        QCOMPARE(replacing.size(), 1);
        m_box->setFocus();
        QTest::keyClicks(m_box, u"typed"_s);
        QCOMPARE(textOf(*m_box), u"old text"_s);

        m_load->show();
        QTRY_VERIFY_WITH_TIMEOUT(!m_load->isReplacing(), 60000);
        QCOMPARE(textOf(*m_box), modTxtFile::ReadTxtFile(path));
        QVERIFY(!m_box->isReadOnly());
        QCOMPARE(replacing.size(), 2);
    }

    void cancelHalfway_bringsTheOldTextBack()
    {
        m_load->load(longFile(), true);
        QVERIFY(m_load->isReplacing());
        // Lets some pieces go in first, so that cancel() has something to take back.
        QTest::qWait(20);
        m_load->cancel();
        QVERIFY(!m_load->isReplacing());
        QCOMPARE(textOf(*m_box), u"old text"_s);
        QVERIFY(!m_box->isReadOnly());
    }

    void fileTooLargeToHold_isRefusedBeforeAnythingChanges()
    {
        m_load->setAvailableMemory([] { return std::optional<qint64>(1024 * 1024); });
        // The file is a little over 3 MiB against 1 MiB of memory. The message comes although
        // reporting is off, which silences only unreadable files.
        m_load->load(longFile(), false);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().text.contains(u"too large"_s), qPrintable(m_messages.first().text));
        QVERIFY(m_messages.first().text.contains(u"long.txt"_s));
        QCOMPARE(textOf(*m_box), u"old text"_s);
        QVERIFY(!m_load->isReplacing());
    }

    void refusalOfACommandLineFile_comesWhenItIsToBeShown()
    {
        m_load->setAvailableMemory([] { return std::optional<qint64>(1024 * 1024); });
        m_load->read(longFile(), true);
        // read() keeps the refusal to itself, and show() brings it up.
        QVERIFY(m_messages.isEmpty());
        m_load->show();
        QCOMPARE(m_messages.size(), 1);
    }

    void unreadableFile_isShownOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("report");
        QTest::newRow("command line") << true;
        QTest::newRow("drop") << false;
    }

    void unreadableFile_isShownOnlyWhenAsked()
    {
        QFETCH(bool, report);
        // A folder cannot be opened as a file, which makes it an unreadable path that needs no
        // change of permissions.
        m_load->load(m_dir.path(), report);
        QCOMPARE(m_messages.size(), report ? 1 : 0);
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }

    void missingFile_skipped_changesAndSaysNothing_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no such file") << false;
        QTest::newRow("folder") << true;
    }

    void missingFile_skipped_changesAndSaysNothing()
    {
        QFETCH(bool, folder);
        const QString path = folder ? m_dir.path() : m_dir.filePath(u"missing.txt"_s);
        // Skip outranks the request to report: the second argument is true, yet no message may
        // come.
        m_load->load(path, true, PanelFileLoad::IfMissing::Skip);
        QTRY_VERIFY(!m_load->isReplacing());
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(textOf(*m_box), u"old text"_s);
        QVERIFY(!m_box->isReadOnly());
    }

    void secondLoad_replacesAHalfDoneFirst()
    {
        m_load->load(longFile(), true);
        QVERIFY(m_load->isReplacing());
        m_load->load(fileWith(u"second.txt"_s, "second"), true);
        QCOMPARE(textOf(*m_box), u"second"_s);
        // One undo leads to "old text" and not to a part of the long file, so the abandoned load
        // leaves no undo step behind.
        m_box->undo();
        QCOMPARE(textOf(*m_box), u"old text"_s);
    }
};

QTEST_MAIN(TestPanelFileLoad)
#include "tst_panelfileload.moc"
