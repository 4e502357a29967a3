// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordingWindow.h"
#include "window/modUnloadAnimation.h"

#include <QTest>

using Kind = RecordingWindow::Kind;
using Call = RecordingWindow::Call;

namespace {

// Sets the members directly, so calls starts empty. The width stays at its default of 5535.
RecordingWindow windowAt(double left, double top, double height, double screenWidth = 19200)
{
    RecordingWindow window;
    window.m_left = left;
    window.m_top = top;
    window.m_height = height;
    window.m_screenWidth = screenWidth;
    return window;
}

// Every geometry change of a loop is followed by exactly one event pump.
bool everyLoopStepPumps(const QList<Call> &calls)
{
    // A slide-in also sets the height once before Show, without a pump; only the changes after
    // Show count as loop steps.
    bool afterShow = false;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == Kind::Show) {
            afterShow = true;
            continue;
        }
        const bool loopStep = calls[i].kind == Kind::Move || calls[i].kind == Kind::SetHeight;
        if (loopStep && afterShow && (i + 1 >= calls.size() || calls[i + 1].kind != Kind::Pump))
            return false;
    }
    return true;
}

QList<double> values(const QList<Call> &calls, double Call::*field)
{
    QList<double> result;
    for (const Call &call : calls)
        result.append(call.*field);
    return result;
}

QList<double> range(double from, double to, double step)
{
    QList<double> result;
    // The sign of step picks the comparison, and the end is included when it is hit: range(0,
    // 1500, 30) has 51 values, range(19200, 3000, -100) has 163. A step of 0 must not be passed:
    // the loop would not end when from is at or above to.
    for (double value = from; step > 0 ? value <= to : value >= to; value += step)
        result.append(value);
    return result;
}

} // namespace

// Runs both animations on a RecordingWindow and checks the recorded calls. LoadAnimation() starts
// with a strip 45 twips high at the right screen edge, slides left, slides down and unrolls;
// UnloadAnimation() rolls up, slides up and slides out to the right. The slides move in fixed
// steps, so they can end short of the value they aim at, and the data rows give these ends with
// the number of steps. The jump test takes the slide itself as its reference.
class tst_modUnloadAnimation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slideIn_example_takes654StepsAndEndsExactly();
    void slideIn_endsNearSavedGeometry_data();
    void slideIn_endsNearSavedGeometry();
    void slideIn_savedHeight100_unrollsIn11Steps();
    void slideIn_valuesBeyond16Bits_data();
    void slideIn_valuesBeyond16Bits();
    void slideIn_failingSteps_doNotStopTheOthers();
    void slideIn_takesOverWidthChangedDuringPump();
    void slideOut_example_takes280Steps();
    void slideOut_endings_data();
    void slideOut_endings();
    void slideOut_screenWiderThan16Bits_endsAtTheEdge();
    void slideOut_failingReads_skipStores();
    void jump_oneMoveToWhereTheSlideEnds_data();
    void jump_oneMoveToWhereTheSlideEnds();
};

