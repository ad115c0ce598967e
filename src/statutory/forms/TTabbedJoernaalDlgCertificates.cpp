// The dialog's certificate commands: the lines from the payment history, their totals export
// and the Namibian certificate amounts, with the "Namibia" tab that shows them.
#include "TTabbedJoernaalDlg.h"
#include "TFormRekon.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "statutory/certificate_export.h"
#include "statutory/registration_bundles.h"
#include "statutory/certificate_lines.h"
#include "statutory/eti_reports.h"
#include "statutory/fault_list.h"
#include "statutory/namibian_certificates.h"
#include "statutory/reconciliation_file.h"

// The grid and the eight fund edits all sit on DSNam, so the edits show and change the row that is
// current in the grid. The tab is only given a parent here; the caller has to add the returned
// widget to a tab control. Build it once per dialog, since namibiaFundEdits is appended to and not
// cleared first.
QWidget* TTabbedJoernaalDlg::buildNamibiaTab(QWidget* parent)
{
    TFormdata& d = *Formdata();
    auto* tab = new QWidget(parent);
    auto* column = new QVBoxLayout(tab);
    NamibiaGrid = new TDBGrid(tab);
    NamibiaGrid->SetDataSource(&d.DSNam);
    QList<TColumn> amounts;
    // The list order is the column order on screen. FieldName is the only property set, so
    // everything else in a column keeps TColumn's defaults.
    for (const char* f : {"C3601", "C3606", "C3805", "C3602", "C3603", "C3604", "C3605", "C3816", "C3701", "C3713",
                          "C3607", "T3699", "D4472", "D4473", "D4475", "D4474", "T4497", "D4101"}) {
        TColumn c;
        c.FieldName = QString::fromLatin1(f);
        amounts << c;
    }
    NamibiaGrid->SetColumns(amounts);
    column->addWidget(NamibiaGrid, 1);
    auto* funds = new QGridLayout;
    funds->addWidget(new QLabel(QStringLiteral("Registration Numbers"), tab), 0, 2);
    // The row order also fixes the positions in namibiaFundEdits: a row's name edit is at twice
    // its index and the registration number follows it. Row 2 (4475) therefore gives N4475 at
    // index 4 and R4475 at index 5, ahead of 4474.
    const std::pair<const char*, const char*> rows[] = {{"Pension Fund Name", "4472"},
                                                        {"Provident Fund Name", "4473"},
                                                        {"Retirement Fund Name", "4475"},
                                                        {"Assurance Company Name", "4474"}};
    // Grid row 0 is taken by the heading over the registration numbers, so the funds start at row
    // 1.
    int r = 1;
    for (const auto& [caption, code] : rows) {
        funds->addWidget(new QLabel(QString::fromLatin1(caption), tab), r, 0);
        for (int col = 0; col < 2; ++col) {
            auto* e = new TDBEdit(tab);
            e->SetDataSource(&d.DSNam);
            // The field name is a letter plus the code: for 4472, col 0 gives N4472 in grid column
            // 1, and col 1 gives R4472 in grid column 2, under the heading.
            e->SetDataField(QLatin1Char(col == 0 ? 'N' : 'R') + QString::fromLatin1(code));
            funds->addWidget(e, r, col + 1);
            namibiaFundEdits << e;
        }
        ++r;
    }
    column->addLayout(funds);
    return tab;
}

