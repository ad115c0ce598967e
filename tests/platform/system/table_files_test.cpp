/*
 * Checks the handling of tables that are one .DB file each, while callers may still ask for
 * companion files such as .PX or .MB. Names are matched without regard to case and resolved to the
 * spelling on disk before a file is copied, replaced or deleted. A check registered with
 * setOpenTableCheck can veto these actions. The tests compare folder listings as well as contents,
 * so a stray or doubled file is noticed.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "platform/system/errors.h"
#include "platform/system/table_files.h"
#include "test_files.h"

using namespace sys;
using namespace sys::TableFiles;

class TableFilesTest : public ::testing::Test
{
  protected:
    QTemporaryDir tmp;
    QString dir() const { return tmp.path(); }
    QString path(const QString& name) const { return tmp.filePath(name); }
    // Unlike path(), this creates the folder before returning its name.
    QString sub(const QString& name)
    {
        QDir(dir()).mkpath(name);
        return tmp.filePath(name);
    }
    // The registered check outlives a test and may refer to its local variables, so it is removed
    // after each one.
    void TearDown() override { setOpenTableCheck({}); }
};

TEST_F(TableFilesTest, CompanionsExistExactlyWhenTheTableDoes)
{
    putBytes(path("BSTAAT.DB"), "table");
    putBytes(path("OTHER.PX"), "stray index of no table");
    putBytes(path("notes.txt"), "x");
    // A name without an extension gets .DB, and one that has an extension keeps it. A file that
    // exists is returned in its own spelling, a missing one in the caller's.
    EXPECT_EQ(resolveTable(dir(), "bstaat"), path("BSTAAT.DB"));
    EXPECT_EQ(resolveTable(dir(), "Bstaat.db"), path("BSTAAT.DB"));
    EXPECT_EQ(resolveTable(dir(), "Nuut"), path("Nuut.DB"));
    EXPECT_EQ(resolveTable(dir(), "Nuut.tmp"), path("Nuut.tmp"));

    struct Case
    {
        const char* name;
        bool exists;
    };
    // Companions are answered for by their table: BSTAAT.PX exists because BSTAAT.DB does, though
    // no such file is on disk, and OTHER.PX does not although the file is there. Other extensions
    // are looked up as ordinary files.
    const Case cases[] = {
        {"bstaat.db", true}, {"BSTAAT.PX", true},  {"bstaat.xg0", true},  {"Bstaat.YG12", true},
        {"BSTAAT.MB", true}, {"bstaat.val", true}, {"bstaat.txt", false}, {"OTHER.PX", false},
        {"other.db", false}, {"NOTES.TXT", true},  {"absent.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(memberExists(path(c.name)), c.exists) << c.name;
    EXPECT_TRUE(tableExists(dir(), "Bstaat"));
    EXPECT_TRUE(tableExists(dir(), "bstaat.DB"));
    EXPECT_FALSE(tableExists(dir(), "Other"));
}

TEST_F(TableFilesTest, CopyFamilyReplacesTheTableUnderItsOwnSpelling)
{
    // The zero byte, the line end and the high byte would expose a copy made as text or cut at the
    // NUL.
    const QByteArray content = QByteArrayLiteral("SQLite format 3\0\x01\x02\r\n\xFF");
    putBytes(path("Firma.db"), content);
    const QString dst = sub("Maatskappy");
    putBytes(dst + "/FIRMA.DB", "old");
    // SQLite may roll a journal it finds beside a database back into it, so an old journal must
    // not survive next to the new table.
    putBytes(dst + "/firma.DB-journal", "stale journal of the old file");
    copyFamily(dir(), "FIRMA", dst, "firma");
    EXPECT_EQ(dirEntries(dst), QStringList{"FIRMA.DB"});
    EXPECT_EQ(fileBytes(dst + "/FIRMA.DB"), content);

    copyFamily(dir(), "firma.db", dst, "Kopie");
    EXPECT_EQ(fileBytes(dst + "/Kopie.DB"), content);

    try {
        copyFamily(dir(), "Weg", dst, "Weg");
        FAIL() << "no error";
    } catch (const SysError& e) {
        EXPECT_TRUE(e.message().contains(path("Weg.DB"))) << e.what();
    }
    EXPECT_THROW(copyFamily(dir(), "Firma", path("nowhere"), "Firma"), SysError);
}

TEST_F(TableFilesTest, DeleteFamilyTakesTheTableAndRealCompanionsOnly)
{
    // Werker.DB and Werk2.PX merely begin with the same letters, and Werk.txt has no companion
    // extension; a loose match on the name would delete them.
    for (const char* name : {"Werk.DB", "WERK.PX", "werk.XG0", "Werk.YG1", "werk.mb", "Werk.VAL",
                             "Werk.DB-journal", "Werk.txt", "Werker.DB", "Werk2.PX"})
        putBytes(path(name), name);
    EXPECT_TRUE(deleteFamily(dir(), "werk"));
    EXPECT_EQ(dirEntries(dir()), (QStringList{"Werk.txt", "Werk2.PX", "Werker.DB"}));
    // The table is already gone, which is reported as false and not thrown.
    EXPECT_FALSE(deleteFamily(dir(), "Werk.DB"));
}

TEST_F(TableFilesTest, CopyMemberResults)
{
    putBytes(path("LONE.DB"), "table");
    putBytes(path("lees.txt"), "text");
    const QString dst = sub("out");
    putBytes(dst + "/Lone.db", "old");
    struct Case
    {
        const char* src;
        const char* dst;
        CopyResult::Status status;
        const char* fileAfter; // in dst, nullptr: not written
        QByteArray bytes;
    };
    // A companion of an existing table counts as success, yet nothing is written for it, because
    // its table carries the data. When the table is missing too, the result is SourceMissing. The
    // first case replaces the old Lone.db under that spelling although LONE.DB was asked for.
    const Case cases[] = {
        {"lone.db", "LONE.DB", CopyResult::Copied, "Lone.db", "table"},
        {"Lone.PX", "LONE.PX", CopyResult::Companion, nullptr, {}},
        {"LONE.XG3", "LONE.XG3", CopyResult::Companion, nullptr, {}},
        {"Absent.PX", "Absent.PX", CopyResult::SourceMissing, nullptr, {}},
        {"Absent.DB", "Absent.DB", CopyResult::SourceMissing, nullptr, {}},
        {"LEES.TXT", "lees.txt", CopyResult::Copied, "lees.txt", "text"},
        {"lees.txt", "missing/lees.txt", CopyResult::Failed, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.src);
        const CopyResult r = copyMember(path(c.src), dst + "/" + c.dst);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(bool(r), c.status == CopyResult::Copied || c.status == CopyResult::Companion);
        // The error text is empty exactly when the result converts to true, so a caller can rely
        // on either.
        EXPECT_EQ(r.error.isEmpty(), bool(r)) << r.error.toStdString();
        if (c.fileAfter) {
            EXPECT_EQ(fileBytes(dst + "/" + c.fileAfter), c.bytes);
        }
    }
    EXPECT_EQ(dirEntries(dst), (QStringList{"Lone.db", "lees.txt"}));
}

TEST_F(TableFilesTest, AnOpenTableIsNeitherCopiedNorReplacedNorDeleted)
{
    putBytes(path("Open.DB"), "open");
    putBytes(path("Closed.DB"), "closed");
    // The set holds the absolute path in the spelling on disk. The calls below say "open" or
    // "OPEN.db", so they are refused only if the name is resolved before the check is asked.
    QSet<QString> open{QFileInfo(path("Open.DB")).absoluteFilePath()};
    // The set is captured by reference, so emptying it later lifts the refusal without registering
    // a new check.
    setOpenTableCheck([&](const QString& abs) { return open.contains(abs); });

    auto expectRefused = [&](auto action) {
        try {
            action();
            ADD_FAILURE() << "not refused";
        } catch (const SysError& e) {
            EXPECT_EQ(e.message(), "Table is open: " + QDir::toNativeSeparators(path("Open.DB")));
        }
    };
    expectRefused([&] { copyFamily(dir(), "open", dir(), "Copy"); });
    expectRefused([&] { copyFamily(dir(), "Closed", dir(), "OPEN"); });
    expectRefused([&] { deleteFamily(dir(), "Open"); });
    // copyMember reports other failures in its result, but an open table makes it throw, as source
    // and as destination.
    expectRefused([&] { copyMember(path("open.db"), path("Copy.DB")); });
    expectRefused([&] { copyMember(path("Closed.DB"), path("OPEN.db")); });
    EXPECT_EQ(dirEntries(dir()), (QStringList{"Closed.DB", "Open.DB"}));
    EXPECT_EQ(fileBytes(path("Open.DB")), QByteArray("open"));

    // The same replacement that was refused above now goes through, so nothing but the check had
    // stopped it.
    open.clear();
    copyFamily(dir(), "Closed", dir(), "Open");
    EXPECT_EQ(fileBytes(path("Open.DB")), QByteArray("closed"));
}
