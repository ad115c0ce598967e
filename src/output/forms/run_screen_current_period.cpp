// The current period's reports on the run screen: the items of "Verslae slegs vir huidige
// periode" and the page "Rekening uitdrukke" with the account report and the account statement.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TBSOpsies.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/run_screen_registry.h"
#include "data/spreadsheet_setting.h"
#include "output/account_statement.h"
#include "output/current_period_reports.h"
#include "output/text_print.h"
#include "paysheet/forms/TBydraeForm.h"
#include "paysheet/forms/TFormbstaat.h"
#include "paysheet/forms/TTabbedSkuldDlg.h"
#include "paysheet/run_screen_launchers.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"
#include "platform/workbook/spreadsheet_opener.h"
#include "run_screen_output.h"

namespace output {

namespace {

// The path under which registerRunScreen adds this menu; the two must stay the same.
const QString Menu = QStringLiteral("MENU/Verslaeslegsvirhuidigeperiode1");

// Bundles what a current period report needs from the screen: the system, a way to ask the print
// options and a way to preview. Both callbacks hold the screen by reference, so the context may
// not outlive it.
CurrentReportContext reportContext(TFormbstaat& screen)
{
    return {MainForm()->Stelsel(),
            [&screen] {
                TBSOpsies options(screen.CDS_BSOpsies, &screen);
                const bool accepted = options.exec() == QDialog::Accepted;
                // Closed after either answer. printPayslipsFromRunScreen differs: it closes the
                // options only on a refusal and passes them on after an acceptance.
                screen.CDS_BSOpsies.Close();
                return accepted;
            },
            [&screen](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), &screen); }};
}

void showReport(TFormbstaat& screen, CurrentReport report)
{
    // Pending edits of Table16 are written before the report reads the data; the other reports and
    // exports here do the same.
    PendingEdit::writeAll(&Formdata()->Table16);
    showCurrentReport(*Formdata(), report, reportContext(screen));
}

void contributionsFromRunScreen(TFormbstaat& screen)
{
    TBydraeForm form(&screen);
    form.exec();
}

void wagesFromRunScreen(TFormbstaat& screen)
{
    TFormdata& d = *Formdata();
    PendingEdit::writeAll(&d.Table16);
    // Never through a shell: the setting's program gets the file's path as one argument.
    exportWages(d, screen.payrollFolder(), dialogs(), [](const QString& path) {
        // The program is looked up when exportWages calls back with a path, not when the export
        // starts.
        workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
    });
}

