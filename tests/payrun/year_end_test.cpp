// The year end over a small payroll "Wage2026" in a program folder holding the empty templates.
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../platform/table/child_process.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "payroll_builder.h"
#include "payrun/year_end.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"
#include "platform/table/table.h"
#include "platform/table/table_check.h"
#include "test_dialogs.h"
#include "yes_dialogs.h"

namespace {

using payrun::YearEndCopy;

// These are the dates of period 3, the current one, while the company record still holds February.
// The difference shows which of the two sources a date in the new set came from.
const QDate March1(2026, 3, 1);
const QDate March31(2026, 3, 31);

// The rows of a table as text, in the table's order.
QStringList rows(const QString& folder, const QString& file)
{
    // A table object of its own leaves the position and state of the shared fd tables untouched.
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (int i = 0; i < t.FieldCount(); ++i)
            values << t.Field(i).AsString();
        // Each row becomes one string, such as "4|1|2", so whole tables can be compared with a
        // single equality check that also covers the row order.
        out << values.join(QLatin1Char('|'));
    }
    t.Close();
    return out;
}

// Reads one field of the first record, which is enough for tables expected to hold a single row.
// Callers that depend on this check the row count separately.
QVariant field(const QString& folder, const QString& file, const char* name)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    t.First();
    const QVariant v = t.FieldByName(QLatin1String(name)).AsVariant();
    t.Close();
    return v;
}

// The first record's fields.
QVariantMap record(const QString& folder, const QString& file)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    t.First();
    QVariantMap out;
    // Keyed by field name, so a test can take out the one field that may differ and compare all
    // the others together.
    for (int i = 0; i < t.FieldCount(); ++i)
        out[t.Field(i).FieldName()] = t.Field(i).AsVariant();
    t.Close();
    return out;
}

// Every table's rows and every other file's bytes, by name.
QMap<QString, QString> snapshot(const QString& folder)
{
    QMap<QString, QString> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) {
        // Runs that get as far as copying write this log into the old folder, so with it included
        // no before and after comparison could match.
        if (fi.fileName() == payrun::YearEndLogFile)
            continue;
        if (fi.suffix().compare("db", Qt::CaseInsensitive) == 0) {
            // Tables are compared by their rows and not by their bytes, so a copy with the same
            // contents counts as equal even if its file is laid out differently.
            out[fi.fileName()] = rows(folder, fi.fileName()).join('\n');
        } else {
            QFile f(fi.filePath());
            f.open(QIODevice::ReadOnly);
            // For other files a digest is enough to show a change and keeps a failure message
            // short.
            out[fi.fileName()] = QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
        }
    }
    return out;
}

