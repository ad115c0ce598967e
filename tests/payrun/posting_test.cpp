#include <sqlite3.h>

#include "platform/table/errors.h"
#include "paysheet/period_removal.h"
#include "posting_fixture.h"

using namespace payrun;

namespace {

// Employee 7 earns 10 x 100.00 and pays PAYE of 150.00 off a balance of 1000.00, UIF of 10.00
// off 100.00 and a loan instalment of 50.00 off 500.00; employee 8 is paid with every line zero;
// employee 9 is not paid.
class FirstPost : public Posting
{
  protected:
    void SetUp() override
    {
        Posting::SetUp();
        paysheet(7,
                 {{"Hoev1", 10},        {"Tarief1", 100},       {"Beskr1", "Basies"},  {"Kode01", "3601"},
                  {"Ind1", "A"},        {"Bedrag1", 150},       {"ABeskr1", "PAYE"},   {"Kode11", "4102"},
                  {"Bal9", 1000},       {"Bedrag2", 10},        {"ABeskr2", "UIF"},    {"Kode12", "4141"},
                  {"Bal10", 100},       {"Bedrag3", 50},        {"ABeskr3", "Lening"}, {"Kode13", "4005"},
                  {"Klaring3", "F123"}, {"Bal1", 500},          {"SDLAmount", 10},     {"SDLCalcTot", 1000},
                  {"Verlofink", 1.25},  {"WVF", "Geregistreer"}});
        paysheet(8, {{"Verlofink", 1.5}});
        fd.Table12.SetMasterSource(nullptr);
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(9);
        fd.Table12.Post();
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(9);
        fd.Table16.FieldByName("Naam").SetAsString("A Uit");
        fd.Table16.FieldByName("Betaal").SetAsString("Betaal nie");
        fd.Table16.FieldByName("Hoev1").SetAsFloat(2);
        fd.Table16.FieldByName("Tarief1").SetAsFloat(50);
        fd.Table16.Post();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    }
};

} // namespace

TEST_F(FirstPost, WritesThePeriodTheNextPeriodAndEveryHistoryRow)
{
    TestDialogs dialogs;
    QStringList statuses;
    QList<bool> pictures;
    int shown = 0, hidden = 0;
    const PostingProgress progress{[&](int) { ++shown; },
                                   {},
                                   [&](const QString& s) { statuses << s; },
                                   [&] { ++hidden; },
                                   [&](bool on) { pictures << on; }};
    ASSERT_TRUE(post(dialogs, false, progress));
    EXPECT_TRUE(PeriodPosted);
    EXPECT_EQ(dialogs.texts(), QStringList{PostingLastWarning});

    EXPECT_EQ(text(rows("PERIODES.DB",
                        {"Periodenr", "Begindatum", "Einddatum", "Opdateer", "NrWkn", "NrUif", "NrSdl",
                         "NrETI", "PayableUIF", "PayableSDL", "LeviableUIF", "LeviableSDL", "PAYE", "ETI"})),
              text(QStringList({"1|2025-01-01|2025-01-31|JA|3|1|0|0|20|10|1000|1000|150|0",
                                "2|2025-02-01|2025-02-28|NEE||||||||||"})));
    EXPECT_EQ(text(rows("FIRMA.DB", {"Periode", "BPerDatum", "EPerDatum"})),
              text(QStringList{"2|2025-01-01|2025-01-31"}));

    EXPECT_EQ(
        text(rows("TRSAKSIE.DB", historyFields)),
        text(QStringList({"7|1|1|2025-01-31|GEGENEREER|Basies|10|100|0|1000|Klerk|3601|A|",
                          "7|11|1|2025-01-31|GEGENEREER|PAYE|1|150|150|0|Klerk|4102||",
                          "7|12|1|2025-01-31|GEGENEREER|UIF|1|10|10|0|Klerk|4141||",
                          "7|13|1|2025-01-31|GEGENEREER|Lening|1|50|50|0|Klerk|4005||F123",
                          "7|21|1|2025-01-31|GEGENEREER|Employer SDL contribution|1|10|10|0|Klerk|4142||"})));
    EXPECT_EQ(text(rows("SKULD2.DB", ledgerFields)),
              text(QStringList({"7|11|2025-01-31|GEGENEREER|Betaling/Aftrekking|0|150||Klerk",
                                "7|12|2025-01-31|GEGENEREER|Betaling/Aftrekking|0|10||Klerk",
                                "7|13|2025-01-31|GEGENEREER|Betaling/Aftrekking|0|50||Klerk"})));
    EXPECT_EQ(text(rows("LEAVE.DB", {"KlokNr", "BDatum", "EDatum", "Inkrement", "BV", "OV", "SV", "MV", "ASV",
                                     "VerlofRede"})),
              text(QStringList({"7|2025-01-01|2025-01-31|1.25|0|0|0|0|0|Normale verlof inkrement",
                                "8|2025-01-01|2025-01-31|1.5|0|0|0|0|0|Normale verlof inkrement"})));
    // Every paysheet row as it stood, the paid ones with their lowered balances and the amount
    // paid out that the summary stored.
    EXPECT_EQ(text(rows("BSTAAT1.DB",
                        {"Nr", "Periode", "Nommer", "Naam", "Betaal", "Bedr1", "Totverd", "Totaft", "Netto",
                         "Nkleing", "Bedrag", "Bal9", "Bal10", "Bal1", "Verlofink", "Alfanommer"})),
              text(QStringList({"1|1|7|J Smith|Betaal|1000|1000|210|790|790|790|850|90|450|1.25|",
                                "2|1|8|P Nel|Betaal|0|0|0|0|0|0|0|0|0|1.5|",
                                "3|1|9|A Uit|Betaal nie|100|100|0|100|100||||||"})));
    EXPECT_EQ(text(rows("BSTAAT.DB", {"Nommer", "Bal9", "Bal1", "Bedrag"})),
              text(QStringList({"7|850|450|790", "8|0|0|0", "9|||"})));

    EXPECT_FALSE(fd.Table16.Filtered());
    EXPECT_TRUE(fd.Table16.Filter().isEmpty());
    EXPECT_FALSE(fd.Session1.InTransaction());
    EXPECT_EQ(statuses,
              QStringList({PostingNegativeStatus, PostingTransferStatus, QString(), PostingHistoryStatus}));
    EXPECT_EQ(shown, 3);
    EXPECT_GE(hidden, 1);
    EXPECT_EQ(pictures, QList<bool>({false, true}));
}

