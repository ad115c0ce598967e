#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/backup.h"
#include "foreign_zip.h"
#include "platform/system/secret_store.h"
#include "platform/table/table.h"
#include "platform/ui/scripted_dialogs.h"
#include "test_files.h"

namespace {

using backup::Rename;

struct BackupFolders
{
    QTemporaryDir dir;
    QString program() const { return dir.path() + "/prog"; }
    QString payrolls() const { return dir.path() + "/data"; }
    backup::Setup setup(const QString& place = {}) const { return {program(), payrolls(), dir.path(), place}; }
    BackupFolders()
    {
        QDir().mkpath(program());
        QDir().mkpath(payrolls());
    }
};

// Every file below `folder` with its bytes, by relative path.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

QStringList zipNames(const QString& folder)
{
    QStringList names;
    for (const backup::FolderEntry& e : backup::archivesIn(folder))
        names << e.name;
    return names;
}

// Everything below `folder`, hidden entries too: files with their bytes, folders as "<folder>"
// and links as "-> " + where they point.
QMap<QString, QByteArray> everything(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo& info = it.fileInfo();
        entries.insert(QDir(folder).relativeFilePath(path), info.isSymLink()
                                                                ? "-> " + info.symLinkTarget().toUtf8()
                                                            : info.isDir() ? QByteArray("<folder>")
                                                                           : fileBytes(path));
    }
    return entries;
}

// An archive written entry by entry, as another archiver might have stored it; `stored` leaves
// the data uncompressed, so a test can damage it.
void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries,
              bool stored = false)
{
    ForeignZip zip;
    if (stored)
        zip.stored();
    for (const auto& [name, data] : entries)
        zip.file(name, data);
    zip.write(path);
}

} // namespace

