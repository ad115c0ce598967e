#include "TBydraeForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "paysheet/contributions.h"
#include "platform/report/preview_window.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_kit.h"

namespace {

TDBLookupComboBox* itemLookup(TFormdata& d, const char* field, QWidget* parent)
{
    auto* c = new TDBLookupComboBox(parent);
    c->setObjectName(QLatin1String(field));
    c->SetDataSource(&d.BydraeSource);
    c->SetDataField(QLatin1String(field));
    c->SetListSource(&d.DataSource2);
    c->SetKeyField(QStringLiteral("No"));
    c->SetListField(QStringLiteral("No;Beskrywing"));
    c->setMinimumWidth(220);
    return c;
}

} // namespace

TBydraeForm::TBydraeForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BydraeForm"));
    setWindowTitle(QStringLiteral("Contributions"));
    TFormdata& d = *Formdata();
    if (!d.Table1.Active())
        d.Table1.Open();
    d.BydraeTable.Open();

    Navigator = new TDBNavigator(this);
    Navigator->SetDataSource(&d.BydraeSource);
    Navigator->SetVisibleButtons(
        {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    Grid = new TDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetDataSource(&d.BydraeSource);
    Grid->SetColumns({{QStringLiteral("Beskrywing"), QStringLiteral("Description"), 200},
                      {QStringLiteral("Werkgewer Rekening"), QStringLiteral("Employer"), 70},
                      {QStringLiteral("Werknemer Rekening"), QStringLiteral("Employee"), 70}});
    EmployerLookup = itemLookup(d, "Werkgewer Rekening", this);
    EmployeeLookup = itemLookup(d, "Werknemer Rekening", this);
    auto* lookups = new QFormLayout;
    addLabelledRow(lookups, QStringLiteral("Employer account"), EmployerLookup);
    addLabelledRow(lookups, QStringLiteral("Employee account"), EmployeeLookup);

    PrintButton = new QPushButton(QStringLiteral("Print Contribution Report"), this);
    DoneButton = new QPushButton(QStringLiteral("Done"), this);
    PrintButton->setAutoDefault(false);
    DoneButton->setAutoDefault(false);
    connect(PrintButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { PrintButtonClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { accept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PrintButton);
    buttons->addStretch(1);
    buttons->addWidget(DoneButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Navigator);
    column->addWidget(Grid, 1);
    column->addLayout(lookups);
    column->addLayout(buttons);
    resize(520, 380);
}

TBydraeForm::~TBydraeForm()
{
    runShowingErrors([] {
        TTable& t = Formdata()->BydraeTable;
        if (t.Active() && t.Editing())
            t.Post();
        t.Close();
    });
}

void TBydraeForm::PrintButtonClick()
{
    TFormdata& d = *Formdata();
    if (d.BydraeTable.Editing())
        d.BydraeTable.Post();
    rpt::showPreview(paysheet::contributionsReport(d, paysheet::currentContribution(d)), dialogs(), this);
}
