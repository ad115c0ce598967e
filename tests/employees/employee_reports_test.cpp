/*
 * Prints the employee reports straight from their functions, without a form, and checks the
 * resulting documents text by text. A test writes its tables first, then opens the shared
 * datasets, and passes a callback that catches the document meant for the preview. Expected rows
 * are picked out by their number of cells, which separates headers from details. The tests also
 * check what a report leaves behind: emptied working datasets, the filter and current employee of
 * the table, and the messages shown for bad or cancelled input. A fixed clock keeps print dates
 * and ages constant.
 */
#include <QDate>

#include "employees/employee_reports.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"
#include "platform/table/client_dataset.h"

using namespace employees;
using Row = PayrollBuilder::Row;

namespace {

class EmployeeReports : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        employees::installRules(formdata);
        {
            // The company name is changed in the existing first record; the scope closes off this
            // separate table before the tests open the shared ones.
            TTable t;
            open(t, "FIRMA.DB");
            t.First();
            t.Edit();
            t.FieldByName("FirmaNaam").SetAsString("Plaas Boerdery");
            t.Post();
        }
        // Holds the system name, "Plaas", which the headings print next to the company name "Plaas
        // Boerdery".
        formdata.CDS_StelselNaam.CreateDataSet();
        formdata.CDS_StelselNaam.Append();
        formdata.CDS_StelselNaam.FieldByName("StelselNaam").SetAsString("Plaas");
        formdata.CDS_StelselNaam.Post();
        // The two working datasets get their columns once here; the reports fill them and leave
        // them empty, so one test can print several times.
        createTariffList(tariffs);
        createStartDismissal(startDis);
    }
    // To be called after the test has written its rows with the builder, and before a report is
    // printed.
    void openTables()
    {
        for (TDataSet* t : std::initializer_list<TDataSet*>{&formdata.Tablemagt, &formdata.Table12, &formdata.Table13,
                                                            &formdata.Table17, &formdata.TableOntslag, &formdata.Query5})
            t->Open();
        formdata.Tablemagt.First();
    }
    // The report handed to the preview, or nothing when none was.
    std::optional<rpt::Document> shown(const std::function<void(const ShowReport&)>& print)
    {
        std::optional<rpt::Document> doc;
        print([&](const rpt::Document& d) {
            // A second call of the callback would overwrite the first document, so it is reported
            // as a failure.
            EXPECT_FALSE(doc) << "one report only";
            doc = d;
        });
        return doc;
    }
    // The printed rows of the data bands with `cells` texts.
    static QList<QStringList> rows(const rpt::Document& doc, int cells)
    {
        QList<QStringList> out;
        for (const rpt::DataRow& r : doc.dataRows)
            if (r.cells.size() == cells)
                out << r.cells;
        return out;
    }
    // Print stamps and the age in the profile are worked out against this day.
    sys::FixedClock clock{QDate(2026, 6, 15)};
    TClientDataSet tariffs;
    TClientDataSet startDis;
};

