/*
 * Builds the dialog for consolidating leave over a date range and an employee range, and runs the
 * consolidation on OK. The four controls work on the company record, so BitBtn1Click passes no
 * ranges along, only the scope and the language.
 */
#include "TFormConsolidateOptions.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "leave_option_controls.h"
#include "payrun/leave_file.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"

TFormConsolidateOptions::TFormConsolidateOptions(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Consolidate"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The names given here and below are fields of the company record; the B fields hold the start
    // of a range and the E fields its end.
    StartDateEdit = leaveform::companyDate("BPerDatum", this);
    EndDateEdit = leaveform::companyDate("EPerDatum", this);
    FromEmployee = leaveform::employeeChoice("BKlok", this);
    ToEmployee = leaveform::employeeChoice("EKlok", this);
    form->addRow(QStringLiteral("Start Date"), StartDateEdit);
    form->addRow(QStringLiteral("End Date"), EndDateEdit);
    form->addRow(QStringLiteral("From Empolyee"), FromEmployee);
    form->addRow(QStringLiteral("To Employee"), ToEmployee);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConsolidateOptions::BitBtn1Click()
{
    // Closed afterwards whatever the answer, and after a failure too.
    const sys::ScopeExit close([this] { accept(); });
    // An exception is shown inside this call, and the guard above closes the dialog only
    // afterwards, so the message appears while the dialog is still open.
    runShowingErrors([] {
        payrun::consolidateLeave(*Formdata(), dialogs(), payrun::ConsolidateScope::EmployeeRange, MainForm()->Eng);
    });
}
