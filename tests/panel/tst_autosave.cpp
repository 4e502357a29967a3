// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PanelTestSupport.h"
#include "panel/AutoSave.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Short times, so the tests wait milliseconds where the panel waits seconds.
constexpr qint64 kQuietMs = 30;
constexpr qint64 kLongestWaitMs = 150;

// Runs each job at once, on the calling thread.
class InlineRunner : public SaveRunner
{
public:
    void run(std::function<void()> job) override { job(); }
    void waitForDone() override { }
};

// Holds the jobs until the test lets them run.
class HeldRunner : public SaveRunner
{
public:
    explicit HeldRunner(int *jobsRun)
        : m_jobsRun(jobsRun)
    { }
    void run(std::function<void()> job) override { m_jobs.append(std::move(job)); }
    void waitForDone() override { runAll(); }
    qsizetype held() const { return m_jobs.size(); }
    void runAll()
    {
        while (!m_jobs.isEmpty()) {
            m_jobs.takeFirst()();
            ++*m_jobsRun;
        }
    }

private:
    QList<std::function<void()>> m_jobs;
    int *m_jobsRun;
};

// Runs each job on a thread of its own that first waits for the test's go.
class GatedRunner : public SaveRunner
{
public:
    ~GatedRunner() override { waitForDone(); }
    void run(std::function<void()> job) override
    {
        m_thread = std::thread([this, job = std::move(job)] {
            m_started.release();
            m_go.acquire();
            job();
        });
    }
    void waitForDone() override
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QSemaphore m_started;
    QSemaphore m_go;

private:
    std::thread m_thread;
};