TEST_F(EmployeeReports, TheTariffListsOfTheActiveAndOfAllEmployees)
{
    // The rows are written in the order 3, 1, 2, so the expected order by number does not simply
    // repeat the order of entry.
    PayrollBuilder(payroll()).table(
        "AANSTEL.DB",
        {{{"Nommer", 3}, {"Van & voorletters", "Cele C"}, {"Aktief", "Onaktief"}, {"Posbenaming", "Drywer"},
          {"Uurtarief", 30}, {"Datum indiens", QDate(2018, 2, 1)}, {"Datum ontslag", QDate(2022, 4, 30)}},
         {{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Aktief", "Aktief"}, {"Posbenaming", "Klerk"},
          {"Gradering", "Geskool"}, {"Uurtarief", 1234.5}, {"ID nommer", "8001015009087"},
          {"Datum indiens", QDate(2020, 1, 1)}, {"Datum ontslag", QDate(2019, 5, 1)}},
         {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Aktief", "Aktief"}, {"Uurtarief", 12.5},
          {"Datum ontslag", QDate(2021, 3, 1)}}});
    openTables();
    // Adams was dismissed on 2019/05/01 and started again on 2020/01/01, so the older dismissal
    // date prints as blank. The tariff 1234.5 prints with a thousands separator and two decimals.
    const QStringList adams{"1", "Adams A", "Klerk", "Geskool", "1,234.50", "8001015009087", "2020/01/01", ""};
    // Without a start date there is nothing to set the dismissal date against, so it is printed.
    const QStringList botha{"2", "Botha B", "", "", "12.50", "", "", "2021/03/01"};
    // The dismissal of 2022 lies after the start in 2018 and is printed as well.
    const QStringList cele{"3", "Cele C", "Drywer", "", "30.00", "", "2018/02/01", "2022/04/30"};
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        const auto doc = shown([&](const ShowReport& show) { printTariffs(formdata, tariffs, active, show); });
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->page.landscape());
        EXPECT_EQ(doc->texts(0).mid(0, 11),
                  (QStringList{"Tariffs - Confidential", "Plaas", "Plaas Boerdery", "No", "Name", "JobName",
                               "Grading", "Tariff", "ID Number", "Start Date", "Dismissal Date"}));
        // Cele is inactive and appears only in the list of all employees.
        EXPECT_EQ(rows(*doc, 8), active ? (QList<QStringList>{adams, botha}) : (QList<QStringList>{adams, botha, cele}));
        const QStringList texts = doc->texts(0);
        // The stamp goes on with the time of printing, so only the date and the space after it are
        // compared.
        EXPECT_TRUE(texts.at(texts.size() - 2).startsWith("2026/06/15 ")) << texts.at(texts.size() - 2).toStdString();
        EXPECT_EQ(texts.last(), "Page 1");
        EXPECT_TRUE(tariffs.IsEmpty()) << "emptied after the preview";
    }
}

