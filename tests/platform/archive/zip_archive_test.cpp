/*
 * Runs the archive functions on real files in a temporary directory and cross-checks them with the
 * command-line zip and unzip programs, which must be installed. The fixture lays out a small
 * source tree; a test either archives it or crafts an archive with foreignZip(), extracts into the
 * target folder and compares folders as maps of path to bytes. Expected failures pass through
 * message(), which turns an ArchiveError into text so that the wording is tested too. Tests of a
 * refused extraction also look at the target afterwards, because a refusal must leave it
 * unchanged.
 */
#include <algorithm>
#include <functional>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foreign_zip.h"
#include "platform/archive/zip_archive.h"
#include "test_files.h"

using archive::ExistingFiles;

namespace {

// Zip's classic time field counts in steps of two seconds, so a stamp with an even, whole second
// survives the round trip exactly and can be compared for equality.
const QDateTime kStamp(QDate(2024, 3, 1), QTime(12, 0, 0));

// Every file (with its bytes) and folder (ending in "/") below `dir`.
QMap<QString, QByteArray> tree(const QString& dir)
{
    // A map sorts by path, so two trees compare equal whatever order the file system lists them
    // in.
    QMap<QString, QByteArray> result;
    // Hidden and System make dot files and broken symbolic links show up, so leftovers cannot go
    // unnoticed. Without FollowSymlinks the iterator lists a linked folder but does not descend
    // into it.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(dir).relativeFilePath(path);
        // The slash keeps an empty folder distinct from an empty file, since both map to empty
        // bytes.
        result[it.fileInfo().isDir() ? name + '/' : name] =
            it.fileInfo().isDir() ? QByteArray() : fileBytes(path);
    }
    return result;
}

// What an extraction may leave beside its target: nothing, once it is over.
QStringList hiddenEntries(const QString& dir)
{
    return QDir(dir)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression("^\\."));
}

struct ProgramRun
{
    int exitCode;
    QString output;
};

ProgramRun run(const QString& program, const QStringList& args, const QString& dir = QString())
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // Error text joins the normal output, so a failed expectation that prints the output also
    // shows what the program complained about.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // This is also false when the program cannot be started, so a machine without zip or unzip
    // aborts the whole test run here instead of failing one test.
    if (!p.waitForFinished(20000))
        qFatal("%s did not finish", qPrintable(program));
    // A crashed program has no meaningful exit code; -1 makes sure it never passes for the 0 that
    // the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Runs a step that must throw an ArchiveError and returns its text. If nothing is thrown, the test
