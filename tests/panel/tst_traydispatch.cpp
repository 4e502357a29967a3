/*
 * Checks, row by row, which Reaction TrayDispatch::reaction() gives for the mouse notification
 * number of a tray icon.
 */
#include "panel/TrayDispatch.h"

#include <QTest>

using TrayDispatch::Reaction;

class tst_TrayDispatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reaction_data();
    void reaction();
};

void tst_TrayDispatch::reaction_data()
{
    QTest::addColumn<int>("notification");
    QTest::addColumn<Reaction>("reaction");

    QTest::newRow("0 (nothing)") << 0 << Reaction::None;
    QTest::newRow("512 move") << 512 << Reaction::None;
    QTest::newRow("513 left down") << 513 << Reaction::None;
    // The release acts and the press before it does not, so one click gives one reaction.
    QTest::newRow("514 left up") << 514 << Reaction::RestoreAndForeground;
    QTest::newRow("515 left double click") << 515 << Reaction::RestoreAndForeground;
    QTest::newRow("516 right down") << 516 << Reaction::None;
    QTest::newRow("517 right up") << 517 << Reaction::ForegroundAndMenu;
    // Unlike the left button's double click, this one gives nothing.
    QTest::newRow("518 right double click") << 518 << Reaction::None;
    QTest::newRow("520 middle up") << 520 << Reaction::None;
    // The negative of a number that does act, so dropping the sign would show.
    QTest::newRow("negative") << -514 << Reaction::None;
}

void tst_TrayDispatch::reaction()
{
    QFETCH(int, notification);
    QFETCH(Reaction, reaction);
    QCOMPARE(TrayDispatch::reaction(notification), reaction);
}

QTEST_GUILESS_MAIN(tst_TrayDispatch)
#include "tst_traydispatch.moc"