void tst_modUnloadAnimation::slideIn_example_takes654StepsAndEndsExactly()
{
    RecordingWindow window = windowAt(3000, 1500, 4395);
    modUnloadAnimation::LoadAnimation(window);

    const QList<Call> &calls = window.calls;
    // Four calls prepare the window, then each step is a change and a pump: 163 steps left, 51
    // down and 440 of unrolling make 654.
    QCOMPARE(calls.size(), 4 + 2 * 654);
    // The window must be at the edge, at the top and reduced to a strip before Show, or it would
    // first appear in full size at its saved place.
    QCOMPARE(calls[0].kind, Kind::SetLeft);
    QCOMPARE(calls[0].left, 19200.0);
    QCOMPARE(calls[1].kind, Kind::SetTop);
    QCOMPARE(calls[1].top, 0.0);
    QCOMPARE(calls[2].kind, Kind::SetHeight);
    QCOMPARE(calls[2].height, 45.0);
    QCOMPARE(calls[3].kind, Kind::Show);
    QVERIFY(everyLoopStepPumps(calls));

    const QList<Call> moves = window.callsOf(Kind::Move);
    QCOMPARE(moves.size(), 163 + 51);
    const QList<Call> slideLeft = moves.mid(0, 163);
    const QList<Call> slideDown = moves.mid(163);
    QCOMPARE(values(slideLeft, &Call::left), range(19200, 3000, -100));
    QCOMPARE(values(slideLeft, &Call::top), QList<double>(163, 0));
    QCOMPARE(values(slideDown, &Call::top), range(0, 1500, 30));
    QCOMPARE(values(slideDown, &Call::left), QList<double>(51, 3000));
    QCOMPARE(values(moves, &Call::height), QList<double>(163 + 51, 45));
    QCOMPARE(values(moves, &Call::width), QList<double>(163 + 51, 5535));

    QList<double> heights = range(10, 4390, 10);
    heights.append(4395);
    // mid(1) leaves out the strip height set before Show. The steps of 10 reach 4390, and a last
    // one sets the saved 4395 exactly.
    QCOMPARE(values(window.callsOf(Kind::SetHeight).mid(1), &Call::height), heights);

    QCOMPARE(window.m_left, 3000.0);
    QCOMPARE(window.m_top, 1500.0);
    QCOMPARE(window.m_height, 4395.0);
    QCOMPARE(window.m_width, 5535.0);
    QVERIFY(window.m_shown);
}

void tst_modUnloadAnimation::slideIn_endsNearSavedGeometry_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<double>("endLeft");
    QTest::addColumn<double>("endTop");
    QTest::addColumn<int>("moves");

    // From 19200 in steps of 100 the last value not below 3050 is 3100, after 162 moves; 3000
    // would be too far left.
    QTest::newRow("left 3050 stops 50 right") << 3050.0 << 1500.0 << 19200.0 << 3100.0 << 1500.0 << 162 + 51;
    QTest::newRow("top 1510 stops at 1500") << 3000.0 << 1510.0 << 19200.0 << 3000.0 << 1500.0 << 163 + 51;
    // The slide starts at 19200, which is left of 20000 already, so it makes no move and the
    // window stays at the screen edge. Only the 51 downward moves remain.
    QTest::newRow("left beyond screen stays there")
        << 20000.0 << 1500.0 << 19200.0 << 19200.0 << 1500.0 << 51;
    QTest::newRow("negative top stays at 0") << 3000.0 << -300.0 << 19200.0 << 3000.0 << 0.0 << 163;
    QTest::newRow("half twips round to even") << 2999.5 << 30.5 << 19200.0 << 3000.0 << 30.0 << 163 + 2;
    // 1000 down to -200 in steps of 100 makes 13 moves, and a top of 0 still takes one downward
    // move.
    QTest::newRow("negative left slides past 0") << -250.0 << 0.0 << 1000.0 << -200.0 << 0.0 << 13 + 1;
}

void tst_modUnloadAnimation::slideIn_endsNearSavedGeometry()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, screenWidth);
    QFETCH(double, endLeft);
    QFETCH(double, endTop);
    QFETCH(int, moves);

    RecordingWindow window = windowAt(left, top, 4395, screenWidth);
    modUnloadAnimation::LoadAnimation(window);

    QCOMPARE(window.m_left, endLeft);
    QCOMPARE(window.m_top, endTop);
    // Unlike left and top, the height ends exactly, because the unroll closes with the saved value
    // itself.
    QCOMPARE(window.m_height, 4395.0);
    QCOMPARE(window.callsOf(Kind::Move).size(), moves);
}