// is marked as failed but goes on, and the empty result makes the caller's comparison fail as
// well. Exceptions of other types pass through to the test framework.
QString message(const std::function<void()>& step)
{
    try {
        step();
    } catch (const archive::ArchiveError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

class ZipArchiveTest : public ::testing::Test
{
  protected:
    // Must stay the first member: the paths below are built from it in declaration order. Its
    // destructor removes everything the test made.
    QTemporaryDir work;
    QString root = work.filePath("C");         // stands for the drive root
    QString payroll = root + "/VL/Plaas";      // the folder backed up
    QString target = work.filePath("restore"); // where archives are extracted
    // Lies beside root and target, not in them, so the archive never appears in a tree() of
    // either.
    QString zipPath = work.filePath("Plaas.ZIP");

    void SetUp() override
    {
        QByteArray table;
        // The 5000 bytes run through all 256 values 19 times (4864 bytes) and then through the
        // first 136 again. That covers binary content and still compresses well, which the size
        // check in the first test relies on.
        for (int i = 0; i < 5000; ++i)
            table += char(i % 256);
        putBytes(payroll + "/FIRMA.DB", table, kStamp);
        // The space and the non-ASCII letter check that names keep their spelling in the archive
        // and on disk.
        putBytes(payroll + "/Verjaarsdae \u00eb.txt", "1  /  Botha :Birthday\r\n", kStamp);
        putBytes(payroll + "/sub/deep/Notes.txt", "deep\n", kStamp);
        // Shares the base folder with the payroll but lies outside it, so it would show up if an
        // archive took in more than the folder asked for.
        putBytes(root + "/VL/Other.txt", "not part of the payroll", kStamp);
        // An empty folder survives only if folders get entries of their own.
        QDir().mkpath(payroll + "/Leeg");
        QDir().mkpath(target);
    }

    // An archive as another program writes it: "file:NAME=TEXT" and "link:NAME=TARGET" entries,
    // "--dos" and "--stored" applying to the entries after them.
    QString foreignZip(const QStringList& entries)
    {
        ForeignZip zip;
        for (const QString& e : entries) {
            if (e == "--dos") {
                zip.dos();
            } else if (e == "--stored") {
                zip.stored();
            } else {
                // Only the first colon ends the prefix, so names may hold colons themselves:
                // "file:C:/evil.txt=x" leaves "C:/evil.txt=x", which splits at the first "=" into
                // the name "C:/evil.txt" and the text "x".
                const QString entry = e.section(':', 1);
                const QByteArray name = entry.section('=', 0, 0).toUtf8();
                const QByteArray value = entry.section('=', 1).toUtf8();
                e.startsWith("link:") ? zip.link(name, value) : zip.file(name, value);
            }
        }
        // The path is the same on every call, so a test can hold only one such archive at a time.
        const QString path = work.filePath("foreign.zip");
        zip.write(path);
        return path;
    }
};

// The order counts, as the tests compare whole lists: a folder comes before its contents, and
// capitals sort before small letters, so "Verjaarsdae" precedes "sub/". The base's own child "VL/"
// gets no entry; extraction has to create it from the longer names.
const QStringList kPayrollNames{"VL/Plaas/",
                                "VL/Plaas/FIRMA.DB",
                                "VL/Plaas/Leeg/",
                                "VL/Plaas/Verjaarsdae \u00eb.txt",
                                "VL/Plaas/sub/",
                                "VL/Plaas/sub/deep/",
                                "VL/Plaas/sub/deep/Notes.txt"};

TEST_F(ZipArchiveTest, ArchivePassesInfoZipWithNamesBelowTheBase)
{
    archive::createArchive(zipPath, payroll, root);

    const ProgramRun test = run("unzip", {"-t", zipPath});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains("No errors detected in compressed data")) << test.output.toStdString();
    // In this mode unzip prints one bare name per line, in stored order, which gives a view of the
    // names independent of listArchive().
    EXPECT_EQ(run("unzip", {"-Z1", zipPath}).output.split('\n', Qt::SkipEmptyParts), kPayrollNames);
    // Three matches are expected for the three files; the four folder entries have no data to
    // deflate.
    const QString details = run("unzip", {"-Z", zipPath}).output;
    // libzip marks deflate at level 1 as "fast".
    EXPECT_EQ(details.count(" defF "), 3) << details.toStdString();

    QStringList names;
    for (const archive::ArchiveEntry& e : archive::listArchive(zipPath)) {
        names << e.name;
        EXPECT_EQ(e.isFolder, e.name.endsWith('/')) << e.name.toStdString();
        if (e.name == "VL/Plaas/FIRMA.DB") {
            EXPECT_EQ(e.size, 5000);
            EXPECT_LT(e.compressedSize, e.size);
            EXPECT_EQ(e.modified, kStamp);
        }
    }
    EXPECT_EQ(names, kPayrollNames);

    const ProgramRun unzip = run("unzip", {"-q", zipPath, "-d", target});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output.toStdString();
    // Both trees start at "VL/", which unzip creates as a parent although it has no entry, so the
    // file outside the payroll is the only difference to take out.
    QMap<QString, QByteArray> expected = tree(root);
    expected.remove("VL/Other.txt");
    EXPECT_EQ(tree(target), expected);
}

TEST_F(ZipArchiveTest, ExtractsOursAndInfoZipsIntoTheStoredPaths)
{
    archive::createArchive(zipPath, payroll, root);
    const QString infoZip = work.filePath("infozip.zip");
    // Running zip in root with a relative path makes it store the same "VL/Plaas/..." names as
    // createArchive() does with root as the base, so one set of expectations fits both archives.
    ASSERT_EQ(run("zip", {"-q", "-r", infoZip, "VL/Plaas"}, root).exitCode, 0);
    for (const QString& archivePath : {zipPath, infoZip}) {
        SCOPED_TRACE(archivePath.toStdString());
        // Clears the files of the previous round, which could otherwise hide a failed extraction.
        // It also removes the target itself, so extractArchive() has to create it.
        QDir(target).removeRecursively();
        archive::extractArchive(archivePath, target, ExistingFiles::Replace);
        EXPECT_EQ(tree(target + "/VL/Plaas"), tree(payroll));
        EXPECT_EQ(QFileInfo(target + "/VL/Plaas/FIRMA.DB").lastModified(), kStamp);
    }
}

TEST_F(ZipArchiveTest, ExtractionReportsEachEntryInStoredOrder)
{
    archive::createArchive(zipPath, payroll, root);
    QStringList heard;
    archive::extractArchive(zipPath, target, ExistingFiles::Replace, {},
                            [&](const QString& name, int done, int total) {
                                heard << QStringLiteral("%1 %2/%3").arg(name).arg(done).arg(total);
                            });
    QStringList expected;
    // The count includes the current entry and starts at 1: the first line is "VL/Plaas/ 1/7" and
    // the last "VL/Plaas/sub/deep/Notes.txt 7/7".
    for (int i = 0; i < kPayrollNames.size(); ++i)
        expected << QStringLiteral("%1 %2/%3").arg(kPayrollNames[i]).arg(i + 1).arg(kPayrollNames.size());
    EXPECT_EQ(heard, expected);
}

TEST_F(ZipArchiveTest, BackslashNamesFromWindowsGiveFolders)
{
    // The archive holds two file entries and no folders, so the three folders expected below must
    // come from splitting the names at the backslashes.
    const QString path =
        foreignZip({"--dos", "file:VL\\Plaas\\FIRMA.DB=table", "file:VL\\Plaas\\sub\\x.txt=x"});
    archive::extractArchive(path, target, ExistingFiles::Replace);
    EXPECT_EQ(tree(target), (QMap<QString, QByteArray>{{"VL/", ""},
                                                       {"VL/Plaas/", ""},
                                                       {"VL/Plaas/FIRMA.DB", "table"},
                                                       {"VL/Plaas/sub/", ""},
                                                       {"VL/Plaas/sub/x.txt", "x"}}));
}

// Each archive holds a harmless entry first; nothing at all may be written.
TEST_F(ZipArchiveTest, RefusesEntriesThatLeaveTheTargetBeforeWritingAnything)
{
    struct Case
    {
        QStringList entries;
        // The name exactly as stored, backslashes included, because the error message quotes it
        // unchanged.
        QString entry;
        QString why;
    };
    const QString outside = "would be written outside \"" + target + "\".";
    // The names climb out directly, climb out after going down ("VL/../../evil.txt" goes one down
    // and two up), start at a root, or carry a drive letter with or without a slash. The link is
    // refused for what it is, although its own name lies within the target.
    const Case cases[] = {
        {{"file:../evil.txt=x"}, "../evil.txt", outside},
        {{"file:VL/../../evil.txt=x"}, "VL/../../evil.txt", outside},
        {{"file:/tmp/evil.txt=x"}, "/tmp/evil.txt", outside},
        {{"file:C:/evil.txt=x"}, "C:/evil.txt", outside},
        {{"file:c:evil.txt=x"}, "c:evil.txt", outside},
        {{"--dos", "file:C:\\evil.txt=x"}, "C:\\evil.txt", outside},
        {{"--dos", "file:\\evil.txt=x"}, "\\evil.txt", outside},
        {{"--dos", "file:VL\\..\\..\\evil.txt=x"}, "VL\\..\\..\\evil.txt", outside},
        {{"link:VL/etc=/etc"}, "VL/etc", "is a symbolic link."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const QString path = foreignZip(QStringList{"file:VL/ok.txt=fine"} + c.entries);
        EXPECT_EQ(message([&] { archive::extractArchive(path, target, ExistingFiles::Replace); }),
                  "The archive \"" + path + "\" was not extracted: its entry \"" + c.entry + "\" " + c.why);
        EXPECT_TRUE(QDir(target).isEmpty());
    }
    // The target's parent is the work folder, so "../evil.txt" would have ended up exactly here.
    EXPECT_FALSE(QFile::exists(work.filePath("evil.txt")));
}

TEST_F(ZipArchiveTest, RefusesALinkStoredByInfoZip)
{
    ASSERT_TRUE(QFile::link("/etc", payroll + "/etc"));
    const QString infoZip = work.filePath("links.zip");
    // With -y zip stores the link itself; without it, zip would follow the link and pack the
    // contents of the folder it points to.
    ASSERT_EQ(run("zip", {"-q", "-r", "-y", infoZip, "VL/Plaas"}, root).exitCode, 0);
    EXPECT_EQ(message([&] { archive::extractArchive(infoZip, target, ExistingFiles::Replace); }),
              "The archive \"" + infoZip +
                  "\" was not extracted: its entry \"VL/Plaas/etc\" is a symbolic link.");
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(ZipArchiveTest, ExistingFilesAreReplacedOrKeptAsAsked)
{
    archive::createArchive(zipPath, payroll, root);
    // Both modes start from the same state. They differ only for FIRMA.DB, which exists on both
    // sides: Keep still adds files that are absent, such as Notes.txt, and neither mode deletes
    // Extra.DB, which the archive does not know.
    for (ExistingFiles mode : {ExistingFiles::Replace, ExistingFiles::Keep}) {
        QDir(target).removeRecursively();
        putBytes(target + "/VL/Plaas/FIRMA.DB", "the current table", kStamp);
        putBytes(target + "/VL/Plaas/Extra.DB", "not in the archive", kStamp);
        archive::extractArchive(zipPath, target, mode);
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/FIRMA.DB"),
                  mode == ExistingFiles::Replace ? fileBytes(payroll + "/FIRMA.DB") : "the current table");
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/sub/deep/Notes.txt"), "deep\n");
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/Extra.DB"), "not in the archive");
    }
}

TEST_F(ZipArchiveTest, FailedCreationLeavesThePreviousArchive)
{
    putBytes(zipPath, "the previous archive", kStamp);
    // The link points to a file that does not exist, so creation meets an entry it can list but
    // not read.
    ASSERT_TRUE(QFile::link(payroll + "/gone.DB", payroll + "/dangling.DB"));
    struct Case
    {
        QString folder;
        QString base;
        QString expected;
    };
    // The unreadable link stays in the payroll for all three cases. The last one still has to
    // report the base, so the folder and base are checked before file errors are reported.
    const Case cases[] = {
        {payroll, root,
         "The archive \"" + zipPath + "\" was not written: the file \"" + payroll +
             "/dangling.DB\" cannot be read."},
        {root + "/VL/Missing", root, "The folder \"" + root + "/VL/Missing\" does not exist."},
        {payroll, payroll + "/sub",
         "The folder \"" + payroll + "\" does not lie in \"" + payroll + "/sub\"."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message([&] { archive::createArchive(zipPath, c.folder, c.base); }), c.expected);
        EXPECT_EQ(fileBytes(zipPath), "the previous archive");
        // Hidden files are listed too, so a half-written temporary archive beside the old one
        // would be noticed.
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Plaas.ZIP"});
    }
}

TEST_F(ZipArchiveTest, EmptyFoldersGiveValidArchives)
{
    QDir().mkpath(root + "/VL/Empty");
    archive::createArchive(zipPath, root + "/VL/Empty", root);
    EXPECT_EQ(run("unzip", {"-Z1", zipPath}).output, "VL/Empty/\n");
    archive::extractArchive(zipPath, target, ExistingFiles::Replace);
    EXPECT_EQ(tree(target), (QMap<QString, QByteArray>{{"VL/", ""}, {"VL/Empty/", ""}}));

    // When the folder is its own base, no name is left to store for it, so the archive has no
    // entries at all.
    archive::createArchive(zipPath, root + "/VL/Empty", root + "/VL/Empty");
    // A zip file without entries consists only of its closing directory record: 22 bytes, made of
    // the 4-byte signature and 18 zero bytes.
    EXPECT_EQ(fileBytes(zipPath), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_TRUE(archive::listArchive(zipPath).isEmpty());
}

TEST_F(ZipArchiveTest, DamagedOrForeignFilesAreRefused)
{
    // Stored entries keep their bytes as they are, so the text can be found and changed in the
    // finished archive; deflated data would not contain it.
    QString path = foreignZip({"--stored", "file:VL/first.txt=intact", "file:VL/table.DB=AAAAAAAAAAAAAAAA"});
    QByteArray bytes = fileBytes(path);
    // One letter changes and the length does not, so every size and offset still fits and only the
    // checksum of the second entry is wrong.
    bytes.replace("AAAAAAAAAAAAAAAA", "AAAAAAABAAAAAAAA"); // the data, not the names
    putBytes(path, bytes, kStamp);
    // Replace mode would turn this into "intact" if the first entry were put in place before the
    // second had been read to its end.
    putBytes(target + "/VL/first.txt", "current", kStamp);
    const QString error = message([&] { archive::extractArchive(path, target, ExistingFiles::Replace); });
    EXPECT_TRUE(error.startsWith("The entry \"VL/table.DB\" of the archive \"" + path +
                                 "\" cannot be read: CRC error"))
        << error.toStdString();
    // The intact first entry is not put in place either, and nothing is left beside the target.
    EXPECT_EQ(tree(target), (QMap<QString, QByteArray>{{"VL/", ""}, {"VL/first.txt", "current"}}));
    EXPECT_EQ(hiddenEntries(work.path()), QStringList{});

    putBytes(zipPath, "not an archive at all", kStamp);
    EXPECT_EQ(message([&] { archive::listArchive(zipPath); }),
              "The archive \"" + zipPath + "\" cannot be read: Not a zip archive");
    EXPECT_EQ(message([&] { archive::listArchive(work.filePath("none.zip")); }),
              "The archive \"" + work.filePath("none.zip") + "\" does not exist.");
}

// A link already in the target is never written through, wherever it points.
TEST_F(ZipArchiveTest, RefusesToWriteThroughALinkInTheTarget)
{
    const QString outside = work.filePath("outside");
    putBytes(outside + "/ok.txt", "outside", kStamp);
    struct Case
    {
        const char* name;
        QString link;   // made in the target
        QString points; // at this
    };
    // The link stands in for a parent folder, for the file itself, for a file whose link leads
    // nowhere, and for the target folder as a whole.
    const Case cases[] = {
        {"folder link", target + "/VL", outside},
        {"file link", target + "/VL/ok.txt", outside + "/ok.txt"},
        {"dangling link", target + "/VL/ok.txt", outside + "/none.txt"},
        {"target a link", target, outside},
    };
    const QString path = foreignZip({"file:VL/other.txt=new", "file:VL/ok.txt=new"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(target).removeRecursively();
        QDir().mkpath(QFileInfo(c.link).path());
        ASSERT_TRUE(QFile::link(c.points, c.link));
        const QMap<QString, QByteArray> before = tree(target);
        // The error names the first entry that meets the link. A link at "VL" or at the target
        // already stops "VL/other.txt", while one at "VL/ok.txt" lets that pass and stops the
        // second entry.
        const QString entry = c.link.endsWith("ok.txt") ? "VL/ok.txt" : "VL/other.txt";
        EXPECT_EQ(message([&] { archive::extractArchive(path, target, ExistingFiles::Replace); }),
                  "The archive \"" + path + "\" was not extracted: its entry \"" + entry +
                      "\" would be written through the symbolic link \"" + c.link + "\".");
        EXPECT_EQ(tree(target), before);
        EXPECT_EQ(tree(outside), (QMap<QString, QByteArray>{{"ok.txt", "outside"}}));
        // Removes the link and not what it points to, so the outside folder is intact for the next
        // case.
        QFile::remove(c.link);
    }
}

TEST_F(ZipArchiveTest, WhereCaseIsIgnoredTwoSpellingsOfOneNameAreRefused)
{
    // In the second case the file names differ and the clash lies in the folder part, "PDF"
    // against "pdf"; the message still quotes both full entry names.
    const std::pair<QStringList, QString> cases[] = {
        {{"file:VL/FIRMA.DB=a", "file:VL/firma.db=b"},
         "its entry \"VL/firma.db\" differs only in case from the entry \"VL/FIRMA.DB\"."},
        {{"file:VL/PDF/a.pdf=a", "file:VL/pdf/b.pdf=b"},
         "its entry \"VL/pdf/b.pdf\" differs only in case from the entry \"VL/PDF/a.pdf\"."},
    };
    archive::ExtractOptions options;
    // Set explicitly, so the check is tested on file systems that do tell the spellings apart.
    options.ignoreCase = true;
    for (const auto& [entries, why] : cases) {
        const QString path = foreignZip(entries);
        EXPECT_EQ(message([&] { archive::extractArchive(path, target, options); }),
                  "The archive \"" + path + "\" was not extracted: " + why);
        EXPECT_TRUE(QDir(target).isEmpty());
    }
}

TEST_F(ZipArchiveTest, AnArchiveLargerThanTheFreeSpaceIsRefusedUpFront)
{
    archive::createArchive(zipPath, payroll, root);
    qint64 unpacked = 0;
    for (const archive::ArchiveEntry& e : archive::listArchive(zipPath))
        unpacked += e.size;
    QStringList asked;
    archive::ExtractOptions options;
    // The sizes add up to 5000 + 23 + 5 = 5028 bytes, so the rounds offer 5027, which is refused,
    // and 5028, which is just enough.
    for (const qint64 free : {unpacked - 1, unpacked}) {
        // The lambda refers to this round's loop variable, so it has to be set anew in each round;
        // an older one would refer to a variable that is gone.
        options.freeSpace = [&](const QString& folder) {
            asked << folder;
            return free;
        };
        // With the target gone, the parent of "target/VL" does not exist either. The nearest
        // existing folder is the work folder, which is why the error and the list of asked folders
        // both name it.
        QDir(target).removeRecursively();
        if (free < unpacked) {
            EXPECT_EQ(
                message([&] { archive::extractArchive(zipPath, target + "/VL", options); }),
                QString("The archive \"%1\" was not extracted: it unpacks to %2 bytes, but only %3 bytes are "
                        "free in \"%4\".")
                    .arg(zipPath)
                    .arg(unpacked)
                    .arg(free)
                    .arg(work.path()));
            EXPECT_FALSE(QFileInfo::exists(target));
        } else {
            archive::extractArchive(zipPath, target + "/VL", options);
            // "VL" appears twice because the stored names, which begin with "VL/", are placed
            // below a target that is itself called VL.
            EXPECT_EQ(tree(target + "/VL/VL/Plaas"), tree(payroll));
        }
    }
    // The space counted is that of the folder beside the target, where it is unpacked first.
    EXPECT_EQ(asked, QStringList({work.path(), work.path()}));
}

TEST_F(ZipArchiveTest, ProgressMovesWithinALargeEntry)
{
    QByteArray big(3 << 20, '\0');
    QRandomGenerator random(7);
    // Fills 3145728 bytes as 786432 four-byte numbers. The fixed seed gives the same data in every
    // run, and random data hardly shrinks, so the archive stays large as well.
    random.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    putBytes(root + "/Big/BIG.DB", big, kStamp);
    archive::createArchive(zipPath, root + "/Big", root);
    QList<qint64> heard;
    archive::ExtractOptions options;
    options.onBytes = [&](qint64 written, qint64 total) {
        EXPECT_EQ(total, big.size());
        heard << written;
    };
    archive::extractArchive(zipPath, target, options);
    EXPECT_EQ(fileBytes(target + "/Big/BIG.DB"), big);
    // Has to stop the test when it fails, because first() and last() below need a list that is not
    // empty.
    ASSERT_GT(heard.size(), 10);
    EXPECT_TRUE(std::is_sorted(heard.cbegin(), heard.cend()));
    // The first report must come before a tenth of the data, 314572 bytes, is written; a single
    // report at the end of the entry would fail here.
    EXPECT_LT(heard.first(), big.size() / 10);
    EXPECT_EQ(heard.last(), big.size());
}

// A name the file system refuses is found only when the files are put in place.
TEST_F(ZipArchiveTest, AFailureWhilePuttingInPlaceLeavesTheTargetAsItWas)
{
    putBytes(target + "/VL/a.txt", "old", kStamp);
    // The last part is 304 characters long, above the 255 that common file systems allow for one
    // name.
    const QString longName = "VL/sub/" + QString(300, 'x') + ".txt";
    // The impossible name is stored last, after one file that replaces "old" and one that is new,
    // so both kinds of change have to be absent from the target afterwards.
    const QString path = foreignZip({"file:VL/a.txt=new", "file:VL/b.txt=new", "file:" + longName + "=x"});
    const QMap<QString, QByteArray> before = tree(target);
    const QString error = message([&] { archive::extractArchive(path, target, ExistingFiles::Replace); });
    EXPECT_EQ(error, "The archive \"" + path + "\" was not extracted: the file \"" + target + "/" + longName +
                         "\" cannot be put in place; every file was left as it was.");
    EXPECT_EQ(tree(target), before);
    EXPECT_EQ(hiddenEntries(work.path()), QStringList{});
}

TEST(ZipEntryNames, OnlyNamesBelowTheTargetHaveParts)
{
    // Empty and "." parts are dropped, and ".." is refused as a whole part only, so "a..b.txt" is
    // an ordinary name. "VL/.." is refused although it would lead back to the target itself. A
    // colon counts as a drive only after a single leading letter, which leaves "time 10:30.txt"
    // valid.
    const std::pair<QString, std::optional<QStringList>> cases[] = {
        {"VL/Plaas/FIRMA.DB", QStringList{"VL", "Plaas", "FIRMA.DB"}},
        {"VL\\Plaas\\FIRMA.DB", QStringList{"VL", "Plaas", "FIRMA.DB"}},
        {"./VL//Plaas/", QStringList{"VL", "Plaas"}},
        {"VL/a..b.txt", QStringList{"VL", "a..b.txt"}},
        {"VL/time 10:30.txt", QStringList{"VL", "time 10:30.txt"}},
        {"../x", std::nullopt},
        {"VL/../x", std::nullopt},
        {"VL/..", std::nullopt},
        {"/x", std::nullopt},
        {"\\x", std::nullopt},
        {"C:x", std::nullopt},
        {"d:\\x", std::nullopt},
    };
    for (const auto& [name, parts] : cases)
        EXPECT_EQ(archive::entryPathParts(name), parts) << name.toStdString();
}

} // namespace
