/*
 * Fills the run screen's menus with the payslip, options and export commands and holds the
 * functions behind them. registerRunScreen adds its own entries, then calls registerTextPrint and
 * registerCurrentPeriodReports, which add to the same registry. The handlers get the screen as an
 * argument when chosen and share its CDS_BSOpsies data set for the print options. Those that print
 * or export first write the pending edits of Table16.
 */
#include "run_screen_output.h"

#include <QGroupBox>

#include "TBSOpsies.h"
#include "TEMailPayslips.h"
#include "data/formdata.h"
#include "data/run_screen_registry.h"
#include "paysheet/forms/TFormbstaat.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "output/run_screen_reports.h"
#include "paysheet/run_screen_launchers.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace output {

namespace {

// The payslip prints and the PDF payslips on the menu of `path`, from key `order` on.
void addPayslipCommands(RunScreenRegistry& items, const QString& path, int order)
{
    // A submenu is addressed by its parent's path plus its own name, so the same item names can be
    // used under each of the three menus. Keys inside it start again at 10.
    const QString payslip = path + QStringLiteral("/Payslip1");
    items.addMenu({path, order, "Payslip1", "Payslip", ""});
    items.addItem({payslip, 10, "A4Paysheet1", "One payslip per page", "",
                   [](TFormbstaat& s) { printPayslipsFromRunScreen(s, CurrentLayout::OnePerPage); }});
    items.addItem({payslip, 20, "DoublePaysheet1", "Two payslips per page", "",
                   [](TFormbstaat& s) { printPayslipsFromRunScreen(s, CurrentLayout::TwoPerPage); }});
    items.addItem({payslip, 30, "A5MatrixPayslip1", "Dot Matrix Payslip", "",
                   [](TFormbstaat& s) { printPayslipsFromRunScreen(s, CurrentLayout::DotMatrix); }});
    // Keys follow the submenu's own: called with 30, the submenu gets 30 and these two 40 and 50,
    // which leaves 70 in that menu free for registerTextPrint.
    items.addItem({path, order + 10, "EMailPaysheets1", "E-Mail Paysheets", "",
                   [](TFormbstaat& s) { pdfPayslipsFromRunScreen(s, true); }});
    items.addItem({path, order + 20, "CreatePDFPaysheets1", "Create PDF Paysheets", "",
                   [](TFormbstaat& s) { pdfPayslipsFromRunScreen(s, false); }});
}

} // namespace

void registerRunScreen(RunScreenRegistry& items)
{
    items.addMenu({"", 60, "Report1", "Report", ""});
    addPayslipCommands(items, "Report1", 10);
    addPayslipCommands(items, "MENU/Basieseloonprosedures1", 30);
    items.addMenu({"MENU", 200, "Basicwageprocedures1", "Basic wage procedures", ""});
    addPayslipCommands(items, "MENU/Basicwageprocedures1", 10);

    items.addMenu({"MENU", 120, "Verslaeslegsvirhuidigeperiode1", "Verslae slegs vir huidige periode", ""});
    items.addItem({"MENU/Verslaeslegsvirhuidigeperiode1", 10, "Opsieskieseersenvoltooi1",
                   "Opsies - kies eers en voltooi", "", printOptionsFromRunScreen});
    // Last in its menu.
    items.addItem({"MENU/Verslaeslegsvirhuidigeperiode1", 1000, "VoerETIlysuitnaExcel1", "Export ETI list to Excel",
                   "", etiListFromRunScreen});

    registerTextPrint(items);
    registerCurrentPeriodReports(items);

    // Only reports whether the options were accepted. CDS_BSOpsies is not closed here, unlike in
    // printOptionsFromRunScreen.
    items.setDialog(RunScreenDialog::PrintOptions, [](TFormbstaat& screen) {
        TBSOpsies options(screen.CDS_BSOpsies, &screen);
        return options.exec() == QDialog::Accepted;
    });
}

void printPayslipsFromRunScreen(TFormbstaat& screen, CurrentLayout layout)
{
    TFormdata& d = *Formdata();
    PendingEdit::writeAll(&d.Table16);
    TBSOpsies options(screen.CDS_BSOpsies, &screen);
    // The menu item has already fixed the layout, so this group is not offered.
    options.PaySheetTypeGroup->hide();
    if (options.exec() != QDialog::Accepted) {
        // Closed here only on a refusal; after an acceptance printCurrentPayslips is given the
        // data set with the chosen options.
        screen.CDS_BSOpsies.Close();
        return;
    }
    printCurrentPayslips(
        d, layout,
        {screen.CDS_BSOpsies, screen.CDS_PayrolNature, screen.CDS_PrevPayslip, screen.CDS_PayslipBalance},
        [&screen](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), &screen); });
}

void pdfPayslipsFromRunScreen(TFormbstaat& screen, bool email)
{
    // Stored on the screen first, because the form is built from screen.Email and not from the
    // parameter.
    screen.Email = email;
    PendingEdit::writeAll(&Formdata()->Table16);
    TEMailPayslips form(screen.Email, &screen);
    form.exec();
}

void printOptionsFromRunScreen(TFormbstaat& screen)
{
    TFormdata& d = *Formdata();
    TTable& sheet = d.Table16;
    // Taken before the dialog opens; 0 stands for a closed or empty sheet.
    const int nommer =
        sheet.Active() && !sheet.IsEmpty() ? sheet.FieldByName(QStringLiteral("Nommer")).AsInteger() : 0;
    // Declared before the dialog and therefore run after the dialog is destroyed, also when an
    // exception is thrown.
    const sys::ScopeExit back([&] {
        paysheet::backToEmployee(d, nommer);
        screen.CDS_BSOpsies.Close();
    });
    TBSOpsies options(screen.CDS_BSOpsies, &screen);
    // The answer is not looked at: accepting and cancelling both end in the same return to the
    // employee.
    options.exec();
}

void etiListFromRunScreen(TFormbstaat& screen)
{
    TFormdata& d = *Formdata();
    PendingEdit::writeAll(&d.Table16);
    // Never through a shell: the setting's program gets the file's path as one argument.
    exportEtiList(d, screen.payrollFolder(), dialogs(), [](const QString& path) {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
    });
}

} // namespace output
