// The payslips on the run screen: the button that prints an earlier period's payslips again and
// the balance boxes of "Payslip Printing"; the prints of the current period are the output's
// (src/output/forms/run_screen_output.cpp).
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "TFormKoev.h"
#include "TFormbstaat.h"
#include "data/formdata.h"
#include "output/payslip_reports.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

namespace {

TFormdata& module() { return *Formdata(); }

} // namespace

void TFormbstaat::buildPayslipCommands()
{
    auto* row = static_cast<QHBoxLayout*>(Panel8->layout());
    BitBtn23 = captioned(new QPushButton(Panel8), QStringLiteral("Ou betaalstrokies"), QStringLiteral("Old payslips"));
    BitBtn23->setObjectName(QStringLiteral("BitBtn23"));
    BitBtn23->setToolTip(QStringLiteral("Print a payslip of a previous  period"));
    BitBtn23->setAutoDefault(false);
    BitBtn23->setEnabled(false);
    row->insertWidget(row->indexOf(PeriodEdit) + 1, BitBtn23);
    connect(BitBtn23, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn23Click(); }); });

    // The tab is shown when it is chosen, or when the setup pages come up on it.
    const auto showing = [this] {
        if (PageControl1->currentWidget() == PageControl4 && PageControl4->currentWidget() == PayslipPrintingPage)
            guarded([this] { PayslipPrintingShow(); });
    };
    connect(PageControl4, &QTabWidget::currentChanged, this, showing);
    connect(PageControl1, &QTabWidget::currentChanged, this, showing);
    for (TDBCheckBox* box : PayslipBalanceBoxes)
        connect(box, &QCheckBox::clicked, this, [this] {
            guarded([this] {
                if (CDS_PayslipBalance.Editing())
                    CDS_PayslipBalance.Post();
            });
        });
}

void TFormbstaat::PayslipPrintingShow()
{
    TDataSet* row = module().DataSource16.DataSet();
    for (int k = 1; k <= 10; ++k) {
        const QString text = row && row->Active() ? row->FieldByName(output::deductionField(k)).AsString() : QString();
        PayslipBalanceBoxes[size_t(k - 1)]->setText(text);
    }
}

void TFormbstaat::BitBtn23Click()
{
    output::printPreviousPayslips(
        module(), dialogs(), CDS_PrevPayslip,
        [this] {
            TFormKoev envelope(this);
            envelope.exec();
        },
        [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
}
