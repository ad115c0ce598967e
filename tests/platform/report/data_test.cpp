#include "../table/table_fixture.h"
#include "platform/table/query.h"
#include "report_fixture.h"

using namespace rpt;

// Reports over table files: employees, their leave rows (a detail table) and one note per
// employee that follows the employee the way a screen keeps a linked record in step.
class ReportDataTest : public TableFixture
{
  protected:
    void SetUp() override
    {
        createEmployees();
        create(
            "LEAVE.DB",
            {fd("Nr", TFieldType::AutoInc), fd("KlokNr", TFieldType::SmallInt), fd("Dae", TFieldType::Float)},
            {key({"Nr"}), index("Numeries", {"KlokNr"})});
        create("NOTAS.DB", {fd("KlokNr", TFieldType::SmallInt), fd("Teks", TFieldType::String, 20)},
               {key({"KlokNr"})});
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 3, "Drie", "A");
        addEmployee(emp, 5, "Vyf", "B");
        addEmployee(emp, 7, "Sewe", "A");
        addEmployee(emp, 9, "Nege", "A");
        open(leave, "LEAVE.DB", "Numeries");
        for (auto [k, d] : {std::pair{3, 1.0}, {7, 2.0}, {3, 3.0}, {9, 4.0}, {5, 6.0}}) {
            leave.Append();
            leave.FieldByName("KlokNr").SetAsInteger(k);
            leave.FieldByName("Dae").SetAsFloat(d);
            leave.Post();
        }
        open(notes, "NOTAS.DB");
        for (auto [k, t] :
             {std::pair{3, "note three"}, {5, "note five"}, {7, "note seven"}, {9, "note nine"}}) {
            notes.Append();
            notes.FieldByName("KlokNr").SetAsInteger(k);
            notes.FieldByName("Teks").SetAsString(t);
            notes.Post();
        }
        empSource.SetDataSet(&emp);
        leave.SetMasterSource(&empSource);
        leave.SetMasterFields("Nommer");
        notes.SetMasterSource(&empSource);
        notes.SetMasterFields("Nommer");
        emp.SetFilter("Werkspan = 'A'");
        emp.SetFiltered(true);
    }

    // Employee number and name, the note that follows the employee, and the leave days below.
    void build(Report& report)
    {
        Band& master = report.addMasterData(&emp, 6);
        master.addField({0, 0, 10, 5}, "Nommer");
        master.addField({15, 0, 40, 5}, "Van & voorletters");
        master.addField({60, 0, 40, 5}, notes, "Teks");
        master.beforePrint = [this](Band&) {
            disabledDuringWalk = disabledDuringWalk && emp.ControlsDisabled();
        };
        Band& detail = report.addDetailData(master, leave, 5);
        detail.addField({20, 0, 20, 5}, "Dae", "0.0");
        Band& summary = report.addSummary(6);
        summary.addText({0, 0, 60, 5}, "Days: [SUM(Dae)]");
    }

    TTable emp, leave, notes;
    TDataSource empSource;
    bool disabledDuringWalk = true;
};

TEST_F(ReportDataTest, WalksTheFilteredTableWithDetailsAndLeavesItWhereItWas)
{
    emp.FindKey({3});
    leave.Last();
    const TBookmark leaveAt = leave.GetBookmark();
    int scrolls = 0;
    emp.AfterScroll = [&](TDataSet&) { ++scrolls; };

    Report report(PageSetup::a4());
    build(report);
    const Document doc = report.layout();

    EXPECT_EQ(doc.texts(0), (QStringList{"3", "Drie", "note three", "1.0", "3.0", "7", "Sewe", "note seven",
                                         "2.0", "9", "Nege", "note nine", "4.0", "Days: 10"}));
    EXPECT_TRUE(disabledDuringWalk);
    EXPECT_FALSE(emp.ControlsDisabled());
    EXPECT_FALSE(leave.ControlsDisabled());
    EXPECT_FALSE(notes.ControlsDisabled());
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 3);
    EXPECT_EQ(leave.GetBookmark(), leaveAt);
    EXPECT_EQ(leave.FieldByName("Dae").AsFloat(), 3.0);
    EXPECT_EQ(notes.FieldByName("Teks").AsString(), "note three");
    EXPECT_TRUE(emp.Filtered());
    EXPECT_EQ(emp.Filter(), "Werkspan = 'A'");
    EXPECT_GT(scrolls, 0);
    // The details follow the master again once the report is done.
    emp.FindKey({7});
    EXPECT_EQ(column(leave, "Dae"), (QStringList{"2"}));
    EXPECT_EQ(notes.FieldByName("Teks").AsString(), "note seven");
}

TEST_F(ReportDataTest, AFailingHookLeavesTheTablesAsTheyWere)
{
    emp.FindKey({9});
    Report report(PageSetup::a4());
    build(report);
    report.bands()[0]->beforePrint = [this](Band&) {
        if (emp.FieldByName("Nommer").AsInteger() == 7)
            throw std::runtime_error("stop");
    };
    EXPECT_THROW(report.layout(), std::runtime_error);
    EXPECT_FALSE(emp.ControlsDisabled());
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 9);
    EXPECT_EQ(column(leave, "Dae"), (QStringList{"4"}));
}

TEST_F(ReportDataTest, AnEmptySelectionGivesOnePageWithoutRows)
{
    emp.SetFilter("Werkspan = 'Z'");
    Report report(PageSetup::a4());
    report.addPageHeader(6).addText({0, 0, 50, 5}, "EMPLOYEES");
    build(report);
    const Document doc = report.layout();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0), (QStringList{"EMPLOYEES", "Days: 0"}));
    EXPECT_TRUE(doc.dataRows.empty());
}

TEST_F(ReportDataTest, AQueryIsADataSourceToo)
{
    TQuery q;
    q.SetDatabaseName(folder());
    q.SQL = {"SELECT E.Nommer, E.Werkspan, L.Dae FROM {AANSTEL.DB} E, {LEAVE.DB} L",
             "WHERE L.KlokNr = E.Nommer ORDER BY L.Dae DESC"};
    q.Open();
    Report report(PageSetup::a4());
    Band& b = report.addMasterData(&q, 5);
    b.addText({0, 0, 60, 5}, "[Nommer] [Werkspan]: [Dae]");
    report.addSummary(5).addText({0, 0, 60, 5}, "[SUM(Dae)] days");
    const Document doc = report.layout();
    EXPECT_EQ(doc.texts(0), (QStringList{"5 B: 6", "9 A: 4", "3 A: 3", "7 A: 2", "3 A: 1", "16 days"}));
}
