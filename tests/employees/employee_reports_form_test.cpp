/*
 * Drives the employee form's report menus and print buttons and inspects the preview that each one
 * opens. The fixture builds two employees and installs the rules and globals before a form exists;
 * a test then gets the shown form, triggers an action inside it and receives a copy of the
 * previewed document. Form and preview are closed again by the helpers, so the tests only compare
 * titles, texts and the row the employee table ends on. Some previews and pages are also drawn to
 * PNG files.
 */
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/forms/TFormIndiens.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/paysheet_rules.h"
#include "platform/report/preview_window.h"
#include "platform/ui/render.h"
#include "when_shown.h"

namespace {

class EmployeeReportsForm : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        MainForm()->SetStelsel("Plaas");
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        AccessLevel = 5;
        // One active and one inactive employee, so that the form's filter has a row to hide.
        PayrollBuilder(payroll()).table(
            "AANSTEL.DB",
            {{{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Aktief", "Aktief"}, {"Category", "Clerks"},
              {"Designation", "African"}, {"Geslag", "Manlik"}, {"Permanent", true}},
             {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Aktief", "Onaktief"}, {"Category", "Clerks"},
              {"Designation", "White"}, {"Geslag", "Vroulik"}, {"Permanent", true}}});
    }
    // Builds the form inside runEmployeeForm, handles the pending events of showing it and only
    // then calls `act`. The form lives only for that call, so nothing of it may be kept.
    void withForm(const std::function<void(TFormIndiens&)>& act)
    {
        employees::runEmployeeForm(formdata, [&] {
            TFormIndiens form;
            form.show();
            QCoreApplication::processEvents();
            act(form);
            form.close();
        });
    }
    // The document of the preview that `act` opens, the preview closed again (and drawn first
    // when a file name is given).
    rpt::Document previewOf(const std::function<void()>& act, const QString& png = QString())
    {
        rpt::Document doc;
        bool seen = false;
        // Set up before `act` runs, since `act` is what opens the preview and the handler is what
        // closes it.
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
            // The document is copied out because the preview is closed a few lines further on.
            doc = preview.document();
            seen = true;
            if (!png.isEmpty())
                renderToPng(preview, png);
            preview.close();
        });
        act();
        // If no preview opened, doc would just be empty; this turns that into a failure of its
        // own.
        EXPECT_TRUE(seen);
        return doc;
    }
};

TEST_F(EmployeeReportsForm, TheEquityMenuCountsUnderTheFormsFilterAndEndsOnTheLastEmployee)
{
    withForm([&](TFormIndiens& form) {
        QStringList entries;
        // Flattens the menu: an item of a submenu becomes "EEA2 / ...", and a plain item keeps its
        // own text.
        for (QAction* a : form.Equity1->menu()->actions()) {
            if (!a->menu()) {
                entries << a->text();
                continue;
            }
            for (QAction* sub : a->menu()->actions())
                entries << a->text() + " / " + sub->text();
        }
        EXPECT_EQ(entries.mid(0, 7),
                  (QStringList{"EEA2 / Occupational Categories including disabilities",
                               "EEA2 / Occupational Categories with disabilities only",
                               "EEA2 / Occupational Levels including disabilities",
                               "EEA2 / Occupational Levels with disabilities only", "Operational", "Supportive",
                               "Workforce movement / Recruited including disabilities"}));
        // The eighteen counts, then the data tools' "General Report".
        EXPECT_EQ(entries.size(), 19);
        EXPECT_EQ(entries.value(18), "General Report");
        EXPECT_TRUE(entries.contains("Termination / Disabilities only"));
        EXPECT_TRUE(entries.contains("Skills training / Levels - disabilities only"));
        // EquityItems holds the counts alone, one fewer than the menu entries, so its indexes do
        // not reach "General Report".
        ASSERT_EQ(form.EquityItems.size(), 18);

        // The walk runs in the form's order and under its filter, and ends on the last row it shows.
        formdata.Table12.First();
        const rpt::Document all =
            previewOf([&] { form.EquityItems[0]->trigger(); }, QStringLiteral("equity_categories.png"));
        EXPECT_EQ(all.texts(0).value(0), "Occupational  Categories");
        // Employee 2 is inactive but still visible, as the check box has not been clicked yet.
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 2) << "on the last employee";
        // The working dataset of the count is empty again once the preview has closed.
        EXPECT_TRUE(form.CDS_OccupatCat.IsEmpty());
        // The click turns on the filter that hides inactive employee 2, so the same kind of walk
        // now ends on 1.
        form.CheckBox1->click();
        formdata.Table12.First();
        previewOf([&] { form.EquityItems[12]->trigger(); }, QStringLiteral("equity_terminations.png"));
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 1) << "the last the filter shows";
        form.CheckBox1->click();
    });
}

