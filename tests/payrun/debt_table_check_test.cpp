#include <algorithm>
#include <csignal>
#include <numeric>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "../platform/table/child_process.h"
#include "data/globals.h"
#include "payroll_folder_fixture.h"
#include "payrun/debt_table_check.h"
#include "platform/system/errors.h"
#include "platform/system/scope_exit.h"
#include "platform/table/batch_move.h"
#include "platform/table/errors.h"
#include "platform/table/sqlite_connection.h"
#include "platform/table/table_check.h"
#include "test_files.h"

using namespace payrun;

namespace {

constexpr int Entries = 3000;

QString entryText(int n)
{
    return QStringLiteral("Entry %1").arg(n);
}

// The payroll "Plaas" with a debt ledger of 3,000 entries over ten accounts, the data module's
// pay-item, balance and entry tables open as on the run screen, and the empty templates in the
// program folder.
class DebtCheck : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        ProgramFolder = dir.path();
        QFile::copy(QDir(test_templates::folder()).filePath("SKULD2.DB"), QDir(ProgramFolder).filePath("SKULD2.DB"));
        TTable ledger;
        open(ledger, "SKULD2.DB");
        SessionTransaction tx(TSession::Default());
        for (int n = 1; n <= Entries; ++n) {
            ledger.Append();
            ledger.FieldByName("Datum").SetAsDate(QDate(2025, 1, 31));
            ledger.FieldByName("Verw").SetAsString("GEGENEREER");
            ledger.FieldByName("Besonderhede").SetAsString(entryText(n));
            ledger.FieldByName("Krediet").SetAsCurrency(n);
            ledger.FieldByName("Rekening").SetAsInteger(11 + n % 10);
            ledger.FieldByName("Klok").SetAsInteger(1 + n % 200);
            ledger.Post();
        }
        tx.Commit();
        ledger.Close();
        for (TTable* t : {&formdata.Table1, &formdata.Table18, &formdata.Table19})
            t->Open();
        screen.SetSessionName("Session1_1");
    }

    QString file(const QString& name) const { return QDir(payroll()).filePath(name); }
    DebtTableCheck check()
    {
        return checkDebtTable(formdata, screen, batchMove, ProgramFolder, payroll(), dialogs,
                              [&](bool busy) { pointer << busy; });
    }
    // The entries' texts in stored order, and in the order of the index on account and employee.
    QStringList entries(const QString& order = QString())
    {
        TTable t;
        t.SetIndexFieldNames(order);
        open(t, "SKULD2.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Besonderhede").AsString();
        return out;
    }
    static QStringList expectedEntries()
    {
        QStringList out;
        for (int n = 1; n <= Entries; ++n)
            out << entryText(n);
        return out;
    }

    // The page numbers of the index on account and employee: its root and the root's last child.
    std::pair<int, int> indexPages()
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file("SKULD2.DB")).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ix_0'", -1, &st, nullptr);
        const int root = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        sqlite3_close(db);
        const QByteArray bytes = fileBytes(file("SKULD2.DB"));
        const QByteArray page = bytes.mid((root - 1) * pageSize, pageSize);
        // An interior index page (type 2) names its right-most child at bytes 8 to 11.
        int last = 0;
        if (page.size() > 12 && page[0] == 2)
            for (int i = 8; i < 12; ++i)
                last = last * 256 + static_cast<unsigned char>(page[i]);
        return {root, last};
    }
    // As damage found on opening: no connection keeps the page as it was.
    void spoilPage(int page)
    {
        for (TTable* t : {&formdata.Table19, &formdata.Table18, &formdata.Table1})
            t->Close();
        {
            QFile f(file("SKULD2.DB"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(qint64(page - 1) * pageSize);
            f.write(QByteArray(pageSize, '\xee'));
        }
        formdata.Table1.Open();
        formdata.Table18.Open();
        // Shown for the current balance it may open, or fail on the damaged index.
        try {
            formdata.Table19.Open();
        } catch (const ETableDamaged&) {
        }
    }

    static constexpr int pageSize = 4096;
    TSession mainSession{QStringLiteral("Session1_1")};
    TTable screen;
    TBatchMove batchMove;
    QList<bool> pointer;
};

bool tablesOpen(TFormdata& d)
{
    return d.Table1.Active() && d.Table18.Active() && d.Table19.Active();
}

} // namespace

TEST_F(DebtCheck, ASoundTableIsLeftAsItIs)
{
    const QByteArray before = fileBytes(file("SKULD2.DB"));
    EXPECT_EQ(check(), DebtTableCheck::Sound);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(entries(), expectedEntries()) << "the test record leaves no row";
    EXPECT_FALSE(QFile::exists(file("SKULD3.DB")));
    EXPECT_TRUE(tablesOpen(formdata));
    EXPECT_TRUE(pointer.isEmpty());
    EXPECT_EQ(fileBytes(file("SKULD2.DB")).size(), before.size());
}