void type(QTextDocument &document, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

class tst_AutoSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void change_isSavedWithCrLf_data();
    void change_isSavedWithCrLf();
    void nothingChanged_nothingWritten();
    void changesBeforeStartOrAfterStop_areNotSaved();
    void changesWhileStopped_areSavedOnTheNextStart();
    void savedText_isTheTextWhenTheSaveWasDue();
    void stop_waitsForTheSaveUnderWay();
    void failures_reportedOncePerRun();

private:
    std::unique_ptr<AutoSave> autoSave(std::unique_ptr<SaveRunner> runner);
    QString dat() const { return m_dir->filePath(QStringLiteral("Norvik.dat")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QTextDocument m_document;
    QList<Failure> m_reported;
};

void tst_AutoSave::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_document.clear();
    m_reported.clear();
}

std::unique_ptr<AutoSave> tst_AutoSave::autoSave(std::unique_ptr<SaveRunner> runner)
{
    return std::make_unique<AutoSave>(
        &m_document,
        [this](const Failure &failure) { m_reported.append(failure); },
        nullptr,
        std::move(runner),
        AutoSaveSchedule(kQuietMs, kLongestWaitMs));
}

void tst_AutoSave::change_isSavedWithCrLf_data()
{
    QTest::addColumn<bool>("workerThread");
    QTest::newRow("inline") << false;
    QTest::newRow("worker thread") << true;
}

void tst_AutoSave::change_isSavedWithCrLf()
{
    QFETCH(bool, workerThread);

    auto saver = autoSave(workerThread ? threadSaveRunner() : std::make_unique<InlineRunner>());
    saver->start(dat());
    // A paragraph break, Shift+Enter's line separator and blanks at the ends, as the end saves them.
    type(m_document, QStringLiteral("  first\nsecond\u2028third  "));
    QTRY_COMPARE(readFile(dat()), QByteArray("first\r\nsecond\r\nthird\r\n"));

    type(m_document, QStringLiteral("\nGrüße"));
    QTRY_COMPARE(readFile(dat()),
                 QByteArray("first\r\nsecond\r\nthird  \r\nGr\xc3\xbc\xc3\x9f"
                            "e\r\n"));
}

void tst_AutoSave::nothingChanged_nothingWritten()
{
    type(m_document, QStringLiteral("restored before the start"));
    auto saver = autoSave(std::make_unique<InlineRunner>());
    saver->start(dat());
    QTest::qWait(3 * kLongestWaitMs);
    QVERIFY(!QFile::exists(dat()));
}

void tst_AutoSave::changesBeforeStartOrAfterStop_areNotSaved()
{
    auto saver = autoSave(std::make_unique<InlineRunner>());
    type(m_document, QStringLiteral("before the start"));
    saver->start(dat());
    type(m_document, QStringLiteral(", then"));
    saver->stop();
    type(m_document, QStringLiteral(" after the stop"));
    QTest::qWait(3 * kLongestWaitMs);
    QVERIFY(!QFile::exists(dat()));
}

void tst_AutoSave::changesWhileStopped_areSavedOnTheNextStart()
{
    // As while a long file goes in piece by piece: the pieces are not saved, the whole file is.
    auto saver = autoSave(std::make_unique<InlineRunner>());
    saver->start(dat());
    saver->stop();
    type(m_document, QStringLiteral("went in while stopped"));
    QTest::qWait(3 * kLongestWaitMs);
    QVERIFY(!QFile::exists(dat()));
    saver->start(dat());
    QTRY_COMPARE(readFile(dat()), QByteArray("went in while stopped\r\n"));
}

void tst_AutoSave::savedText_isTheTextWhenTheSaveWasDue()
{
    int jobsRun = 0;
    auto runner = std::make_unique<HeldRunner>(&jobsRun);
    HeldRunner *held = runner.get();
    auto saver = autoSave(std::move(runner));
    saver->start(dat());
    type(m_document, QStringLiteral("taken"));
    QTRY_COMPARE(held->held(), 1);

    // The worker writes the text it was handed, not the document as it is by then.
    type(m_document, QStringLiteral(" and more"));
    held->runAll();
    QCOMPARE(readFile(dat()), QByteArray("taken\r\n"));
    // The later change gets a save of its own.
    QTRY_COMPARE(held->held(), 1);
    held->runAll();
    QCOMPARE(readFile(dat()), QByteArray("taken and more\r\n"));
    QCOMPARE(jobsRun, 2);
}

void tst_AutoSave::stop_waitsForTheSaveUnderWay()
{
    auto runner = std::make_unique<GatedRunner>();
    GatedRunner *gated = runner.get();
    auto saver = autoSave(std::move(runner));
    saver->start(dat());
    type(m_document, QStringLiteral("under way"));
    // QTRY_VERIFY would take the semaphore twice.
    QTRY_COMPARE(gated->m_started.available(), 1);

    // The end's own save must come after this one, so stop() returns only once it has ended.
    std::thread release([gated] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gated->m_go.release();
    });
    saver->stop();
    QCOMPARE(readFile(dat()), QByteArray("under way\r\n"));
    release.join();
}

void tst_AutoSave::failures_reportedOncePerRun()
{
    const QString folder = m_dir->filePath(QStringLiteral("later"));
    const QString path = QDir(folder).filePath(QStringLiteral("Norvik.dat"));
    auto saver = autoSave(std::make_unique<InlineRunner>());
    saver->start(path);

    type(m_document, QStringLiteral("a"));
    QTRY_COMPARE(m_reported.size(), 1);
    QCOMPARE(m_reported.first().number(), 76); // path not found
    // Tried again, and more changes come, but the user hears of it once.
    type(m_document, QStringLiteral("b"));
    QTest::qWait(4 * kLongestWaitMs);
    QCOMPARE(m_reported.size(), 1);

    // The unsaved text is saved once the folder is there, without a further change.
    QVERIFY(QDir().mkpath(folder));
    QTRY_COMPARE(readFile(path), QByteArray("ab\r\n"));

    // A new run of failures is reported again.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(folder).removeRecursively());
    type(m_document, QStringLiteral("c"));
    QTRY_COMPARE(m_reported.size(), 2);
}

QTEST_MAIN(tst_AutoSave)

#include "tst_autosave.moc"
