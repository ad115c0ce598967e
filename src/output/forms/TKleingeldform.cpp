/*
 * Builds a dialog with one caption and one read-only count box per entry of Denominations, above a
 * grid on DataSource3. The constructor makes the widgets first and then calls FormCreate, which
 * opens Table2 and starts the calculation; the destructor closes the table. SpeedButton1Click
 * fills the boxes from the returned totals and sets the calculated flag. showCashBreakdown reads
 * that flag to decide whether the caller's report may run.
 */
#include "TKleingeldform.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

using output::Denominations;

TKleingeldform::TKleingeldform(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Kleingeldform"));
    setWindowTitle(QStringLiteral("Kleingeld"));

    // Fixed pitch, so the five-character counts line up as written.
    const QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* boxes = new QGridLayout;
    for (size_t i = 0; i < Denominations.size(); ++i) {
        const QString caption = QLatin1String(Denominations[i].caption);
        Captions[i] = new QLabel(caption, this);
        Captions[i]->setObjectName(QStringLiteral("Label") + caption);
        Captions[i]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        Counts[i] = new QLineEdit(this);
        Counts[i]->setObjectName(QStringLiteral("Edit") + caption);
        Counts[i]->setReadOnly(true);
        Counts[i]->setFont(digits);
        Counts[i]->setAlignment(Qt::AlignRight);
        // Room for seven digits plus 8 pixels, two more than the five characters a count is padded
        // to.
        Counts[i]->setFixedWidth(Counts[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
        boxes->addWidget(Captions[i], 0, int(i));
        boxes->addWidget(Counts[i], 1, int(i));
    }

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The amount comes first, then one column per denomination in the same order as the boxes
    // above.
    QList<TColumn> columns = {{QStringLiteral("Bedrag"), QString(), 90}};
    for (const output::Denomination& d : Denominations)
        columns.append({QLatin1String(d.field), QString(), 48});
    DBGrid1->SetColumns(columns);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&Formdata()->DataSource3);

    SpeedButton1 = new QPushButton(QStringLiteral("Bereken"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("Bereken kleingeld ontleding"));
    SpeedButton1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(BitBtn1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(boxes);
    column->addWidget(DBGrid1, 1);
    column->addLayout(buttons);
    resize(sizeHint().width(), 420);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { accept(); });
    // Must stay last: the calculation started from here writes into the Counts boxes made above.
    FormCreate();
}

TKleingeldform::~TKleingeldform()
{
    FormDestroy();
}

void TKleingeldform::FormCreate()
{
    // When the table cannot be opened the calculation is skipped, so calculated keeps its initial
    // false.
    if (runShowingErrors([] { Formdata()->Table2.Open(); }))
        SpeedButton1Click();
}

void TKleingeldform::FormDestroy()
{
    Formdata()->Table2.Close();
}

void TKleingeldform::SpeedButton1Click()
{
    output::CashBreakdownTotals totals;
    // Cleared before the run, so a failure after an earlier success does not leave the flag true.
    calculated = false;
    if (!runShowingErrors([&] { totals = output::runCashBreakdown(*Formdata(), dialogs()); }))
        return;
    // Right-aligned in five characters: 12 becomes three blanks and "12". A longer count such as
    // 123456 is written in full.
    for (size_t i = 0; i < Denominations.size(); ++i)
        Counts[i]->setText(QStringLiteral("%1").arg(totals.counts[i], 5));
    calculated = true;
    hide();
    dialogs().processMessages();
}

bool showCashBreakdown(QWidget* parent, const std::function<void()>& report)
{
    // Lives on the stack, so Table2 is closed on every way out, also when the report throws.
    TKleingeldform form(parent);
    // A failed run leaves the last run's figures, which must not be printed as this one's.
    if (!form.Calculated())
        return false;
    // show() returns at once, unlike exec(), so the report runs while the form is on screen.
    form.show();
    if (report)
        report();
    return true;
}