void tst_modUnloadAnimation::slideIn_savedHeight100_unrollsIn11Steps()
{
    RecordingWindow window = windowAt(3000, 1500, 100);
    modUnloadAnimation::LoadAnimation(window);

    QList<double> heights = range(10, 100, 10);
    // The closing step is made even when the loop has already reached the saved height, so 100
    // appears twice.
    heights.append(100);
    QCOMPARE(values(window.callsOf(Kind::SetHeight).mid(1), &Call::height), heights);
}

void tst_modUnloadAnimation::slideIn_valuesBeyond16Bits_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("screenWidth");
    QTest::addColumn<double>("endLeft");
    QTest::addColumn<double>("endTop");
    QTest::addColumn<double>("endHeight");
    // Given in the rows as left + down + unroll. A height of 100 takes 11 unroll steps and a top
    // of 0 one downward step.
    QTest::addColumn<int>("steps");

    // Screens wider than 32767 twips (2560 px at 96 DPI, 4K at 150 %) slide in all the way.
    QTest::newRow("2560 px screen, left 30000")
        << 30000.0 << 0.0 << 100.0 << 38400.0 << 30000.0 << 0.0 << 100.0 << 85 + 1 + 11;
    QTest::newRow("wide screen, left 3000")
        << 3000.0 << 0.0 << 100.0 << 40000.0 << 3000.0 << 0.0 << 100.0 << 371 + 1 + 11;
    QTest::newRow("4K at 150 %, left 3050 ends at 3100")
        << 3050.0 << 0.0 << 100.0 << 57600.0 << 3100.0 << 0.0 << 100.0 << 546 + 1 + 11;
    QTest::newRow("wide screen, left -300")
        << -300.0 << 0.0 << 100.0 << 40000.0 << -300.0 << 0.0 << 100.0 << 404 + 1 + 11;
    // Beyond 16 bits the values are taken as they are.
    QTest::newRow("left 40000 beyond the screen: no slide")
        << 40000.0 << 0.0 << 100.0 << 19200.0 << 19200.0 << 0.0 << 100.0 << 0 + 1 + 11;
    QTest::newRow("top 32768 ends at 32760")
        << 0.0 << 32768.0 << 100.0 << 19200.0 << 0.0 << 32760.0 << 100.0 << 193 + 1093 + 11;
    QTest::newRow("top 40000 ends at 39990")
        << 0.0 << 40000.0 << 100.0 << 19200.0 << 0.0 << 39990.0 << 100.0 << 193 + 1334 + 11;
    QTest::newRow("height 40000 unrolls fully")
        << 0.0 << 0.0 << 40000.0 << 19200.0 << 0.0 << 0.0 << 40000.0 << 193 + 1 + 4001;
    // A negative height makes no unroll step, not even the closing one, so the strip height of 45
    // from the start remains.
    QTest::newRow("height -40000 stays a strip")
        << 0.0 << 0.0 << -40000.0 << 19200.0 << 0.0 << 0.0 << 45.0 << 193 + 1 + 0;
    QTest::newRow("left -32768 ends there")
        << -32768.0 << 0.0 << 100.0 << 19200.0 << -32700.0 << 0.0 << 100.0 << 520 + 1 + 11;
    // A value no counter can hold is not taken over: the saved value stays 0.
    QTest::newRow("left 3e9 slides to 0")
        << 3e9 << 0.0 << 100.0 << 19200.0 << 0.0 << 0.0 << 100.0 << 193 + 1 + 11;
    // 3e9 is above the largest 32-bit signed integer. The saved height stays 0, the loop makes no
    // step and the closing step sets 0; that is the one unroll step.
    QTest::newRow("height 3e9 ends at 0") << 0.0 << 0.0 << 3e9 << 19200.0 << 0.0 << 0.0 << 0.0 << 193 + 1 + 1;
    // The window itself is put at 3e9, but the counter stays 0. That is below 3000 already, so no
    // move to the left is made and the left remains 3e9.
    QTest::newRow("screen 3e9 wide: no slide from a counter at 0")
        << 3000.0 << 0.0 << 100.0 << 3e9 << 3e9 << 0.0 << 100.0 << 0 + 1 + 11;
}

