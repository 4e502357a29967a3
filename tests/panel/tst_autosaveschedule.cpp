// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/AutoSaveSchedule.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<qint64>)

class tst_AutoSaveSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueAt_data();
    void dueAt();
    void steadyTyping_savesAtLeastEveryLongestWait();
    void saveStarted_leavesLaterChangesUnsaved();
    void failedSave_isRetriedAfterTheLongestWait();
};

void tst_AutoSaveSchedule::dueAt_data()
{
    QTest::addColumn<QList<qint64>>("changes");
    QTest::addColumn<std::optional<qint64>>("due");

    QTest::newRow("nothing changed") << QList<qint64> {} << std::optional<qint64>();
    QTest::newRow("one change: a second later") << QList<qint64> { 0 } << std::optional<qint64>(1000);
    QTest::newRow("a second after the last change")
        << QList<qint64> { 0, 500, 900 } << std::optional<qint64>(1900);
    QTest::newRow("changes that go on: five seconds after the first")
        << QList<qint64> { 0, 900, 1800, 2700, 3600, 4500 } << std::optional<qint64>(5000);
    QTest::newRow("a late change does not postpone an overdue save")
        << QList<qint64> { 0, 10000 } << std::optional<qint64>(5000);
    QTest::newRow("starting late") << QList<qint64> { 60000 } << std::optional<qint64>(61000);
}

void tst_AutoSaveSchedule::dueAt()
{
    QFETCH(QList<qint64>, changes);
    QFETCH(std::optional<qint64>, due);

    AutoSaveSchedule schedule;
    for (qint64 at : changes)
        schedule.changed(at);
    QCOMPARE(schedule.dueAt(), due);
}

void tst_AutoSaveSchedule::steadyTyping_savesAtLeastEveryLongestWait()
{
    // A key every 100 ms for 12 s, and a save whenever one is due, as the panel's timer does.
    AutoSaveSchedule schedule;
    QList<qint64> saves;
    for (qint64 now = 0; now <= 12000; now += 10) {
        if (now % 100 == 0)
            schedule.changed(now);
        const std::optional<qint64> due = schedule.dueAt();
        if (due && *due <= now) {
            saves.append(now);
            schedule.saveStarted();
        }
    }
    QCOMPARE(saves, (QList<qint64> { 5000, 10100 }));
    // The keys of the last two seconds are saved a second after they stop.
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(13000));
}

void tst_AutoSaveSchedule::saveStarted_leavesLaterChangesUnsaved()
{
    AutoSaveSchedule schedule;
    schedule.changed(0);
    schedule.saveStarted();
    QCOMPARE(schedule.dueAt(), std::optional<qint64>());
    schedule.changed(7000);
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(8000));
}

void tst_AutoSaveSchedule::failedSave_isRetriedAfterTheLongestWait()
{
    AutoSaveSchedule schedule;
    schedule.changed(0);
    schedule.saveStarted();
    schedule.saveFailed(1200);
    // Unsaved although nothing changed since, but not tried again at once.
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(6200));
    schedule.changed(1300);
    QCOMPARE(schedule.dueAt(), std::optional<qint64>(6200));

    schedule.saveStarted();
    QCOMPARE(schedule.dueAt(), std::optional<qint64>());
}

QTEST_GUILESS_MAIN(tst_AutoSaveSchedule)

#include "tst_autosaveschedule.moc"
