#include "TKontrakteForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "employees/service_contract.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/data_errors.h"

namespace {

using Nav = TDBNavigator;
const QList<Nav::Button> Browse = {Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast};
const QList<Nav::Button> Full = {Nav::nbFirst,  Nav::nbPrior,  Nav::nbNext, Nav::nbLast,   Nav::nbInsert,
                                 Nav::nbDelete, Nav::nbEdit,   Nav::nbPost, Nav::nbCancel, Nav::nbRefresh};

TDBGrid* grid(TDataSource* source, const QList<TColumn>& columns, QWidget* parent, bool readOnly = false)
{
    auto* g = new TDBGrid(parent);
    g->SetDataSource(source);
    g->SetColumns(columns);
    g->SetReadOnly(readOnly);
    return g;
}

TDBNavigator* navigator(TDataSource* source, const QList<Nav::Button>& buttons, QWidget* parent)
{
    auto* n = new TDBNavigator(parent);
    n->SetDataSource(source);
    n->SetVisibleButtons(buttons);
    return n;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TKontrakteForm::TKontrakteForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KontrakteForm"));
    setWindowTitle(QStringLiteral("Dienskontrakte"));
    setMinimumWidth(760);
    setWindowState(windowState() | Qt::WindowMaximized);
    TFormdata& d = *Formdata();
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    root->addWidget(PageControl1, 1);

    // The captions are English whatever the user's language.
    DutiesPage = new QWidget(PageControl1);
    PageControl1->addTab(DutiesPage, QStringLiteral("Duties and responsibilities"));
    auto* duties = new QGridLayout(DutiesPage);
    const QList<TColumn> people = {{QStringLiteral("Van & voorletters"), QStringLiteral("Surname and initials"), 220},
                                   {QStringLiteral("Taalvoorkeur"), QStringLiteral("Language"), 90}};
    EmployeeGrid = grid(&d.DataSource12, people, DutiesPage, true);
    EmployeeNavigator = navigator(&d.DataSource12, Browse, DutiesPage);
    BenefitsMemo = new TDBMemo(DutiesPage);
    BenefitsMemo->SetDataSource(&d.DataSource12);
    BenefitsMemo->SetDataField(QStringLiteral("Voordele"));
    DutyGrid = grid(&d.DataSource56, {{QStringLiteral("Plig"), QStringLiteral("Duty"), 360}}, DutiesPage);
    DutyNavigator = navigator(&d.DataSource56, Full, DutiesPage);
    duties->addWidget(EmployeeNavigator, 0, 0);
    duties->addWidget(EmployeeGrid, 1, 0, 3, 1);
    duties->addWidget(caption(QStringLiteral("Benefits"), DutiesPage), 0, 1);
    duties->addWidget(BenefitsMemo, 1, 1);
    duties->addWidget(DutyNavigator, 2, 1);
    duties->addWidget(DutyGrid, 3, 1);
    duties->setColumnStretch(1, 1);

    ContractsPage = new QWidget(PageControl1);
    PageControl1->addTab(ContractsPage, QStringLiteral("Service contracts"));
    auto* contracts = new QGridLayout(ContractsPage);
    TypeGrid = grid(&d.DataSource30, {{QStringLiteral("SoortDK"), QStringLiteral("Type"), 150}}, ContractsPage);
    TypeNavigator = navigator(&d.DataSource30,
                              {Nav::nbPrior, Nav::nbNext, Nav::nbInsert, Nav::nbDelete, Nav::nbPost, Nav::nbCancel},
                              ContractsPage);
    LanguageGrid = grid(&d.DataSource54, {{QStringLiteral("Taal"), QStringLiteral("Language"), 120}}, ContractsPage);
    LanguageNavigator = navigator(&d.DataSource54,
                                  {Nav::nbFirst, Nav::nbPrior, Nav::nbNext, Nav::nbLast, Nav::nbDelete, Nav::nbPost,
                                   Nav::nbCancel},
                                  ContractsPage);
    ParagraphGrid = grid(&d.DataSource55,
                         {{QStringLiteral("No"), QStringLiteral("No"), 50},
                          {QStringLiteral("Afdeling"), QStringLiteral("Section"), 360}},
                         ContractsPage);
    ParagraphNavigator = navigator(&d.DataSource55, Full, ContractsPage);
    ParagraphMemo = new TDBMemo(ContractsPage);
    ParagraphMemo->SetDataSource(&d.DataSource55);
    ParagraphMemo->SetDataField(QStringLiteral("Paragraaf"));
    ContractEmployeeGrid = grid(&d.DataSource12, people, ContractsPage, true);
    ContractEmployeeNavigator = navigator(&d.DataSource12, Browse, ContractsPage);
    DayEdit = new QLineEdit(QStringLiteral("1ste"), ContractsPage);
    MonthEdit = new QLineEdit(QStringLiteral("Maart"), ContractsPage);
    YearEdit = new QLineEdit(QString::number(sys::Clock::today().year()), ContractsPage);
    PrintButton = new QPushButton(QStringLiteral("Print"), ContractsPage);
    auto* lists = new QGridLayout;
    lists->addWidget(TypeNavigator, 0, 0);
    lists->addWidget(TypeGrid, 1, 0);
    lists->addWidget(LanguageNavigator, 0, 1);
    lists->addWidget(LanguageGrid, 1, 1);
    lists->addWidget(ContractEmployeeNavigator, 0, 2);
    lists->addWidget(ContractEmployeeGrid, 1, 2);
    lists->setColumnStretch(2, 1);
    contracts->addLayout(lists, 0, 0, 1, 2);
    contracts->addWidget(ParagraphNavigator, 1, 0, 1, 2);
    contracts->addWidget(ParagraphGrid, 2, 0);
    contracts->addWidget(ParagraphMemo, 2, 1);
    auto* date = new QHBoxLayout;
    for (auto [label, edit] : {std::pair{"Day", DayEdit}, std::pair{"Month", MonthEdit}, std::pair{"Year", YearEdit}}) {
        date->addWidget(new QLabel(QLatin1String(label), ContractsPage));
        date->addWidget(edit);
    }
    date->addStretch(1);
    date->addWidget(PrintButton);
    contracts->addLayout(date, 3, 0, 1, 2);
    contracts->setColumnStretch(1, 1);
    contracts->setRowStretch(2, 1);

    DoneButton = new QPushButton(QStringLiteral("Done"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(DoneButton);
    root->addLayout(buttons);

    employees::createContractValues(CDS_DienKontrak);
    connect(PrintButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { PrintButtonClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, &QDialog::accept);
    // The benefits belong to the employee record: kept when the clerk changes page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { runShowingErrors([this] { keepBenefits(); }); });
}

TKontrakteForm::~TKontrakteForm() = default;

void TKontrakteForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!open)
        runShowingErrors([this] { FormShow(); });
}

void TKontrakteForm::hideEvent(QHideEvent* event)
{
    runShowingErrors([this] { FormHide(); });
    QDialog::hideEvent(event);
}

void TKontrakteForm::FormShow()
{
    TFormdata& d = *Formdata();
    for (TTable* t : {&d.Table10, &d.Table30, &d.Table54, &d.Table55, &d.Table56, &d.Table12, &d.Tablemagt})
        if (!t->Active())
            t->Open();
    open = true;
    PageControl1->setCurrentIndex(0);
}

void TKontrakteForm::keepBenefits()
{
    TTable& people = Formdata()->Table12;
    if (people.Active() && people.Editing())
        people.Post();
}

void TKontrakteForm::FormHide()
{
    if (!open)
        return;
    open = false;
    TFormdata& d = *Formdata();
    keepBenefits();
    for (TTable* t : {&d.Table10, &d.Table30, &d.Table54, &d.Table55, &d.Table56, &d.Table12, &d.Tablemagt}) {
        if (t->Editing())
            t->Cancel();
        t->Close();
    }
}

void TKontrakteForm::PrintButtonClick()
{
    TFormdata& d = *Formdata();
    keepBenefits();
    TTable& person = d.Table12;
    CDS_DienKontrak.Append();
    CDS_DienKontrak.FieldByName(QStringLiteral("IDLabel"))
        .SetAsString(employees::contractIdentityText(person.FieldByName(QStringLiteral("ID nommer")).AsString(),
                                                     person.FieldByName(QStringLiteral("Paspoortno")).AsString()));
    CDS_DienKontrak.FieldByName(QStringLiteral("WatInLabelPrint"))
        .SetAsString(employees::contractStartText(DayEdit->text(), MonthEdit->text(), YearEdit->text()));
    CDS_DienKontrak.FieldByName(QStringLiteral("Label11"))
        .SetAsFloat(employees::contractPayment(person.FieldByName(QStringLiteral("Werksure")).AsFloat(),
                                               person.FieldByName(QStringLiteral("Uurtarief")).AsFloat()));
    CDS_DienKontrak.Post();
    struct RowGone
    {
        TClientDataSet& values;
        ~RowGone() { values.EmptyDataSet(); }
    } gone{CDS_DienKontrak};
    const QString duty = d.Table56.IsEmpty() ? QString() : d.Table56.FieldByName(QStringLiteral("Plig")).AsString();
    const rpt::Document doc = employees::serviceContractReport(d.Tablemagt, person, CDS_DienKontrak, duty, d.Table55);
    rpt::showPreview(doc, dialogs(), this);
}