void tst_modUnloadAnimation::slideIn_valuesBeyond16Bits()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, height);
    QFETCH(double, screenWidth);
    QFETCH(double, endLeft);
    QFETCH(double, endTop);
    QFETCH(double, endHeight);
    QFETCH(int, steps);

    RecordingWindow window = windowAt(left, top, height, screenWidth);
    modUnloadAnimation::LoadAnimation(window);

    QCOMPARE(window.m_left, endLeft);
    QCOMPARE(window.m_top, endTop);
    QCOMPARE(window.m_height, endHeight);
    QCOMPARE(window.callsOf(Kind::Pump).size(), steps);
    QVERIFY(everyLoopStepPumps(window.calls));
}

void tst_modUnloadAnimation::slideIn_failingSteps_doNotStopTheOthers()
{
    RecordingWindow window = windowAt(3000, 1500, 4395);
    window.failOn = [](Kind kind) {
        // The window throws on these calls after recording them and before changing anything. The
        // animation has to swallow each failure: all 654 pumps are tried, and the moves still
        // bring the top to 1500 although SetTop failed.
        return kind == Kind::Show || kind == Kind::Pump || kind == Kind::SetTop;
    };
    modUnloadAnimation::LoadAnimation(window);

    QCOMPARE(window.callsOf(Kind::Show).size(), 1);
    QCOMPARE(window.callsOf(Kind::Pump).size(), 654);
    QCOMPARE(window.m_left, 3000.0);
    QCOMPARE(window.m_top, 1500.0);
    QCOMPARE(window.m_height, 4395.0);
}

void tst_modUnloadAnimation::slideIn_takesOverWidthChangedDuringPump()
{
    RecordingWindow window = windowAt(3000, 1500, 4395);
    int pumps = 0;
    window.onPump = [&] {
        // The tenth pump follows the tenth move, so moves[9] still has the old width and moves[10]
        // is the first with the new one. Each move passes on the width it finds, not one saved at
        // the start.
        if (++pumps == 10)
            window.m_width = 4000;
    };
    modUnloadAnimation::LoadAnimation(window);

    const QList<Call> moves = window.callsOf(Kind::Move);
    QCOMPARE(moves[8].width, 5535.0);
    QCOMPARE(moves[10].width, 4000.0);
    QCOMPARE(window.m_width, 4000.0);
}

void tst_modUnloadAnimation::slideOut_example_takes280Steps()
{
    RecordingWindow window = windowAt(3000, 1500, 4395);
    modUnloadAnimation::UnloadAnimation(window);

    QVERIFY(everyLoopStepPumps(window.calls));
    // 98 heights, 34 moves up and 148 moves to the right make 280 steps.
    QCOMPARE(window.callsOf(Kind::Pump).size(), 280);

    // The first step already takes 45 off 4395. After 30 the next value would be negative, so the
    // closing step sets 0.
    QList<double> heights = range(4350, 30, -45);
    heights.append(0);
    QCOMPARE(values(window.callsOf(Kind::SetHeight), &Call::height), heights);

    const QList<Call> moves = window.callsOf(Kind::Move);
    QCOMPARE(moves.size(), 34 + 148);
    const QList<Call> slideUp = moves.mid(0, 34);
    const QList<Call> slideOut = moves.mid(34);
    QCOMPARE(values(slideUp, &Call::top), range(1500, 15, -45));
    QCOMPARE(values(slideUp, &Call::left), QList<double>(34, 3000));
    // The last left is 19170, as the next, 19280, would lie beyond the screen width of 19200; a
    // strip of 30 twips stays on the screen.
    QCOMPARE(values(slideOut, &Call::left), range(3000, 19170, 110));
    QCOMPARE(values(slideOut, &Call::top), QList<double>(148, 0));
    QCOMPARE(values(moves, &Call::height), QList<double>(34 + 148, 0));
    QCOMPARE(window.m_width, 5535.0);
}

