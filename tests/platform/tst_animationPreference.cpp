// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/AnimationPreference.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <optional>

using Answer = std::optional<bool>;
// An Answer is true for animations on, false for off, and empty when the source does not say. The
// declaration lets table columns carry it.
Q_DECLARE_METATYPE(Answer)

namespace {

// Writes an _XSETTINGS_SETTINGS value as a settings daemon does, in either byte order.
class XSettingsWriter
{
public:
    explicit XSettingsWriter(bool bigEndian)
        : m_bigEndian(bigEndian)
    { }

    // Adds a setting of type 0, whose value is four bytes. Like string() and colour() it returns
    // the writer itself, so calls can be chained.
    XSettingsWriter &integer(const QByteArray &name, std::int32_t value)
    {
        head(0, name);
        card(static_cast<std::uint32_t>(value), 4);
        return *this;
    }

    // Type 1. The length written is that of the text alone. The zero bytes that fill it up to a
    // multiple of four are not counted, and a reader has to skip them.
    XSettingsWriter &string(const QByteArray &name, const QByteArray &value)
    {
        head(1, name);
        card(static_cast<std::uint32_t>(value.size()), 4);
        m_settings += value;
        pad();
        return *this;
    }

    // Type 2: four channels of two bytes each, eight in all, so no padding is needed.
    XSettingsWriter &colour(const QByteArray &name)
    {
        head(2, name);
        for (std::uint32_t channel : { 0x1111u, 0x2222u, 0x3333u, 0xffffu })
            card(channel, 2);
        return *this;
    }

    // The header goes in front last, because it holds the number of settings. It is 12 bytes long:
    // the byte order, three unused bytes, the serial and the count. As 12 is a multiple of four,
    // the padding worked out within m_settings is right for the whole property too.
    QByteArray bytes() const
    {
        XSettingsWriter header(m_bigEndian);
        header.m_settings += char(m_bigEndian ? 1 : 0);
        header.m_settings += QByteArray(3, '\0');
        header.card(7, 4); // serial
        header.card(m_count, 4);
        return header.m_settings + m_settings;
    }

private:
    // Writes what the types have in common: type, an unused byte, a two-byte name length, the
    // padded name and a serial. For "Gtk/EnableAnimations", 20 characters, that is 4 + 20 + 4 = 28
    // bytes.
    void head(char type, const QByteArray &name)
    {
        ++m_count;
        m_settings += type;
        m_settings += '\0';
        card(static_cast<std::uint32_t>(name.size()), 2);
        m_settings += name;
        pad();
        card(3, 4); // last-change serial
    }

    // Writes the lowest size bytes of value in the chosen order. For 7 in four bytes the shifts
    // are 24, 16, 8, 0 in big endian, giving 00 00 00 07, and the reverse in little endian, giving
    // 07 00 00 00.
    void card(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (m_bigEndian ? size - 1 - i : i);
            m_settings += char((value >> shift) & 0xff);
        }
    }

    void pad()
    {
        while (m_settings.size() % 4)
            m_settings += '\0';
    }

    bool m_bigEndian;
    std::uint32_t m_count = 0;
    QByteArray m_settings;
};

// Creates the folders above the file as needed and replaces a file that is already there.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

} // namespace

class tst_animationPreference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void xsettings_findsEnableAnimations_data();
    void xsettings_findsEnableAnimations();
    void kdeglobals_readsAnimationDurationFactor_data();
    void kdeglobals_readsAnimationDurationFactor();
    void kdeglobalsFiles_userFolderFirst_data();
    void kdeglobalsFiles_userFolderFirst();
    void kdeglobalsFromFiles_firstFileThatSetsTheFactorWins();
    void x11ScreenNumber_fromDisplayName_data();
    void x11ScreenNumber_fromDisplayName();
};

