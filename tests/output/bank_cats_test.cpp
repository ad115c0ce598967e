#include <QDir>
#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/cats_file.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "test_files.h"

namespace {

using namespace output;

CatsBoxes catsBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {QDate::fromString(b.value("Action date"), Qt::ISODate), b.value("Batch description"),
            b.value("Employee Statement reference"), b.value("Company Statement Reference"),
            b.value("File name")};
}

ShowTotals logTotals(ShownLog& shown)
{
    return [&shown](int count, const QString& cents) {
        shown.lines << QStringLiteral("Number of transactions: %1").arg(count)
                    << QStringLiteral("Amount in cent: %1").arg(cents);
    };
}

// Every file in the folder but the tables.
void addWrittenFiles(golden::Files& out, const QString& folder)
{
    for (const QString& name : dirEntries(folder))
        if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out[name] = fileBytes(QDir(folder).filePath(name));
}

// tests/fixtures/cats_file/<case>: "case.ini" with [Company], [Boxes] by caption and
// [Command] English=1 for the English texts; "paysheets.csv". Out come the files written in the
// payroll folder and "shown.txt", what the user saw.
const bool catsCases = golden::registerCases("cats_file", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const ScopedLanguage language(s.value("Command").value("English") == "1");
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        createCatsFile(payroll.fd, catsBoxes(s), folder, shown, logTotals(shown));
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    addWrittenFiles(out, folder);
    return out;
});

// tests/fixtures/master_batch/<case>: the program folder's "RESET.INI" when there is one, and a
// folder per command, in name order, each a payroll's "case.ini" (its [Command] names the
// Payroll and the Button pressed) and "paysheets.csv". Out come the program folder's
// "BankTransfer.txt" and "RESET.INI", and "shown.txt".
const bool masterCases = golden::registerCases("master_batch", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    QTemporaryDir program;
    if (in.count("RESET.INI"))
        putBytes(program.filePath("RESET.INI"), in.at("RESET.INI"));
    ShownLog shown;
    QStringList steps = c.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    steps.removeAll(QStringLiteral("expected"));
    for (const QString& step : steps) {
        const Sections s = readSections(in.at(step + "/case.ini"));
        const QString payroll = s.value("Command").value("Payroll");
        const QString button = s.value("Command").value("Button");
        const ScopedLanguage language(s.value("Command").value("English") == "1");
        shown.lines << QStringLiteral("-- %1: \"%2\"").arg(payroll, button);
        shown.answerYes();
        BankPayroll p(program.filePath(payroll), companyOf(s), readSheets(in.at(step + "/paysheets.csv")));
        const MasterBatchPlace at{program.path(), payroll};
        if (button == "Create Master File")
            createMasterBatch(p.fd, catsBoxes(s), at, shown, logTotals(shown));
        else
            addToMasterBatch(p.fd, catsBoxes(s), at, button == "Add Company + Finalize Batch", shown,
                             logTotals(shown));
    }
    return golden::Files{{"shown.txt", shown.bytes()},
                         {"BankTransfer.txt", fileBytes(program.filePath("BankTransfer.txt"))},
                         {"RESET.INI", fileBytes(program.filePath("RESET.INI"))}};
});

// The master batch over payrolls "Plaas", "Winkel" and "Vee" below one program folder.
class MasterBatch : public ::testing::Test
{
  public: // the case tables' set-ups use it too
    enum Command { Create, Add, Finalise };

    bool press(Command command, const QString& payroll, const QList<BankSheet>& sheets,
               const QStringList& company = {"Plaas Boerdery", "250655", "62000000003"})
    {
        // The payroll's tables in a folder of their own each time, in whichever process presses.
        BankPayroll p(dir.filePath(QStringLiteral("payroll%1-%2").arg(getpid()).arg(++presses)), company, sheets);
        p.fd.Table16.Last(); // where the user happens to be
        const int before = p.fd.Table16.FieldByName("Nommer").AsInteger();
        const MasterBatchPlace at{program, payroll};
        const ShowTotals show = [this](int count, const QString& cents) {
            totals = QStringLiteral("%1 %2").arg(count).arg(cents);
        };
        bool written = false;
        if (command == Create)
            written = createMasterBatch(p.fd, boxes, at, dialogs(), show);
        else
            written = addToMasterBatch(p.fd, boxes, at, command == Finalise, dialogs(), show);
        // Written, the paysheet is back on its first row; not, it stays where it was.
        EXPECT_EQ(p.fd.Table16.FieldByName("Nommer").AsInteger(), written ? sheets.value(0).number : before);
        return written;
    }
    QString path(const QString& name) const { return QDir(program).filePath(name); }
    QStringList keys() const { return TIniFile(path("RESET.INI")).ReadSectionValues("OORPLASING"); }
    QByteArray batch() const { return fileBytes(path("BankTransfer.txt")); }
    QByteArray settings() const { return fileBytes(path("RESET.INI")); }
    // A program folder of its own for each case of a table.
    void freshProgramFolder()
    {
        program = dir.filePath(QString::number(++folders));
        QDir().mkpath(program);
    }