TEST_F(FirstPost, ARepeatPostAddsASecondSetAndAddsToTheTotals)
{
    {
        TestDialogs dialogs;
        ASSERT_TRUE(post(dialogs));
    }
    set(fd.Tablemagt, {{"Periode", 1}});
    TestDialogs dialogs;
    ASSERT_TRUE(post(dialogs, true));
    EXPECT_EQ(dialogs.texts(), QStringList({PostingLastWarning, PostingRepeatEnglish, PostingRepeatEnglish}));
    EXPECT_EQ(text(rows("PERIODES.DB",
                        {"Periodenr", "Opdateer", "NrWkn", "NrUif", "NrETI", "PayableUIF", "PAYE", "ETI"})),
              text(QStringList({"1|JA|6|2|0|40|300|0", "2|NEE||||||"})));
    EXPECT_EQ(text(rows("FIRMA.DB", {"Periode"})), text(QStringList{"2"}));
    EXPECT_EQ(rows("TRSAKSIE.DB", historyFields).size(), 10);
    EXPECT_EQ(rows("SKULD2.DB", ledgerFields).size(), 6);
    EXPECT_EQ(text(rows("LEAVE.DB", {"KlokNr"})), text(QStringList({"7", "8", "7", "8"})));
    EXPECT_EQ(text(rows("BSTAAT1.DB", {"Periode", "Nommer", "Bal1"})),
              text(QStringList({"1|7|450", "1|8|0", "1|9|", "1|7|400", "1|8|0", "1|9|"})));
    EXPECT_EQ(text(rows("BSTAAT.DB", {"Nommer", "Bal9", "Bal1"})),
              text(QStringList({"7|700|400", "8|0|0", "9||"})));
}

namespace {

struct Refusal
{
    const char* what;
    std::function<void(Posting&)> arrange;
    // The questions after the last warning, with their answers; none when the warning is not asked.
    QList<std::pair<QString, Dialogs::Answer>> questions;
    bool lastWarningAsked;
    Dialogs::Answer lastWarning;
    QStringList shown; // everything shown, in order
};

void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.what;
}