void tst_animationPreference::xsettings_findsEnableAnimations_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<Answer>("expected");

    for (const bool big : { false, true }) {
        const char *order = big ? "big endian" : "little endian";
        // Gives each row a new writer. The temporary lives to the end of its expression, and
        // bytes() returns an array of its own, so nothing in the table refers to it later.
        auto w = [big] {
            return XSettingsWriter(big);
        };
        QTest::addRow("%s: 0 alone", order)
            << w().integer("Gtk/EnableAnimations", 0).bytes() << Answer(false);
        QTest::addRow("%s: 1 alone", order) << w().integer("Gtk/EnableAnimations", 1).bytes() << Answer(true);
        // To get to the fourth setting the reader has to step over a string, a colour and an
        // integer, each with its own length and padding.
        QTest::addRow("%s: 0 among others", order) << w().string("Net/ThemeName", "Adwaita")
                                                          .colour("Gtk/Colour")
                                                          .integer("Gtk/CursorBlinkTime", 1200)
                                                          .integer("Gtk/EnableAnimations", 0)
                                                          .string("Gtk/FontName", "Cantarell 11")
                                                          .bytes()
                                                   << Answer(false);
        // The name looked for is only the start of this one. A comparison over its own length
        // alone would take it for a match.
        QTest::addRow("%s: a name it starts", order)
            << w().integer("Gtk/EnableAnimationsX", 0).bytes() << Answer();
        QTest::addRow("%s: missing", order)
            << w().string("Net/ThemeName", "Adwaita").integer("Net/DoubleClickTime", 400).bytes() << Answer();
        // The name is right but the type is not, and the text "0" is not to be read as a number.
        QTest::addRow("%s: as a string", order)
            << w().string("Gtk/EnableAnimations", "0").bytes() << Answer();
        QTest::addRow("%s: no settings", order) << w().bytes() << Answer();
    }
    // The header takes 12 bytes and each setting 32, 76 in all, with the wanted value in the last
    // four.
    const QByteArray off
        = XSettingsWriter(false).string("Net/ThemeName", "A").integer("Gtk/EnableAnimations", 0).bytes();
    // Leaves two of the value's four bytes.
    QTest::newRow("cut inside the value") << off.chopped(2) << Answer();
    // 20 bytes end after "Net/", inside the first setting's name, while the header still announces
    // two settings.
    QTest::newRow("cut inside a setting before it") << off.first(20) << Answer();
    QTest::newRow("unknown byte order") << QByteArray(1, '\x42') + off.sliced(1) << Answer();
    // Byte 12, the first behind the header, is the setting's type. It becomes one that head() is
    // not given anywhere here, so the size of what follows is unknown.
    QTest::newRow("unknown type before it")
        << XSettingsWriter(false).integer("Gtk/EnableAnimations", 0).bytes().replace(12, 1, "\x07")
        << Answer();
    // The string's length is in bytes 24 to 27. In little endian the last is the highest, so 8
    // becomes 0xff000008, far beyond the end and negative if read as a signed number.
    QTest::newRow("string longer than the property")
        << XSettingsWriter(false).string("N", QByteArray(8, 'x')).bytes().replace(27, 1, "\xff") << Answer();
    QTest::newRow("empty") << QByteArray() << Answer();
}

void tst_animationPreference::xsettings_findsEnableAnimations()
{
    QFETCH(QByteArray, property);
    QFETCH(Answer, expected);

    QCOMPARE(AnimationPreference::xsettingsAnimations(property), expected);
}

void tst_animationPreference::kdeglobals_readsAnimationDurationFactor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Answer>("expected");

    QTest::newRow("factor 0") << QByteArray("[KDE]\nAnimationDurationFactor=0\n") << Answer(false);
    // The factor is compared as a number, so 0.0 means off just as 0 does.
    QTest::newRow("factor 0.0") << QByteArray("[KDE]\nAnimationDurationFactor=0.0\n") << Answer(false);
    QTest::newRow("factor 1") << QByteArray("[KDE]\nAnimationDurationFactor=1\n") << Answer(true);
    QTest::newRow("factor 0.5") << QByteArray("[KDE]\nAnimationDurationFactor=0.5\n") << Answer(true);
    // Spaces around the key and the value and the carriage return at the end must not count, nor
    // the same key in [General].
    QTest::newRow("among other groups and keys, CRLF") << QByteArray(
        "[General]\r\nAnimationDurationFactor=1\r\n\r\n[KDE]\r\nLookAndFeelPackage=org.kde.breeze\r\n"
        "  AnimationDurationFactor = 0 \r\nSingleClick=false\r\n[WM]\r\nactiveBlend=1\r\n")
                                                       << Answer(false);
    // KDE marks locked entries with [$i], which belongs neither to the group's name nor to the
    // key's.
    QTest::newRow("immutable group and key")
        << QByteArray("[KDE][$i]\nAnimationDurationFactor[$i]=0\n") << Answer(false);
    // A group may come twice, and the later line wins.
    QTest::newRow("the last of two lines") << QByteArray("[KDE]\nAnimationDurationFactor=0\n"
                                                         "[KDE]\nAnimationDurationFactor=1\n")
                                           << Answer(true);
    QTest::newRow("missing group") << QByteArray("AnimationDurationFactor=0\n[General]\nName=x\n")
                                   << Answer();
    // The group's name has to match as a whole, not just begin with KDE.
    QTest::newRow("in another group")
        << QByteArray("[KDE Action Restrictions]\nAnimationDurationFactor=0\n") << Answer();
    QTest::newRow("missing key") << QByteArray("[KDE]\nSingleClick=false\n") << Answer();
    QTest::newRow("commented out") << QByteArray("[KDE]\n#AnimationDurationFactor=0\n") << Answer();
    QTest::newRow("not a number") << QByteArray("[KDE]\nAnimationDurationFactor=none\n") << Answer();
    QTest::newRow("empty") << QByteArray() << Answer();
}

