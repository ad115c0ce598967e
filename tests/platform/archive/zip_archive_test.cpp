#include <functional>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/archive/zip_archive.h"

using archive::ExistingFiles;

namespace {

const QDateTime kStamp(QDate(2024, 3, 1), QTime(12, 0, 0));

void putBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    f.flush();
    f.setFileTime(kStamp, QFileDevice::FileModificationTime);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file (with its bytes) and folder (ending in "/") below `dir`.
QMap<QString, QByteArray> tree(const QString& dir)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(dir).relativeFilePath(path);
        result[it.fileInfo().isDir() ? name + '/' : name] =
            it.fileInfo().isDir() ? QByteArray() : fileBytes(path);
    }
    return result;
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
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(20000))
        qFatal("%s did not finish", qPrintable(program));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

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
    QTemporaryDir work;
    QString root = work.filePath("C");         // stands for the drive root
    QString payroll = root + "/VL/Plaas";      // the folder backed up
    QString target = work.filePath("restore"); // where archives are extracted
    QString zipPath = work.filePath("Plaas.ZIP");

    void SetUp() override
    {
        QByteArray table;
        for (int i = 0; i < 5000; ++i)
            table += char(i % 256);
        putBytes(payroll + "/FIRMA.DB", table);
        putBytes(payroll + "/Verjaarsdae \u00eb.txt", "1  /  Botha :Birthday\r\n");
        putBytes(payroll + "/sub/deep/Notes.txt", "deep\n");
        putBytes(root + "/VL/Other.txt", "not part of the payroll");
        QDir().mkpath(payroll + "/Leeg");
        QDir().mkpath(target);
    }

    QString foreignZip(const QStringList& entries)
    {
        const QString path = work.filePath("foreign.zip");
        QFile::remove(path);
        const ProgramRun r = run(VL_PYTHON, QStringList{VL_FOREIGN_ZIP, path} + entries);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        return path;
    }
};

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
    EXPECT_EQ(run("unzip", {"-Z1", zipPath}).output.split('\n', Qt::SkipEmptyParts), kPayrollNames);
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
    QMap<QString, QByteArray> expected = tree(root);
    expected.remove("VL/Other.txt");
    EXPECT_EQ(tree(target), expected);
}

TEST_F(ZipArchiveTest, ExtractsOursAndInfoZipsIntoTheStoredPaths)
{
    archive::createArchive(zipPath, payroll, root);
    const QString infoZip = work.filePath("infozip.zip");
    ASSERT_EQ(run("zip", {"-q", "-r", infoZip, "VL/Plaas"}, root).exitCode, 0);
    for (const QString& archivePath : {zipPath, infoZip}) {
        SCOPED_TRACE(archivePath.toStdString());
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
    for (int i = 0; i < kPayrollNames.size(); ++i)
        expected << QStringLiteral("%1 %2/%3").arg(kPayrollNames[i]).arg(i + 1).arg(kPayrollNames.size());
    EXPECT_EQ(heard, expected);
}

TEST_F(ZipArchiveTest, BackslashNamesFromWindowsGiveFolders)
{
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
        QString entry;
        QString why;
    };
    const QString outside = "would be written outside \"" + target + "\".";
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
    EXPECT_FALSE(QFile::exists(work.filePath("evil.txt")));
}

TEST_F(ZipArchiveTest, RefusesALinkStoredByInfoZip)
{
    ASSERT_TRUE(QFile::link("/etc", payroll + "/etc"));
    const QString infoZip = work.filePath("links.zip");
    ASSERT_EQ(run("zip", {"-q", "-r", "-y", infoZip, "VL/Plaas"}, root).exitCode, 0);
    EXPECT_EQ(message([&] { archive::extractArchive(infoZip, target, ExistingFiles::Replace); }),
              "The archive \"" + infoZip +
                  "\" was not extracted: its entry \"VL/Plaas/etc\" is a symbolic link.");
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(ZipArchiveTest, ExistingFilesAreReplacedOrKeptAsAsked)
{
    archive::createArchive(zipPath, payroll, root);
    for (ExistingFiles mode : {ExistingFiles::Replace, ExistingFiles::Keep}) {
        QDir(target).removeRecursively();
        putBytes(target + "/VL/Plaas/FIRMA.DB", "the current table");
        putBytes(target + "/VL/Plaas/Extra.DB", "not in the archive");
        archive::extractArchive(zipPath, target, mode);
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/FIRMA.DB"),
                  mode == ExistingFiles::Replace ? fileBytes(payroll + "/FIRMA.DB") : "the current table");
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/sub/deep/Notes.txt"), "deep\n");
        EXPECT_EQ(fileBytes(target + "/VL/Plaas/Extra.DB"), "not in the archive");
    }
}

TEST_F(ZipArchiveTest, FailedCreationLeavesThePreviousArchive)
{
    putBytes(zipPath, "the previous archive");
    ASSERT_TRUE(QFile::link(payroll + "/gone.DB", payroll + "/dangling.DB"));
    struct Case
    {
        QString folder;
        QString base;
        QString expected;
    };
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

    archive::createArchive(zipPath, root + "/VL/Empty", root + "/VL/Empty");
    EXPECT_EQ(fileBytes(zipPath), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    EXPECT_TRUE(archive::listArchive(zipPath).isEmpty());
}

TEST_F(ZipArchiveTest, DamagedOrForeignFilesAreRefused)
{
    QString path = foreignZip({"--stored", "file:VL/first.txt=intact", "file:VL/table.DB=AAAAAAAAAAAAAAAA"});
    QByteArray bytes = fileBytes(path);
    bytes.replace("AAAAAAAAAAAAAAAA", "AAAAAAABAAAAAAAA"); // the data, not the names
    putBytes(path, bytes);
    const QString error = message([&] { archive::extractArchive(path, target, ExistingFiles::Replace); });
    EXPECT_TRUE(error.startsWith("The entry \"VL/table.DB\" of the archive \"" + path +
                                 "\" cannot be read: CRC error"))
        << error.toStdString();
    EXPECT_EQ(tree(target), (QMap<QString, QByteArray>{{"VL/", ""}, {"VL/first.txt", "intact"}}));

    putBytes(zipPath, "not an archive at all");
    EXPECT_EQ(message([&] { archive::listArchive(zipPath); }),
              "The archive \"" + zipPath + "\" cannot be read: Not a zip archive");
    EXPECT_EQ(message([&] { archive::listArchive(work.filePath("none.zip")); }),
              "The archive \"" + work.filePath("none.zip") + "\" does not exist.");
}

TEST(ZipEntryNames, OnlyNamesBelowTheTargetHaveParts)
{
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