TEST_F(EmployeeReports, TheProfileOfARangeOfNumbers)
{
    PayrollBuilder(payroll())
        .table("AANSTEL.DB", {{{"Nommer", 4}, {"Van & voorletters", "Dube D"}, {"Aktief", "Aktief"}},
                              {{"Nommer", 5},
                               {"Van & voorletters", "Els E"},
                               {"Aktief", "Onaktief"},
                               {"ID nommer", "8001015009087"},
                               {"Geslag", "Vroulik"},
                               {"Geboortedatum", QDate(1980, 1, 1)},
                               {"Uurtarief", 45.5},
                               {"Belasting nr", 1234567890.0},
                               {"Posadreslyn1", "Posbus 12"},
                               {"Huistelefoon", "012 345 6789"}},
                              {{"Nommer", 6}, {"Van & voorletters", "Fourie F"}, {"Aktief", "Aktief"}}})
        .table("Ontslag.db", {{{"Nommer", 5}, {"Indiensdatum", QDate(2015, 3, 1)}, {"Ontslagdatum", QDate(2016, 1, 31)}},
                              {{"Nommer", 5}, {"Indiensdatum", QDate(2024, 7, 1)}}});
    openTables();
    // The filter hides employee 5 and the table stands on 6, so the report has to look past both
    // and put them back afterwards.
    formdata.Table12.SetFilter("Aktief = 'Aktief'");
    formdata.Table12.SetFiltered(true);
    formdata.Table12.Last();

    // The spaces around the second answer are accepted: it counts as 5, which makes a range of one
    // employee.
    dialogs.expectInput("Start with employee number", "5").expectInput("End with employee number", " 5 ");
    auto doc = shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); });
    ASSERT_TRUE(doc);
    // One employee is one row of 56 cells: 28 labels followed by their 28 values.
    const QList<QStringList> blocks = rows(*doc, 56);
    ASSERT_EQ(blocks.size(), 1) << "the inactive employee 5 is in the range";
    // Labels and values come in column order: all the labels, then all the values.
    QStringList labelled;
    // Label i belongs to value 28 + i, so cell 0 "Number:" pairs with cell 28, "5".
    for (int i = 0; i < 28; ++i)
        labelled << blocks[0][i] + " " + blocks[0][28 + i];
    // From 1980/01/01 to the fixed 2026/06/15 is 46 years and 165 days, about 46.45, shown as
    // 46.5. The start date is that of the second employment period, 2024/07/01, and not the one
    // from 2015.
    EXPECT_EQ(labelled.mid(0, 7), (QStringList{"Number: 5", "ID Number: 8001015009087", "Age: 46.5", "Sex: Vroulik",
                                               "Marriage status: ", "Language preference: ",
                                               "Date started: 2024/07/01"}));
    EXPECT_EQ(labelled.mid(11, 1), QStringList{"Hourly rate: 45.50"});
    // The tax number is stored as a floating-point value but must print as plain digits, without
    // decimals or separators.
    EXPECT_EQ(labelled.mid(16, 2), (QStringList{"Tax number: 1234567890", "Surname: Els E"}));
    EXPECT_EQ(labelled.mid(24), (QStringList{"Address line 1: Posbus 12", "Address line 2: ", "Postcode: ",
                                             "Telephone: 012 345 6789"}));
    EXPECT_EQ(doc->texts(0).first(), "EMPLOYEES GENERAL PERSONAL INFO");
    EXPECT_TRUE(doc->texts(0).contains("Page: 1"));
    EXPECT_EQ(formdata.Table12.Filter(), "Aktief = 'Aktief'") << "the form's own filter comes back";
    EXPECT_TRUE(formdata.Table12.Filtered());
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 6) << "the current employee stays current";

    // A range without employees prints the title only; text that is no number prints nothing.
    dialogs.expectInput("Start with employee number", "7").expectInput("End with employee number", "9");
    doc = shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); });
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->dataRows.empty());
    EXPECT_EQ(doc->texts(0).first(), "EMPLOYEES GENERAL PERSONAL INFO");
    // The first answer is checked before the second is asked.
    for (const auto& [first, last] : {std::pair{"5a", ""}, std::pair{"4", "6 or 1=1"}, std::pair{"", ""}}) {
        dialogs.expectInput("Start with employee number", QString(first));
        if (*last)
            dialogs.expectInput("End with employee number", QString(last));
        EXPECT_FALSE(shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); }));
        EXPECT_EQ(dialogs.texts().last(), "Invalid number!");
    }
    // The message follows the interface language, while the prompt keeps its English text.
    MainForm()->Eng = false;
    dialogs.expectInput("Start with employee number", "x");
    EXPECT_FALSE(shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); }));
    EXPECT_EQ(dialogs.texts().last(), "Ongeldige nommer!");
    // Cancelling either prompt stops.
    const int messages = dialogs.texts().size();
    dialogs.expectInput("Start with employee number", std::nullopt);
    EXPECT_FALSE(shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); }));
    dialogs.expectInput("Start with employee number", "4").expectInput("End with employee number", std::nullopt);
    EXPECT_FALSE(shown([&](const ShowReport& show) { printProfile(formdata, dialogs, show); }));
    // One prompt in the first attempt and two in the second make three; an "Invalid number!" on
    // cancelling would raise the count.
    EXPECT_EQ(dialogs.texts().size(), messages + 3) << "the prompts only";
    // Neither the rejected nor the cancelled attempts may leave the report's own filter on the
    // table.
    EXPECT_EQ(formdata.Table12.Filter(), "Aktief = 'Aktief'");
}