void tst_modUnloadAnimation::slideOut_endings_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("height");
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<int>("upMoves");
    QTest::addColumn<double>("endLeft");
    QTest::addColumn<double>("endTop");

    // 90 - 45 = 45, then 0, then the closing 0. From 18000, ten steps of 110 lead to 19100.
    QTest::newRow("height 90") << 18000.0 << 0.0 << 90.0 << QList<double> { 45, 0, 0 } << 0 << 19100.0 << 0.0;
    QTest::newRow("top 0: no upward moves")
        << 19000.0 << 0.0 << 50.0 << QList<double> { 5, 0 } << 0 << 19110.0 << 0.0;
    // 100, 55 and 10 are the three upward moves. A left equal to the screen width makes no move to
    // the right, and since those moves would set the top to 0, it stays at 10.
    QTest::newRow("left beyond screen keeps top")
        << 19200.0 << 100.0 << 40.0 << QList<double> { 0 } << 3 << 19200.0 << 10.0;
    // An unstorable height leaves the counter at 0: one step.
    QTest::newRow("height 3e9: one step")
        << 19000.0 << 0.0 << 3e9 << QList<double> { 0 } << 0 << 19110.0 << 0.0;
    // An unstorable top keeps the roll-up's last value (-45 to -1): no upward moves.
    QTest::newRow("top 3e9: no upward moves")
        << 19000.0 << 3e9 << 50.0 << QList<double> { 5, 0 } << 0 << 19110.0 << 0.0;
    // An unstorable left keeps the counter of the loop before (-45 to 0).
    QTest::newRow("left 3e9 starts at the top's 0")
        << 3e9 << 0.0 << 50.0 << QList<double> { 5, 0 } << 0 << 19140.0 << 0.0;
    // The roll-up counts 5, then -40, where its loop ends. Neither top nor left replaces this
    // counter value, so the slide-out starts there: -40 + 174 * 110 = 19100.
    QTest::newRow("left and top 3e9 start at -40")
        << 3e9 << 3e9 << 50.0 << QList<double> { 5, 0 } << 0 << 19100.0 << 0.0;
}

void tst_modUnloadAnimation::slideOut_endings()
{
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, height);
    QFETCH(QList<double>, heights);
    QFETCH(int, upMoves);
    QFETCH(double, endLeft);
    QFETCH(double, endTop);

    RecordingWindow window = windowAt(left, top, height);
    modUnloadAnimation::UnloadAnimation(window);

    QCOMPARE(values(window.callsOf(Kind::SetHeight), &Call::height), heights);
    const QList<Call> moves = window.callsOf(Kind::Move);
    int up = 0;
    while (up < moves.size() && moves[up].top != 0)
        ++up;
    QCOMPARE(up, upMoves);
    QCOMPARE(window.m_left, endLeft);
    QCOMPARE(window.m_top, endTop);
}

void tst_modUnloadAnimation::slideOut_screenWiderThan16Bits_endsAtTheEdge()
{
    RecordingWindow window = windowAt(32000, 0, 0, 40000);
    modUnloadAnimation::UnloadAnimation(window);

    // Past 32767 twips to within one step of the right edge, as on a narrower screen.
    const QList<Call> moves = window.callsOf(Kind::Move);
    // 39999 as the end stands for strictly below 40000: 32000 + 72 * 110 = 39920 is the last move.
    QCOMPARE(values(moves, &Call::left), range(32000, 39999, 110));
    QCOMPARE(window.m_left, 39920.0);
}