TEST(Backup, GenerationShiftsKeepEightOlderArchives)
{
    QStringList all{"PAY1.ZIP"};
    for (int k = 1; k <= 8; ++k)
        all << QString("PAY1_%1.ZIP").arg(k);
    struct Case
    {
        const char* name;
        QStringList existing;
        QList<Rename> expected;
    } cases[] = {
        {"first backup", {}, {}},
        {"other payrolls only", {"PAY2.ZIP", "PAY10.ZIP"}, {}},
        {"second backup", {"PAY1.ZIP"}, {{"PAY1.ZIP", "PAY1_1.ZIP"}}},
        {"lower case", {"pay1.zip", "Pay1_1.Zip"}, {{"Pay1_1.Zip", "PAY1_2.ZIP"}, {"pay1.zip", "PAY1_1.ZIP"}}},
        {"gap at 3",
         {"PAY1.ZIP", "PAY1_1.ZIP", "PAY1_2.ZIP", "PAY1_4.ZIP"},
         {{"PAY1_2.ZIP", "PAY1_3.ZIP"}, {"PAY1_1.ZIP", "PAY1_2.ZIP"}, {"PAY1.ZIP", "PAY1_1.ZIP"}}},
        {"seven kept",
         all.mid(0, 8),
         {{"PAY1_7.ZIP", "PAY1_8.ZIP"}, {"PAY1_6.ZIP", "PAY1_7.ZIP"}, {"PAY1_5.ZIP", "PAY1_6.ZIP"},
          {"PAY1_4.ZIP", "PAY1_5.ZIP"}, {"PAY1_3.ZIP", "PAY1_4.ZIP"}, {"PAY1_2.ZIP", "PAY1_3.ZIP"},
          {"PAY1_1.ZIP", "PAY1_2.ZIP"}, {"PAY1.ZIP", "PAY1_1.ZIP"}}},
        {"eight kept: oldest dropped",
         all,
         {{"PAY1_8.ZIP", ""}, {"PAY1_7.ZIP", "PAY1_8.ZIP"}, {"PAY1_6.ZIP", "PAY1_7.ZIP"},
          {"PAY1_5.ZIP", "PAY1_6.ZIP"}, {"PAY1_4.ZIP", "PAY1_5.ZIP"}, {"PAY1_3.ZIP", "PAY1_4.ZIP"},
          {"PAY1_2.ZIP", "PAY1_3.ZIP"}, {"PAY1_1.ZIP", "PAY1_2.ZIP"}, {"PAY1.ZIP", "PAY1_1.ZIP"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backup::generationShifts("PAY1", c.existing), c.expected) << c.name;
}

TEST(Backup, TenBackupsKeepTheNewestNineAndSendDataNamesTheLastArchive)
{
    BackupFolders f;
    for (int run = 1; run <= 10; ++run) {
        putBytes(f.payrolls() + "/PAY1/run.txt", QByteArray::number(run));
        putBytes(f.payrolls() + "/PAY2/run.txt", "two");
        ScriptedDialogs d;
        const backup::Outcome out = backup::backupPayrolls(f.setup(), {"PAY1", "PAY2"}, d);
        EXPECT_EQ(d.texts(), QStringList{"Backup complete"});
        EXPECT_FALSE(out.failed);
        EXPECT_EQ(out.lastArchive, f.program() + "/PAY2.ZIP");
    }
    QStringList expected{"PAY1.ZIP"};
    for (int k = 1; k <= 8; ++k)
        expected << QString("PAY1_%1.ZIP").arg(k);
    expected << QStringList{"PAY2.ZIP"};
    for (int k = 1; k <= 8; ++k)
        expected << QString("PAY2_%1.ZIP").arg(k);
    EXPECT_EQ(zipNames(f.program()), expected);
    EXPECT_EQ(QDir(f.program())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QRegularExpression("^\\.")),
              QStringList{});
    EXPECT_EQ(fileBytes(f.program() + "/SendData.inf"),
              "ZIP" + (f.program() + "/PAY2.ZIP").toUtf8() + "\r\n");

    // The newest is the tenth run, the oldest kept the second.
    for (const auto& [archive, run] : {std::pair{"PAY1.ZIP", "10"}, {"PAY1_1.ZIP", "9"}, {"PAY1_8.ZIP", "2"}}) {
        QTemporaryDir target;
        backup::restoreArchive(f.program() + "/" + archive, target.path());
        EXPECT_EQ(fileBytes(target.path() + "/PAY1/run.txt"), run) << archive;
    }
}

TEST(Backup, DriveBackupReplacesItsArchiveWithoutGenerations)
{
    BackupFolders f;
    QTemporaryDir drive;
    putBytes(drive.path() + "/pay1.zip", "old");
    putBytes(f.payrolls() + "/PAY1/FIRMA.DB", "firma");
    for (int run = 0; run < 2; ++run) {
        ScriptedDialogs d;
        const backup::Outcome out = backup::backupPayrolls(f.setup(drive.path()), {"PAY1"}, d);
        EXPECT_EQ(d.texts(), QStringList{"Backup complete"});
        EXPECT_EQ(out.lastArchive, drive.path() + "/pay1.zip");
    }
    EXPECT_EQ(zipNames(drive.path()), QStringList{"pay1.zip"});
    EXPECT_EQ(zipNames(f.program()), QStringList{});
    EXPECT_EQ(fileBytes(f.program() + "/SendData.inf"),
              "ZIP" + (drive.path() + "/pay1.zip").toUtf8() + "\r\n");
}

TEST(Backup, ArchiverFailureIsReportedAsFailure)
{
    BackupFolders f;
    putBytes(f.payrolls() + "/PAY1/FIRMA.DB", "firma");
    ScriptedDialogs d;
    const backup::Outcome out =
        backup::backupPayrolls(f.setup(f.dir.path() + "/no such drive"), {"NOPAY", "PAY1"}, d);
    EXPECT_TRUE(out.failed);
    const QStringList texts = d.texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("Exception: ")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith("Exception: ")) << texts[1].toStdString();
    EXPECT_EQ(texts[2], "Backup failed");
    EXPECT_TRUE(out.lastArchive.isEmpty());
}

TEST(Backup, RestoreIntoEmptiedPayrollGivesBackTheSameFiles)
{
    BackupFolders f;
    const QString pay = f.payrolls() + "/PAY1";
    putBytes(pay + "/FIRMA.DB", QByteArray("firma\0bytes", 11));
    putBytes(pay + "/AANSTEL1.DB", "employees");
    putBytes(pay + "/PDF/slip.pdf", "pdf");
    const auto before = contents(pay);
    ScriptedDialogs d;
    backup::backupPayrolls(f.setup(), {"PAY1"}, d);
    ASSERT_TRUE(QDir(pay).removeRecursively());
    QDir().mkpath(pay);
    putBytes(pay + "/FIRMA.DB", "changed since");

    ScriptedDialogs r;
    EXPECT_FALSE(backup::restoreArchives(f.program(), {"PAY1.ZIP"}, f.payrolls(), r).failed);
    EXPECT_EQ(r.texts(), QStringList{"Restore completed"});
    EXPECT_EQ(contents(pay), before);
}

TEST(Backup, ArchiveWithPathsFromTheDriveRootRestoresIntoThePayrollFolder)
{
    using Files = QMap<QString, QByteArray>;
    struct Case
    {
        const char* name;
        Files before;
        Files after;
    } cases[] = {
        {"empty payroll folder", {}, {{"PAY1/FIRMA.DB", "firma"}, {"PAY1/PDF/a.pdf", "pdf"}}},
        // Names spelt otherwise are replaced, never left beside a second spelling.
        {"other spellings on disk",
         {{"Pay1/firma.db", "old"}, {"Pay1/pdf/A.PDF", "old"}, {"Pay1/aanstel1.db", "kept"}},
         {{"Pay1/FIRMA.DB", "firma"}, {"Pay1/PDF/a.pdf", "pdf"}, {"Pay1/aanstel1.db", "kept"}}},
    };
    for (const Case& c : cases) {
        BackupFolders f;
        for (auto it = c.before.begin(); it != c.before.end(); ++it)
            putBytes(f.payrolls() + "/" + it.key(), it.value());
        writeZip(f.program() + "/PAY1.ZIP", {{"Velder Lone\\PAY1\\FIRMA.DB", "firma"},
                                             {"Velder Lone\\PAY1\\PDF\\a.pdf", "pdf"}});
        ScriptedDialogs d;
        backup::restoreArchives(f.program(), {"PAY1.ZIP"}, f.payrolls(), d);
        EXPECT_EQ(d.texts(), QStringList{"Restore completed"}) << c.name;
        EXPECT_EQ(contents(f.payrolls()), c.after) << c.name;
    }
}

TEST(Backup, HostileArchiveIsRefusedWithNothingWritten)
{
    struct Case
    {
        const char* name;
        QByteArray entry;
    } cases[] = {
        {"climbs out", "work/PAY1/../../evil.txt"},
        {"absolute", "/tmp/evil.txt"},
        {"other payroll", "work/OTHER/FIRMA.DB"},
    };
    for (const Case& c : cases) {
        BackupFolders f;
        writeZip(f.program() + "/PAY1.ZIP", {{"work/PAY1/FIRMA.DB", "firma"}, {c.entry, "evil"}});
        ScriptedDialogs d;
        EXPECT_TRUE(backup::restoreArchives(f.program(), {"PAY1.ZIP"}, f.payrolls(), d).failed) << c.name;
        const QStringList texts = d.texts();
        ASSERT_EQ(texts.size(), 2) << c.name;
        EXPECT_TRUE(texts[0].startsWith("Exception: ")) << c.name;
        EXPECT_TRUE(texts[0].contains(QString::fromUtf8(c.entry))) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "Restore failed");
        EXPECT_TRUE(contents(f.dir.path()).keys() == QStringList{"prog/PAY1.ZIP"}) << c.name;
    }
}

