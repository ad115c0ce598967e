/*
 * Asks how many free employee numbers are wanted, searches the data module's Table12 for them and
 * shows the result as a print preview. Showing the dialog puts Table12 on the "SNumeries" index
 * and done() puts it back on "Numeries", so the search in BitBtn1Click runs between the two. The
 * numbers found pass through CDS_AvailNr, which the search fills, the report reads and done()
 * closes.
 */
#include "TFormAvailableNumbers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "employee_form_hooks.h"
#include "employees/available_numbers.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "platform/ui/dialogs.h"

TFormAvailableNumbers::TFormAvailableNumbers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAvailableNumbers"));
    setWindowTitle(QStringLiteral("Available Employee Numbers"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Label1 = new QLabel(QStringLiteral("Number of available numbers to print"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(80);
    Label1->setBuddy(Edit1);
    form->addRow(Label1, Edit1);
    column->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = buttons->addButton(QDialogButtonBox::Cancel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    column->addWidget(buttons);
    // accept() follows whatever BitBtn1Click did, so a refused count or a reported error closes
    // the dialog too.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormAvailableNumbers::~TFormAvailableNumbers() = default;

void TFormAvailableNumbers::showEvent(QShowEvent* event)
{
    Formdata()->Table12.SetIndexName(QStringLiteral("SNumeries"));
    QDialog::showEvent(event);
}

// accept() and reject() both end in done(), which makes this the one place that restores the
// index, whether the user printed or cancelled.
void TFormAvailableNumbers::done(int result)
{
    Formdata()->Table12.SetIndexName(QStringLiteral("Numeries"));
    CDS_AvailNr.Close();
    QDialog::done(result);
}

void TFormAvailableNumbers::BitBtn1Click()
{
    // A count that is not a whole number of at least 1 would never end the search.
    const std::optional<int> count = employees::availableCount(Edit1->text());
    if (!count) {
        dialogs().information(employees::AvailableNumbersEmpty);
        return;
    }
    // An exception from the search or the report is shown here, because Qt does not support
    // exceptions leaving a slot.
    try {
        employees::fillAvailableNumbers(Formdata()->Table12, CDS_AvailNr, *count);
        rpt::showPreview(employees::availableNumbersReport(CDS_AvailNr), dialogs(), this);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

namespace employees {

void showAvailableNumbers(TFormIndiens& form)
{
    TFormAvailableNumbers dialog(&form);
    dialog.exec();
}

} // namespace employees
