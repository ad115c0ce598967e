// The payslips on the run screen: the three prints of the current period, the button that prints
// an earlier period's payslips again, and the balance boxes of "Payslip Printing".
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "TFormKoev.h"
#include "TFormbstaat.h"
#include "data/formdata.h"
#include "output/forms/TBSOpsies.h"
#include "output/forms/TEMailPayslips.h"
#include "output/payslip_reports.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

namespace {

TFormdata& module() { return *Formdata(); }

// A submenu of `parent` by its object name, made when it is not there yet.
QMenu* submenu(QWidget* parent, const QString& name, const QString& title)
{
    for (QMenu* m : parent->findChildren<QMenu*>(name, Qt::FindDirectChildrenOnly))
        return m;
    QMenu* m = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        m = bar->addMenu(title);
    else
        m = static_cast<QMenu*>(parent)->addMenu(title);
    m->setObjectName(name);
    return m;
}

} // namespace

void TFormbstaat::buildPayslipCommands()
{
    QList<QMenu*> menus{submenu(MainMenu, QStringLiteral("Report1"), QStringLiteral("Report")),
                        submenu(MenuMenu, QStringLiteral("Basieseloonprosedures1"), QStringLiteral("Basiese loon prosedures")),
                        submenu(MenuMenu, QStringLiteral("Basicwageprocedures1"), QStringLiteral("Basic wage procedures"))};
    for (QMenu* menu : menus) {
        QMenu* payslip = menu->addMenu(QStringLiteral("Payslip"));
        const std::pair<const char*, std::function<void()>> commands[] = {
            {"One payslip per page", [this] { A4Paysheet1Click(); }},
            {"Two payslips per page", [this] { DoublePaysheet1Click(); }},
            {"Dot Matrix Payslip", [this] { A5MatrixPayslip1Click(); }},
        };
        for (const auto& [caption, handler] : commands) {
            QAction* a = payslip->addAction(QLatin1String(caption));
            connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        }
        const std::pair<const char*, std::function<void()>> pdfs[] = {
            {"E-Mail Paysheets", [this] { EMailPaysheets1Click(); }},
            {"Create PDF Paysheets", [this] { CreatePDFPaysheets1Click(); }},
        };
        for (const auto& [caption, handler] : pdfs) {
            QAction* a = menu->addAction(QLatin1String(caption));
            connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        }
    }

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

void TFormbstaat::printCurrentPayslips(output::CurrentLayout layout)
{
    PendingEdit::writeAll(&module().Table16);
    TBSOpsies options(CDS_BSOpsies, this);
    options.PaySheetTypeGroup->hide();
    if (options.exec() != QDialog::Accepted) {
        CDS_BSOpsies.Close();
        return;
    }
    output::printCurrentPayslips(module(), layout, {CDS_BSOpsies, CDS_PayrolNature, CDS_PrevPayslip, CDS_PayslipBalance},
                                 [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); });
}

void TFormbstaat::A4Paysheet1Click() { printCurrentPayslips(output::CurrentLayout::OnePerPage); }
void TFormbstaat::DoublePaysheet1Click() { printCurrentPayslips(output::CurrentLayout::TwoPerPage); }
void TFormbstaat::A5MatrixPayslip1Click() { printCurrentPayslips(output::CurrentLayout::DotMatrix); }

void TFormbstaat::EMailPaysheets1Click()
{
    Email = true;
    PendingEdit::writeAll(&module().Table16);
    TEMailPayslips form(Email, this);
    form.exec();
}

void TFormbstaat::CreatePDFPaysheets1Click()
{
    Email = false;
    PendingEdit::writeAll(&module().Table16);
    TEMailPayslips form(Email, this);
    form.exec();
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
