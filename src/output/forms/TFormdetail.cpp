/*
 * Lets the user step through employees and their accounts with two navigators while a grid shows
 * the matching history rows. The display is driven by the shared data module: the navigators move
 * DataSource22 and DataSource23, and the grid reads DataSource24. The work tables are filled on
 * the first showing and again on later activations, and done closes them. Totals are separate from
 * this flow and are worked out when the user asks for them. Captions follow the language setting
 * read once in the constructor.
 */
#include "TFormdetail.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/language.h"
#include "data/main_state.h"
#include "output/period_reports.h"
#include "platform/report/preview_window.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {

// Read-only, since these boxes report where the navigators stand and what span was chosen; the
// span itself is edited in TFormkrit.
TDBEdit* shown(TDataSource* source, const char* field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    e->SetReadOnly(true);
    return e;
}

// A plain edit without a data source: its text comes from TotalsClick and does not follow the
// navigators.
QLineEdit* totalBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

// Widgets are bound to their data sources here, but no table is filled yet; that waits for
// showEvent. The language is read once, so a later change of Eng does not alter a form that
// already exists.
TFormdetail::TFormdetail(QWidget* parent) : QDialog(parent)
{
    TFormdata& d = *Formdata();
    const bool eng = MainForm()->Eng;
    setWindowTitle(eng ? QStringLiteral("Detailed report per employee and per account for the span of specified periods")
                       : QStringLiteral("Detail verslae per werknemer per rekening oor 'n gegewe periode"));
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    NameCaption = new QLabel(QStringLiteral("NAAM :"), this);
    NameBox = shown(&d.DataSource22, "Naam", this);
    EmployeeNavigator = new TDBNavigator(this);
    EmployeeNavigator->SetDataSource(&d.DataSource22);
    EmployeeNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    top->addWidget(NameCaption, 0, 0);
    top->addWidget(NameBox, 0, 1, 1, 3);
    top->addWidget(EmployeeNavigator, 0, 4);
    PeriodCaption = new QLabel(QStringLiteral("PERIODE :"), this);
    FromDate = shown(&d.DataSource1, "BPerDatum", this);
    ToDate = shown(&d.DataSource1, "EPerDatum", this);
    top->addWidget(PeriodCaption, 1, 0);
    top->addWidget(new QLabel(eng ? QStringLiteral("From") : QStringLiteral("Vanaf"), this), 1, 1);
    auto* dates = new QHBoxLayout;
    dates->addWidget(FromDate);
    dates->addWidget(new QLabel(eng ? QStringLiteral("To") : QStringLiteral("Tot"), this));
    dates->addWidget(ToDate);
    top->addLayout(dates, 1, 2, 1, 2);
    AccountCaption = new QLabel(QStringLiteral("REKENING :"), this);
    AccountBox = shown(&d.DataSource23, "Beskrywing", this);
    AccountNavigator = new TDBNavigator(this);
    AccountNavigator->SetDataSource(&d.DataSource23);
    AccountNavigator->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    top->addWidget(AccountCaption, 2, 0);
    top->addWidget(AccountBox, 2, 1, 1, 3);
    top->addWidget(AccountNavigator, 2, 4);
    top->setColumnStretch(3, 1);
    root->addLayout(top);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetDataSource(&d.DataSource24);
    const QStringList titles = eng ? QStringList{"Period", "Date", "Reference", "Description", "Qty", "Tariff", "Debit",
                                                 "Credit", "Added by"}
                                   : QStringList{"Periode", "Datum", "Verwysing", "Beskrywing", "Hoev", "Tarief",
                                                 "Debiet", "Krediet", "Bygewerk"};
    // Field names stay the same in both languages; just the titles change. The titles, fields and
    // widths are matched by position, so a new column needs an entry in both title lists, in
    // fields and in widths, and a higher loop limit. For example, i = 4 gives field Hoev, title
    // Qty or Hoev, width 60.
    const char* fields[] = {"Periode", "Datum", "Verwysing", "Beskrywing", "Hoev", "Tarief", "Debiet", "Krediet", "Bygewerk"};
    const int widths[] = {50, 80, 90, 200, 60, 80, 90, 90, 100};
    QList<TColumn> columns;
    for (int i = 0; i < 9; ++i)
        columns << TColumn{QLatin1String(fields[i]), titles[i], widths[i], true};
    DBGrid1->SetColumns(columns);
    DBGrid1->SetReadOnly(true);
    root->addWidget(DBGrid1, 1);

    auto* totals = new QGridLayout;
    DebitTotal = totalBox(this);
    CreditTotal = totalBox(this);
    NetTotal = totalBox(this);
    QuantityTotal = totalBox(this);
    const QStringList names = eng ? QStringList{"Debit total", "Credit total", "Balance", "Quantity"}
                                  : QStringList{"Debiet Totaal", "Krediet Totaal", "Netto", "Hoeveelheid"};
    int column = 0;
    // Each total takes two grid columns, a label and a box, so column runs 0, 2, 4, 6 and column /
    // 2 picks names 0 to 3. The box for NetTotal sits at column 5, with its label "Balance" or
    // "Netto" at column 4. The order of the boxes must match the order of the names.
    for (QLineEdit* box : {DebitTotal, CreditTotal, NetTotal, QuantityTotal}) {
        totals->addWidget(new QLabel(names[column / 2], this), 0, column);
        totals->addWidget(box, 0, column + 1);
        column += 2;
    }
    root->addLayout(totals);
    auto* buttons = new QHBoxLayout;
    TotalsButton = new QPushButton(eng ? QStringLiteral("Totals") : QStringLiteral("Totale"), this);
    PrintButton = new QPushButton(eng ? QStringLiteral("Print") : QStringLiteral("Druk"), this);
    DoneButton = new QPushButton(eng ? QStringLiteral("Done") : QStringLiteral("&Voltooi"), this);
    buttons->addWidget(TotalsButton);
    buttons->addWidget(PrintButton);
    buttons->addStretch();
    buttons->addWidget(DoneButton);
    root->addLayout(buttons);
    resize(900, 560);

    connect(TotalsButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { TotalsClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this, [this] { runShowingErrors([this] { PrintClick(); }); });
    connect(DoneButton, &QPushButton::clicked, this, [this] { close(); });
}

TFormdetail::~TFormdetail() = default;

// The first fill happens here rather than in the constructor, so an error is reported with the
// form already on its way to the screen. The flag is set before the fill, so a failed fill is not
// tried again by another show event; a later activation does try again.
void TFormdetail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!filledOnShow) {
        filledOnShow = true;
        runShowingErrors([this] { FormActivate(); });
    }
}