// Builds a complete payroll "Wage2026" with a row or more in the tables that matter, and points
// the program's globals at it. Tests call run() with scripted answers and then compare the folders
// on disk. A test may change the old set first, but it must take its snapshot after that change.
class YearEnd : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.path();
        savedProgramFolder = ProgramFolder;
        ProgramFolder = program;
        old = program + "/Wage2026";
        for (const char* t : {"BSTAAT1", "PERIODES", "TRSAKSIE", "SKULD2", "MToedeel"})
            catalogue::writeTemplate(program, QLatin1String(t));
        // Every table always carried that the catalogue knows.
        QDir().mkpath(old);
        // The tables are derived from the copy list itself, so a table added to that list and
        // known to the catalogue is created here without editing the test. Index files and names
        // the catalogue lacks are skipped, and a run therefore reports them as not in use.
        for (const YearEndCopy& c : payrun::yearEndCopies())
            if (!c.fromTemplate && QFileInfo(c.file).suffix().compare("db", Qt::CaseInsensitive) == 0 &&
                catalogue::find(c.file))
                catalogue::createTable(old, catalogue::find(c.file)->FileName, c.file);
        // The loop above leaves out entries that come from templates, but the old set needs those
        // tables too, since its histories and ledger live in them.
        for (const char* t : {"BSTAAT1.DB", "PERIODES.DB", "TRSAKSIE.DB", "SKULD2.DB", "MToedeel.DB"})
            catalogue::createTable(old, QLatin1String(t));
        // The rows are chosen to show what is carried over. History tables get one row each, which
        // must not reach the new set, while the ledger gets three, which must. Period 3 is current
        // and not yet updated, and the company's own dates lag one month behind it.
        PayrollBuilder(old)
            .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"},
                                 {"Periode", 3},
                                 {"BPerDatum", QDate(2026, 2, 1)},
                                 {"EPerDatum", QDate(2026, 2, 28)}}})
            .table("PERIODES.DB",
                   {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 1, 1)}, {"Einddatum", QDate(2026, 1, 31)}, {"Opdateer", "JA"}},
                    {{"Periodenr", 2}, {"Begindatum", QDate(2026, 2, 1)}, {"Einddatum", QDate(2026, 2, 28)}, {"Opdateer", "JA"}},
                    {{"Periodenr", 3}, {"Begindatum", March1}, {"Einddatum", March31}, {"Opdateer", "NEE"}}})
            .table("AANSTEL.DB", {{{"Nommer", 4}, {"Van & voorletters", "Botha J"}}, {{"Nommer", 9}, {"Van & voorletters", "Nel P"}}})
            .table("BSTAAT.DB", {{{"Nommer", 4}}, {{"Nommer", 9}}})
            .table("BSTAAT1.DB", {{{"Periode", 2}, {"Nommer", 4}}})
            .table("TRSAKSIE.DB", {{{"Klok", 4}, {"Rekening", 1}, {"Periode", 2}, {"Debiet", 120.5}}})
            .table("MToedeel.DB", {{{"Per", 2}, {"Dept", "Oes"}}})
            .table("SKULD1.DB", {{{"Klok", 4}, {"Rekening", 1}}})
            .table("SKULD2.DB", {{{"Klok", 4}, {"Rekening", 1}, {"Verw", "LEN"}, {"Debiet", 500.0}, {"Datum", QDate(2026, 1, 5)}},
                                 {{"Klok", 4}, {"Rekening", 1}, {"Verw", "GEGENEREER"}, {"Krediet", 100.0}, {"Datum", QDate(2026, 2, 28)}},
                                 {{"Klok", 9}, {"Rekening", 2}, {"Verw", "GEGENEREER"}, {"Krediet", 50.0}, {"Datum", QDate(2026, 2, 28)}}})
            .table("WAGWOORD.DB", {{{"Gebruiker", "ANNA"}, {"Wagwoord", "x"}, {"Toegang", 5}}})
            .table("TOEGANG.DB", {{{"Toegangsvlak", 5}, {"Beskrywing", "Alles"}}});
        // Plain files beside the tables. All but Ver2019d.txt are expected in the new set.
        for (const char* marker : {"Ver2014.txt", "Ver2019.txt", "Ver2019d.txt", "Verwerk.ini"})
            writeFile(old + "/" + marker, "[x]\r\n");
        fd.setDatabaseName(old);
        SetFormdata(&fd);
        MainForm()->SetStelsel("Wage2026");
        // A run has to leave these tables open on the old set, as the program would go on using
        // them.
        fd.Tablemagt.Open();
        fd.Tablewagwd.Open();
    }
    void TearDown() override
    {
        // Closing comes first, since the tables belong to a folder that is removed when the
        // fixture is destroyed.
        fd.closeAll();
        SetFormdata(nullptr);
        MainForm()->SetStelsel(QString());
        MainForm()->Eng = false;
        ProgramFolder = savedProgramFolder;
    }

    // A fatal assertion needs a function returning void, and it leaves only this helper, not the
    // test that called it.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The three questions and the last warning answered Yes.
    void answerYes(TestDialogs& dialogs)
    {
        // The answers are scripted in the order in which the run asks. The second text is only the
        // beginning of the real question, which goes on with the period's dates.
        dialogs.expect(Dialogs::Kind::Warning, payrun::YearEndQuestion, Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, "Your next pay period will be from", Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, payrun::YearEndLastWarning, Dialogs::Answer::Yes);
    }
    // The language is taken from the main form at the time of the call, so a test sets Eng before
    // calling this.
    payrun::YearEndOutcome run(Dialogs& dialogs, const QString& name, const payrun::YearEndHooks& hooks = {})
    {
        return payrun::runYearEnd(fd, {program, "Wage2026", name, MainForm()->Eng}, dialogs, hooks);
    }
    QStringList log() const { return sys::readTextLines(old + "/Foute.txt"); }
    QString source(const QString& file) const { return QDir::toNativeSeparators(old + "/" + file); }
    // The payroll folders beside the old one, hidden ones too.
    QStringList folders() const
    {
        // Hidden folders are included because a half-made set has a name beginning with a full
        // stop; without the flag, leftovers would go unnoticed.
        return QDir(program).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString program;
    QString old;
    QString savedProgramFolder;
    TFormdata fd;
};

// Checks the name rule by itself, with no folder and no dialogs. Eight characters pass and nine do
// not: "Wage2027" is accepted and "Wage20270" is too long. "Wage.2027" breaks two rules at once
// and so fixes which message wins.
TEST(YearEndNames, TheNewNameAsTheClerkTypesIt)
{
    const struct
    {
        const char* name;
        bool eng;
        QString refusal;
    } cases[] = {
        {"Wage2027", true, {}},
        {"W_2027", true, {}},
        {"Wage20270", true, payrun::YearEndNameTooLong},
        {"", true, payrun::YearEndNameEmpty},
        {"", false, payrun::YearEndNameEmptyAfr},
        {"Wage.27", true, payrun::YearEndNameIncorrect},
        {"Wage,27", true, payrun::YearEndNameIncorrect},
        {"Wage 27", true, payrun::YearEndNameIncorrect},
        {"Wage/27", true, payrun::YearEndNameIncorrect},
        {"Wage\\27", true, payrun::YearEndNameIncorrect},
        {"Wage-27", true, payrun::YearEndNameIncorrect},
        {"Wage\"27", true, payrun::YearEndNameIncorrect},
        {"Wage;27", true, payrun::YearEndNameIncorrect},
        {"Wage:27", true, payrun::YearEndNameIncorrect},
        // Not on the clerk's list, yet no payroll name: a backup of it could not be restored.
        {"a*b", true, payrun::YearEndNameIncorrect},
        {"Lon\u00e92027", true, payrun::YearEndNameIncorrect},
        // The length goes first.
        {"Wage.2027", true, payrun::YearEndNameTooLong},
    };
    // An accepted name gives an empty refusal, which is what the {} in the first two cases stands
    // for.
    for (const auto& c : cases)
        EXPECT_EQ(payrun::yearEndNameRefusal(QString::fromUtf8(c.name), c.eng), c.refusal) << c.name;
}

