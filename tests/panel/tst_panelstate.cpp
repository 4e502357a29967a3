// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/PanelState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using platform::TwipsRect;

Q_DECLARE_METATYPE(TwipsRect)
Q_DECLARE_METATYPE(std::optional<TwipsRect>)
Q_DECLARE_METATYPE(std::optional<PanelState::StartGeometry>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString rectText(const TwipsRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.left).arg(rect.top).arg(rect.width).arg(rect.height);
}

QString pinText(const std::optional<bool> &onFront)
{
    if (!onFront)
        return QStringLiteral("none");
    return *onFront ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

class tst_PanelState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void write_freshFile_writesTheSectionInOrder();
    void write_keepsOtherSectionsAndKeys();
    void readGeometry_noUsableKey_leavesTheWindowAlone();
    void readGeometry_missingKeys_readAsCurrentWholeTwips();
    void readGeometry_sizeThatShowsNothing_keepsTheCurrentSize();
    void readOnFront_data();
    void readOnFront();
    void geometryToSave_data();
    void geometryToSave();

private:
    QString ini() const { return m_dir->filePath(QStringLiteral("Norvik.ini")); }

    std::optional<QTemporaryDir> m_dir;
};

void tst_PanelState::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // The settings are written only into a file that exists.
    writeFile(ini(), {});
}

void tst_PanelState::cleanup()
{
    m_dir.reset();
}

void tst_PanelState::roundTrip_data()
{
    QTest::addColumn<TwipsRect>("saved");
    QTest::addColumn<bool>("onFront");
    QTest::addColumn<TwipsRect>("current");
    QTest::addColumn<TwipsRect>("restored");

    const TwipsRect current { 600, 900, 6000, 4500 };
    QTest::newRow("whole twips") << TwipsRect { 2880, 1440, 5535, 4005 } << true << current
                                 << TwipsRect { 2880, 1440, 5535, 4005 };
    QTest::newRow("unpinned") << TwipsRect { 15, 30, 3000, 4000 } << false << current
                              << TwipsRect { 15, 30, 3000, 4000 };
    QTest::newRow("edges of 0 or less come back as 0")
        << TwipsRect { -300, -120, 5535, 4005 } << false << current << TwipsRect { 0, 0, 5535, 4005 };
    QTest::newRow("no size keeps the current one")
        << TwipsRect { 15, 30, 0, -45 } << true << current << TwipsRect { 15, 30, 6000, 4500 };
    QTest::newRow("halves to even") << TwipsRect { 1440.5, 1441.5, 3000.5, 2001.5 } << false << current
                                    << TwipsRect { 1440, 1442, 3000, 2002 };
}

void tst_PanelState::roundTrip()
{
    QFETCH(TwipsRect, saved);
    QFETCH(bool, onFront);
    QFETCH(TwipsRect, current);
    QFETCH(TwipsRect, restored);

    PanelState::write(ini(), saved, onFront);
    const std::optional<TwipsRect> read = PanelState::readGeometry(ini(), current);
    QVERIFY(read);
    QCOMPARE(rectText(*read), rectText(restored));
    QCOMPARE(pinText(PanelState::readOnFront(ini())), pinText(onFront));
}

void tst_PanelState::write_freshFile_writesTheSectionInOrder()
{
    PanelState::write(ini(), { 2880, 1440, 5535, 5100 }, true);
    QCOMPARE(readFile(ini()),
             QByteArray("[WINDOWPOSITION]\r\ntop=1440\r\nleft=2880\r\nheight=5100\r\nwidth=5535\r\n"
                        "ONFRONT=True\r\n"));
}

void tst_PanelState::write_keepsOtherSectionsAndKeys()
{
    writeFile(ini(), "[OPTIONS]\r\nCOLLECT=True\r\n[WINDOWPOSITION]\r\nheight=3000\r\nwidth=4000\r\n");
    PanelState::write(ini(), { 30, 15, 0, 0 }, false);
    const QByteArray bytes = readFile(ini());
    QVERIFY2(bytes.startsWith("[OPTIONS]\r\nCOLLECT=True\r\n"), bytes.constData());
    const std::optional<TwipsRect> read = PanelState::readGeometry(ini(), {});
    QVERIFY(read);
    QCOMPARE(rectText(*read), rectText({ 30, 15, 4000, 3000 }));
}

void tst_PanelState::readGeometry_noUsableKey_leavesTheWindowAlone()
{
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=abc\r\nleft=12x\r\nheight=-45\r\nwidth=wide\r\n");
    QVERIFY(!PanelState::readGeometry(ini(), { 2880, 1440, 5535, 4005 }));
}

