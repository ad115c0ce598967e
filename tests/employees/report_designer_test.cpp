/*
 * Checks the employee form's custom report: the data set filled from the employee table, the
 * designer window opened by the form's C11 command, and the menu of that window. fillEmployeeInfo
 * copies the employees into a client data set, which the window offers as its one data source,
 * "Employee Info". The designer's editor builds a report on it, and choosing the preview page
 * prepares that report. The three employees from the fixture run through these tests, so the rows
 * expected in the data set return as the texts of the preview.
 */
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "employees/employee_info.h"
#include "employees/employee_form_logic.h"
#include "employees/forms/TFormAvailableNumbers.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TFormIndiensReportDesigner.h"
#include "new_employee_fixture.h"
#include "platform/report/designer.h"
#include "platform/report/preview_window.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "when_shown.h"

namespace {

class ReportDesignerWindow : public NewEmployeeFixture
{
  protected:
    void SetUp() override
    {
        NewEmployeeFixture::SetUp();
        // The employees are added out of number order, so sorted output cannot come from the order
        // of entry. Employee 1 is inactive and has a name of 130 characters, more than the report
        // field holds; employee 3 has a tax number too large for a 32-bit integer.
        add("AANSTEL.DB",
            {{{"Nommer", 3}, {"Van & voorletters", "Botha J"}, {"Aktief", "Aktief"}, {"Geslag", "Manlik"},
              {"Belasting nr", 9123456789.0}, {"Uurtarief", 55.5}, {"Geboortedatum", QDate(1980, 2, 29)}},
             {{"Nommer", 1}, {"Van & voorletters", QString(130, QLatin1Char('N'))}, {"Aktief", "Onaktief"},
              {"Werkspan", "Span A"}},
             {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}, {"Aktief", "Aktief"}}});
    }
    static QStringList topLevel(const QTreeWidget* tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }
};

TEST_F(ReportDesignerWindow, EmployeeInfoHoldsEveryEmployeeInTheTablesOrder)
{
    const sys::ScopedLocaleSettings locale(sys::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), "dd/MM/yyyy"});
    withEmployeeTables([&] {
        // The index and the filter are set as on the form, and Last moves the table off its first
        // row, so the checks below can tell whether the filling copes with all three.
        formdata.Table12.SetIndexName("SNumeries");
        employees::showActiveOnly(formdata.Table12, true); // the form's filter hides nobody here
        formdata.Table12.Last();
        TClientDataSet info;
        employees::fillEmployeeInfo(formdata.Table12, info);
        // Employee 1 is hidden by the active-only filter, so 2 is the first visible row. That also
        // shows the filter to be in force again, although the data set did receive employee 1.
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 2) << "the table is back on its first row";
        QStringList rows;
        // The length is listed beside the first nine letters, so the cut from 130 to 120
        // characters shows without printing the name in full. Fields that were not filled must
        // stay empty instead of turning into 0.
        for (info.First(); !info.Eof(); info.Next())
            rows << QStringList{info.FieldByName("Nr").AsString(), QString::number(info.FieldByName("Full Name").AsString().size()),
                                info.FieldByName("Full Name").AsString().left(9), info.FieldByName("Active").AsString(),
                                info.FieldByName("Workgroup").AsString(), info.FieldByName("Sex").AsString(),
                                info.FieldByName("Income Tax Nr").AsString(), cell(info.FieldByName("Tariff")),
                                cell(info.FieldByName("Birth Date"))}
                        .join('|');
        EXPECT_EQ(rows, (QStringList{"1|120|NNNNNNNNN|Onaktief|Span A||||",
                                     "2|9|Dlamini S|Aktief|||||",
                                     "3|7|Botha J|Aktief||Manlik|9123456789|55.5|1980-02-29"}));
        EXPECT_EQ(info.FieldNames(),
                  (QStringList{"Nr", "Full Name", "ID Nr", "Pasport Nr", "Workgroup", "Department", "Job Name", "Active",
                               "Sex", "Birth Date", "Work Hours", "Tariff", "Grading", "Bank Name", "Bank Acc Nr",
                               "Acc Type", "Income Tax Nr"}));
    });
}