TEST_F(YearEnd, ARefusedNameIsSaidBeforeTheLastWarningAndChangesNothing)
{
    // The same refusals as in the name test, now through a whole run, to show at which point they
    // stop it.
    for (const auto& [name, eng, message] :
         {std::tuple{"", false, payrun::YearEndNameEmptyAfr}, std::tuple{"", true, payrun::YearEndNameEmpty},
          std::tuple{"Wage20270", true, payrun::YearEndNameTooLong}, std::tuple{"a*b", true, payrun::YearEndNameIncorrect}}) {
        MainForm()->Eng = eng;
        TestDialogs dialogs;
        // No answer is scripted for the last warning, because a refused name must end the run
        // before it.
        dialogs.expect(Dialogs::Kind::Warning, payrun::YearEndQuestion, Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, "Your next pay period", Dialogs::Answer::Yes);
        const auto outcome = run(dialogs, QString::fromUtf8(name));
        EXPECT_FALSE(outcome.done);
        // The refusal comes before any copying, so not even an empty log may appear in the old
        // folder.
        EXPECT_FALSE(outcome.logWritten);
        EXPECT_EQ(dialogs.texts().last(), message);
        EXPECT_EQ(folders(), QStringList{"Wage2026"});
        EXPECT_FALSE(QFile::exists(old + "/Foute.txt"));
    }
}

TEST_F(YearEnd, ANameThePayrollListCannotTakeIsInvalidWhenTheFolderIsMade)
{
    // An unrelated payroll that already exists, so that the loop can try its name as well.
    QDir().mkdir(program + "/Wage2025");
    // These names pass the spelling rule but cannot become a folder: some belong to existing
    // payrolls, and OPG and DLL are refused although no such folder exists. The pairs in different
    // case show that case is ignored.
    for (const char* name : {"OPG", "opg", "DLL", "Wage2026", "WAGE2026", "Wage2025"}) {
        TestDialogs dialogs;
        // All three answers are needed here, as this refusal comes only after the last warning.
        answerYes(dialogs);
        const auto outcome = run(dialogs, QLatin1String(name));
        EXPECT_FALSE(outcome.done) << name;
        // Unlike a misspelt name, this failure does leave a log. It is empty, since no file had
        // been looked for yet.
        EXPECT_TRUE(outcome.logWritten) << name;
        EXPECT_TRUE(outcome.notInUse.isEmpty()) << name;
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{payrun::YearEndNameInvalid}) << name;
        EXPECT_EQ(folders(), (QStringList{"Wage2025", "Wage2026"})) << name;
        EXPECT_TRUE(QFile::exists(old + "/Foute.txt"));
        EXPECT_TRUE(log().isEmpty());
    }
}

TEST_F(YearEnd, ANoAnswerEndsAtOnce)
{
    // Each pass says No one question later. With no = 1 the first question gets Yes and the second
    // No, and the third is never scripted.
    for (int no = 0; no < 3; ++no) {
        TestDialogs dialogs;
        const QString questions[] = {payrun::YearEndQuestion, "Your next pay period", payrun::YearEndLastWarning};
        for (int k = 0; k <= no; ++k)
            dialogs.expect(Dialogs::Kind::Warning, questions[k], k == no ? Dialogs::Answer::No : Dialogs::Answer::Yes);
        EXPECT_FALSE(run(dialogs, "Wage2027").logWritten);
        EXPECT_EQ(folders(), QStringList{"Wage2026"});
    }
}

