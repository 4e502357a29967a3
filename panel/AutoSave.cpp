// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/AutoSave.h"

#include "panel/LineBreaks.h"
#include "storage/FailureStyles.h"
#include "storage/modTxtFile.h"

#include <QTextDocument>
#include <QThreadPool>

namespace {

// How long a due save waits for the one before it to end.
constexpr int kBusyRetryMs = 100;

class ThreadSaveRunner : public SaveRunner
{
public:
    // With a single thread, jobs run one after another in the order given.
    ThreadSaveRunner() { m_pool.setMaxThreadCount(1); }
    ~ThreadSaveRunner() override { m_pool.waitForDone(); }

    void run(std::function<void()> job) override { m_pool.start(std::move(job)); }
    void waitForDone() override { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};

} // namespace

std::unique_ptr<SaveRunner> threadSaveRunner()
{
    return std::make_unique<ThreadSaveRunner>();
}

AutoSave::AutoSave(QTextDocument *document,
                   Report report,
                   QObject *parent,
                   std::unique_ptr<SaveRunner> runner,
                   AutoSaveSchedule schedule)
    : QObject(parent)
    , m_snapshot(document)
    , m_report(std::move(report))
    , m_runner(std::move(runner))
    , m_schedule(schedule)
{
    // The times passed to m_schedule are milliseconds of this clock, so it has to run before the
    // first change and must not be restarted.
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AutoSave::saveNow);
    // Stays connected while stopped, so that changed() can note edits for the next start().
    connect(document, &QTextDocument::contentsChanged, this, &AutoSave::changed);
}

// A running job still uses this object to post its result, so stop() must wait for it before the
// members go.
AutoSave::~AutoSave()
{
    stop();
}

void AutoSave::start(const QString &path)
{
    m_path = path;
    m_running = true;
    // Edits made before the very first start() do not count as unsaved; those made between a
    // stop() and the next start() do.
    const bool unsaved = m_startedBefore && m_changedWhileStopped;
    m_startedBefore = true;
    m_changedWhileStopped = false;
    if (unsaved)
        changed();
}

// Drops a save that is waiting and blocks until one already writing has ended, so no write to the
// old path follows.
void AutoSave::stop()
{
    m_running = false;
    m_timer.stop();
    m_snapshot.cancel();
    m_runner->waitForDone();
}

void AutoSave::changed()
{
    if (!m_running) {
        m_changedWhileStopped = true;
        return;
    }
    m_schedule.changed(m_clock.elapsed());
    arm();
}

void AutoSave::arm()
{
    const std::optional<qint64> due = m_schedule.dueAt();
    if (!m_running || !due) {
        m_timer.stop();
        return;
    }
    // Due at 5000 with the clock at 4200 waits 800 ms; at 5200 the difference is negative and
    // becomes 0, which fires at once.
    m_timer.start(static_cast<int>(std::max<qint64>(0, *due - m_clock.elapsed())));
}

void AutoSave::saveNow()
{
    if (!m_running)
        return;
    // One save at a time: a slow disk delays the next save instead of piling them up.
    if (m_saving || m_snapshot.taking()) {
        m_timer.start(kBusyRetryMs);
        return;
    }
    m_snapshot.take([this](QString raw) { textTaken(std::move(raw)); });
}

void AutoSave::textTaken(QString raw)
{
    // What changed while the text was taken is in it.
    m_schedule.saveStarted();
    arm();
    m_saving = true;
    // The job gets its own path and text, as it runs on the pool's thread while start() may change
    // m_path.
    m_runner->run([this, path = m_path, raw = std::move(raw)] {
        std::optional<Failure> failure;
        try {
            modTxtFile::WriteTxtFile(path, LineBreaks::withCrLf(raw));
        } catch (...) {
            // An exception must not leave the pool's thread, so it travels as a value.
            failure = asFailure(std::current_exception());
        }
        // Queued, so saveEnded() runs on this object's thread and the members need no lock.
        QMetaObject::invokeMethod(
            this, [this, failure] { saveEnded(failure); }, Qt::QueuedConnection);
    });
}

void AutoSave::saveEnded(const std::optional<Failure> &failure)
{
    // Cleared before the test of m_running: the call may arrive after stop(), and a flag left set
    // would hold back the saves after the next start().
    m_saving = false;
    if (!m_running)
        return;
    if (!failure) {
        m_failing = false;
        return;
    }
    m_schedule.saveFailed(m_clock.elapsed());
    arm();
    if (m_failing)
        return;
    // One report per run of failures: fail, fail, success, fail reports twice.
    m_failing = true;
    if (m_report)
        m_report(*failure);
}