// An index whose root page is garbage refuses the test record; one with a spoilt page the record
// does not reach takes it, and only the quick check finds the damage. Without a template in the
// program folder the rebuild makes one.
struct Damage
{
    const char* what;
    bool lastPage;
    bool templateThere;
};
void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.what;
}

class DebtRebuild : public DebtCheck, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DebtRebuild, PutsEveryEntryInOrderIntoAFreshTable)
{
    const auto [root, last] = indexPages();
    ASSERT_GT(last, 0) << "the index needs more than one page";
    if (!GetParam().templateThere)
        QFile::remove(QDir(ProgramFolder).filePath("SKULD2.DB"));
    spoilPage(GetParam().lastPage ? last : root);
    const QByteArray damaged = fileBytes(file("SKULD2.DB"));
    ASSERT_FALSE(tablecheck::quickCheck(file("SKULD2.DB")).isEmpty());

    EXPECT_EQ(check(), DebtTableCheck::Rebuilt);
    EXPECT_EQ(dialogs.texts(), QStringList({DebtTableDamaged, DebtTableRepaired}));
    EXPECT_EQ(pointer, QList<bool>({true, false}));
    EXPECT_EQ(fileBytes(file("SKULD3.DB")), damaged);
    EXPECT_TRUE(tablecheck::quickCheck(file("SKULD2.DB")).isEmpty());
    EXPECT_EQ(entries(), expectedEntries());
    // The fresh index gives the account order.
    std::vector<int> order(Entries);
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return std::pair(a % 10, a % 200) < std::pair(b % 10, b % 200); });
    QStringList byAccount;
    for (int n : order)
        byAccount << entryText(n);
    EXPECT_EQ(entries(QStringLiteral("Rekening;Klok")), byAccount);
    EXPECT_TRUE(tablesOpen(formdata));
    EXPECT_FALSE(QFile::exists(file(".new-SKULD2.DB")));
    EXPECT_TRUE(QFile::exists(QDir(ProgramFolder).filePath("SKULD2.DB")));
}