TEST_F(ReportDesignerWindow, TheCustomReportOffersEmployeeInfoOnlyAndPreviewsEveryEmployee)
{
    TestDialogs dialogs;
    withEmployeeTables([&] {
        TClientDataSet eti;
        eti.FieldDefs = {{"No", TFieldType::Integer}};
        eti.CreateDataSet();
        // This stands for a data source of another screen. It must be switched off while the
        // designer is open, or it would be offered in the data tree. The data set is declared
        // first because the source refers to it.
        rpt::ReportDataSource etiSource("FRDS_ETIRep", eti);
        TFormIndiens form;
        bool shown = false;
        TClientDataSet* info = nullptr;
        // The body is only registered here. It runs while the C11 trigger further down has the
        // window open, which is why `shown` is checked after that call.
        whenShown<TFormIndiensReportDesigner>([&](TFormIndiensReportDesigner& w) {
            shown = true;
            info = &w.CDS_EmployeeInfo;
            EXPECT_EQ(w.windowTitle(), "Report Designer");
            EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
            EXPECT_EQ(topLevel(w.Designer->dataTree()), QStringList{"Employee Info"});
            // One entry for each of the 17 field names that the test above lists.
            EXPECT_EQ(w.Designer->dataTree()->topLevelItem(0)->childCount(), 17);
            EXPECT_FALSE(etiSource.enabled);

            // A new report: one A4 portrait page with 10 mm margins.
            const rpt::PageSetup& page = w.Designer->editor().currentPage().setup;
            // The rectangle is just a way to compare four numbers at once: left and top margin,
            // then page width and height in millimetres.
            EXPECT_EQ(QRectF(page.margins.left, page.margins.top, page.width, page.height), QRectF(10, 10, 210, 297));
            rpt::design::Editor& e = w.Designer->editor();
            // New bands and objects get names from their kind and a counter, and the calls after
            // them rely on this: the header text is Memo1 and the dropped Full Name is Memo2.
            e.addBand(rpt::BandKind::PageHeader, 8);
            e.addObject("PageHeader1", rpt::design::ObjectKind::Text, QRectF(0, 0, 60, 6));
            e.changeObject("Memo1", [](rpt::design::Object& o) {
                o.text = "Employees";
                o.font.bold = true;
            });
            e.addBand(rpt::BandKind::MasterData, 6);
            e.dropField("MasterData1", "Employee Info", "Full Name", QPointF(0, 0.5));
            e.dropField("MasterData1", "Employee Info", "Nr", QPointF(130, 0.5));
            w.setWindowState(Qt::WindowNoState); // offscreen windows do not grow when maximised
            w.resize(1400, 900);
            e.select("Memo2");
            renderToPng(w, "TFormIndiensReportDesigner.png");

            w.PageControl1->setCurrentWidget(w.PreviewPage);
            ASSERT_TRUE(w.Preview);
            const QStringList texts = w.Preview->document().texts(0);
            // The header text comes once, then name and number for each employee in number order.
            // Inactive employee 1 is included, with the name cut to 120 characters.
            EXPECT_EQ(texts, (QStringList{"Employees", QString(120, 'N'), "1", "Dlamini S", "2", "Botha J", "3"}));
            renderToPng(w, "TFormIndiensReportDesigner_preview.png");
            // Prepared anew each time the page is chosen.
            w.PageControl1->setCurrentWidget(w.DesignerPage);
            e.removeBand("PageHeader1");
            // With the header band gone, the first text must be a name. A preview kept from the
            // first visit would still begin with "Employees".
            w.PageControl1->setCurrentWidget(w.PreviewPage);
            EXPECT_EQ(w.Preview->document().texts(0).first(), QString(120, 'N'));

            dialogs.expect(Dialogs::Kind::Confirmation, "Save the changes", Dialogs::Answer::No);
            // The report was changed, so leaving asks about saving; the answer has to be queued
            // before the action is triggered.
            w.Designer->action("exit")->trigger();
        });
        form.C11->trigger();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(etiSource.enabled) << "switched on again";
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 1);
        (void)info;
    });
}

TEST_F(ReportDesignerWindow, TheMenuCarriesTheDesignersCommandsWithTheirImages)
{
    TestDialogs dialogs;
    withEmployeeTables([&] {
        TFormIndiensReportDesigner w;
        QStringList menus;
        // Each menu becomes one line of text: separators are left out and the entries of a submenu
        // follow their parent with two blanks in front. An image is required just for entries that
        // carry out a command, not for those that open a submenu.
        for (QAction* m : w.MainMenu->actions()) {
            QStringList entries;
            for (QAction* a : m->menu()->actions()) {
                if (a->isSeparator())
                    continue;
                entries << a->text();
                if (!a->menu()) {
                    EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
                } else {
                    for (QAction* sub : a->menu()->actions())
                        entries << "  " + sub->text();
                }
            }
            menus << m->text() + ": " + entries.join(", ");
        }
        EXPECT_EQ(menus,
                  (QStringList{"File: New..., New Report, New Page, New Dialog, Open..., Save, Save as..., Preview, "
                               "Page settings..., Exit",
                               "Edit: Undo, Redo, Cut, Copy, Paste, Delete, Delete Page, Select All, Group, Ungroup, Edit, "
                               "Find, Replace, Find Next, Bring to Front, Send to Back",
                               "Report: Data..., Variables..., Styles..., Options...",
                               "View: Toolbars,   Standard,   Text,   Frame,   Alignment Palette,   Object Inspector,   "
                               "Data Tree,   Report Tree, Rulers, Guides, Delete Guides, Options...",
                               "Help: Help Contents..., About the Report Designer..."}));
        for (const char* bar : {"Standard", "Text", "Frame", "Alignment Palette"})
            EXPECT_TRUE(w.Designer->toolbar(bar)) << bar;
        // Closing must also empty the data set, which belongs to the window and would otherwise
        // keep the employees' details.
        w.reject();
        EXPECT_FALSE(w.CDS_EmployeeInfo.Active()) << "emptied and closed with the window";
    });
}

} // namespace