void tst_modUnloadAnimation::slideOut_failingReads_skipStores()
{
    // A window whose place cannot be read: those stores are skipped, every step still runs.
    class UnreadableWindow : public RecordingWindow
    {
    public:
        // Only the reads fail. RecordingWindow records and moves through its members, not through
        // left() and top(), so the calls of the animation still arrive.
        double left() const override { throw Failure(FailureNumber::kObjectNotSet, QString()); }
        double top() const override { throw Failure(FailureNumber::kObjectNotSet, QString()); }
    };
    UnreadableWindow window;
    window.m_height = 90;
    window.m_screenWidth = 200;
    modUnloadAnimation::UnloadAnimation(window);

    // The top keeps the roll-up's -45: no upward moves; the left keeps it too, and the moves of
    // the slide-out, which read the left no more, still run.
    QCOMPARE(values(window.callsOf(Kind::SetHeight), &Call::height), (QList<double> { 45, 0, 0 }));
    QCOMPARE(values(window.callsOf(Kind::Move), &Call::left), (QList<double> { -45, 65, 175 }));
}

void tst_modUnloadAnimation::jump_oneMoveToWhereTheSlideEnds_data()
{
    QTest::addColumn<bool>("slideIn");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("screenWidth");

    // No end values are listed: the slide run on the same geometry gives them. Each geometry makes
    // two rows, one for either direction.
    const struct
    {
        const char *name;
        double left, top, height, screenWidth;
    } geometries[] = {
        { "example", 3000, 1500, 4395, 19200 },
        { "between the steps", 3050, 1510, 4391, 19200 },
        { "half twips", 2999.5, 30.5, 100, 19200 },
        { "left beyond the screen", 20000, 100, 40, 19200 },
        { "negative left and top", -250, -300, 100, 1000 },
        { "screen wider than 16 bits", 3050, 40000, 40000, 57600 },
        { "values no counter holds", 3e9, 3e9, 3e9, 19200 },
    };
    for (const auto &g : geometries) {
        QTest::addRow("in, %s", g.name) << true << g.left << g.top << g.height << g.screenWidth;
        QTest::addRow("out, %s", g.name) << false << g.left << g.top << g.height << g.screenWidth;
    }
}

void tst_modUnloadAnimation::jump_oneMoveToWhereTheSlideEnds()
{
    QFETCH(bool, slideIn);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(double, height);
    QFETCH(double, screenWidth);

    // Two windows with equal starts, one for the slide and one for the jump. A change to the steps
    // or the rounding of the slide therefore has to be made for the jump too, or the two end
    // places differ.
    RecordingWindow slid = windowAt(left, top, height, screenWidth);
    RecordingWindow jumped = windowAt(left, top, height, screenWidth);
    // The slide-out starts from a shown window, the slide-in from a hidden one.
    slid.m_shown = jumped.m_shown = !slideIn;
    if (slideIn) {
        modUnloadAnimation::LoadAnimation(slid);
        modUnloadAnimation::LoadAnimation(jumped, modUnloadAnimation::Motion::Jump);
    } else {
        modUnloadAnimation::UnloadAnimation(slid);
        modUnloadAnimation::UnloadAnimation(jumped, modUnloadAnimation::Motion::Jump);
    }

    QCOMPARE(jumped.m_left, slid.m_left);
    QCOMPARE(jumped.m_top, slid.m_top);
    QCOMPARE(jumped.m_width, slid.m_width);
    QCOMPARE(jumped.m_height, slid.m_height);
    QCOMPARE(jumped.m_shown, slid.m_shown);

    // One geometry change and one event pump; shown only once at its end place.
    QList<Kind> kinds;
    for (const Call &call : std::as_const(jumped.calls))
        kinds.append(call.kind);
    const QList<Kind> expected = slideIn ? QList<Kind> { Kind::Move, Kind::Pump, Kind::Show }
                                         : QList<Kind> { Kind::Move, Kind::Pump };
    QCOMPARE(kinds, expected);
}

QTEST_GUILESS_MAIN(tst_modUnloadAnimation)
#include "tst_modUnloadAnimation.moc"