INSTANTIATE_TEST_SUITE_P(DebtCheck, DebtRebuild,
                         ::testing::Values(Damage{"IndexRootRefusesTheRecord", false, true},
                                           Damage{"LastIndexPageOnlyTheQuickCheckFinds", true, false}),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(DebtCheck, ASecondRepairOverwritesTheFirstCopy)
{
    spoilPage(indexPages().first);
    ASSERT_EQ(check(), DebtTableCheck::Rebuilt);
    const QByteArray firstCopy = fileBytes(file("SKULD3.DB"));
    {
        TTable ledger;
        open(ledger, "SKULD2.DB");
        ledger.Append();
        ledger.FieldByName("Besonderhede").SetAsString(entryText(Entries + 1));
        ledger.Post();
    }
    spoilPage(indexPages().first);
    const QByteArray damaged = fileBytes(file("SKULD2.DB"));
    ASSERT_NE(damaged, firstCopy);
    EXPECT_EQ(check(), DebtTableCheck::Rebuilt) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(fileBytes(file("SKULD3.DB")), damaged);
    EXPECT_EQ(entries(), expectedEntries() << entryText(Entries + 1));
}

// A table another program holds and a folder that cannot be written are no damage: the engine's
// message, and nothing replaced.
TEST_F(DebtCheck, ALockOrAReadOnlyFolderIsNoDamage)
{
    SqliteConnection::setBusyTimeout(100);
    const QByteArray before = fileBytes(file("SKULD2.DB"));
    const QString path = QFileInfo(file("SKULD2.DB")).canonicalFilePath();
    {
        Child other([&](int fd) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            const bool held = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            writeByte(fd, held ? 'h' : 'x');
            readByte(fd);
            sqlite3_close(db);
        });
        ASSERT_EQ(other.receive(), 'h');
        EXPECT_EQ(check(), DebtTableCheck::NotDone);
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
                  QStringList{QStringLiteral("Table is busy: ") + QDir::toNativeSeparators(path)});
    }
    EXPECT_FALSE(QFile::exists(file("SKULD3.DB")));
    EXPECT_EQ(fileBytes(file("SKULD2.DB")), before);
    EXPECT_TRUE(tablesOpen(formdata));

    // Read-only: for the superuser through the folder's immutable flag, where the system allows it.
    const QByteArray folder = QFile::encodeName(payroll());
    int flags = 0;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const sys::ScopeExit closeFolder([&] { ::close(fd); });
    bool immutable = false;
    if (geteuid() == 0) {
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            GTEST_SKIP() << "no file attributes here";
        int on = flags | FS_IMMUTABLE_FL;
        if (ioctl(fd, FS_IOC_SETFLAGS, &on) != 0)
            GTEST_SKIP() << "cannot make a folder read-only here";
        immutable = true;
    } else {
        ASSERT_TRUE(QFile::setPermissions(payroll(), QFile::ReadOwner | QFile::ExeOwner));
    }
    const sys::ScopeExit writable([&] {
        if (immutable)
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        else
            QFile::setPermissions(payroll(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    EXPECT_EQ(check(), DebtTableCheck::NotDone);
    const QStringList errors = dialogs.texts(Dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains("SKULD2.DB", Qt::CaseInsensitive)) << errors[1].toStdString();
    EXPECT_EQ(fileBytes(file("SKULD2.DB")), before);
    EXPECT_FALSE(QFile::exists(file("SKULD3.DB")));
    EXPECT_FALSE(dialogs.texts().contains(DebtTableDamaged));
}

// A rebuild that cannot finish leaves the live table as it was and says so, never that it
// succeeded: the copy of the damaged table cut short by a full disk, and a refill stopped by an
// engine error.
TEST_F(DebtCheck, ARebuildThatCannotFinishReplacesNothing)
{
    spoilPage(indexPages().first);
    const QByteArray damaged = fileBytes(file("SKULD2.DB"));

    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = rlim_t(damaged.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    DebtTableCheck result;
    {
        const sys::ScopeExit restore([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, oldHandler);
        });
        result = check();
    }
    // The damaged entries cannot be opened in account order either, and the user is told so.
    const QString stillDamaged = QStringLiteral("Not a table file or damaged: ") +
                                 QDir::toNativeSeparators(QFileInfo(file("SKULD2.DB")).canonicalFilePath());
    EXPECT_EQ(result, DebtTableCheck::NotDone);
    ASSERT_EQ(dialogs.texts().size(), 3) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(dialogs.texts()[0], DebtTableDamaged);
    EXPECT_TRUE(dialogs.texts()[1].contains("SKULD3.DB")) << dialogs.texts()[1].toStdString();
    EXPECT_EQ(dialogs.texts()[2], stillDamaged);
    EXPECT_EQ(fileBytes(file("SKULD2.DB")), damaged);

    int saves = 0;
    formdata.Table19.BeforePost = [&](TDataSet&) {
        if (++saves == Entries / 2)
            throw EDatabaseError(QStringLiteral("Disk full"));
    };
    EXPECT_EQ(check(), DebtTableCheck::NotDone);
    EXPECT_EQ(dialogs.texts().mid(3), QStringList({DebtTableDamaged, "Disk full", stillDamaged}));
    EXPECT_EQ(fileBytes(file("SKULD2.DB")), damaged);
    EXPECT_FALSE(QFile::exists(file(".new-SKULD2.DB")));
    EXPECT_FALSE(dialogs.texts().contains(DebtTableRepaired));
}

// An entry the fresh table refuses (an employee number beyond 16 bits, which only a damaged file
// holds) stays in the copy, and the message says how many did not come over.
TEST_F(DebtCheck, EntriesTheFreshTableRefusesAreCountedNotLost)
{
    {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file("SKULD2.DB")).constData(), &db);
        ASSERT_EQ(sqlite3_exec(
                      db,
                      "INSERT INTO t (\"Besonderhede\", \"Rekening\", \"Klok\") VALUES ('Wide', 11, 70000)",
                      nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    spoilPage(indexPages().first);
    EXPECT_EQ(check(), DebtTableCheck::RebuiltShort);
    EXPECT_EQ(dialogs.texts(), QStringList({DebtTableDamaged, debtEntriesLeftOut(1, true)}));
    EXPECT_EQ(entries(), expectedEntries());
    TTable copy;
    open(copy, "SKULD3.DB");
    EXPECT_EQ(copy.RecordCount(), Entries + 1);
}

TEST(KopieerSkuldLeer, CopiesWholeAndReportsAMissingSource)
{
    QTemporaryDir dir;
    const QString from = dir.filePath("a.txt"), to = dir.filePath("b.txt");
    putBytes(from, QByteArray("1234567890", 10));
    KopieerSkuldLeer(from, to);
    EXPECT_EQ(fileBytes(to), QByteArray("1234567890"));
    try {
        KopieerSkuldLeer(dir.filePath("missing.txt"), to);
        ADD_FAILURE() << "no error";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().contains("missing.txt")) << e.what();
    }
    EXPECT_EQ(fileBytes(to), QByteArray("1234567890")) << "the destination as it was";
}