void tst_PanelState::readGeometry_missingKeys_readAsCurrentWholeTwips()
{
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=-300\r\n");
    const std::optional<TwipsRect> read = PanelState::readGeometry(ini(), { 2880.4, 1440, 5535.6, 4005 });
    QVERIFY(read);
    QCOMPARE(rectText(*read), rectText({ 2880, -300, 5536, 4005 }));
}

void tst_PanelState::readGeometry_sizeThatShowsNothing_keepsTheCurrentSize()
{
    // Taken, these would make a window of one pixel, and the end would store it again.
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=600\r\nleft=900\r\nheight=0\r\nwidth=0\r\n");
    const std::optional<TwipsRect> read = PanelState::readGeometry(ini(), { 2880, 1440, 5535, 4005 });
    QVERIFY(read);
    QCOMPARE(rectText(*read), rectText({ 900, 600, 5535, 4005 }));
}

void tst_PanelState::readOnFront_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<std::optional<bool>>("onFront");

    QTest::newRow("True") << QByteArray("[WINDOWPOSITION]\r\nONFRONT=True\r\n") << std::optional<bool>(true);
    QTest::newRow("TRUE") << QByteArray("[WINDOWPOSITION]\r\nONFRONT=TRUE\r\n") << std::optional<bool>(true);
    QTest::newRow("1") << QByteArray("[WINDOWPOSITION]\r\nONFRONT=1\r\n") << std::optional<bool>(true);
    QTest::newRow("0") << QByteArray("[WINDOWPOSITION]\r\nONFRONT=0\r\n") << std::optional<bool>(false);
    QTest::newRow("missing key is off")
        << QByteArray("[WINDOWPOSITION]\r\ntop=15\r\n") << std::optional<bool>(false);
    QTest::newRow("missing section is off")
        << QByteArray("[OTHER]\r\nONFRONT=True\r\n") << std::optional<bool>(false);
    QTest::newRow("no pin state") << QByteArray("[WINDOWPOSITION]\r\nONFRONT=maybe\r\n")
                                  << std::optional<bool>();
}

void tst_PanelState::readOnFront()
{
    QFETCH(QByteArray, section);
    QFETCH(std::optional<bool>, onFront);

    writeFile(ini(), section);
    QCOMPARE(pinText(PanelState::readOnFront(ini())), pinText(onFront));
}

void tst_PanelState::geometryToSave_data()
{
    QTest::addColumn<TwipsRect>("now");
    QTest::addColumn<std::optional<PanelState::StartGeometry>>("start");
    QTest::addColumn<std::optional<TwipsRect>>("atRest");
    QTest::addColumn<TwipsRect>("saved");

    // Stored too large for the screen: fitted and moved at the start, slid in a step short.
    const PanelState::StartGeometry start {
        { 9000, 300, 30000, 4005 },
        { 0, 300, 19200, 4005 },
        { 0, 315, 19200, 4005 },
    };
    QTest::newRow("never started: as it is")
        << TwipsRect { 0, 315, 19200, 4005 } << std::optional<PanelState::StartGeometry>()
        << std::optional<TwipsRect>() << TwipsRect { 0, 315, 19200, 4005 };
    QTest::newRow("where the slide-in left it: the place as placed, the size as stored")
        << TwipsRect { 0, 315, 19200, 4005 } << std::optional(start) << std::optional<TwipsRect>()
        << TwipsRect { 0, 300, 30000, 4005 };
    QTest::newRow("where the window manager settled it")
        << TwipsRect { 45, 330, 19000, 3990 } << std::optional(start)
        << std::optional(TwipsRect { 45, 330, 19000, 3990 }) << TwipsRect { 0, 300, 30000, 4005 };
    QTest::newRow("moved and resized by the user")
        << TwipsRect { 1500, 1200, 6000, 4500 } << std::optional(start) << std::optional<TwipsRect>()
        << TwipsRect { 1500, 1200, 6000, 4500 };
    QTest::newRow("only moved by the user keeps the stored size")
        << TwipsRect { 1500, 1200, 19200, 4005 } << std::optional(start) << std::optional<TwipsRect>()
        << TwipsRect { 1500, 1200, 30000, 4005 };
}

void tst_PanelState::geometryToSave()
{
    QFETCH(TwipsRect, now);
    QFETCH(std::optional<PanelState::StartGeometry>, start);
    QFETCH(std::optional<TwipsRect>, atRest);
    QFETCH(TwipsRect, saved);

    QCOMPARE(rectText(PanelState::geometryToSave(now, start, atRest)), rectText(saved));
}

QTEST_GUILESS_MAIN(tst_PanelState)
#include "tst_panelstate.moc"