// Until showEvent has set the flag, activation is ignored, so the first fill comes from one place.
// The visibility test keeps a hidden form from filling tables, for instance once it has been
// closed. The event is passed on to QDialog in either case.
bool TFormdetail::event(QEvent* e)
{
    // Again whenever the form becomes active after its first showing, as when a preview closes.
    if (e->type() == QEvent::WindowActivate && filledOnShow && isVisible())
        runShowingErrors([this] { FormActivate(); });
    return QDialog::event(e);
}

void TFormdetail::FormActivate()
{
    output::fillDetailTables(*Formdata());
}

// Reads the totals from the data module in one go, so the four boxes agree with each other. Debit,
// credit and quantity are taken as they are, while the balance comes from t.net(). The boxes are
// empty until the first click and keep their text until the next one.
void TFormdetail::TotalsClick()
{
    const output::DetailTotals t = output::detailTotals(*Formdata());
    DebitTotal->setText(output::totalText(t.debit));
    CreditTotal->setText(output::totalText(t.credit));
    NetTotal->setText(output::totalText(t.net()));
    QuantityTotal->setText(output::totalText(t.quantity));
}

// Prints from the shared tables, not from the grid, so column widths or the totals boxes have no
// effect on the report. The form is the parent of the preview; coming back from it activates the
// form and fills the tables again.
void TFormdetail::PrintClick()
{
    TFormdata& d = *Formdata();
    rpt::showPreview(output::detailedReport(d, output::reportHeading(d, MainForm()->Stelsel())), dialogs(), this);
}

// Overrides done rather than handling the button, since Escape and the window frame also end here
// through reject(). The tables are closed before the base call hides the dialog and lets exec()
// return to TFormkrit.
void TFormdetail::done(int result)
{
    TFormdata& d = *Formdata();
    for (TTable* t : {&d.Table24, &d.Table23, &d.Table22})
        t->Close();
    QDialog::done(result);
}