class PostingRefusal : public Posting, public ::testing::WithParamInterface<Refusal>
{
};

} // namespace

TEST_P(PostingRefusal, WritesNothing)
{
    const Refusal& c = GetParam();
    c.arrange(*this);
    const QStringList before = everything();
    TestDialogs dialogs;
    if (c.lastWarningAsked)
        dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", c.lastWarning);
    for (const auto& [text, answer] : c.questions)
        dialogs.expect(Dialogs::Kind::Information, text, answer);
    QList<bool> pictures;
    EXPECT_FALSE(postPeriod(fd, dialogs, {{}, {}, {}, {}, [&](bool on) { pictures << on; }}));
    EXPECT_FALSE(PeriodPosted);
    EXPECT_EQ(dialogs.texts(), c.shown);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(pictures, QList<bool>({false, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Posting, PostingRefusal,
    ::testing::Values(
        Refusal{"Level1", [](Posting&) { AccessLevel = 1; }, {}, false, {}, {PostingAccessAfrikaans}},
        Refusal{"Level2", [](Posting&) { AccessLevel = 2; }, {}, false, {}, {PostingAccessAfrikaans}},
        Refusal{"Level4InEnglish",
                [](Posting&) {
                    AccessLevel = 4;
                    MainForm()->Eng = true;
                },
                {},
                false,
                {},
                {PostingAccessEnglish}},
        Refusal{"NoAtTheLastWarning", [](Posting&) {}, {}, true, Dialogs::Answer::No, {PostingLastWarning}},
        Refusal{"NegativePayOnAnUnpaidRow",
                [](Posting& t) {
                    t.paysheet(8, {{"Betaal", "Betaal nie"}, {"Bedrag3", 0.01}});
                },
                {},
                true,
                Dialogs::Answer::Yes,
                {PostingLastWarning, PostingNegativePay}},
        Refusal{"NoAtTheRepeatQuestion",
                [](Posting& t) {
                    t.set(t.fd.Table6, {{"Opdateer", "JA"}});
                },
                {{"reeds OPDATEER", Dialogs::Answer::Ok}, {"reeds OPDATEER", Dialogs::Answer::No}},
                true,
                Dialogs::Answer::Yes,
                {PostingLastWarning, PostingRepeatAfrikaans, PostingRepeatAfrikaans}},
        Refusal{"NoPeriodRow",
                [](Posting& t) {
                    t.set(t.fd.Tablemagt, {{"Periode", 5}});
                },
                {},
                true,
                Dialogs::Answer::Yes,
                {PostingLastWarning, postingNoPeriodRow(5, false)}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// The next period follows the calendar of the pay interval: a month ends the day before the same
// day of the next month, clamped to the month's end.
TEST_F(Posting, TheNextPeriodFollowsTheIntervalOrIsTheRowAfter)
{
    struct Case
    {
        const char* interval;
        QDate begin, end;
        QStringList periods; // after two posts
    };
    const Case cases[] = {
        {"Maandeliks",
         {2025, 1, 1},
         {2025, 1, 31},
         {"1|2025-01-01|2025-01-31|JA", "2|2025-02-01|2025-02-28|JA", "3|2025-03-01|2025-03-31|NEE"}},
        {"Maandeliks",
         {2024, 1, 1},
         {2024, 1, 31},
         {"1|2024-01-01|2024-01-31|JA", "2|2024-02-01|2024-02-29|JA", "3|2024-03-01|2024-03-31|NEE"}},
        {"Maandeliks",
         {2024, 12, 16},
         {2025, 1, 15},
         {"1|2024-12-16|2025-01-15|JA", "2|2025-01-16|2025-02-15|JA", "3|2025-02-16|2025-03-15|NEE"}},
        {"Weekliks",
         {2025, 1, 6},
         {2025, 1, 12},
         {"1|2025-01-06|2025-01-12|JA", "2|2025-01-13|2025-01-19|JA", "3|2025-01-20|2025-01-26|NEE"}},
        {"Jaarliks",
         {2024, 3, 1},
         {2025, 2, 28},
         {"1|2024-03-01|2025-02-28|JA", "2|2025-03-01|2026-02-28|JA", "3|2026-03-01|2027-02-28|NEE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + " " + c.end.toString(Qt::ISODate).toStdString());
        fd.Table6.EmptyTable();
        period(1, c.begin, c.end);
        company(1, c.begin, c.end, QLatin1String(c.interval));
        for (int n = 1; n <= 2; ++n) {
            TestDialogs dialogs;
            ASSERT_TRUE(post(dialogs));
            EXPECT_EQ(rows("FIRMA.DB", {"Periode"}), QStringList{QString::number(n + 1)});
        }
        EXPECT_EQ(text(rows("PERIODES.DB", {"Periodenr", "Begindatum", "Einddatum", "Opdateer"})),
                  text(c.periods));
    }

    // A later row becomes current as it stands; none is added.
    fd.Table6.EmptyTable();
    period(4, {2025, 4, 1}, {2025, 4, 30});
    period(5, {2025, 5, 1}, {2025, 5, 20});
    period(7, {2025, 7, 1}, {2025, 7, 31});
    company(4, {2025, 4, 1}, {2025, 4, 30}, QStringLiteral("Maandeliks"));
    TestDialogs dialogs;
    ASSERT_TRUE(post(dialogs));
    EXPECT_EQ(rows("FIRMA.DB", {"Periode"}), QStringList{"5"});
    EXPECT_EQ(text(rows("PERIODES.DB", {"Periodenr", "Einddatum", "Opdateer"})),
              text({"4|2025-04-30|JA", "5|2025-05-20|NEE", "7|2025-07-31|NEE"}));
}

namespace {

struct LineCase
{
    const char* what;
    Values paysheet7;
    double age;
    QStringList history; // employee 7's payment-history rows
    QStringList ledger;  // and debt entries
    int leaveRows;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.what;
}

class LineRule : public Posting, public ::testing::WithParamInterface<LineCase>
{
};

const QStringList lineFields{"Rekening", "Beskrywing", "Kode", "Hoev",     "Tarief",
                             "Debiet",   "Krediet",    "Ind",  "Klaringno"};

} // namespace

TEST_P(LineRule, GivesTheRowsOfTheLine)
{
    const LineCase& c = GetParam();
    if (!c.paysheet7.isEmpty())
        paysheet(7, c.paysheet7);
    setAge(c.age);
    TestDialogs dialogs;
    ASSERT_TRUE(post(dialogs));
    QStringList history = rows("TRSAKSIE.DB", QStringList{"Klok"} + lineFields);
    history.removeIf([](const QString& r) { return !r.startsWith("7|"); });
    for (QString& r : history)
        r.remove(0, 2);
    EXPECT_EQ(text(history), text(c.history));
    EXPECT_EQ(text(rows("SKULD2.DB", {"Rekening", "Debiet", "Krediet"})), text(c.ledger));
    EXPECT_EQ(rows("LEAVE.DB", {"KlokNr"}).count("7"), c.leaveRows);
    EXPECT_EQ(text(rows("BSTAAT1.DB", {"Nommer"})), text({"7", "8"}));
}

INSTANTIATE_TEST_SUITE_P(
    Posting, LineRule,
    ::testing::Values(
        LineCase{"DeductionOf50OnLine13",
                 {{"Hoev1", 1},
                  {"Tarief1", 100},
                  {"Bedrag3", 50},
                  {"ABeskr3", "Lening"},
                  {"Kode13", "4005"},
                  {"Klaring3", "F9"}},
                 40,
                 {"1|||1|100|0|100||", "13|Lening|4005|1|50|50|0||F9"},
                 {"13|0|50"},
                 1},
        LineCase{"DeductionOfMinus50OnLine13",
                 {{"Bedrag3", -50}, {"ABeskr3", "Lening"}, {"Kode13", "4005"}},
                 40,
                 {"13|Lening|4005|1|-50|0|50||"},
                 {"13|50|0"},
                 1},
        LineCase{"EarningOfMinus20",
                 {{"Hoev1", 1}, {"Tarief1", 100}, {"Hoev2", 1}, {"Tarief2", -20}, {"Beskr2", "Terug"}},
                 40,
                 {"1|||1|100|0|100||", "2|Terug||1|-20|0|-20||"},
                 {},
                 1},
        LineCase{"TwoLinesCoded3810TheLastWins",
                 {{"Hoev3", 1},
                  {"Tarief3", 300},
                  {"Kode03", "3810"},
                  {"Hoev7", 1},
                  {"Tarief7", 700},
                  {"Kode07", "3810"}},
                 40,
                 {"3||3810|1|300|0|300||", "7||3810|1|700|0|700||",
                  "22|Employer med contribution|4474|1|700|700|0||"},
                 {},
                 1},
        LineCase{"ALastLineCoded3810AtZeroLeavesNoContribution",
                 {{"Hoev3", 1}, {"Tarief3", 300}, {"Kode03", "3810"}, {"Kode07", "3810"}},
                 40,
                 {"3||3810|1|300|0|300||"},
                 {},
                 1},
        LineCase{"Age64WithTheAdditionalCredit",
                 {{"Hoev3", 1}, {"Tarief3", 300}, {"Kode03", "3810"}, {"ETI", 120}},
                 64,
                 {"3||3810|1|300|0|300||", "22|Employer med contribution|4474|1|300|300|0||"},
                 {},
                 1},
        LineCase{"Age65WithTheAdditionalCredit",
                 {{"Hoev3", 1}, {"Tarief3", 300}, {"Kode03", "3810"}, {"ETI", 120}},
                 65,
                 {"3||3810|1|300|0|300||", "22|Employer med contribution|4493|1|300|300|0||",
                  "25|Additional Med Tax Credit|4120|1|0|120|0||"},
                 {},
                 1},
        // A credit entered for an employee without PAYE was never given: no line 23.
        LineCase{"LevyAndACreditWithoutPaye",
                 {{"SDLAmount", 15}, {"Medcapped", 332}},
                 40,
                 {"21|Employer SDL contribution|4142|1|15|15|0||"},
                 {},
                 1},
        LineCase{"AllLinesZero", {}, 40, {}, {}, 1},
        LineCase{
            "NotPaid",
            {{"Betaal", "Betaal nie"}, {"Hoev1", 1}, {"Tarief1", 100}, {"Bedrag3", 50}, {"SDLAmount", 5}},
            40,
            {},
            {},
            0}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.what); });

namespace {

// An engine error on the nth save of one of the data module's tables.
struct Failure
{
    const char* what;
    TTable TFormdata::*table;
    int nth;
};

void PrintTo(const Failure& c, std::ostream* os)
{
    *os << c.what;
}

class PostingFailure : public FirstPost, public ::testing::WithParamInterface<Failure>
{
  protected:
    void inject(const Failure& f)
    {
        TTable& t = fd.*(f.table);
        auto rule = t.BeforePost;
        t.BeforePost = [this, rule, f](TDataSet& ds) {
            if (++saves == f.nth)
                throw EDatabaseError(QStringLiteral("Disk full"));
            if (rule)
                rule(ds);
        };
    }
    int saves = 0;
};

// Rows another program sees in a table file of the payroll.
int rowsElsewhere(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

TEST_P(PostingFailure, LeavesEveryTableAsItWas)
{
    const Failure& f = GetParam();
    const QStringList before = everything();
    inject(f);
    {
        TestDialogs dialogs;
        EXPECT_FALSE(post(dialogs));
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"Disk full"});
    }
    EXPECT_FALSE(PeriodPosted);
    EXPECT_FALSE(fd.Session1.InTransaction());
    EXPECT_FALSE(fd.Table16.Filtered());
    EXPECT_EQ(text(everything()), text(before));
    // The tables show the files as they are, and the posting goes through once the fault is gone.
    onPaysheet(7);
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bal9").AsFloat(), 1000);
    saves = -1000;
    TestDialogs dialogs;
    EXPECT_TRUE(post(dialogs));
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Klok"}).size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingFailure,
                         ::testing::Values(Failure{"SummaryOfTheFirstPaysheet", &TFormdata::Table16, 1},
                                           Failure{"FirstBalance", &TFormdata::Table16, 3},
                                           Failure{"LastBalance", &TFormdata::Table16, 4},
                                           Failure{"PeriodRow", &TFormdata::Table6, 1},
                                           Failure{"NextPeriodRow", &TFormdata::Table6, 2},
                                           Failure{"CompanysNextPeriod", &TFormdata::Tablemagt, 2},
                                           Failure{"LastPaysheetHistoryRow", &TFormdata::Table25, 3}),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             return std::string(info.param.what);
                         });

// The close holds the transaction to commit its reset with the posting: nothing reaches the files
// before it commits, and a failing posting rolls back what the close did before it too.
TEST_F(FirstPost, ACallersTransactionCommitsThePostingWithItsOwnWork)
{
    const QString history = QDir(folder).filePath("TRSAKSIE.DB");
    {
        SessionTransaction close(fd.Session1, postingFiles(fd));
        TestDialogs dialogs;
        ASSERT_TRUE(post(dialogs));
        EXPECT_TRUE(PeriodPosted);
        EXPECT_TRUE(fd.Session1.InTransaction());
        EXPECT_EQ(rowsElsewhere(history), 0);
        employee(7, {{"Werkspan", "Boord"}});
        close.Commit();
    }
    EXPECT_EQ(rowsElsewhere(history), 5);
    EXPECT_EQ(text(rows("AANSTEL.DB", {"Nommer", "Werkspan"})), text({"7|Boord", "8|", "9|"}));

    const QStringList before = everything();
    fd.Table25.BeforePost = [](TDataSet&) { throw EDatabaseError(QStringLiteral("Disk full")); };
    set(fd.Tablemagt, {{"Periode", 1}});
    const QStringList reset = everything();
    {
        SessionTransaction close(fd.Session1, postingFiles(fd));
        employee(8, {{"Werkspan", "Boord"}});
        TestDialogs dialogs;
        EXPECT_FALSE(post(dialogs, true));
        EXPECT_FALSE(fd.Session1.InTransaction());
    }
    EXPECT_EQ(text(everything()), text(reset));
    EXPECT_NE(before, reset);
}

namespace {

// Every table a posting writes, each row's fields in file order, the rows sorted: a posting after
// a removal appends where the first one did, and the paysheet history numbers its rows afresh.
QStringList postedState(const QString& folder)
{
    QStringList out;
    for (const char* file : {"BSTAAT.DB", "FIRMA.DB", "PERIODES.DB", "REKENING.DB", "TRSAKSIE.DB", "SKULD2.DB",
                             "LEAVE.DB", "BSTAAT1.DB"}) {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (int k = 0; k < t.FieldCount(); ++k)
                if (t.Field(k).FieldName() != QLatin1String("Nr"))
                    values << t.Field(k).FieldName() + '=' + t.Field(k).AsString();
            rows << QLatin1String(file) + ": " + values.join('|');
        }
        rows.sort();
        out << rows;
    }
    return out;
}

} // namespace

// Post, make the period current again, remove it and post again: every table as after one
// posting. The removal finds the posting's rows by the date the posting gave them, also after
// the period row's end date was moved, and keeps the sick leave the clerk entered in the period.
TEST_F(FirstPost, PostingAgainAfterARemovalGivesTheFiguresOfOnePosting)
{
    catalogue::createTable(folder, QStringLiteral("SKULD1.DB"));
    onPaysheet(7);
    fd.Table34.Append();
    fd.Table34.FieldByName("BDatum").SetAsDate(QDate(2025, 1, 30));
    fd.Table34.FieldByName("EDatum").SetAsDate(QDate(2025, 1, 31));
    fd.Table34.FieldByName("SV").SetAsFloat(2);
    fd.Table34.FieldByName("VerlofRede").SetAsString("Siek");
    fd.Table34.Post();

    TestDialogs dialogs;
    ASSERT_TRUE(post(dialogs));
    const QStringList once = postedState(folder);
    ASSERT_EQ(rows("PERIODES.DB", {"Periodenr", "Opdateer", "NrUif", "PayableUIF", "PayableSDL", "PAYE"}),
              (QStringList{"1|JA|1|20|10|150", "2|NEE||||"}));
    ASSERT_EQ(money(7, "Bal9"), 850);

    // Period 1 current again, and its row's end moved by "Einddatum is vandag" to the 30th.
    set(fd.Tablemagt, {{"Periode", 1}});
    ASSERT_TRUE(fd.Table6.FindKey({1}));
    set(fd.Table6, {{"Einddatum", QDate(2025, 1, 30)}});
    paysheet::removePeriod(fd, folder, {1, true, true, true});

    EXPECT_EQ(rows("PERIODES.DB", {"Periodenr", "Einddatum", "Opdateer", "NrWkn", "NrUif", "NrSdl", "PayableUIF",
                                   "PayableSDL", "LeviableUIF", "LeviableSDL", "PAYE"}),
              (QStringList{"1|2025-01-30|NEE|0|0|0|0|0|0|0|0", "2|2025-02-28|NEE||||||||"}));
    EXPECT_TRUE(rows("TRSAKSIE.DB", historyFields).isEmpty());
    EXPECT_TRUE(rows("SKULD2.DB", ledgerFields).isEmpty());
    EXPECT_TRUE(rows("BSTAAT1.DB", {"Periode"}).isEmpty());
    EXPECT_EQ(rows("LEAVE.DB", {"KlokNr", "EDatum", "SV", "VerlofRede"}),
              (QStringList{"7|2025-01-31|2|Siek"}));
    EXPECT_EQ(money(7, "Bal9"), 1000);
    EXPECT_EQ(money(7, "Bal10"), 100);
    EXPECT_EQ(money(7, "Bal1"), 500);

    set(fd.Table6, {{"Einddatum", QDate(2025, 1, 31)}});
    ASSERT_TRUE(post(dialogs));
    EXPECT_EQ(text(postedState(folder)), text(once));
    EXPECT_EQ(money(7, "Bal9"), 850);
}

// Line 23 holds the medical tax credit the PAYE took: the smaller of the credit and the tax before
// it. With tax left after the credit it came off in full; with none left only the tax was given,
// which the tax tables tell again.
TEST_F(Posting, Line23HoldsTheCreditTheTaxTook)
{
    struct Case
    {
        const char* what;
        Values sheet;
        double age;
        const char* taxBefore; // the tables' answer
        QStringList line23;
        int questions;
        int taxYear = 2025;
        const char* yearAsked = "2025";
    };
    const Values medicalAid{{"Hoev1", 10}, {"Tarief1", 100}, {"LBS", "Geregistreer"}, {"Bedrag3", 500}, {"Kode13", "4005"}, {"Medcapped", 332}};
    auto with = [&](Values more) {
        Values v = medicalAid;
        v += more;
        return v;
    };
    const Case cases[] = {
        {"tax above the credit", with({{"Bedrag1", 100}}), 40, "432", {"23|0|332"}, 0},
        {"tax below the credit", with({{"Bedrag1", 0}}), 40, "120", {"23|0|120"}, 1},
        {"no tax at 70", with({{"Bedrag1", 0}, {"Medcapped", 168}}), 70, "0", {}, 1},
        {"not registered for PAYE", with({{"LBS", ""}, {"Bedrag1", 0}}), 40, "120", {}, 0},
        {"no medical aid line", with({{"Kode13", "4001"}, {"Bedrag1", 100}}), 40, "432", {}, 0},
        // The run took the latest tables held; so does the credit.
        {"a year the tables do not hold", with({{"Bedrag1", 0}}), 40, "120", {"23|0|120"}, 1, 2027, "2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : {"TRSAKSIE.DB", "SKULD2.DB", "LEAVE.DB", "BSTAAT1.DB"}) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QLatin1String(file));
            t.Open();
            t.EmptyTable();
        }
        set(fd.Tablemagt, {{"Periode", 1}, {"Belastingjaar", c.taxYear}});
        ASSERT_TRUE(fd.Table6.FindKey({1}));
        set(fd.Table6, {{"Opdateer", "NEE"}});
        paysheet(7, c.sheet);
        setAge(c.age);
        library.answer = QByteArray(c.taxBefore);
        library.questions.clear();
        TestDialogs dialogs;
        ASSERT_TRUE(post(dialogs));
        QStringList line23 = rows("TRSAKSIE.DB", {"Rekening", "Krediet", "Debiet"});
        line23.removeIf([](const QString& r) { return !r.startsWith("23|"); });
        EXPECT_EQ(line23, c.line23);
        EXPECT_EQ(library.questions.size(), c.questions);
        if (!library.questions.isEmpty()) {
            EXPECT_EQ(QString::fromLatin1(library.questions.last()).split("\r\n").value(3), c.yearAsked);
        }
    }
}