    static QList<BankSheet> three()
    {
        return {{1, 100.00, "Botha J", "250655", "62000000001"},
                {2, 200.50, "Nel P", "632005", "62000000002"},
                {3, 0.25, "Fourie A", "470010", "1098765432"}};
    }

    QTemporaryDir dir;
    QString program = dir.path();
    int folders = 0;
    int presses = 0;
    CatsBoxes boxes{QDate(2026, 6, 25), "June transfers", "Salary / Wage", "Plaas salarisse", "Cats.txt"};
    QString totals;
    sys::ScopedLocaleSettings locale;
};

TEST_F(MasterBatch, TheKeysCountAndTotalTheBatchInTheUsersNumberFormatUntilItIsFinalised)
{
    const struct
    {
        QChar separator;
        QString afterCreate, afterAdd;
    } cases[] = {{u'.', "300.75", "1300.75"}, {u',', "300,75", "1300,75"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.separator).toStdString());
        freshProgramFolder();
        sys::setDecimalSeparator(c.separator);
        sys::setThousandSeparator(c.separator == u'.' ? u',' : u'.');
        TestDialogs shown;
        for (int i = 0; i < 3; ++i)
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);

        ASSERT_TRUE(press(Create, "Plaas", three()));
        EXPECT_EQ(keys(), (QStringList{"STELSELS=Plaas|", "AANTAL=3", "TOTAAL=" + c.afterCreate}));
        EXPECT_EQ(totals, "3 30075");
        ASSERT_TRUE(press(Add, "Winkel", {{1, 1000, "Dlamini S", "198765", "5012345678"}}));
        EXPECT_EQ(keys(), (QStringList{"STELSELS=Plaas|Winkel|", "AANTAL=4", "TOTAAL=" + c.afterAdd}));
        EXPECT_EQ(totals, "4 130075");
        ASSERT_TRUE(press(Finalise, "Vee", {{8, 0.5, "Jacobs K", "051001", "4071234567"}}));
        EXPECT_EQ(keys(), (QStringList{"STELSELS=", "AANTAL=0", "TOTAAL=0"}));
        EXPECT_EQ(totals, "5 130125");

        const QList<QByteArray> records = batch().split('\n');
        ASSERT_EQ(records.size(), 9); // SB, five SD, SC, ST and nothing after the last line end
        EXPECT_TRUE(records[5].startsWith("SD0010000000005C051001"));
        EXPECT_EQ(records[7].left(34), "ST00000010000005001000000000130125");
        EXPECT_EQ(shown.texts(Dialogs::Kind::Information),
                  (QStringList{"Master Batch file is created suc.",
                               "The company has been added to the Master Batch file",
                               "The company has been added and the Master Batch file finalised"}));
    }
}