TEST(YearEndPlan, EveryOptionalGroupPresentMakesThreeHundredAndFortyEightCopies)
{
    QTemporaryDir dir;
    // The group files are created empty, which is enough because the plan depends on whether they
    // exist and not on what they hold.
    for (const payrun::YearEndGroup& g : payrun::yearEndOptionalGroups()) {
        QFile f(dir.filePath(g.testFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QList<YearEndCopy> plan = payrun::yearEndCopyPlan(dir.path());
    // The 348 are 115 entries from the optional groups followed by the 233 that are in every plan.
    ASSERT_EQ(plan.size(), 348);
    EXPECT_EQ(payrun::yearEndCopies().size(), 233);
    // Skipping the first 115 leaves exactly the fixed list, which proves both the order of the two
    // parts and that the groups do not alter the second.
    EXPECT_EQ(plan.mid(115), payrun::yearEndCopies());
    const auto names = [](const QList<YearEndCopy>& l) {
        QStringList out;
        for (const YearEndCopy& c : l)
            out << c.file;
        return out;
    };
    EXPECT_EQ(names(plan.mid(0, 12)),
              (QStringList{"ETI_split.DB", "ETI_split.px", "ETI_split.xg0", "ETI_split.yg0", "ETImaand.DB",
                           "ETImaand.px", "ETImaand.xg0", "ETImaand.yg0", "ETIReport1.DB", "ETIReport1.px",
                           "ETIReport1.xg0", "ETIReport1.yg0"}));
    // Nine entries from index 107 run to index 115, so the window crosses the border: eight
    // optional ones, then fingerprints.DB, the first of the fixed list.
    EXPECT_EQ(names(plan.mid(107, 9)),
              (QStringList{"Verwerk.ini", "Reset.ini", "Begindag.ini", "skills.ini", "UI19_schedule.db",
                           "UI19_schedule.px", "UI19_schedule.xg0", "UI19_schedule.yg0", "fingerprints.DB"}));
    // The templates, each name with its endings, in their places among the rest.
    QStringList templates;
    for (const YearEndCopy& c : payrun::yearEndCopies())
        if (c.fromTemplate)
            templates << c.file;
    EXPECT_EQ(templates, (QStringList{"BSTAAT1.DB", "BSTAAT1.PX", "BSTAAT1.XG0", "BSTAAT1.YG0", "PERIODES.DB",
                                      "PERIODES.PX", "TRSAKSIE.DB", "TRSAKSIE.PX", "TRSAKSIE.XG0", "TRSAKSIE.YG0",
                                      "TRSAKSIE.XG1", "TRSAKSIE.YG1", "SKULD2.DB", "SKULD2.PX", "SKULD2.XG0",
                                      "SKULD2.YG0", "MToedeel.DB", "MToedeel.PX"}));
    // The index counts from zero, so 45 entries of the fixed list come before the first template.
    // Moving an entry across it breaks this check.
    EXPECT_EQ(names(payrun::yearEndCopies()).indexOf("BSTAAT1.DB"), 45);
    EXPECT_EQ(names(payrun::yearEndCopies()).last(), "Klokdetail1.yg0");
}

TEST(YearEndPlan, TheEtiGroupsFollowTheReportTableAlone)
{
    QTemporaryDir dir;
    // ETImaand and ETIReport1 are present but ETIReport is not, so their groups must stay out.
    // Name.db is there as a group that does depend on its own file.
    for (const char* f : {"ETImaand.db", "ETIReport1.db", "Name.db"}) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList files;
    // Optional groups come first, so had an ETI group been let in, it would appear among these
    // four.
    for (const YearEndCopy& c : payrun::yearEndCopyPlan(dir.path()).mid(0, 4))
        files << c.file;
    EXPECT_EQ(files, (QStringList{"Name.DB", "Name.px", "Name.xg0", "Name.yg0"}));
    // The fixed list plus the four files of the one group that was found.
    EXPECT_EQ(payrun::yearEndCopyPlan(dir.path()).size(), 233 + 4);
}

TEST_F(YearEnd, TheNewSetStartsTheYearWithEmptyHistoriesOnePeriodAndTheLedger)
{
    const QStringList ledger = rows(old, "SKULD2.DB");
    // Not const, because the names that are meant to differ are removed from it further down.
    QMap<QString, QString> before = snapshot(old);
    TestDialogs dialogs;
    answerYes(dialogs);
    const auto outcome = run(dialogs, "Wage2027");
    ASSERT_TRUE(outcome.done) << dialogs.texts().join('\n').toStdString();
    const QString set = program + "/Wage2027";
    EXPECT_EQ(folders(), (QStringList{"Wage2026", "Wage2027"}));

    // These three had a row each in the old set, so an empty result shows that the rows were left
    // behind and not just absent from the start.
    EXPECT_TRUE(rows(set, "Bstaat1.DB").isEmpty());
    EXPECT_TRUE(rows(set, "Trsaksie.DB").isEmpty());
    EXPECT_TRUE(rows(set, "MToedeel.DB").isEmpty());
    // Three periods shrink to one. It is numbered 1 and marked as not updated, and it takes the
    // dates of the old period 3.
    EXPECT_EQ(rows(set, "PERIODES.DB").size(), 1);
    EXPECT_EQ(field(set, "PERIODES.DB", "Periodenr").toInt(), 1);
    EXPECT_EQ(field(set, "PERIODES.DB", "Opdateer").toString(), "NEE");
    EXPECT_EQ(field(set, "PERIODES.DB", "Begindatum").toDate(), March1);
    EXPECT_EQ(field(set, "PERIODES.DB", "Einddatum").toDate(), March31);
    EXPECT_EQ(field(set, "FIRMA.DB", "Periode").toInt(), 1);
    EXPECT_EQ(field(set, "FIRMA.DB", "BPerDatum").toDate(), March1);
    EXPECT_EQ(field(set, "FIRMA.DB", "EPerDatum").toDate(), March31);
    EXPECT_EQ(ledger.size(), 3);
    // This table also comes from a template, yet its rows must all arrive, including the generated
    // ones, in the same order.
    EXPECT_EQ(rows(set, "SKULD2.DB"), ledger);

    // Everything else as in the old set, row for row; the company but for its period.
    QMap<QString, QString> after = snapshot(set);
    // Both spellings are listed because the snapshot is keyed by the exact file name, and the two
    // sets may spell it differently.
    for (const char* changed : {"BSTAAT1.DB", "Bstaat1.DB", "PERIODES.DB", "TRSAKSIE.DB", "Trsaksie.DB",
                                "MToedeel.DB", "SKULD2.DB", "FIRMA.DB", "Ver2019d.txt"})
        before.remove(QLatin1String(changed));
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        // The assertion comes before the lookup, since reading a missing key would insert an empty
        // entry into the map.
        ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(QFile::exists(set + "/Ver2019d.txt"));
    QVariantMap oldCompany = record(old, "FIRMA.DB");
    QVariantMap newCompany = record(set, "FIRMA.DB");
    // take() removes the field as it reads it, so the comparison that follows covers everything
    // but the period number.
    EXPECT_EQ(newCompany.take("Periode").toInt(), 1);
    EXPECT_EQ(oldCompany.take("Periode").toInt(), 3);
    // The dates are equal as well, because the run moves the old company's dates from February to
    // March too.
    EXPECT_EQ(newCompany, oldCompany);
    // record() reads only the first row, so a second company row would otherwise slip through.
    EXPECT_EQ(rows(set, "FIRMA.DB").size(), 1);

    // The old set: its company's dates from its current period, and the log.
    EXPECT_EQ(field(old, "FIRMA.DB", "Periode").toInt(), 3);
    EXPECT_EQ(field(old, "FIRMA.DB", "BPerDatum").toDate(), March1);
    EXPECT_EQ(rows(old, "PERIODES.DB").size(), 3);
    EXPECT_EQ(rows(old, "BSTAAT1.DB").size(), 1);
    EXPECT_EQ(rows(old, "TRSAKSIE.DB").size(), 1);
    EXPECT_EQ(rows(old, "SKULD2.DB"), ledger);
    EXPECT_EQ(log(), outcome.notInUse);
    // The run must hand these back open and still pointing at the old set, since the user stays in
    // Wage2026 until switching. Tabletoegangd was not opened by the fixture, yet it is expected
    // open as well.
    for (TTable* t : {&fd.Tablemagt, &fd.Tablewagwd, &fd.Tabletoegangd}) {
        EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
        EXPECT_EQ(QDir(t->DatabaseName()), QDir(old));
    }
    EXPECT_FALSE(fd.Table12.Active());

    // Only the last two texts are compared, as the answered questions come before them in the same
    // list.
    EXPECT_EQ(dialogs.texts().mid(dialogs.texts().size() - 2),
              (QStringList{"Year End Done - In the future you must work on Wage2027",
                           "You can now clear balances on payslips and transactions of debt accounts - See "
                           "\"Wages/Special functions/Consol/Accounts page/Remove and Consolidate button\" - TO BE DONE "
                           "ON Wage2027 .You are currently in Wage2026."}));
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
}

TEST_F(YearEnd, FilesNotInUseAreTheLogsLinesEachEndedByCrLf)
{
    // The payroll has no fingerprints and only the ETI report table.
    for (const char* f : {"fingerprints.DB", "Fingerprints.DB"})
        QFile::remove(old + "/" + f);
    // The report table alone brings the other two ETI groups into the plan. Their files do not
    // exist, so all eight names have to turn up in the log.
    catalogue::createTable(old, "ETIReport.db");
    TestDialogs dialogs;
    answerYes(dialogs);
    const auto outcome = run(dialogs, "Wage2027");
    ASSERT_TRUE(outcome.done);
    const QStringList lines = log();
    QStringList eti, fingerprints;
    // Sorts the log lines into the two expected groups and keeps their order, so the lists below
    // check the order of copying too.
    for (const QString& l : lines) {
        if (l.contains("ETImaand") || l.contains("ETIReport1"))
            eti << l;
        if (l.contains("fingerprints", Qt::CaseInsensitive))
            fingerprints << l;
    }
    EXPECT_EQ(eti, (QStringList{source("ETImaand.DB"), source("ETImaand.px"), source("ETImaand.xg0"),
                                source("ETImaand.yg0"), source("ETIReport1.DB"), source("ETIReport1.px"),
                                source("ETIReport1.xg0"), source("ETIReport1.yg0")}));
    EXPECT_EQ(fingerprints, (QStringList{source("fingerprints.DB"), source("fingerprints.mb"), source("fingerprints.px"),
                                         source("fingerprints.xg0"), source("fingerprints.yg0")}));
    EXPECT_TRUE(QFile::exists(program + "/Wage2027/ETIReport.DB"));
    // Searched without regard to case, so a copy under another spelling would be found as well.
    EXPECT_TRUE(sys::findNoCase(program + "/Wage2027", "fingerprints.DB").isEmpty());
    // The log's bytes: one path a line, CR LF.
    QFile f(old + "/Foute.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read as raw bytes, because reading it as text lines would hide which line ending was
    // written.
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith(source("ETImaand.DB").toLatin1() + "\r\n")) << bytes.left(80).toStdString();
    // As many line endings as lines means that the last line is ended too.
    EXPECT_EQ(bytes.count("\r\n"), lines.size());
    // Nothing else the plan names is missing but what the catalogue does not make.
    for (const QString& l : lines)
        EXPECT_TRUE(eti.contains(l) || fingerprints.contains(l) ||
                    !catalogue::find(QFileInfo(l).completeBaseName()))
            << l.toStdString();
}

TEST_F(YearEnd, WithoutTheReportTableNoEtiGroupIsCarried)
{
    // The reverse of the test above: the data tables exist, but without ETIReport their groups are
    // not planned. They are then neither copied nor reported as missing.
    catalogue::createTable(old, "ETImaand.db");
    catalogue::createTable(old, "ETIReport1.db");
    TestDialogs dialogs;
    answerYes(dialogs);
    const auto outcome = run(dialogs, "Wage2027");
    ASSERT_TRUE(outcome.done);
    for (const char* f : {"ETImaand.db", "ETIReport1.db", "ETIReport.db"})
        EXPECT_TRUE(sys::findNoCase(program + "/Wage2027", QLatin1String(f)).isEmpty()) << f;
    for (const QString& l : outcome.notInUse)
        EXPECT_FALSE(l.contains("ETI")) << l.toStdString();
}

TEST_F(YearEnd, WithoutARowForTheCurrentPeriodTheCompanysDatesStartTheYear)
{
    fd.Tablemagt.Edit();
    // No period 9 exists, so there is no row to take dates from and the company's own February
    // dates have to serve.
    fd.Tablemagt.FieldByName("Periode").SetAsInteger(9);
    fd.Tablemagt.Post();
    TestDialogs dialogs;
    answerYes(dialogs);
    ASSERT_TRUE(run(dialogs, "Wage2027").done);
    // The whole text is checked here, using the system's short date format, so that the clerk is
    // asked about the very dates the new set will get.
    EXPECT_TRUE(dialogs.texts().contains(
        "Your next pay period will be from " + QDate(2026, 2, 1).toString(sys::shortDateFormat()) + " to " +
        QDate(2026, 2, 28).toString(sys::shortDateFormat()) +
        ". If not so, first correct or update the last period. Proceed with Year End?"));
    const QString set = program + "/Wage2027";
    EXPECT_EQ(field(set, "PERIODES.DB", "Begindatum").toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(field(set, "PERIODES.DB", "Einddatum").toDate(), QDate(2026, 2, 28));
    // With no period row to copy from, the old company's dates stay as they were.
    EXPECT_EQ(field(old, "FIRMA.DB", "BPerDatum").toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(field(set, "FIRMA.DB", "Periode").toInt(), 1);
}

TEST_F(YearEnd, TheSameNameTwiceIsRefusedAndAnotherNameMakesASecondSet)
{
    {
        // Each run gets its own block, so that the scripted answers and recorded texts of one do
        // not mix with those of the next.
        TestDialogs dialogs;
        answerYes(dialogs);
        ASSERT_TRUE(run(dialogs, "Wage2027").done);
    }
    const QMap<QString, QString> first = snapshot(program + "/Wage2027");
    {
        TestDialogs dialogs;
        answerYes(dialogs);
        // Lower case on purpose: "wage2027" must count as the existing "Wage2027" on a file system
        // that tells the two apart.
        EXPECT_FALSE(run(dialogs, "wage2027").done);
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{payrun::YearEndNameInvalid});
    }
    // The refused run must not have touched the set that already bears the name.
    EXPECT_EQ(snapshot(program + "/Wage2027"), first);
    {
        TestDialogs dialogs;
        answerYes(dialogs);
        // A year end does not use up the old set, so a second one under a free name gives the same
        // ledger and employees.
        ASSERT_TRUE(run(dialogs, "Again27").done);
    }
    EXPECT_EQ(folders(), (QStringList{"Again27", "Wage2026", "Wage2027"}));
    EXPECT_EQ(rows(program + "/Again27", "SKULD2.DB"), rows(old, "SKULD2.DB"));
    EXPECT_EQ(rows(program + "/Again27", "AANSTEL.DB"), rows(old, "AANSTEL.DB"));
}

TEST_F(YearEnd, AMissingTemplateIsWrittenFromTheCatalogueFirst)
{
    // One template whose table starts empty and one whose rows are carried over, so both ways of
    // filling a table are tried.
    for (const char* t : {"BSTAAT1.DB", "SKULD2.DB"})
        ASSERT_TRUE(QFile::remove(program + "/" + t));
    TestDialogs dialogs;
    answerYes(dialogs);
    const auto outcome = run(dialogs, "Wage2027");
    ASSERT_TRUE(outcome.done);
    EXPECT_TRUE(QFile::exists(program + "/BSTAAT1.DB"));
    // Had the templates been restored too late, the copy would have listed them as not in use.
    for (const QString& l : outcome.notInUse)
        EXPECT_FALSE(l.contains("BSTAAT1") || l.contains("SKULD2")) << l.toStdString();
    EXPECT_TRUE(rows(program + "/Wage2027", "Bstaat1.DB").isEmpty());
    EXPECT_EQ(rows(program + "/Wage2027", "SKULD2.DB"), rows(old, "SKULD2.DB"));
}

TEST_F(YearEnd, AFailureAnywhereLeavesNoNewFolderAndTheOldSetAsItWas)
{
    // The company already holds its period's dates, so that the old set has nothing to change.
    fd.Tablemagt.Edit();
    fd.Tablemagt.FieldByName("BPerDatum").SetAsDate(March1);
    fd.Tablemagt.FieldByName("EPerDatum").SetAsDate(March31);
    fd.Tablemagt.Post();
    // Taken after the edit above, so the comparison in the loop measures only what the run does.
    const QMap<QString, QString> before = snapshot(old);
    // At the nth sight of `what`.
    const struct
    {
        // A name can be reported more than once in a run, and the count picks the occasion.
        // {"SKULD2.DB", 3} lets two reports pass and fails on the third, so the failures are
        // spread from the first copies to the last steps.
        const char* what;
        int at;
    } failures[] = {{"fingerprints.DB", 1}, {"AANSTEL.MB", 1}, {"TRSAKSIE.DB", 1}, {"Klokdetail1.yg0", 1},
                    {"Bstaat1.DB", 1},      {"PERIODES.DB", 2}, {"FIRMA.DB", 2},    {"MToedeel.DB", 2},
                    {"SKULD2.DB", 3}};
    for (const auto& f : failures) {
        TestDialogs dialogs;
        answerYes(dialogs);
        int seen = 0;
        payrun::YearEndHooks hooks;
        hooks.progress = [&](const QString& what) {
            // The counter sits behind the &&, so it goes up only when the name matches. Reports of
            // other files do not count.
            if (what == QLatin1String(f.what) && ++seen == f.at)
                throw EDatabaseError("Disk full");
        };
        const auto outcome = run(dialogs, "Wage2027", hooks);
        EXPECT_FALSE(outcome.done) << f.what;
        EXPECT_TRUE(outcome.logWritten) << f.what;
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
                  QStringList{"The year end was stopped and no new company was made: Disk full"})
            << f.what;
        // Hidden folders are listed too, so this also rules out a leftover working folder. The
        // next pass uses the same name and relies on that.
        EXPECT_EQ(folders(), QStringList{"Wage2026"}) << f.what;
        EXPECT_EQ(snapshot(old), before) << f.what;
        // The log survives the failure and holds what had been found missing up to that point.
        EXPECT_EQ(log(), outcome.notInUse) << f.what;
        // The shared tables must be open again even after an exception, or the program could not
        // go on in the old set.
        for (TTable* t : {&fd.Tablemagt, &fd.Tablewagwd, &fd.Tabletoegangd})
            EXPECT_TRUE(t->Active()) << f.what;
    }
}

TEST_F(YearEnd, ATableAnotherComputerWritesThroughoutIsCopiedWhole)
{
    // A second process stands in for the other computer. It has its own connection, so the two
    // meet only through the file and its locks, as they would in use.
    Child writer([&](int sock) {
        TTable employees;
        employees.SetDatabaseName(old);
        employees.SetTableName("AANSTEL.DB");
        employees.Open();
        // Tells the test that the table is open and the writing is about to begin.
        writeByte(sock, 'r');
        for (int round = 0;; ++round) {
            {
                // Fifty rows go in as one transaction, so a reader sees a whole batch or none of
                // it. The check at the end of the test rests on this.
                SessionTransaction batch(TSession::ByName(employees.SessionName()));
                for (int i = 0; i < 50; ++i) {
                    employees.Append();
                    // Every row gets its own number: round 2 with i = 3 gives 1000 + 100 + 3 =
                    // 1103.
                    employees.FieldByName("Nommer").SetAsInteger(1000 + round * 50 + i);
                    employees.FieldByName("Van & voorletters").SetAsString(QString(40, QChar('a' + round % 26)));
                    employees.Post();
                }
                batch.Commit();
            }
            char c = 0;
            // Without waiting, recv gives 0 once the other end is closed and -1 when there is
            // simply nothing to read. The writer therefore goes on until the test lets go of the
            // socket.
            if (recv(sock, &c, 1, MSG_DONTWAIT) == 0)
                break;
        }
    });
    ASSERT_EQ(writer.receive(), 'r');
    TestDialogs dialogs;
    answerYes(dialogs);
    ASSERT_TRUE(run(dialogs, "Wage2027").done) << dialogs.texts().join('\n').toStdString();
    const QString copy = sys::findNoCase(program + "/Wage2027", "AANSTEL.DB");
    // An empty answer means that the check found nothing wrong with the copied file.
    EXPECT_EQ(tablecheck::quickCheck(copy), QString());
    const qsizetype copied = rows(program + "/Wage2027", "AANSTEL.DB").size();
    EXPECT_GT(copied, 2); // the writer was at work
    // Leaving out the two original rows, only full batches may be there. 102 rows give 100 % 50 =
    // 0, while a copy cut off at 75 would give 23.
    EXPECT_EQ((copied - 2) % 50, 0);
}

TEST_F(YearEnd, AKilledRunLeavesOnlyAHiddenFolderWhichTheNextRunClears)
{
    // The company gets its period's dates beforehand, so the run has nothing to change in the old
    // set and the snapshots can be compared.
    fd.Tablemagt.Edit();
    fd.Tablemagt.FieldByName("BPerDatum").SetAsDate(March1);
    fd.Tablemagt.FieldByName("EPerDatum").SetAsDate(March31);
    fd.Tablemagt.Post();
    const QMap<QString, QString> before = snapshot(old);
    // Three moments to die: during the copying, while the new period is set up, and late, at the
    // ledger.
    const struct
    {
        const char* what;
        int at;
    } moments[] = {{"AANSTEL.DB", 1}, {"PERIODES.DB", 2}, {"SKULD2.DB", 3}};
    for (const auto& m : moments) {
        // The child works on tables of its own.
        fd.closeAll();
        {
            // The run has to happen in a separate process, since the kill would otherwise end the
            // test program itself.
            Child child([&](int) {
                YesDialogs yes;
                int seen = 0;
                payrun::YearEndHooks hooks;
                hooks.progress = [&](const QString& what) {
                    // SIGKILL cannot be caught, so no destructor or handler gets to tidy up, much
                    // as in a power cut. What is left on disk is what the run had written so far.
                    if (what == QLatin1String(m.what) && ++seen == m.at)
                        kill(getpid(), SIGKILL);
                };
                run(yes, "Wage2027", hooks);
            });
            EXPECT_EQ(child.receive(), '\0'); // gone
        }
        // No list offers the half-made set: its name begins with a full stop.
        EXPECT_EQ(folders(), (QStringList{".new-Wage2027", "Wage2026"})) << m.what;
        EXPECT_EQ(snapshot(old), before) << m.what;
    }
    // The last killed run left its folder behind. This one must remove it and finish under the
    // same name, with the ledger complete.
    TestDialogs dialogs;
    answerYes(dialogs);
    ASSERT_TRUE(run(dialogs, "Wage2027").done);
    EXPECT_EQ(folders(), (QStringList{"Wage2026", "Wage2027"}));
    EXPECT_EQ(rows(program + "/Wage2027", "SKULD2.DB"), rows(old, "SKULD2.DB"));
}

TEST_F(YearEnd, ATableHeldPastTheBusyTimeoutStopsTheYearEndWithTheEnginesMessage)
{
    // The timeout is shared by the whole program, so the old value is kept to be put back.
    const int savedTimeout = SqliteConnection::busyTimeout();
    // A short wait keeps the test quick, as the run has to sit out the full timeout before it
    // gives up.
    SqliteConnection::setBusyTimeout(150);
    // SQLite opens the exact path it is given, so the real spelling on disk is looked up first. It
    // is done before the child starts, which then only uses the result.
    const QString employees = sys::findNoCase(old, "AANSTEL.DB");
    Child holder([&](int sock) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(employees.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // An exclusive transaction keeps other connections from writing, and in rollback journal
        // mode from reading as well, so the copy cannot get at the table.
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        writeByte(sock, 'h');
        readByte(sock); // holds the table until the test is done
        sqlite3_close(db);
    });
    // Without waiting for this byte the run might reach the table before the lock is held, and
    // succeed.
    ASSERT_EQ(holder.receive(), 'h');
    TestDialogs dialogs;
    answerYes(dialogs);
    const auto outcome = run(dialogs, "Wage2027");
    // Restored before the checks, because a failed ASSERT leaves the test at once and later tests
    // would keep the short timeout.
    SqliteConnection::setBusyTimeout(savedTimeout);
    EXPECT_FALSE(outcome.done);
    const QStringList errors = dialogs.texts(Dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    // The message joins the run's own sentence to the engine's text, which ends with the table's
    // path, so the clerk can see which table was held.
    EXPECT_TRUE(errors.first().startsWith("The year end was stopped and no new company was made: Table is busy: "))
        << errors.first().toStdString();
    EXPECT_TRUE(errors.first().endsWith("AANSTEL.DB")) << errors.first().toStdString();
    // Being blocked is treated like any other failure: neither a finished nor a hidden folder
    // stays behind.
    EXPECT_EQ(folders(), QStringList{"Wage2026"});
}

} // namespace