// Each archive is refused or fails part way; not one file of the payroll, nor anything beside
// it, may change.
TEST(Backup, HostileRestoresLeaveEveryPayrollFileAsItWas)
{
    using Entries = QList<std::pair<QByteArray, QByteArray>>;
    const Entries good{{"VL/PAY1/FIRMA.DB", "restored firma"}, {"VL/PAY1/PDF/slip.pdf", "restored slip"}};
    struct Case
    {
        const char* name;
        Entries entries;
        QString error;          // part of the text shown after "Exception: "
        qint64 freeSpace = -1;  // the volume's when -1
        bool damaged = false;   // the second entry's data altered
        bool linkedPdf = false; // PDF in the payroll a link to a folder elsewhere
    };
    const Case cases[] = {
        {"damaged second entry",
         {{"VL/PAY1/FIRMA.DB", "restored firma"}, {"VL/PAY1/AANSTEL1.DB", "RESTORED STAFF"}},
         "\"VL/PAY1/AANSTEL1.DB\" of the archive",
         -1,
         true},
        {"link in the target", good, "would be written through the symbolic link", -1, false, true},
        {"program folder", {{"VL/OPG/FIRMA.DB", "x"}}, "\"OPG\" is not a payroll name."},
        {"dotted name", {{"VL/a.b/FIRMA.DB", "x"}}, "\"a.b\" is not a payroll name."},
        {"two spellings",
         {{"VL/PAY1/FIRMA.DB", "restored firma"}, {"VL/PAY1/Firma.db", "other"}},
         "its entry \"VL/PAY1/Firma.db\" differs only in case from the entry \"VL/PAY1/FIRMA.DB\"."},
        {"unpacked size over the free space", good, "it unpacks to 27 bytes, but only 26 bytes are free", 26},
        {"payroll folder under two spellings",
         {{"VL/PAY1/FIRMA.DB", "restored firma"}, {"VL/pay1/AANSTEL1.DB", "RESTORED STAFF"}},
         "its entry \"VL/pay1/AANSTEL1.DB\" spells the folder \"VL/pay1\", the entry \"VL/PAY1/FIRMA.DB\" \"VL/PAY1\"."},
        {"one file under two spellings of the folder",
         {{"PAY1/FIRMA.DB", "restored firma"}, {"pay1/FIRMA.DB", "other firma"}},
         "spells the folder \"pay1\""},
        {"one entry twice",
         {{"VL/PAY1/FIRMA.DB", "restored firma"}, {"VL/PAY1/FIRMA.DB", "second firma"}},
         "its entry \"VL/PAY1/FIRMA.DB\" is in the archive twice"},
        {"declared-size bomb",
         {{"VL/PAY1/PDF/slip.pdf", "restored slip"}, {"VL/PAY1/FIRMA.DB", QByteArray(200 << 20, '\0')}},
         "its entry \"VL/PAY1/FIRMA.DB\" unpacks to more than the 1024 bytes it declares."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupFolders f;
        const QString pay = f.payrolls() + "/PAY1";
        putBytes(pay + "/FIRMA.DB", "current firma");
        putBytes(pay + "/AANSTEL1.DB", "current staff");
        putBytes(f.dir.path() + "/elsewhere/slip.pdf", "not the payroll's");
        if (c.linkedPdf)
            ASSERT_TRUE(QFile::link(f.dir.path() + "/elsewhere", pay + "/PDF"));
        else
            putBytes(pay + "/PDF/slip.pdf", "current slip");
        const QString zip = f.program() + "/PAY1.ZIP";
        if (QByteArray(c.name) == "declared-size bomb") {
            ForeignZip bomb;
            bomb.file(c.entries[0].first, c.entries[0].second).declaring(1024).file(c.entries[1].first,
                                                                                   c.entries[1].second);
            bomb.write(zip);
        } else {
            writeZip(zip, c.entries, c.damaged);
        }
        if (c.damaged) {
            QByteArray bytes = fileBytes(zip);
            ASSERT_EQ(bytes.count("RESTORED STAFF"), 1);
            putBytes(zip, bytes.replace("RESTORED STAFF", "RESTORED STAFX"));
        }
        const QMap<QString, QByteArray> before = everything(f.dir.path());

        backup::RestoreHooks hooks;
        if (c.freeSpace >= 0)
            hooks.freeSpace = [&](const QString&) { return c.freeSpace; };
        qint64 mostWritten = 0;
        hooks.onBytes = [&](qint64 written, qint64) { mostWritten = std::max(mostWritten, written); };
        ScriptedDialogs d;
        EXPECT_TRUE(backup::restoreArchives(f.program(), {"PAY1.ZIP"}, f.payrolls(), d, hooks).failed);
        // Unpacking stops at the sizes declared.
        EXPECT_LE(mostWritten, 1024 + 13);
        const QStringList texts = d.texts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith("Exception: ") && texts[0].contains(c.error))
            << texts[0].toStdString();
        EXPECT_EQ(texts[1], "Restore failed");
        EXPECT_EQ(everything(f.dir.path()), before);
    }
}