// The page's own buttons run outside the menu's guard: an error is shown.
void shownErrors(const std::function<void()>& work)
{
    // Qt does not support exceptions that leave a slot, so they have to be caught inside it. Only
    // std::exception and the classes derived from it are handled; anything else passes through.
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The pay items' descriptions, read afresh each time the list drops down; choosing one makes that
// item the current one. Nothing is chosen at first.
class PayItemList : public QComboBox
{
  public:
    explicit PayItemList(TFormdata& d, QWidget* parent) : QComboBox(parent), d(d)
    {
        // activated is sent for a choice by the user, not for setCurrentIndex, so refill() can
        // restore the selection without moving the pay items to another row.
        connect(this, &QComboBox::activated, this, [this](int) {
            // The constructor's parameter d hides the member and the lambda captures only this, so
            // the member is reached through this->d.
            shownErrors([this] { selectPayItem(this->d, currentText()); });
        });
    }
    // The descriptions as the pay items hold them now.
    void refill()
    {
        // Text and index are both taken before clear() wipes them: the index tells whether
        // anything was chosen, the text finds the item again if its position changed.
        const QString chosen = currentText();
        const int at = currentIndex();
        clear();
        shownErrors([this] {
            TTable& items = d.Table1;
            if (!items.Active())
                items.Open();
            // The loop moves the cursor of the shared Table1, so the current row is remembered and
            // restored afterwards, provided the bookmark is still valid. A table opened here stays
            // open.
            const TBookmark was = items.GetBookmark();
            for (items.First(); !items.Eof(); items.Next())
                addItem(items.FieldByName(QStringLiteral("Beskrywing")).AsString());
            if (was && items.BookmarkValid(was))
                items.GotoBookmark(was);
        });
        // Qt makes the first item added to an empty list the current one, so "nothing chosen" has
        // to be set again as -1. A chosen item that moved from position 3 to 4 is found by its
        // text; one that is gone gives -1 too. This also runs when reading the items failed.
        setCurrentIndex(at < 0 ? -1 : findText(chosen));
    }
    void showPopup() override
    {
        // Refilled before the base class opens the popup, so the popup shows the fresh items.
        refill();
        QComboBox::showPopup();
    }

  private:
    TFormdata& d;
};

// Builds the page's widgets as children of page and connects the buttons with page as context, so
// the connections end with it. The handlers keep a reference to the screen, which must live as
// long as the page.
void buildAccountsPage(TFormbstaat& screen, QWidget* page)
{
    TFormdata& d = *Formdata();
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("Kies die verlangde rekening"), page));
    // Stays empty until it is first dropped down, so building the page does not touch Table1.
    // Until a choice is made, currentText() is empty and is passed on like that by both buttons.
    auto* list = new PayItemList(d, page);
    list->setObjectName(QStringLiteral("RekeningLys"));
    list->setMinimumWidth(220);
    column->addWidget(list, 0, Qt::AlignLeft);

    auto* summary = new QPushButton(QStringLiteral("Druk Rekening opsomming"), page);
    summary->setObjectName(QStringLiteral("BitBtn9"));
    auto* detail = new QPushButton(QStringLiteral("Druk Rekening Detail"), page);
    detail->setObjectName(QStringLiteral("BitBtn10"));
    detail->setToolTip(QStringLiteral("Kies eers die rekening hierbo voordat opsie uitgevoer word."));
    for (QPushButton* b : {summary, detail}) {
        b->setMinimumWidth(220);
        column->addWidget(b, 0, Qt::AlignLeft);
    }
    auto* note = new QLabel(QStringLiteral("Wanneer 'n opsomming uitgedruk word, word die verwysingsnommers (sien "
                                           "aanstelling bladsy) saam uitgedruk - per rekening en per persoon"),
                            page);
    note->setWordWrap(true);
    column->addWidget(note);
    // The account report's print options; never shown.
    auto* options = new QPushButton(QStringLiteral("Word gebruik moenie uithaal"), page);
    options->setObjectName(QStringLiteral("OptionsButton"));
    options->hide();
    column->addWidget(options, 0, Qt::AlignLeft);
    column->addStretch();

    // The options accepted by the last click of the hidden button.
    auto accepted = std::make_shared<bool>(false);
    // The flag is held through a shared pointer because this handler and the summary button's both
    // use it after buildAccountsPage has returned.
    QObject::connect(options, &QPushButton::clicked, page, [&screen, accepted] {
        TFormdata& data = *Formdata();
        TTable& sheet = data.Table16;
        // Read before the dialog opens, so the screen can return to the same employee; 0 when the
        // sheet is closed or empty.
        const int nommer =
            sheet.Active() && !sheet.IsEmpty() ? sheet.FieldByName(QStringLiteral("Nommer")).AsInteger() : 0;
        // Runs on every way out, also by an exception. Declared before the dialog, it is destroyed
        // after it, so the options are closed only once the dialog is gone.
        const sys::ScopeExit back([&] {
            paysheet::backToEmployee(data, nommer);
            screen.CDS_BSOpsies.Close();
        });
        TBSOpsies dialog(screen.CDS_BSOpsies, &screen);
        *accepted = dialog.exec() == QDialog::Accepted;
    });
    QObject::connect(summary, &QPushButton::clicked, page, [&screen, list, options, accepted] {
        shownErrors([&] {
            PendingEdit::writeAll(&Formdata()->Table16);
            CurrentReportContext c = reportContext(screen);
            // Replaces the callback from reportContext: the question goes through the hidden
            // button, whose handler also puts the screen back on its employee.
            c.options = [options, accepted] {
                *accepted = false;
                // click() runs the handler directly and returns after the modal dialog has closed,
                // so the flag read next is this run's answer. The reset before it keeps an earlier
                // acceptance from counting when the click has no effect.
                options->click();
                return *accepted;
            };
            showAccountReport(*Formdata(), dialogs(), list->currentText(), c);
        });
    });
    QObject::connect(detail, &QPushButton::clicked, page, [&screen, list] {
        shownErrors([&] {
            PendingEdit::writeAll(&Formdata()->Table16);
            AccountStatementContext c;
            c.payrollFolder = screen.payrollFolder();
            // Read at each click, so the statement follows the language in force at that moment.
            c.english = MainForm()->Eng;
            // Decided at click time. The callbacks below use the global pointer itself, not a
            // copy, so it must stay set until printAccountStatement is done with them.
            if (TabbedSkuldDlg) {
                c.showLedger = [] {
                    // show() does nothing to a window that is already visible; hiding it first
                    // makes it really show again.
                    TabbedSkuldDlg->hide();
                    TabbedSkuldDlg->show();
                };
                c.hideLedger = [] {
                    if (TabbedSkuldDlg->isVisible())
                        TabbedSkuldDlg->hide();
                };
                c.closeLedger = [] { TabbedSkuldDlg->close(); };
            } else {
                // Nothing shows the ledger to let the tables update the screen again.
                c.showLedger = [] {
                    // hideLedger and closeLedger stay unset in this branch; only this callback is
                    // supplied.
                    for (TTable* t : {&Formdata()->Table1, &Formdata()->Table18, &Formdata()->Table19})
                        t->EnableControls();
                };
            }
            c.preview = [&screen](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), &screen); };
            c.print = [&screen](const QString& path, const QString& port) {
                // Starts empty, and whatever startPrintCommand puts in it is returned to the
                // statement as the outcome.
                QString error;
                startPrintCommand(ProgramFolder, screen.payrollFolder(), path, port, error);
                return error;
            };
            printAccountStatement(*Formdata(), dialogs(), list->currentText(), c);
        });
    });
}

} // namespace

