/*
 * Builds the options dialog of the leave summary report and prints the report on OK. The dates are
 * edited in the company record, while the work group and the two check boxes are plain controls
 * whose state BitBtn1Click reads and passes on.
 */
#include "TFormLeaveOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "leave_option_controls.h"
#include "payrun/leave_file.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

// Only a reference to the dataset is kept, so it has to outlive the dialog.
TFormLeaveOptions::TFormLeaveOptions(TClientDataSet& data, QWidget* parent) : QDialog(parent), workgroup(data)
{
    setWindowTitle(QStringLiteral("Leave report"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    StartDateEdit = leaveform::companyDate("BPerDatum", this);
    EndDateEdit = leaveform::companyDate("EPerDatum", this);
    WorkgroupBox = new QComboBox(this);
    WorkgroupBox->setObjectName(QStringLiteral("WorkgroupBox"));
    // The list is filled once, here; a work group added while the dialog is open does not appear
    // in it.
    WorkgroupBox->addItems(leaveform::workGroups());
    WorkgroupBox->setMinimumWidth(180);
    AllWorkgroupsCheck = new QCheckBox(QStringLiteral("Print all Workgroups"), this);
    AllWorkgroupsCheck->setObjectName(QStringLiteral("AllWorkgroupsCheck"));
    AllDatesCheck = new QCheckBox(QStringLiteral("Print for all Dates"), this);
    AllDatesCheck->setObjectName(QStringLiteral("AllDatesCheck"));
    form->addRow(QStringLiteral("Start Date"), StartDateEdit);
    form->addRow(QStringLiteral("End Date"), EndDateEdit);
    form->addRow(QStringLiteral("Workgroup"), WorkgroupBox);
    form->addRow(AllWorkgroupsCheck);
    form->addRow(AllDatesCheck);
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

void TFormLeaveOptions::BitBtn1Click()
{
    // Declared before the printing, so it runs last: the dialog is still open as the preview's
    // parent, and it closes after a failure too.
    const sys::ScopeExit close([this] { accept(); });
    runShowingErrors([this] {
        // The work group's text goes along even when all groups are ticked; the flag beside it
        // tells which case applies. The dates are not passed, as they stand in the company record.
        payrun::printSummarisedTotals(*Formdata(), workgroup, AllDatesCheck->isChecked(),
                                      AllWorkgroupsCheck->isChecked(), WorkgroupBox->currentText(),
                                      [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
    });
}