// Call this once, after the pages are built: it dereferences the buttons, menus and grids, and a
// second call would add the twelve month actions again and run each command twice per click. The
// connected methods catch std::exception around their work themselves, so the lambdas need no
// guard.
void TTabbedJoernaalDlg::connectCertificateCommands()
{
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(HiddenProcess, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(BundleButton, &QPushButton::clicked, this, [this] { BitBtn30Click(); });
    connect(BundleOldButton, &QPushButton::clicked, this, [this] { Button6Click(); });
    // The export action must already be in the menu, because first() may not be called on an empty
    // list.
    connect(PaysheetMenu->actions().first(), &QAction::triggered, this, [this] { Export1Click(); });
    connect(NamProcessButton, &QPushButton::clicked, this, [this] { Button12Click(); });
    // The caption takes three characters of the month's list file name, starting at the fourth, so
    // renaming those files changes the menu too. The lambda copies m, because the loop variable is
    // gone by the time an action is triggered.
    for (int m = 1; m <= 12; ++m)
        connect(EtiMenu->addAction(QStringLiteral("Export ") + statutory::eti::monthListFile(m).mid(3, 3)),
                &QAction::triggered, this, [this, m] { ExportMonthClick(m); });
    // Qt emits this signal only while the grid's context menu policy is Qt::CustomContextMenu. A
    // scroll area reports the position relative to its viewport, so mapping from the grid itself
    // would shift the menu by the frame and headers.
    connect(EtiGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { EtiMenu->popup(EtiGrid->viewport()->mapToGlobal(at)); });
}

// The menu passes 1 to 12. Exceptions are turned into an error box here because they must not
// travel out through Qt's event loop.
void TTabbedJoernaalDlg::ExportMonthClick(int month)
{
    try {
        statutory::eti::exportMonthList(*Formdata(), dialogs(), payrollFolder(), ProgramFolder, month);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The period and the language are read at the moment of the click. The two callbacks let the
// processing set the bi-annual date and show the fault list without knowing the dialog.
void TTabbedJoernaalDlg::SpeedButton6Click()
{
    try {
        statutory::processPaymentHistory(
            *Formdata(), dialogs(), payrollFolder(), ComboBox3->currentText(), MainForm()->Eng,
            [this] { Button7Click(); }, [this] { showFaultList(); });
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::SpeedButton5Click()
{
    try {
        // Edits still open in these two tables are posted before the form is created over the same
        // data module, so that it doesn't start from rows lacking them. If posting throws, the
        // form is not opened and the error is shown.
        PostPending({&Formdata()->Tablemagt, &Formdata()->Table45});
        // The form lives on the stack and is gone when this block ends, so a function placed in
        // openReconciliation must be finished with it before returning and may not keep the
        // reference.
        TFormRekon form(*Formdata(), payrollFolder(), this);
        if (openReconciliation)
            openReconciliation(form);
        else
            form.exec();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Takes a snapshot of the period and language for both registration commands. The callbacks hold
// this dialog's pointer, so the run must not be kept longer than the dialog lives.
statutory::RegistrationRun TTabbedJoernaalDlg::registrationRun()
{
    statutory::RegistrationRun run;
    run.period = ComboBox3->currentText();
    run.eng = MainForm()->Eng;
    run.setBiAnnualDate = [this] { Button7Click(); };
    // Faults go to the warnings memo and the file's lines to the text-file memo, one entry per
    // line. Both replace what an earlier command left there, and an empty list leaves its memo
    // blank.
    run.show = [this](const QStringList& faults, const QStringList& file) {
        Memo1->clear();
        Memo2->clear();
        Memo1->setPlainText(faults.join(QLatin1Char('\n')));
        Memo2->setPlainText(file.join(QLatin1Char('\n')));
    };
    return run;
}

void TTabbedJoernaalDlg::BitBtn30Click()
{
    try {
        statutory::writeRegistrationBundle(*Formdata(), dialogs(), payrollFolder(), registrationRun());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The period box is left as it is: the file takes no period.
void TTabbedJoernaalDlg::Button6Click()
{
    try {
        statutory::writeOldRegistration(*Formdata(), dialogs(), payrollFolder(), registrationRun());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::SpeedButton2Click()
{
    try {
        // The order of the two tests matters: FaultsFound is read after the run has returned, and
        // only if it completed. A run that ended in another way leaves the warnings memo as it
        // was.
        if (statutory::processCertificates(*Formdata(), dialogs(), payrollFolder(), ComboBox3->currentText(),
                                           MainForm()->Eng) == statutory::RunEnd::Completed &&
            statutory::FaultsFound)
            showFaultList();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The file name and minimum wage are handed over as typed, without parsing or checking here, so
// the writer receives an empty string for an empty box.
void TTabbedJoernaalDlg::SpeedButton4Click()
{
    statutory::ReconciliationRun run;
    run.period = ComboBox3->currentText();
    run.fileName = Edit16->text();
    run.minimumWage = Edit15->text();
    run.eng = MainForm()->Eng;
    run.setBiAnnualDate = [this] { Button7Click(); };
    run.show = [this](const QStringList& faults, const QStringList& file) {
        Memo1->clear();
        Memo2->clear();
        Memo1->setPlainText(faults.join(QLatin1Char('\n')));
        Memo2->setPlainText(file.join(QLatin1Char('\n')));
    };
    try {
        statutory::writeReconciliationFile(*Formdata(), dialogs(), payrollFolder(), run);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TTabbedJoernaalDlg::Export1Click()
{
    try {
        statutory::exportCertificateTotals(*Formdata(), dialogs(), payrollFolder(), ProgramFolder);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Works from the data module alone: the period box and the payroll folder are not passed, unlike
// in the other certificate commands.
void TTabbedJoernaalDlg::Button12Click()
{
    try {
        statutory::processNamibianCertificates(*Formdata(), dialogs());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}
