/*
 * Tests dismissing an employee, first as an operation on the payroll tables and then through its
 * dialog. A dismissal touches three files: the employee record, the employment periods and the
 * paysheet, and the tests require that all of them change together or none does. The fixture can
 * present the tables in two ways, standing on an employee as in the employee form, or following a
 * paysheet row as in the run screen. Expected rows are compared as joined text read back from the
 * files, and neighbouring employees are compared with a snapshot taken before.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/dismissal.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TFormOntslag.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "when_shown.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Row = PayrollBuilder::Row;

namespace {

const QString Unauthorised = QStringLiteral("Ongemagtigde operasie - te lae wagwoord");

// Five employees: Botha (active, an earlier and a current period, a paysheet row), Cele (active,
// the neighbour), Dube (dismissed before, a paysheet row made since), Els (active, no paysheet
// row) and Fourie (active, no period at all).
class Dismissal : public PayrollFolderFixture
{
  protected:
    // The globals and the data module are set before the rules are installed, and the rules are in
    // place before fill() writes the test data.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        SetFormdata(&formdata);
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        fill();
    }
    void fill()
    {
        // Level 5 may dismiss. It is set here, so a case that needs another level must set it
        // after fill() or reset() has run.
        AccessLevel = 5;
        // The files are emptied first because fill() also runs between cases; otherwise the five
        // employees would be added a second time.
        for (const char* file : {"AANSTEL.DB", "BSTAAT.DB", "Ontslag.db"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        // Makes an employee row whose badge text follows from the number, so employee 3 has K3.
        // The paysheet rows below repeat the same texts.
        const auto employee = [](int n, const char* name, const char* aktief, const char* status,
                                 bool terminated) {
            return Row{
                {"Nommer", n},           {"Van & voorletters", name}, {"Aktief", aktief},
                {"Diensstatus", status}, {"Terminated", terminated},  {"Magneetnr", QString("K%1").arg(n)}};
        };
        // A period without a dismissal date is the current one. The two periods of employee 1 are
        // separated by a row of employee 2, so code that took the first row found or the next row
        // would pick a wrong period. Employee 4 has no paysheet row and employee 5 no period.
        PayrollBuilder(payroll())
            .table("AANSTEL.DB", {employee(1, "Botha J", "Aktief", "01 = Aktief", false),
                                  employee(2, "Cele B", "Aktief", "01 = Aktief", false),
                                  employee(3, "Dube K", "Onaktief", "03 = Retired", true),
                                  employee(4, "Els P", "Aktief", "01 = Aktief", false),
                                  employee(5, "Fourie A", "Aktief", "01 = Aktief", false)})
            .table("Ontslag.db", {{{"Nommer", 1},
                                   {"Indiensdatum", QDate(2019, 3, 1)},
                                   {"Ontslagdatum", QDate(2021, 5, 31)},
                                   {"RedeVirOntslag", "06 = Resigned"},
                                   {"EquityReason", "Resignation"}},
                                  {{"Nommer", 2}, {"Indiensdatum", QDate(2024, 1, 10)}},
                                  {{"Nommer", 1}, {"Indiensdatum", QDate(2023, 2, 1)}},
                                  {{"Nommer", 3},
                                   {"Indiensdatum", QDate(2010, 1, 1)},
                                   {"Ontslagdatum", QDate(2025, 12, 31)},
                                   {"RedeVirOntslag", "03 = Retired"},
                                   {"EquityReason", "Other"}},
                                  {{"Nommer", 4}, {"Indiensdatum", QDate(2025, 7, 1)}}})
            .table("BSTAAT.DB",
                   {{{"Nommer", 1}, {"Naam", "Botha J"}, {"Tarief1", 30}, {"Magneetnr", "K1"}},
                    {{"Nommer", 2}, {"Naam", "Cele B"}, {"Tarief1", 40}, {"Magneetnr", "K2"}},
                    {{"Nommer", 3}, {"Naam", "Dube K"}, {"Tarief1", 50}, {"Magneetnr", "K3"}},
                    {{"Nommer", 5}, {"Naam", "Fourie A"}, {"Tarief1", 60}, {"Magneetnr", "K5"}}});
    }
    // Back to the payroll as SetUp made it, the data module's tables closed and unlinked.
    void reset()
    {
        // The tables are closed before fill() empties and rewrites their files. Table12 is also
        // unlinked from its master, because a run screen case leaves it following the paysheet,
        // and a following table would not move freely to the employee that the next case needs.
        formdata.closeAll();
        formdata.Table12.SetMasterSource(nullptr);
        formdata.Table12.SetMasterFields(QString());
        EmployeeFormFromPaysheet = false;
        // The dialogs object collects messages for the whole test, so the position reached so far
        // is remembered and shown() starts from there.
        seen = dialogs.messages().size();
        fill();
    }

    static QString cell(const TField& f)
    {
        // Null is caught first, so an unset date becomes an empty text. A current period therefore
        // ends in empty columns, as in "1|2023-02-01|||".
        if (f.IsNull())
            return QString();
        if (f.DataType() == TFieldType::Date)
            return f.AsDate().toString(Qt::ISODate);
        return f.AsString();
    }
    // One text per row, its fields joined by "|", in file order.
    QStringList rows(const QString& file, const QStringList& fields)
    {
        // A table of its own reads the file, independent of where the data module's tables stand
        // or what they are editing.
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << cell(t.FieldByName(f));
            out << cells.join('|');
        }
        return out;
    }
    QStringList periods()
    {
        return rows("Ontslag.db",
                    {"Nommer", "Indiensdatum", "Ontslagdatum", "RedeVirOntslag", "EquityReason"});
    }
    QStringList employeeRows()
    {
        return rows("AANSTEL.DB", {"Nommer", "Aktief", "Diensstatus", "Terminated", "Magneetnr"});
    }
    QStringList paysheets() { return rows("BSTAAT.DB", {"Nommer", "Naam", "Tarief1", "Magneetnr"}); }
    static QStringList of(int nommer, const QStringList& all, bool keep = true)
    {
        // Compares the whole first column with the number, not the start of the text, so 1 would
        // not match a row of 10. With "keep" false the result is the opposite selection, the rows
        // of the other employees.
        QStringList out;
        for (const QString& r : all)
            if ((r.section('|', 0, 0) == QString::number(nommer)) == keep)
                out << r;
        return out;
    }
    // The messages since the last reset, as "Kind: text".
    QStringList shown() const
    {
        QStringList out;
        const auto& all = dialogs.messages();
        for (qsizetype i = seen; i < all.size(); ++i)
            out << Dialogs::kindName(all[i].kind) + ": " + all[i].text;
        return out;
    }

    // The tables as the employee form has them, standing on employee `nommer`.
    void fromEmployeeForm(int nommer, const std::function<void()>& body)
    {
        // The work runs inside runEmployeeForm, so it happens while the tables are set up for that
        // form. A failed ASSERT leaves just this inner function, and the body is then not run.
        runEmployeeForm(formdata, [&] {
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {nommer}));
            body();
        });
    }
    // The tables as the run screen has them: the employee follows the paysheet row the user
    // stands on, the row of `nommer`.
    void fromRunScreen(int nommer, const std::function<void()>& body)
    {
        EmployeeFormFromPaysheet = true;
        TFormdata& d = formdata;
        // The index is chosen before the search below, since FindKey looks the number up in the
        // table's active index.
        d.Table16.SetIndexName("Numeries");
        d.Table16.Open();
        d.Table12.Open();
        // From here on the employee table follows the paysheet table. Moving the paysheet by
        // FindKey is enough to bring the right employee up, and the ASSERT after it confirms that
        // the link works before the body runs.
        paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);
        d.TableOntslag.Open();
        ASSERT_TRUE(d.Table16.FindKey({nommer}));
        ASSERT_EQ(d.Table12.FieldByName("Nommer").AsInteger(), nommer);
        body();
        EmployeeFormFromPaysheet = false;
    }
    qsizetype seen = 0;
};

// One row of the table-driven dismissal test: the starting position, the choices made in the
// dialog and the expected state of the files afterwards.
struct DismissalCase
{
    // The text names the case in the trace of a failure; the next fields say who is dismissed,
    // from which screen and at which access level.
    QString what;
    int employee;
    bool fromRunScreen;
    int level;
    QString uifReason;
    QString equityReason;
    std::optional<Answer> answer; // none: no question is asked
    // Expected: the employee's periods, the employee's record, the paysheet numbers left, and
    // the messages after the question.
    QStringList periods;
    // The record is number, active text, service status, terminated flag and badge, joined by "|".
    QString record;
    QStringList paysheetsLeft;
    QStringList messages;
    // False means the dismissal is refused or declined: the function gives false or throws, and
    // the open tables must still show the employee as active.
    bool changed = true;
};

TEST_F(Dismissal, TheDismissalClosesThePeriodMakesTheEmployeeInactiveAndRemovesThePaysheetRowAsAWhole)
{
    // The dismissal date is the one handed in, which must end up in the period that was open.
    const QDate day(2026, 6, 20);
    const QString done = QStringLiteral(" se betaall\u00eaer is verwyder");
    const QString botha = "1|Onaktief|04 = Dismissed|True|K1";
    const QStringList bothaPeriods = {"1|2019-03-01|2021-05-31|06 = Resigned|Resignation",
                                      "1|2023-02-01|2026-06-20|04 = Dismissed|Misconduct"};
    // The unchanged periods of employee 1, shared by the cases that must not alter anything: the
    // closed one and the open one with its empty columns.
    const QStringList bothaBefore = {"1|2019-03-01|2021-05-31|06 = Resigned|Resignation", "1|2023-02-01|||"};
    // The cases vary one circumstance at a time. An employee who is already inactive needs no
    // reason and keeps the period as it was; one without a period gets a new one that has no start
    // date. A missing reason for an active employee is refused before the question, which is why
    // that case has no answer.
    std::vector<DismissalCase> cases = {
        {"from the employee form: the row found by number",
         1,
         false,
         5,
         "04 = Dismissed",
         "Misconduct",
         Answer::Yes,
         bothaPeriods,
         botha,
         {"2", "3", "5"},
         {"Information: Botha J" + done}},
        {"from the run screen: the row stood on, the neighbour untouched",
         1,
         true,
         5,
         "04 = Dismissed",
         "Misconduct",
         Answer::Yes,
         bothaPeriods,
         botha,
         {"2", "3", "5"},
         {"Information: Botha J" + done}},
        {"from the run screen on the neighbour's row",
         2,
         true,
         3,
         "06 = Resigned",
         "Resignation",
         Answer::Yes,
         {"2|2024-01-10|2026-06-20|06 = Resigned|Resignation"},
         "2|Onaktief|06 = Resigned|True|K2",
         {"1", "3", "5"},
         {"Information: Cele B" + done}},
        {"already inactive: only the paysheet row made since goes",
         3,
         false,
         5,
         "",
         "",
         Answer::Yes,
         {"3|2010-01-01|2025-12-31|03 = Retired|Other"},
         "3|Onaktief|03 = Retired|True|K3",
         {"1", "2", "5"},
         {"Information: Dube K" + done}},
        {"no paysheet row: dismissed without error",
         4,
         false,
         5,
         "13 = Absconded",
         "Other",
         Answer::Yes,
         {"4|2025-07-01|2026-06-20|13 = Absconded|Other"},
         "4|Onaktief|13 = Absconded|True|K4",
         {"1", "2", "3", "5"},
         {"Information: Els P" + done}},
        {"no period: a new one with only the date and the reasons, the equity reason optional",
         5,
         false,
         5,
         "03 = Retired",
         "",
         Answer::Yes,
         {"5||2026-06-20|03 = Retired|"},
         "5|Onaktief|03 = Retired|True|K5",
         {"1", "2", "3"},
         {"Information: Fourie A" + done}},
        {"No to the question",
         1,
         false,
         5,
         "04 = Dismissed",
         "Misconduct",
         Answer::No,
         bothaBefore,
         "1|Aktief|01 = Aktief|False|K1",
         {"1", "2", "3", "5"},
         {},
         false},
        {"no UIF reason for an active employee",
         1,
         false,
         5,
         "",
         "Misconduct",
         std::nullopt,
         bothaBefore,
         "1|Aktief|01 = Aktief|False|K1",
         {"1", "2", "3", "5"},
         {"Error: " + NoUifReasonMessage},
         false},
    };
    // The user says yes here and the refusal comes after it, so these cases show that the employee
    // and the period are left as they were when the paysheet row may not be deleted. Level 1 goes
    // through the run screen and the other two through the employee form.
    for (int level : {1, 2, 4})
        cases.push_back({QString("level %1 may not delete the paysheet row").arg(level),
                         1,
                         level == 1,
                         level,
                         "04 = Dismissed",
                         "Misconduct",
                         Answer::Yes,
                         bothaBefore,
                         "1|Aktief|01 = Aktief|False|K1",
                         {"1", "2", "3", "5"},
                         {"Error: " + Unauthorised},
                         false});
    // These reasons are longer than 30 characters. The period keeps the whole text, while the
    // service status in the employee record is cut: "11 = Retrenched/Staff reduction" has 31
    // characters and loses its final "n".
    for (const char* reason : {"11 = Retrenched/Staff reduction", "12 = Transfer to another Branch",
                               "15 = Death of Domestic Employer", "16 = Voluntary severance package"}) {
        const QString whole = QString::fromUtf8(reason);
        cases.push_back({"a long reason: " + whole,
                         2,
                         false,
                         5,
                         whole,
                         "Operational requirement",
                         Answer::Yes,
                         {"2|2024-01-10|2026-06-20|" + whole + "|Operational requirement"},
                         "2|Onaktief|" + whole.left(30) + "|True|K2",
                         {"1", "3", "5"},
                         {"Information: Cele B" + done}});
    }

    for (const DismissalCase& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // The reset comes before the snapshots, so these describe the fresh payroll and not what
        // the previous case left.
        reset();
        const QStringList periodsBefore = periods(), employeesBefore = employeeRows(),
                          sheetsBefore = paysheets();
        // Set after the reset, which puts the level back to 5.
        AccessLevel = c.level;
        const DismissalChoice choice{day, c.uifReason, c.equityReason};
        bool dismissed = false;
        const auto dismiss = [&] {
            // An answer is queued just for the cases that reach the question; for the others the
            // expected messages hold no question at all.
            if (c.answer)
                dialogs.expect(Kind::Warning, " word ontslaan - is u seker?", *c.answer);
            try {
                // A refusal arrives as an exception and leaves "dismissed" false. Showing it as an
                // error turns it into a message, so all outcomes can be compared in the same list.
                dismissed = dismissEmployee(formdata, dialogs, choice);
            } catch (const std::exception& e) {
                showError(dialogs, e);
            }
            // The tables show the files as they are, whatever happened.
            if (!c.changed) {
                // This runs while the screen's tables are still open. They must stand on the same
                // employee, show the old status and not be left in edit mode, as the user would go
                // on working with them.
                EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), c.employee);
                EXPECT_EQ(formdata.Table12.FieldByName("Aktief").AsString(), "Aktief");
                EXPECT_FALSE(formdata.Table12.Editing());
                // In the run screen the paysheet row leads, so it must not have moved either.
                if (c.fromRunScreen) {
                    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), c.employee);
                }
            }
        };
        if (c.fromRunScreen)
            fromRunScreen(c.employee, dismiss);
        else
            fromEmployeeForm(c.employee, dismiss);

        EXPECT_EQ(dismissed, c.changed);
        EXPECT_EQ(of(c.employee, periods()), c.periods);
        // The rows of all other employees must equal the snapshot, which would reveal a change
        // made to a neighbour.
        EXPECT_EQ(of(c.employee, periods(), false), of(c.employee, periodsBefore, false));
        EXPECT_EQ(of(c.employee, employeeRows()), QStringList{c.record});
        EXPECT_EQ(of(c.employee, employeeRows(), false), of(c.employee, employeesBefore, false));
        QStringList left;
        for (const QString& r : paysheets())
            left << r.section('|', 0, 0);
        EXPECT_EQ(left, c.paysheetsLeft);
        // Which numbers remain was checked above; here the surviving paysheet rows must also have
        // kept their contents.
        for (const QString& r : sheetsBefore)
            if (left.contains(r.section('|', 0, 0))) {
                EXPECT_TRUE(paysheets().contains(r)) << r.toStdString() << " changed";
            }
        // When a question was asked it is the first message and is taken off after its ending is
        // checked, since it begins with the employee's name. What remains is the outcome alone.
        QStringList after = shown();
        if (c.answer) {
            ASSERT_FALSE(after.isEmpty());
            EXPECT_TRUE(after.takeFirst().endsWith(DismissalQuestion));
        }
        EXPECT_EQ(after, c.messages);
    }
}

TEST_F(Dismissal, TheQuestionNamesTheEmployee)
{
    dialogs.expect(Kind::Warning, "Botha J word ontslaan", Answer::No);
    fromEmployeeForm(1, [&] {
        // Answering No is enough here, as only the wording and the buttons of the question are of
        // interest.
        EXPECT_FALSE(dismissEmployee(formdata, dialogs, {QDate(2026, 6, 20), "02 = Deceased", ""}));
    });
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              "Botha J word ontslaan - is u seker? . Die persoon se betaall\u00eaer word verwyder en op "
              "onaktief gestel. "
              "Die ontslagdatum sal geag word as vandag se datum maar kan geredigeer word.");
    EXPECT_EQ(dialogs.messages()[0].buttons, Dialogs::Buttons::YesNo);
}

TEST_F(Dismissal, WhatTheUserTypedIsKeptWhenTheDismissalIsRefused)
{
    // Level 4 gets as far as the question and is then refused, so the dismissal fails after the
    // user has agreed.
    AccessLevel = 4;
    dialogs.expect(Kind::Warning, "word ontslaan", Answer::Yes);
    fromEmployeeForm(1, [&] {
        // The edit is still open when the dismissal begins. Undoing the failed dismissal must not
        // take this change with it: the field still shows "Span B" after the exception, and the
        // file has it once the form's run has ended.
        formdata.Table12.Edit();
        formdata.Table12.FieldByName("Werkspan").SetAsString("Span B");
        EXPECT_ANY_THROW(dismissEmployee(formdata, dialogs, {QDate(2026, 6, 20), "04 = Dismissed", ""}));
        EXPECT_EQ(formdata.Table12.FieldByName("Werkspan").AsString(), "Span B");
    });
    EXPECT_EQ(rows("AANSTEL.DB", {"Nommer", "Werkspan", "Aktief"}).first(), "1|Span B|Aktief");
    EXPECT_EQ(of(1, periods()).last(), "1|2023-02-01|||");
}

// The dialog over the employee the table stands on, as the employee form opens it.
class DismissalForm : public Dismissal
{
  protected:
    // The fixed day is the date the dialog offers at first; other dates in these tests are picked
    // explicitly.
    const sys::FixedClock clock{QDate(2026, 6, 15)};
};

TEST_F(DismissalForm, ShowsTheEmployeeAndOffersTheReasonsWithNothingChosenAndToday)
{
    // Both languages go through the same expectations, so the dialog's texts do not depend on the
    // language setting.
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        fromEmployeeForm(3, [&] {
            TFormOntslag f;
            EXPECT_EQ(f.windowTitle(), "Ontslag");
            // Without a close button in its title bar the dialog is to be left through its own
            // buttons.
            EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
            EXPECT_EQ(f.NommerEdit->text(), "3");
            EXPECT_EQ(f.NaamEdit->text(), "Dube K");
            EXPECT_EQ(f.DiensstatusEdit->text(), "03 = Retired");
            EXPECT_TRUE(f.DiensstatusEdit->ReadOnly());
            EXPECT_EQ(f.DiensstatusEdit->palette().color(QPalette::Base), QColor(192, 192, 192));
            EXPECT_TRUE(f.NaamEdit->font().bold());
            EXPECT_EQ(f.NaamEdit->palette().color(QPalette::Text), QColor(128, 0, 128));
            QStringList uif, equity;
            for (int i = 0; i < f.UifReasonBox->count(); ++i)
                uif << f.UifReasonBox->itemText(i);
            for (int i = 0; i < f.EquityReasonBox->count(); ++i)
                equity << f.EquityReasonBox->itemText(i);
            // The numbers run from 02 to 19, which makes 18 entries. The status 01 is not offered,
            // because it marks an active employee.
            EXPECT_EQ(uif.size(), 18);
            EXPECT_EQ(uif.first(), "02 = Deceased");
            EXPECT_EQ(uif.last(), "19 = Parental Leave");
            EXPECT_EQ(uif, UifDismissalReasons);
            EXPECT_EQ(equity, (QStringList{"Resignation", "Non-renewal of contract",
                                           "Operational requirement", "Misconduct", "Incapacity", "Other"}));
            // The boxes take no free text, and empty current text means that the user has to make
            // a choice before a reason exists.
            for (QComboBox* box : {f.UifReasonBox, f.EquityReasonBox}) {
                EXPECT_FALSE(box->isEditable());
                EXPECT_EQ(box->currentText(), "");
            }
            EXPECT_EQ(f.DateTimePicker1->date(), QDate(2026, 6, 15));
            EXPECT_EQ(f.DateTimePicker1->text(), "Monday 15 June 2026");
            EXPECT_EQ(f.NoticeLabel->text(),
                      "A person should be dismissed only if his/her last period paid has been updated. ");
            EXPECT_EQ(f.OntslaanButton->text(), "&Ontslaan");
            EXPECT_EQ(f.UitgangButton->text(), "Uitgang sonder ontslag");
            // One picture is enough because the texts are the same for both languages. The choices
            // are made after the checks above, which expect empty boxes.
            if (!eng) {
                f.UifReasonBox->setCurrentIndex(9);
                f.EquityReasonBox->setCurrentIndex(2);
                renderToPng(f, "TFormOntslag.png");
            }
        });
    }
}

TEST_F(DismissalForm, IsLeftOnlyThroughItsButtonsAndStaysOpenWhenTheDismissalFails)
{
    fromEmployeeForm(1, [&] {
        TFormOntslag f;
        f.show();
        QCoreApplication::processEvents();
        // Both ways out are tried one after the other, and visibility is checked once for the two.
        f.close();
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible()) << "neither the close command nor Escape leaves it";

        // Without a new status nothing happens and it stays.
        f.OntslaanButton->click();
        // The missing reason is reported as an error message here, where the bare function is
        // allowed to throw; the dialog catches the failure and remains open.
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{NoUifReasonMessage});

        // A refusal is shown and it stays, the employee still active.
        AccessLevel = 4;
        // A valid reason is now chosen, so that the access level is what stops this second
        // attempt. The chosen reason stays in the box for the third one.
        f.UifReasonBox->setCurrentText("06 = Resigned");
        dialogs.expect(Kind::Warning, "word ontslaan", Answer::Yes);
        f.OntslaanButton->click();
        EXPECT_TRUE(f.isVisible());
        // The earlier error is still in the list, so the last one is the refusal of this attempt.
        EXPECT_EQ(dialogs.texts(Kind::Error).last(), Unauthorised);
        EXPECT_EQ(f.DiensstatusEdit->text(), "01 = Aktief");

        // The date picked replaces today's; the dismissal closes the dialog.
        AccessLevel = 3;
        // The date is moved from the offered 15 June to 29 May, and the period read back below
        // must carry the picked date. No equity reason was chosen, so that column stays empty.
        f.DateTimePicker1->setDate(QDate(2026, 5, 29));
        dialogs.expect(Kind::Warning, "word ontslaan", Answer::Yes);
        f.OntslaanButton->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
    });
    EXPECT_EQ(of(1, periods()).last(), "1|2023-02-01|2026-05-29|06 = Resigned|");
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList{"Botha J se betaall\u00eaer is verwyder"});

    // A second dialog on another employee is left by the exit button. It ends as rejected, and the
    // employee's record shows that nothing was written.
    fromEmployeeForm(2, [&] {
        TFormOntslag f;
        f.show();
        f.UitgangButton->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    });
    EXPECT_EQ(of(2, employeeRows()), QStringList{"2|Aktief|01 = Aktief|False|K2"});
}

TEST_F(DismissalForm, TheEmployeeFormKeepsItsDismissalButtonHiddenAndItOpensTheDialog)
{
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        runEmployeeForm(formdata, [&] {
            TFormIndiens form;
            form.show();
            QCoreApplication::processEvents();
            // The button is hidden, yet click() still works on it, because Qt looks at whether a
            // button is enabled and not at whether it is visible.
            EXPECT_FALSE(form.DismissalButton->isVisible());
            EXPECT_EQ(form.DismissalButton->text(),
                      eng ? QString("Dismissal - paysheet will be removed - status will be set to INACTIVE")
                          : QString("&Ontslag van 'n persoon - betaalle\u00ear word verwyder + persoon word "
                                    "op onaktief "
                                    "gestel + ontslagdatum word ingevul"));
            // The table is moved to employee 4 after the form is shown, so the name seen in the
            // dialog proves that it opens on the row current at the click.
            ASSERT_TRUE(formdata.Table12.Locate("Nommer", {4}));
            QString shownFor;
            // The handler has to be registered before the click, which does not return while the
            // dialog is open. It notes the name and presses the exit button so that the click can
            // end.
            whenShown<TFormOntslag>([&](TFormOntslag& f) {
                shownFor = f.NaamEdit->text();
                f.UitgangButton->click();
            });
            form.DismissalButton->click();
            EXPECT_EQ(shownFor, "Els P");
            form.close();
        });
    }
}

} // namespace