TEST_F(EmployeeReportsForm, TheReportsMenuAndThePrintButtonsShowTheirReports)
{
    // Only employee 1 has a note and a warning, so the buttons for everyone and those for the
    // current person must all print the same text.
    PayrollBuilder(payroll())
        .table("AANSTEL1.DB", {{{"Kloknr", 1}, {"Onderwerp", "Medies"}, {"Besonderhede", "Asma"}}})
        .table("WAARSKU.DB", {{{"KlokNr", 1}, {"Datum", QDate(2026, 3, 2)}, {"Opmerking", "Mondeling"}}});
    withForm([&](TFormIndiens& form) {
        QStringList titles;
        for (QAction* item : form.ReportItems) {
            // Prompts are queued only for the items that ask, and right before their trigger.
            if (item->text() == "Profile")
                dialogs.expectInput("Start with employee number", "1").expectInput("End with employee number", "2");
            // No value stands for a cancelled prompt; the summary then goes on with its proposed
            // numbers and still opens a preview.
            if (item->text() == "Start and Dismissal-Summary")
                dialogs.expectInput("From Employee Number?", std::nullopt)
                    .expectInput("To Employee Number?", std::nullopt);
            // The size is read before the title is appended, so the files are numbered from 0.
            titles << previewOf([&] { item->trigger(); }, "employee_report_" + QString::number(titles.size()) + ".png")
                          .texts(0)
                          .value(0);
        }
        // Two menu items print the tariff list, so that title appears twice; the title alone does
        // not tell them apart.
        EXPECT_EQ(titles, (QStringList{"EMPLOYEES GENERAL PERSONAL INFO", "Tariffs - Confidential",
                                       "Tariffs - Confidential", "Start and Dismissal Dates - Summary"}));

        // The captions are Afrikaans because SetUp left Eng false.
        EXPECT_EQ(form.i3->text(), "Druk bylae van almal");
        EXPECT_EQ(form.i4->text(), "Druk bylae van huidige persoon");
        EXPECT_EQ(form.SpeedButton13->text(), "Uitdruk van almal");
        EXPECT_EQ(form.SpeedButton11->text(), "Uitdruk van huidige persoon");
        // Each page is made current before it is drawn, so that the picture shows that page.
        form.PageControl1->setCurrentWidget(form.HrPages);
        form.HrPages->setCurrentIndex(0);
        renderToPng(*form.HrPages, "employee_notes_page.png");
        form.HrPages->setCurrentWidget(form.ConfidentialPages.at(0));
        renderToPng(*form.HrPages, "employee_warnings_page.png");
        // Buttons i4 and SpeedButton11 print the current person, who must be employee 1 for the
        // texts below to be found.
        formdata.Table12.First();
        const struct
        {
            QPushButton* button;
            QString printed;
        } buttons[] = {{form.i3, "Asma"}, {form.i4, "Asma"}, {form.SpeedButton13, "Mondeling"},
                       {form.SpeedButton11, "Mondeling"}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button->objectName().toStdString());
            EXPECT_FALSE(previewOf([&] { b.button->click(); }, b.button->objectName() + ".png").find(b.printed).empty());
        }
    });
}

TEST_F(EmployeeReportsForm, TheNotesButtonsSpeakEnglishInTheEnglishInterface)
{
    // Set before withForm creates the form, because the captions are checked on a new form without
    // any language change in between.
    MainForm()->Eng = true;
    withForm([&](TFormIndiens& form) {
        EXPECT_EQ(form.i3->text(), "Print report for all");
        EXPECT_EQ(form.i4->text(), "Print report for current person");
    });
}

} // namespace