TEST_F(MasterBatch, ARefusedOrFailedCommandLeavesTheFileAndTheKeysAsTheyWere)
{
    const QList<BankSheet> bad = {{4, 50, "Khumalo T", "198765", "1234567890123456"}};
    const QString refused = "Geen l\u00eaer is geskep nie: hierdie besonderhede pas nie in die bankl\u00eaer "
                            "nie. Stel eers reg.\n\n";
    const struct
    {
        const char* what;
        std::function<void(MasterBatch&)> before; // the batch as the user left it
        Command command;
        QString payroll;
        QList<BankSheet> sheets;
        QStringList company;
        QString message;   // the warning, or what the error thrown says
        bool asked = true; // the question came before the refusal
    } cases[] = {
        {"the same payroll again",
         [](MasterBatch& t) { t.press(Create, "Plaas", three()); },
         Add,
         "plaas",
         three(),
         {},
         "Die stelsel \"plaas\" is reeds in die meester teks betaall\u00eaer: om dit weer by te voeg sal sy "
         "werknemers "
         "twee keer betaal."},
        {"a finalised batch",
         [](MasterBatch& t) {
             t.press(Create, "Plaas", three());
             t.press(Finalise, "Winkel", three());
         },
         Add,
         "Vee",
         three(),
         {},
         "Die meester teks betaall\u00eaer is reeds gefinaliseer. Druk \"Create Master File\" om 'n nuwe "
         "bondel te "
         "begin."},
        {"an account too long",
         [](MasterBatch& t) { t.press(Create, "Plaas", three()); },
         Finalise,
         "Winkel",
         bad,
         {},
         refused + "4 Khumalo T: rekeningnommer \"1234567890123456\" het 16 syfers, die l\u00eaer neem 13"},
        {"the finalising company's account too long",
         [](MasterBatch& t) { t.press(Create, "Plaas", three()); },
         Finalise,
         "Winkel",
         three(),
         {"Winkel", "198765", "98765432101234"},
         refused +
             "Maatskappy Winkel: rekeningnommer \"98765432101234\" het 14 syfers, die l\u00eaer neem 13"},
        {"no batch file",
         [](MasterBatch& t) { putBytes(t.path("RESET.INI"), "[OORPLASING]\r\nAANTAL=7\r\nTOTAAL=12.5\r\n"); },
         Add,
         "Plaas",
         three(),
         {},
         "BankTransfer.txt: the file does not exist"},
        {"a total that is no number",
         [](MasterBatch& t) {
             t.press(Create, "Plaas", three());
             putBytes(t.path("RESET.INI"), "[OORPLASING]\r\nAANTAL=3\r\nTOTAAL=300,75\r\n");
         },
         Add,
         "Winkel",
         three(),
         {},
         "'300,75' is not a valid floating point value",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProgramFolder();
        {
            TestDialogs setUp;
            setUp.checkUnused = false;
            for (int i = 0; i < 2; ++i)
                setUp.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            c.before(*this);
        }
        const QByteArray batchBefore = batch(), settingsBefore = settings();
        TestDialogs shown;
        if (c.asked)
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        try {
            EXPECT_FALSE(press(c.command, c.payroll, c.sheets,
                               c.company.isEmpty() ? QStringList{"Plaas Boerdery", "250655", "62000000003"}
                                                   : c.company));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{c.message});
        } catch (const sys::SysError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
            EXPECT_TRUE(shown.texts(Dialogs::Kind::Warning).isEmpty());
        }
        EXPECT_EQ(batch(), batchBefore);
        EXPECT_EQ(settings(), settingsBefore);
    }
}

TEST_F(MasterBatch, APayrollWhoseNameHoldsACommaIsOneNameAndABatchWrittenBeforeReadsAsBefore)
{
    TestDialogs shown;
    shown.checkUnused = false;
    for (int i = 0; i < 8; ++i)
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    ASSERT_TRUE(press(Create, "A,B", three()));
    EXPECT_EQ(keys().value(0), "STELSELS=A,B|");
    EXPECT_FALSE(press(Add, "A,B", three()));
    EXPECT_FALSE(press(Add, "a,b", three()));
    ASSERT_TRUE(press(Add, "A", {{1, 1000, "Dlamini S", "198765", "5012345678"}}));
    EXPECT_EQ(keys().value(0), "STELSELS=A,B|A|");
    EXPECT_FALSE(press(Add, "A", three()));
    EXPECT_EQ(shown.texts(Dialogs::Kind::Warning).size(), 3);
    EXPECT_EQ(shown.texts(Dialogs::Kind::Warning).value(0),
              "Die stelsel \"A,B\" is reeds in die meester teks betaall\u00eaer: om dit weer by te voeg sal sy "
              "werknemers twee keer betaal.");
    EXPECT_EQ(batch().count("\nSD"), 4) << "A,B's three credits and A's one";

    // A batch as older versions left it: the names between commas, or no list at all.
    const QByteArray older = batch();
    for (const QByteArray& list : {QByteArray("STELSELS=Plaas,Winkel\r\n"), QByteArray()}) {
        freshProgramFolder();
        putBytes(path("BankTransfer.txt"), older);
        putBytes(path("RESET.INI"), "[OORPLASING]\r\nAANTAL=4\r\nTOTAAL=1300.75\r\n" + list);
        EXPECT_EQ(press(Add, "Winkel", {{1, 10, "Dlamini S", "198765", "5012345678"}}), list.isEmpty());
        if (list.isEmpty())
            continue;
        ASSERT_TRUE(press(Finalise, "Vee", {{8, 0.5, "Jacobs K", "051001", "4071234567"}}));
        const QList<QByteArray> records = batch().split('\n');
        ASSERT_EQ(records.size(), 9);
        EXPECT_TRUE(records[5].startsWith("SD0010000000005C051001"));
        EXPECT_EQ(records[7].left(34), "ST00000010000005001000000000130125");
    }
}

