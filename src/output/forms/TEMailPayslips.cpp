/*
 * Builds one dialog with two modes and runs the payslip job behind it. The two employee boxes edit
 * the company record directly, so the range reaches the run through the tables, while the mode,
 * mail texts and folder travel in a PdfPayslipRun. The main button posts the record, starts the
 * run with callbacks that drive the loading panel, and opens the folder and accepts once the run
 * has finished. Cancelling and accepting both pass through done(), which posts a range still being
 * edited.
 */
#include "TEMailPayslips.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/secret_store.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"

namespace {

// Picking a row stores its Nommer in the given field of DataSource1's record; Naam is listed
// beside it to help the choice. The field name doubles as the object name.
TDBLookupComboBox* employeeList(TFormdata& d, const char* field, QWidget* parent)
{
    auto* c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(field));
    c->SetDataSource(&d.DataSource1);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(&d.DataSource29);
    c->SetKeyField(QStringLiteral("Nommer"));
    c->SetListField(QStringLiteral("Nommer;Naam"));
    c->SetDropDownRows(12);
    return c;
}

} // namespace

TEMailPayslips::TEMailPayslips(bool emailMode, QWidget* parent)
    : QDialog(parent), route(output::programMailRoute(sys::SecretStore())), programFolder(ProgramFolder),
      email(emailMode)
{
    openFolder = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    TFormdata& d = *Formdata();
    for (TTable* t : {&d.Tablemagt, &d.Table29})
        if (!t->Active())
            t->Open();
    d.Tablemagt.First();

    setWindowTitle(email ? QStringLiteral("Email PDF Payslips") : QStringLiteral("Create PDF Payslips"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    FromEmployee = employeeList(d, "BKlok", this);
    ToEmployee = employeeList(d, "EKlok", this);
    grid->addWidget(new QLabel(QStringLiteral("From Employee :"), this), 0, 0);
    grid->addWidget(FromEmployee, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To Employee :"), this), 1, 0);
    grid->addWidget(ToEmployee, 1, 1);
    SubjectLabel = new QLabel(QStringLiteral("EMail Subject :"), this);
    SubjectEdit = new QLineEdit(this);
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    BodyLabel = new QLabel(QStringLiteral("EMail Body :"), this);
    BodyMemo = new QPlainTextEdit(this);
    BodyMemo->setObjectName(QStringLiteral("BodyMemo"));
    grid->addWidget(SubjectLabel, 2, 0);
    grid->addWidget(SubjectEdit, 2, 1);
    grid->addWidget(BodyLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(BodyMemo, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
    root->addLayout(grid);
    // With the body box hidden nothing in the grid takes up spare height, so this stretch keeps
    // the buttons at the bottom.
    if (!email)
        root->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    // Qt makes a dialog's push buttons auto-default, and Enter would then press Cancel whenever it
    // had the focus.
    CancelButton->setAutoDefault(false);
    MainButton = new QPushButton(email ? QStringLiteral("Send") : QStringLiteral("Create"), this);
    MainButton->setDefault(true);
    buttons->addWidget(CancelButton);
    buttons->addWidget(MainButton);
    root->addLayout(buttons);
    // These four are made in both modes and merely hidden in Create mode, so MainButtonClick can
    // read the boxes without checking the mode.
    for (QWidget* w : std::initializer_list<QWidget*>{SubjectLabel, SubjectEdit, BodyLabel, BodyMemo})
        w->setVisible(email);
    setFixedSize(email ? QSize(507, 268) : QSize(316, 132));

    LoadingPanel = new QLabel(QStringLiteral("Loading"), this);
    LoadingPanel->setObjectName(QStringLiteral("LoadingPanel"));
    LoadingPanel->setAlignment(Qt::AlignCenter);
    LoadingPanel->setAutoFillBackground(true);
    QFont big = LoadingPanel->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    LoadingPanel->setFont(big);
    LoadingPanel->hide();
    loadingTimer = new QTimer(this);
    loadingTimer->setInterval(1000);
    connect(loadingTimer, &QTimer::timeout, this, [this] {
        // Runs 0, 1, 2, 3 and back to 0, as (3 + 1) % 4 is 0: "Loading" gains up to three dots and
        // starts again.
        dots = (dots + 1) % 4;
        LoadingPanel->setText(QStringLiteral("Loading") + QString(dots, QLatin1Char('.')));
    });

    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(MainButton, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { MainButtonClick(); }); });
}

void TEMailPayslips::showLoading(bool on)
{
    dots = 0;
    LoadingPanel->setText(QStringLiteral("Loading"));
    // The panel is in no layout, so it is sized to the whole form here.
    LoadingPanel->setGeometry(rect());
    LoadingPanel->setVisible(on);
    if (on) {
        LoadingPanel->raise();
        loadingTimer->start();
    } else {
        loadingTimer->stop();
    }
    // The run holds up the event loop, so the panel's change is painted here. User input stays
    // queued, which keeps a second click from starting a run inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TEMailPayslips::MainButtonClick()
{
    TFormdata& d = *Formdata();
    // The range is not part of `run`: a choice still in the edit buffer has to be posted before
    // the tables are handed over.
    if (d.Tablemagt.Editing())
        d.Tablemagt.Post();
    output::PdfPayslipRun run;
    run.email = email;
    run.subject = SubjectEdit->text();
    run.body = BodyMemo->toPlainText();
    run.folder = output::pdfPayslipFolder(programFolder, MainForm()->Stelsel());
    // The last callback lets paint and timer events through during the run; without it the dots
    // would stand still.
    last = output::createPdfPayslips(
        d, CDS_PayrolNature, run, route, dialogs(), [this](bool on) { showLoading(on); },
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // An unfinished run leaves the dialog open with its range and texts, so the button can be
    // pressed again.
    if (!last.finished)
        return;
    if (openFolder)
        openFolder(QUrl::fromLocalFile(run.folder));
    accept();
}

void TEMailPayslips::done(int result)
{
    // Cancel posts as well: a changed range is kept, not rolled back. When the main button has
    // already posted, Editing() is false and nothing happens here.
    runShowingErrors([] {
        TTable& company = Formdata()->Tablemagt;
        if (company.Editing())
            company.Post();
    });
    QDialog::done(result);
}
