/*
 * Shows ticks for ten earning lines and the piece-work hours, and starts the combining of the
 * ticked ones into the hours worked. FormCreate fills the captions from the paysheet and the ticks
 * from the data folder; the Combine button passes the ticks as they stand to combineHoursWorked.
 * Both buttons end in done, which saves the ticks before the dialog closes.
 */
#include "TFormHoursWorkedChoice.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "hours/hours_worked_choice.h"
#include "platform/ui/dialogs.h"

TFormHoursWorkedChoice::TFormHoursWorkedChoice(QWidget* parent, TFormdata& data, int period, bool eng,
                                               const QString& hoursPerDayText, const QString& dataFolder)
    : QDialog(parent), d(data), period(period), eng(eng), hoursPerDay(hoursPerDayText), folder(dataFolder)
{
    setObjectName(QStringLiteral("FormHoursWorkedChoice"));
    setWindowTitle(QStringLiteral("Select Accounts"));
    setFixedSize(280, 357);
    auto* column = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Choose which accounts to combine."), this);
    column->addWidget(Label1);
    GroupBox1 = new QGroupBox(QStringLiteral("Earnings accounts"), this);
    auto* boxes = new QVBoxLayout(GroupBox1);
    boxes->setSpacing(2);
    for (int i = 0; i < 11; ++i) {
        CheckBoxes[i] = new QCheckBox(GroupBox1);
        CheckBoxes[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        boxes->addWidget(CheckBoxes[i]);
    }
    // Boxes 0 to 9 get their captions from Beskr1 to Beskr10 in FormCreate; index 10 is not an
    // account line, so its caption is fixed here.
    CheckBoxes[10]->setText(QStringLiteral("PieceWHrs"));
    column->addWidget(GroupBox1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Combine"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    column->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes last because it writes to the boxes made above.
    FormCreate();
}

void TFormHoursWorkedChoice::FormCreate()
{
    TTable& sheet = d.Table16;
    // The captions come from the paysheet's current row; without a row they stay blank, though the
    // boxes still take their saved ticks.
    for (int i = 0; i < 10; ++i)
        CheckBoxes[i]->setText(sheet.Active() && !sheet.IsEmpty()
                                   ? sheet.FieldByName(QStringLiteral("Beskr%1").arg(i + 1)).AsString()
                                   : QString());
    const hours::EarningAccountTicks ticks = hours::readEarningAccounts(folder);
    for (int i = 0; i < 11; ++i)
        CheckBoxes[i]->setChecked(ticks[i]);
}

void TFormHoursWorkedChoice::BitBtn2Click()
{
    hours::EarningAccountTicks ticks{};
    for (int i = 0; i < 11; ++i)
        ticks[i] = CheckBoxes[i]->isChecked();
    // An error is shown here instead of leaving the button's slot and entering Qt's event loop.
    try {
        hours::combineHoursWorked(d, dialogs(), period, eng, ticks, hoursPerDay);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    accept(); // whatever the outcome
}

void TFormHoursWorkedChoice::FormClose()
{
    hours::EarningAccountTicks ticks{};
    for (int i = 0; i < 11; ++i)
        ticks[i] = CheckBoxes[i]->isChecked();
    hours::writeEarningAccounts(folder, ticks);
}

void TFormHoursWorkedChoice::done(int result)
{
    // Accepting, cancelling and the Esc key come through here, so the ticks are saved after a
    // cancel as well. A failed write is shown and the dialog still closes.
    try {
        FormClose();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    QDialog::done(result);
}