// The batch as "Create Master File" for Plaas, "Add Company " for Winkel and "Add Company +
// Finalize Batch" for Vee leave it, the program stopped after `stopAt` files of the command
// numbered `stopped` (0 for none), then every command pressed again that was not done.
TEST_F(MasterBatch, AStopBetweenTheFileAndItsKeysIsSeenAndNoPayrollIsPaidTwice)
{
    const QList<BankSheet> winkel = {{1, 1000, "Dlamini S", "198765", "5012345678"},
                                     {2, 0.75, "Mokoena L", "198765", "5012345679"}};
    const QList<BankSheet> vee = {{8, 0.5, "Jacobs K", "051001", "4071234567"}};
    for (const int stopped : {1, 2, 3}) {
        for (int stopAt = 1; stopAt <= 4; ++stopAt) {
            SCOPED_TRACE(QStringLiteral("command %1, after file %2").arg(stopped).arg(stopAt).toStdString());
            freshProgramFolder();
            TestDialogs shown;
            shown.checkUnused = false;
            for (int i = 0; i < 6; ++i)
                shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            const auto run = [&](int command) {
                return command == 1   ? press(Create, "Plaas", three())
                       : command == 2 ? press(Add, "Winkel", winkel)
                                      : press(Finalise, "Vee", vee);
            };
            for (int command = 1; command < stopped; ++command)
                ASSERT_TRUE(run(command));
            // The command in a program of its own, stopped dead there.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                static int at;
                at = stopAt;
                detail::masterBatchStep = [](int written) {
                    if (written == at)
                        _exit(0);
                };
                run(stopped);
                _exit(1);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

            // The next command on the batch either finds it whole or refuses it.
            const bool whole = stopAt == 4;
            const QByteArray before = batch();
            if (stopped < 3) {
                EXPECT_EQ(run(stopped + 1), whole);
                if (whole) {
                    for (int command = stopped + 2; command <= 3; ++command)
                        ASSERT_TRUE(run(command));
                } else {
                    EXPECT_TRUE(shown.texts(Dialogs::Kind::Warning).value(0).startsWith(
                        "Die meester teks betaall\u00eaer hou "))
                        << shown.texts(Dialogs::Kind::Warning).value(0).toStdString();
                    EXPECT_EQ(batch(), before);
                    // The clerk starts the batch again, as told.
                    for (int command = 1; command <= 3; ++command)
                        ASSERT_TRUE(run(command));
                }
            } else {
                EXPECT_FALSE(press(Add, "Winkel", winkel)) << "a finalised batch takes nothing more";
                EXPECT_EQ(batch(), before);
            }
            // Whatever happened, the trailer is the credits, each payroll's once.
            const QList<QByteArray> records = batch().split('\n');
            qint64 credits = 0, cents = 0;
            for (const QByteArray& r : records)
                if (r.startsWith("SD")) {
                    ++credits;
                    cents += r.mid(81, 15).toLongLong();
                }
            EXPECT_EQ(credits, 6);
            EXPECT_EQ(cents, 30075 + 100075 + 50);
            ASSERT_EQ(records.size(), 10);
            EXPECT_EQ(records[8].left(34), "ST00000010000006001000000000130200");
        }
    }
}

TEST_F(MasterBatch, SettingsThatCannotBeWrittenPutTheOldBatchFileBack)
{
    putBytes(path("BankTransfer.txt"), "SB20260501 an older batch\r\n");
    static const char notText[] = "[OORPLASING]\r\nAANTAL=1\0\r\n";
    putBytes(path("RESET.INI"), QByteArray(notText, sizeof notText - 1));
    const QByteArray settingsBefore = settings();
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    EXPECT_THROW(press(Create, "Plaas", three()), sys::SysError);
    EXPECT_EQ(batch(), "SB20260501 an older batch\r\n");
    EXPECT_EQ(settings(), settingsBefore);
    EXPECT_TRUE(shown.texts(Dialogs::Kind::Information).isEmpty());
}

} // namespace