TEST_F(EmployeeReports, TheStartAndDismissalSummaryIdentifiesEachEmployee)
{
    // The three employees cover the ways to identify someone: Adams has an ID number and a
    // passport, Botha only a passport, Cele neither.
    PayrollBuilder(payroll())
        .table("AANSTEL.DB",
               {{{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Aktief", "Onaktief"}, {"Paspoortno", "P998877"}},
                {{"Nommer", 1},
                 {"Van & voorletters", "Adams A"},
                 {"Aktief", "Aktief"},
                 {"ID nommer", "8001015009087"},
                 {"Paspoortno", "P123"}},
                {{"Nommer", 3}, {"Van & voorletters", "Cele C"}, {"Aktief", "Aktief"}}})
        .table("Ontslag.db",
               {{{"Nommer", 1}, {"Indiensdatum", QDate(2010, 1, 4)}, {"Ontslagdatum", QDate(2012, 6, 30)},
                 {"EquityReason", "Resignation"}},
                {{"Nommer", 2}, {"Indiensdatum", QDate(2019, 2, 1)}, {"Ontslagdatum", QDate(2020, 2, 29)},
                 {"EquityReason", "Misconduct"}},
                {{"Nommer", 1}, {"Indiensdatum", QDate(2014, 3, 1)}}});
    openTables();
    // The ID number wins over the passport, so P123 is not printed.
    const QStringList adams{"1", "Adams A", "Start Date", "Dismissal Date", "Equity Reason", "ID:", "8001015009087"};
    const QStringList botha{"2", "Botha B", "Start Date", "Dismissal Date", "Equity Reason", "Passport NR:", "P998877"};
    // Without either document both the label and the value stay blank.
    const QStringList cele{"3", "Cele C", "Start Date", "Dismissal Date", "Equity Reason", "", ""};

    // Cancelled prompts keep their proposals: the lowest and the highest number.
    dialogs.expectInput("From Employee Number?", std::nullopt).expectInput("To Employee Number?", std::nullopt);
    auto doc = shown([&](const ShowReport& show) { printStartDismissal(formdata, startDis, dialogs, show); });
    ASSERT_TRUE(doc);
    // The first recorded message is the first prompt, so this is the caption of the prompt window.
    EXPECT_EQ(dialogs.messages().at(0).caption, "Employees");
    EXPECT_EQ(doc->texts(0).mid(0, 3), (QStringList{"Start and Dismissal Dates - Summary", "Plaas", "Plaas Boerdery"}));
    // The active employees first, in the form's order.
    EXPECT_EQ(rows(*doc, 7), (QList<QStringList>{adams, cele, botha}));
    // The period rows follow the order of their employees: two for Adams, none for Cele, one for
    // Botha. The second period of Adams has no dismissal date or reason yet, so those cells are
    // blank.
    EXPECT_EQ(rows(*doc, 3), (QList<QStringList>{{"2010/01/04", "2012/06/30", "Resignation"},
                                                 {"2014/03/01", "", ""},
                                                 {"2019/02/01", "2020/02/29", "Misconduct"}}));
    EXPECT_TRUE(startDis.IsEmpty());
    // The link to the employee table must be undone as well, or the emptied dataset would still
    // follow that table as its detail.
    EXPECT_EQ(startDis.MasterSource(), nullptr);
    EXPECT_FALSE(formdata.Table12.Filtered());

    // Both ends belong to the range: 2 and 3 are printed, and only Adams falls away.
    dialogs.expectInput("From Employee Number?", "2").expectInput("To Employee Number?", "3");
    doc = shown([&](const ShowReport& show) { printStartDismissal(formdata, startDis, dialogs, show); });
    ASSERT_TRUE(doc);
    EXPECT_EQ(rows(*doc, 7), (QList<QStringList>{cele, botha}));

    // The first answer is valid, so it is the quote after the 3 that stops the report.
    dialogs.expectInput("From Employee Number?", "1").expectInput("To Employee Number?", "3'");
    EXPECT_FALSE(shown([&](const ShowReport& show) { printStartDismissal(formdata, startDis, dialogs, show); }));
    EXPECT_EQ(dialogs.texts().last(), "Invalid number!");
    EXPECT_TRUE(startDis.IsEmpty());
    // All three employees are still visible, so the refused range left no filter behind.
    EXPECT_EQ(formdata.Table12.RecordCount(), 3);
}

TEST_F(EmployeeReports, TheNotesAndTheWarningsOfEveryoneAndOfOnePerson)
{
    PayrollBuilder(payroll())
        .table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Aktief", "Aktief"}},
                              {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Aktief", "Aktief"}},
                              {{"Nommer", 3}, {"Van & voorletters", "Cele C"}, {"Aktief", "Aktief"}}})
        .table("AANSTEL1.DB", {{{"Kloknr", 1}, {"Onderwerp", "Medies"}, {"Besonderhede", "Asma"}},
                               {{"Kloknr", 2}, {"Onderwerp", "Lisensie"}, {"Besonderhede", "Kode 10"}}})
        .table("WAARSKU.DB", {{{"KlokNr", 2},
                               {"Datum", QDate(2026, 3, 2)},
                               {"Opmerking", "Eerste skriftelike"},
                               {"Oortreding", "Laat"},
                               {"Dissiplinere stappe", "Berispe"}},
                              {{"KlokNr", 1}, {"Datum", QDate(2026, 1, 5)}, {"Opmerking", "Mondeling"}}});
    openTables();
    formdata.Table12.Locate("Nommer", {2}); // Botha; Cele has neither notes nor warnings
    // A warning is one row of six cells: the date, two labels each followed by their text, and the
    // remark at the end.
    const QStringList bothaWarning{"2026/03/02", "INFRINGEMENT", "Laat", "DISCIPLINARY STEPS", "Berispe",
                                   "Eerste skriftelike"};
    // Fields without a value still take a cell, so the labels stay in place for Adams, who has
    // only a date and a remark.
    const QStringList adamsWarning{"2026/01/05", "INFRINGEMENT", "", "DISCIPLINARY STEPS", "", "Mondeling"};
    // The order of the cases matters. The two reports on Botha need the table to stand on employee
    // 2, also after the notes of everyone, and the warnings of everyone come last because they
    // move it to the first row.
    const struct
    {
        const char* what;
        std::function<void(const ShowReport&)> print;
        QStringList heading;
        QList<QStringList> printed;
    } cases[] = {
        {"notes of everyone", [&](const ShowReport& s) { printNotes(formdata, true, s); },
         {"Plaas Boerdery", "Plaas"},
         {{"Adams A"}, {"Medies", "Asma"}, {"Botha B"}, {"Lisensie", "Kode 10"}}},
        {"notes of Botha", [&](const ShowReport& s) { printNotes(formdata, false, s); },
         {"Plaas Boerdery", "Botha B"},
         {{"Lisensie", "Kode 10"}}},
        {"warnings of Botha", [&](const ShowReport& s) { printWarnings(formdata, false, s); },
         {"Plaas Boerdery", "Warning", "Plaas", "Botha B"},
         {bothaWarning}},
        {"warnings of everyone", [&](const ShowReport& s) { printWarnings(formdata, true, s); },
         {"Plaas Boerdery", "Warning", "Plaas"},
         {{"Adams A"}, adamsWarning, {"Botha B"}, bothaWarning}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto doc = shown(c.print);
        ASSERT_TRUE(doc);
        // Only the start of the page is compared. The reports on one person carry the name in the
        // heading, while those of everyone print it as a data row above that person's entries.
        EXPECT_EQ(doc->texts(0).mid(0, c.heading.size()), c.heading);
        // All rows are taken, whatever their width, so this also proves that Cele, who has no
        // entries, gets no name row.
        QList<QStringList> printed;
        for (const rpt::DataRow& r : doc->dataRows)
            printed << r.cells;
        EXPECT_EQ(printed, c.printed);
        // Which text comes last on the page differs between the reports: either the print stamp,
        // compared without its time, or the page number.
        EXPECT_TRUE(doc->texts(0).last().startsWith("Printed: 2026/06/15, ") || doc->texts(0).last() == "Page: 1")
            << doc->texts(0).last().toStdString();
    }
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 1) << "the warnings of everyone end on the first row";
}

} // namespace