// What a commit killed midway left does not travel into the archive: an orphan super-journal is
// removed first, and a table another program holds with a hot journal refuses the archive.
TEST(Backup, ABackupTakesOnlyTablesWithoutAHotJournal)
{
    BackupFolders f;
    const QString pay = f.payrolls() + "/PAY1";
    QDir().mkpath(pay);
    {
        TTable t;
        t.SetDatabaseName(pay);
        t.SetTableName("FIRMA.DB");
        TFieldDef name;
        name.Name = "FirmaNaam";
        name.DataType = TFieldType::String;
        name.Size = 30;
        t.FieldDefs = {name};
        t.CreateTable();
    }
    putBytes(pay + "/FIRMA.DB-mj0A1B2C9D3", QFile::encodeName(pay + "/FIRMA.DB-journal") + '\0');
    ScriptedDialogs d;
    EXPECT_FALSE(backup::backupPayrolls(f.setup(), {"PAY1"}, d).failed);
    EXPECT_FALSE(QFile::exists(pay + "/FIRMA.DB-mj0A1B2C9D3"));
    QStringList names;
    for (const archive::ArchiveEntry& e : archive::listArchive(f.program() + "/PAY1.ZIP"))
        names << e.name;
    EXPECT_FALSE(names.join(' ').contains("-mj")) << names.join(' ').toStdString();

    // Another program holds the table while a journal with a transaction in it lies beside it.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        char c = 'x';
        if (sqlite3_open_v2(QFile::encodeName(pay + "/FIRMA.DB").constData(), &db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
            c = 'k';
        (void)!write(fromChild[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'k');
    putBytes(pay + "/FIRMA.DB-journal", QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) + QByteArray(504, '\0'));
    const QByteArray archived = fileBytes(f.program() + "/PAY1.ZIP");
    ScriptedDialogs busy;
    EXPECT_TRUE(backup::backupPayrolls(f.setup(), {"PAY1"}, busy).failed);
    (void)!write(toChild[1], "g", 1);
    waitpid(child, nullptr, 0);
    ASSERT_FALSE(busy.texts().isEmpty());
    EXPECT_TRUE(busy.texts()[0].contains("the table \"FIRMA.DB\" is being changed by another program"))
        << busy.texts()[0].toStdString();
    EXPECT_EQ(fileBytes(f.program() + "/PAY1.ZIP"), archived);
    EXPECT_TRUE(QFile::exists(pay + "/FIRMA.DB-journal"));
}

// A backup that fails, or whose generations cannot all move up, keeps the current archive and
// all eight generations as they were.
TEST(Backup, AFailedBackupKeepsEveryGeneration)
{
    const auto generations = [](const QString& folder) {
        putBytes(folder + "/PAY1.ZIP", "current");
        for (int k = 1; k <= 8; ++k)
            putBytes(folder + QString("/PAY1_%1.ZIP").arg(k), "generation " + QByteArray::number(k));
    };
    {
        BackupFolders f;
        generations(f.program());
        putBytes(f.payrolls() + "/PAY1/FIRMA.DB", "firma");
        ASSERT_TRUE(QFile::link(f.payrolls() + "/PAY1/gone.DB", f.payrolls() + "/PAY1/unreadable.DB"));
        QMap<QString, QByteArray> before = everything(f.program());
        ScriptedDialogs d;
        const backup::Outcome out = backup::backupPayrolls(f.setup(), {"PAY1"}, d);
        EXPECT_TRUE(out.failed);
        EXPECT_TRUE(out.lastArchive.isEmpty());
        ASSERT_EQ(d.texts().size(), 2);
        EXPECT_TRUE(d.texts()[0].startsWith("Exception: ")) << d.texts()[0].toStdString();
        EXPECT_TRUE(d.texts()[0].contains("unreadable.DB")) << d.texts()[0].toStdString();
        EXPECT_EQ(d.texts()[1], "Backup failed");
        QMap<QString, QByteArray> after = everything(f.program());
        after.remove("SendData.inf"); // names the archive that was being made
        EXPECT_EQ(after, before);
    }
    {
        // The last step, the new archive into place, fails: every rename before it is undone.
        QTemporaryDir dir;
        generations(dir.path());
        const QMap<QString, QByteArray> before = everything(dir.path());
        try {
            backup::shiftGenerations(dir.path(), "PAY1", dir.path() + "/.PAY1.ZIP.new");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString(e.what()), "The file \"" +
                                             QDir::toNativeSeparators(dir.path() + "/.PAY1.ZIP.new") +
                                             "\" cannot be renamed to \"PAY1.ZIP\".");
        }
        EXPECT_EQ(everything(dir.path()), before);
    }
}

TEST(Backup, ArchivesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    for (const char* name : {"PAY1.ZIP", "pay1_autobk_3.zip", "PAY1_2.Zip", "notes.txt", "zip"})
        putBytes(dir.path() + "/" + name, "x");
    EXPECT_EQ(zipNames(dir.path()), QStringList({"PAY1.ZIP", "PAY1_2.Zip", "pay1_autobk_3.zip"}));
}

TEST(Backup, MailWithoutMethodSendsNothing)
{
    QTemporaryDir dir;
    ScriptedDialogs d;
    EXPECT_EQ(backup::mailBackup(dir.path(), "Jan", "Problem", dir.path() + "/PAY1.ZIP",
                                 sys::SecretStore(dir.path() + "/key"), d),
              backup::MailResult::NoMethod);
    EXPECT_EQ(d.texts(), QStringList{"Please select an email Method in Company Information,"});
}