void registerCurrentPeriodReports(RunScreenRegistry& items)
{
    // Makes a menu handler for one report. The report is captured by value because the handler is
    // called after this function has returned.
    const auto report = [](CurrentReport r) { return [r](TFormbstaat& s) { showReport(s, r); }; };
    // The keys start at 20 because registerRunScreen gives the options item of this menu key 10;
    // its ETI list, at 1000, stays behind all of these.
    items.addItem({Menu, 20, "Sigbladverdienstes1", "Sigblad verdienstes", "", report(CurrentReport::Earnings)});
    items.addItem({Menu, 30, "Sigbladaftrekkings1", "Sigblad aftrekkings", "", report(CurrentReport::Deductions)});
    items.addItem({Menu, 40, "Hoeveelhede151", "Hoeveelhede 1-5", "", report(CurrentReport::Quantities1)});
    items.addItem({Menu, 50, "Hoeveelhede6101", "Hoeveelhede 6 -10", "", report(CurrentReport::Quantities2)});
    items.addItem({Menu, 60, "SkuldBalanse1", "Skuld Balanse", "", report(CurrentReport::Balances)});
    items.addItem({Menu, 70, "Rekeningnommer12WVF1", "Rekening nommer 12 - WVF", "", report(CurrentReport::Account12)});
    items.addItem({Menu, 80, "Rekeningnommer131", "Rekening nommer 13", "", report(CurrentReport::Account13)});
    items.addItem({Menu, 90, "BydraersverslaeRek13tot201", "Bydraers verslae Rek13 tot 20", "",
                   contributionsFromRunScreen});
    // The skills levy at 100 is the pay run's.
    items.addItem({Menu, 110, "ExportWagestoExcel1", "Export Wages to Excel", "", wagesFromRunScreen});

    // The registry gets the builder function, not a finished page, so the widgets are made when it
    // calls buildAccountsPage.
    items.addPage({"PageControl1", 55, "Rekeninguitdrukke", "Rekening uitdrukke", "Accounts Report",
                   buildAccountsPage});
}

} // namespace output
