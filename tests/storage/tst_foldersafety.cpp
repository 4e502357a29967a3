// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FolderSafety.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using FolderSafety::Folder;

// Checks FolderSafety on two levels: isPrivate on made-up chains of owners and modes, and
// isPrivateFolder on real folders changed with chmod and chown. A chain begins with the folder in
// question and goes up through its parents to the root. The made-up rows cover mixes of owners
// that would need several accounts on a real disk, while the real folders show that modes, owner
// and link targets are taken from the file system. Registering Folder as a metatype lets the data
// tables carry lists of it.
Q_DECLARE_METATYPE(FolderSafety::Folder)

class TestFolderSafety : public QObject
{
    Q_OBJECT

private:
    // Two ordinary users, as opposed to root with the number 0; each chain is judged on behalf of
    // kUser.
    static constexpr uint kUser = 1000;
    static constexpr uint kOther = 1001;

    // With groupIsOwners left out, write access for the group counts like write access for
    // strangers; the two rows with mode 0775 show both outcomes.
    static Folder folder(uint owner, uint mode, bool groupIsOwners = false)
    {
        return Folder { owner, mode, groupIsOwners };
    }

private slots:
    void isPrivate_data()
    {
        QTest::addColumn<QList<Folder>>("chain");
        QTest::addColumn<bool>("isPrivate");

        const Folder root = folder(0, 0755);
        const Folder home = folder(kUser, 0755);
        QTest::newRow("own folder in own home") << QList { folder(kUser, 0755), home, root } << true;
        QTest::newRow("root's folder, as for an installed program")
            << QList { folder(0, 0755), root } << true;
        QTest::newRow("own folder others can write") << QList { folder(kUser, 0777), home, root } << false;
        // The sticky bit excuses a parent, not the folder itself: others could still put new files
        // into it.
        QTest::newRow("own folder with sticky bit, others can write")
            << QList { folder(kUser, 01777), home, root } << false;
        QTest::newRow("own folder its group can write") << QList { folder(kUser, 0775), home, root } << false;
        QTest::newRow("own folder only the user's private group can write")
            << QList { folder(kUser, 0775, true), home, root } << true;
        // Mode 0755 keeps everyone but the owner from writing, but here that owner is somebody
        // else.
        QTest::newRow("another user's folder") << QList { folder(kOther, 0755), root } << false;
        // Whoever can write the parent can rename the child and put another folder in its place,
        // so the child's own 0700 doesn't help.
        QTest::newRow("own folder under a folder others can write")
            << QList { folder(kUser, 0700), folder(0, 0777), root } << false;
        // In a sticky folder an entry can be renamed or removed just by its owner, the folder's
        // owner or root, so the child stays where it is.
        QTest::newRow("own folder under /tmp")
            << QList { folder(kUser, 0700), folder(0, 01777), root } << true;
        QTest::newRow("root's folder under /tmp")
            << QList { folder(0, 0755), folder(0, 01777), root } << true;
        QTest::newRow("another user's folder under /tmp")
            << QList { folder(kOther, 0755), folder(0, 01777), root } << false;
        QTest::newRow("own folder under another user's folder")
            << QList { folder(kUser, 0700), folder(kOther, 0755), root } << false;
        QTest::newRow("two levels below /tmp")
            << QList { folder(kUser, 0700), folder(kUser, 0700), folder(0, 01777), root } << true;
        // An empty chain proves nothing and therefore isn't private.
        QTest::newRow("nothing") << QList<Folder>() << false;
    }

    void isPrivate()
    {
        QFETCH(QList<Folder>, chain);
        QFETCH(bool, isPrivate);
        QCOMPARE(FolderSafety::isPrivate(chain, kUser), isPrivate);
    }

    // Real folders: a temporary folder of the user's is private until others can write it.
    void isPrivateFolder_followsTheModes_data()
    {
        QTest::addColumn<uint>("parentMode");
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("isPrivate");

        QTest::newRow("0700") << 0700u << 0700u << true;
        QTest::newRow("0755") << 0700u << 0755u << true;
        QTest::newRow("0777") << 0700u << 0777u << false;
        QTest::newRow("1777") << 0700u << 01777u << false;
        QTest::newRow("0700 in a folder others can write") << 0777u << 0700u << false;
        QTest::newRow("0700 in a folder like /tmp") << 01777u << 0700u << true;
    }

    void isPrivateFolder_followsTheModes()
    {
        QFETCH(uint, parentMode);
        QFETCH(uint, mode);
        QFETCH(bool, isPrivate);
        // The rows that expect true presume a temporary location that passes as well, such as a
        // sticky /tmp owned by root.
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const QString path = parent.filePath(u"program"_s);
        QVERIFY(QDir().mkdir(path));
        // chmod sets the mode exactly, whereas a mode given when the folder is made would be cut
        // down by the umask.
        QCOMPARE(::chmod(qPrintable(path), mode), 0);
        QCOMPARE(::chmod(qPrintable(parent.path()), parentMode), 0);
        const bool result = FolderSafety::isPrivateFolder(path);
        // Closed again before the result is compared, because a failing comparison returns at
        // once.
        QCOMPARE(::chmod(qPrintable(parent.path()), 0700), 0);
        QCOMPARE(result, isPrivate);
    }

    void isPrivateFolder_throughALink_judgesItsTarget()
    {
        QTemporaryDir dir;
        const QString open = dir.filePath(u"open"_s);
        QVERIFY(QDir().mkdir(open));
        QCOMPARE(::chmod(qPrintable(open), 0777), 0);
        QVERIFY(QFile::link(open, dir.filePath(u"link"_s)));
        // The folder that holds the link passes, so the refusal of the link below comes from its
        // target with mode 0777.
        QVERIFY(FolderSafety::isPrivateFolder(dir.path()));
        QVERIFY(!FolderSafety::isPrivateFolder(dir.filePath(u"link"_s)));
        QVERIFY(!FolderSafety::isPrivateFolder(dir.filePath(u"missing"_s)));
    }

    void isPrivateFolder_anotherUsersFolder_isNot()
    {
        // CI runs as root, so this runs there.
        if (::geteuid() != 0)
            QSKIP("only root can give a folder to another user");
        // The entry belongs to the C library and must not be freed; it is null when there is no
        // such user.
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QTemporaryDir dir;
        // Just the ownership changes. The mode stays at the 0700 that QTemporaryDir gives, so a
        // refusal can't come from the write bits.
        QCOMPARE(::chown(qPrintable(dir.path()), nobody->pw_uid, nobody->pw_gid), 0);
        QVERIFY(!FolderSafety::isPrivateFolder(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestFolderSafety)
#include "tst_foldersafety.moc"