void tst_animationPreference::kdeglobals_readsAnimationDurationFactor()
{
    QFETCH(QByteArray, text);
    QFETCH(Answer, expected);

    QCOMPARE(AnimationPreference::kdeglobalsAnimations(text), expected);
}

void tst_animationPreference::kdeglobalsFiles_userFolderFirst_data()
{
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("configDirs");
    QTest::addColumn<QStringList>("expected");

    // With neither variable set, the defaults are .config in the home folder and /etc/xdg.
    QTest::newRow("unset") << QString() << QString()
                           << QStringList { QStringLiteral("/home/u/.config/kdeglobals"),
                                            QStringLiteral("/etc/xdg/kdeglobals") };
    // The order of the folders is kept, and the slash at the end of /b/ is not doubled.
    QTest::newRow("both set") << QStringLiteral("/c") << QStringLiteral("/a:/b/")
                              << QStringList { QStringLiteral("/c/kdeglobals"),
                                               QStringLiteral("/a/kdeglobals"),
                                               QStringLiteral("/b/kdeglobals") };
    // Splitting at the colons gives "", "/a", "" and "". An empty part taken as a folder would
    // lead to /kdeglobals.
    QTest::newRow("empty parts skipped")
        << QStringLiteral("/c") << QStringLiteral(":/a::")
        << QStringList { QStringLiteral("/c/kdeglobals"), QStringLiteral("/a/kdeglobals") };
}

void tst_animationPreference::kdeglobalsFiles_userFolderFirst()
{
    QFETCH(QString, configHome);
    QFETCH(QString, configDirs);
    QFETCH(QStringList, expected);

    QCOMPARE(AnimationPreference::kdeglobalsFiles(configHome, configDirs, QStringLiteral("/home/u")),
             expected);
}

void tst_animationPreference::kdeglobalsFromFiles_firstFileThatSetsTheFactorWins()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString user = dir.filePath(QStringLiteral("user/kdeglobals"));
    const QString system = dir.filePath(QStringLiteral("system/kdeglobals"));
    const QString missing = dir.filePath(QStringLiteral("missing/kdeglobals"));
    // The order is the order of precedence. The first path is not created at any point, so each
    // call also has to get past a missing file.
    const QStringList files { missing, user, system };

    // The user's file does not exist yet, so the answer comes from the third path.
    writeFile(system, "[KDE]\nAnimationDurationFactor=0\n");
    QCOMPARE(AnimationPreference::kdeglobalsAnimationsFromFiles(files), Answer(false));
    // A user file without the factor leaves the system's answer.
    writeFile(user, "[KDE]\nSingleClick=false\n");
    QCOMPARE(AnimationPreference::kdeglobalsAnimationsFromFiles(files), Answer(false));
    // Both files now set the factor, and they differ: the user's 1 has to win over the system's 0.
    writeFile(user, "[KDE]\nAnimationDurationFactor=1\n");
    QCOMPARE(AnimationPreference::kdeglobalsAnimationsFromFiles(files), Answer(true));
    QCOMPARE(AnimationPreference::kdeglobalsAnimationsFromFiles({ missing }), Answer());
}

// The screen is the number behind the dot that follows the display number, and 0 if there is none
// or it cannot be read.
void tst_animationPreference::x11ScreenNumber_fromDisplayName_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<int>("screen");

    QTest::newRow(":0") << QByteArray(":0") << 0;
    QTest::newRow(":1.2") << QByteArray(":1.2") << 2;
    // The dot in the host name comes before the colon and must not be taken for the one before the
    // screen.
    QTest::newRow("host:10.1") << QByteArray("example.org:10.1") << 1;
    // The colons in the brackets belong to the address. The 3 is the display, and without a dot
    // the screen is 0.
    QTest::newRow("IPv6 host") << QByteArray("[::1]:3") << 0;
    QTest::newRow("not a number") << QByteArray(":0.x") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void tst_animationPreference::x11ScreenNumber_fromDisplayName()
{
    QFETCH(QByteArray, display);
    QFETCH(int, screen);

    QCOMPARE(AnimationPreference::x11ScreenNumber(display), screen);
}

QTEST_GUILESS_MAIN(tst_animationPreference)
#include "tst_animationPreference.moc"
