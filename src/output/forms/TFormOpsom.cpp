/*
 * Shows debit and credit per pay item with their totals, in one of several modes chosen by the
 * global LedgerAccountType. The constructor builds the widgets for all modes and hides those that
 * depend on the mode; FormCreate then sets the texts and the payroll name row, and the first show
 * event runs FormActivate, which picks the mode. The sums are made by functions in `output`
 * working on the shared data module, and this form displays what they return. The print buttons
 * pass the same tables and the name row to a report preview, so they need FormCreate to have run
 * and FormClose not yet.
 */
#include "TFormOpsom.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "output/period_summary.h"
#include "output/summary_reports.h"
#include "platform/report/preview_window.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {

// The buttons carry glyphs drawn in code, as the navigator's do.
QIcon printerGlyph()
{
    // The same 24 by 24 size that glyphButton sets as icon size, so the drawing is not scaled.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 2.5, 10, 7)); // the sheet going in
    p.setBrush(QColor(150, 150, 150));
    p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
    p.setBrush(Qt::white);
    // Drawn after the printer's body, because it overlaps it: the body reaches down to 17.5 and
    // this sheet starts at 14.5.
    p.drawRect(QRectF(7, 14.5, 10, 7)); // the sheet coming out
    p.drawLine(QPointF(9, 17.5), QPointF(15, 17.5));
    return QIcon(pm);
}

QIcon sumGlyph()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // An open path of five points, stroked without a brush: along the top, in to the middle at
    // (12, 12), back out and along the bottom.
    QPainterPath sigma(QPointF(18, 5));
    sigma.lineTo(6, 5);
    sigma.lineTo(12, 12);
    sigma.lineTo(6, 19);
    sigma.lineTo(18, 19);
    p.drawPath(sigma);
    return QIcon(pm);
}

QToolButton* glyphButton(const QIcon& icon, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(34, 30);
    return b;
}

QLineEdit* totalBox(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    // As wide as the Debit and Credit columns of the grid, so each total lines up with its column.
    e->setFixedWidth(110);
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    // If the named font is absent, the hint makes Qt look for another fixed-width one, which keeps
    // the digits aligned.
    f.setStyleHint(QFont::Monospace);
    e->setFont(f);
    return e;
}

} // namespace

TFormOpsom::TFormOpsom(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOpsom"));
    setWindowTitle(QStringLiteral("Opsomming van die betrokke periode"));
    // No close box: "Done" ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    TFormdata& d = *Formdata();

    auto* layout = new QVBoxLayout(this);

    // The employee and the span (employee mode)
    auto* employee = new QGridLayout;
    DatesLabel = new QLabel(this);
    DatesLabel->setObjectName(QStringLiteral("DatesLabel"));
    QFont bold = DatesLabel->font();
    bold.setBold(true);
    DatesLabel->setFont(bold);
    DateLabel = new QLabel(this);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    NommerLabel = new QLabel(this);
    NommerLabel->setObjectName(QStringLiteral("NommerLabel"));
    NommerLabel->setFont(bold);
    NaamLabel = new QLabel(this);
    NaamLabel->setObjectName(QStringLiteral("NaamLabel"));
    NaamLabel->setFont(bold);
    employee->addWidget(NommerLabel, 0, 0);
    employee->addWidget(NaamLabel, 0, 1);
    employee->addWidget(DatesLabel, 1, 0);
    employee->addWidget(DateLabel, 1, 1);
    employee->setColumnStretch(1, 1);
    layout->addLayout(employee);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&d.DataSource2);
    // The empty titles are filled in by FormCreate.
    DBGrid1->SetColumns({{QStringLiteral("No"), QString(), 40},
                         {QStringLiteral("Beskrywing"), QString(), 210},
                         {QStringLiteral("Debiet"), QString(), 110},
                         {QStringLiteral("Krediet"), QString(), 110}});
    DBGrid1->SetReadOnly(true);
    // The description takes the spare width, so the amounts stand right above the total boxes.
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid1->setMinimumHeight(390);
    layout->addWidget(DBGrid1, 1);

    auto* totals = new QHBoxLayout;
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // Shares the grid's data source, so its buttons move the row selected in the grid.
    DBNavigator1->SetDataSource(&d.DataSource2);
    // Movement buttons alone: the summary is for reading, as the grid is.
    DBNavigator1->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    totals->addWidget(DBNavigator1);
    totals->addStretch(1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    totals->addWidget(Label1);
    totals->addSpacing(6);
    Edit1 = totalBox(QStringLiteral("Edit1"), this);
    Edit2 = totalBox(QStringLiteral("Edit2"), this);
    totals->addWidget(Edit1);
    totals->addWidget(Edit2);
    // No gaps, so the two total boxes touch as the columns above them do. This also removes the
    // gap after the navigator, which the next line puts back at index 1, right behind it.
    totals->setSpacing(0);
    totals->insertSpacing(1, 6);
    layout->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = glyphButton(sumGlyph(), QStringLiteral("SpeedButton1"), this);
    SpeedButton2 = glyphButton(printerGlyph(), QStringLiteral("SpeedButton2"), this);
    SpeedButton3 = glyphButton(printerGlyph(), QStringLiteral("SpeedButton3"), this);
    // Both print buttons start hidden. FormCreate shows the main summary's one when ReportKind is
    // 1, and FormActivate swaps it for the other in employee mode.
    SpeedButton2->hide();
    SpeedButton3->hide();
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    buttons->addSpacing(24);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    // Employee mode shows these.
    for (QWidget* w :
         std::initializer_list<QWidget*>{DatesLabel, DateLabel, NommerLabel, NaamLabel, Button1, Button2})
        w->hide();

    // Turns a handler into a slot that runs it inside runShowingErrors. The inner function copies
    // `this` and the handler, so it stays valid after the constructor's local `run` is gone.
    const auto run = [this](void (TFormOpsom::*handler)()) {
        return [this, handler] { runShowingErrors([this, handler] { (this->*handler)(); }); };
    };
    connect(SpeedButton1, &QToolButton::clicked, this, run(&TFormOpsom::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, run(&TFormOpsom::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, run(&TFormOpsom::SpeedButton3Click));
    connect(Button1, &QPushButton::clicked, this, run(&TFormOpsom::Button1Click));
    connect(Button2, &QPushButton::clicked, this, run(&TFormOpsom::Button2Click));
    connect(BitBtn1, &QPushButton::clicked, this, run(&TFormOpsom::BitBtn1Click));

    resize(600, 540);
    // Comes last because it sets texts on the widgets made above.
    FormCreate();
}

TFormOpsom::~TFormOpsom() = default;

void TFormOpsom::FormCreate()
{
    // The window's texts are English in either language.
    setWindowTitle(QStringLiteral("Summary of period"));
    DatesLabel->setText(QStringLiteral("DATES"));
    DBGrid1->SetColumnTitle(0, QStringLiteral("No"));
    DBGrid1->SetColumnTitle(1, QStringLiteral("Description"));
    DBGrid1->SetColumnTitle(2, QStringLiteral("Debit"));
    DBGrid1->SetColumnTitle(3, QStringLiteral("Credit"));
    Button2->setText(QStringLiteral("Previous"));
    Button1->setText(QStringLiteral("Next"));
    Label1->setText(QStringLiteral("TOTALS"));
    BitBtn1->setText(QStringLiteral("Done"));
    if (ReportKind == 1) {
        SpeedButton2->show();
        SpeedButton3->hide();
    }
    TFieldDef name;
    name.Name = QStringLiteral("StelselNaam");
    name.DataType = TFieldType::String;
    name.Size = 50;
    // Closed before its fields are defined anew, so a repeated call starts again with an empty set
    // and ends with one row, not two.
    CDS_StelselNaam.Close();
    CDS_StelselNaam.FieldDefs = {name};
    CDS_StelselNaam.CreateDataSet();
    CDS_StelselNaam.Append();
    CDS_StelselNaam.FieldByName(QStringLiteral("StelselNaam")).SetAsString(MainForm()->Stelsel());
    CDS_StelselNaam.Post();
}

void TFormOpsom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once: a preview closed over the form must not start the summary again.
    if (!activated) {
        // Set before the call, not after: FormActivate can process messages while it summarises,
        // and a show event arriving then must not start it again. It also stays set if the summary
        // fails.
        activated = true;
        runShowingErrors([this] { FormActivate(); });
    }
}

void TFormOpsom::FormActivate()
{
    // Repeated here for a direct call, so that showing the form later does not run this a second
    // time.
    activated = true;
    switch (LedgerAccountType) {
    // Nothing is calculated in this mode; the grid shows what the tables already hold and the
    // total boxes stay as they are.
    case output::MainSummaryMode:
        Button1->hide();
        Button2->hide();
        break;
    case output::EmployeeSummaryMode: {
        DateLabel->setText(output::spanLabel(output::companyPeriodSpan(*Formdata())));
        setWindowTitle(byLanguage(QStringLiteral("EMPLOYEE SUMMARY"), QStringLiteral("WERKNEMER OPSOMMING")));
        // The current period's summary and the main summary's print button have no place in
        // employee mode, where Next and Previous do the moving instead of the navigator.
        SpeedButton1->hide();
        SpeedButton2->hide();
        DBNavigator1->hide();
        SpeedButton3->show();
        for (QWidget* w :
             std::initializer_list<QWidget*>{DatesLabel, DateLabel, NommerLabel, NaamLabel, Button1, Button2})
            w->show();
        // Must come before Wknopsom, which is given no employee and summarises the one the data
        // module stands on.
        output::toFirstEmployeeOfRange(*Formdata());
        Wknopsom();
        break;
    }
    case output::CurrentPeriodMode:
        // Called directly, so an error travels up to the guard in showEvent.
        SpeedButton1Click();
        break;
    default:
        break;
    }
}

void TFormOpsom::showTotals(double debit, double credit)
{
    Edit1->setText(output::totalText(debit));
    Edit2->setText(output::totalText(credit));
}

void TFormOpsom::SpeedButton1Click()
{
    TProgressForm progress(this);
    // The global points at a local object. `noProgress` is declared after `progress` and so
    // destroyed before it, which clears the pointer while the form still exists, even when the
    // summary throws.
    ProgressForm = &progress;
    const sys::ScopeExit noProgress([] { ProgressForm = nullptr; });
    int steps = 0;
    output::SummaryProgress shown;
    // These callbacks hold references to the locals above, so they may be used during the call
    // below but not kept.
    shown.show = [&](int maximum) {
        progress.Progress->SetMax(maximum);
        progress.Progress->SetStep(1);
        progress.show();
    };
    shown.step = [&] {
        progress.Progress->StepIt();
        // Messages are handled at every 250th step, so 1000 steps give four rounds; doing it at
        // each step would slow the summary down.
        if (++steps % 250 == 0)
            dialogs().processMessages();
    };
    shown.hide = [&] { progress.hide(); };
    const output::ItemTotals totals = output::summariseCurrentPeriod(*Formdata(), shown);
    showTotals(totals.debit, totals.credit);
}

// Refreshes name, number and totals together for the data module's current employee.
// SpeedButton3Click later reads the name and number back from these labels.
void TFormOpsom::Wknopsom()
{
    const output::EmployeeSummary summary = output::summariseEmployee(*Formdata());
    NaamLabel->setText(summary.name);
    NommerLabel->setText(summary.number);
    showTotals(summary.totals.debit, summary.totals.credit);
}

void TFormOpsom::Button1Click()
{
    // Past the last employee there is nothing to show, so Next closes the form. Otherwise the move
    // has been made and the new employee is summarised.
    if (!output::nextEmployee(*Formdata()))
        close();
    else
        Wknopsom();
}

void TFormOpsom::Button2Click()
{
    // The mirror image of Next: Previous closes the form when there is no earlier employee.
    if (!output::previousEmployee(*Formdata()))
        close();
    else
        Wknopsom();
}

void TFormOpsom::SpeedButton2Click()
{
    TFormdata& d = *Formdata();
    // The span is worked out afresh at each print, not taken from the label on the form.
    rpt::showPreview(output::mainSummaryReport(d, CDS_StelselNaam, output::companyPeriodSpan(d)), dialogs(),
                     this);
    // Reset after the preview call returns. This form chose its mode when it was first shown, so
    // its display does not change; code that reads the global later sees 0.
    LedgerAccountType = 0;
}

void TFormOpsom::SpeedButton3Click()
{
    TFormdata& d = *Formdata();
    // Number and name come from the labels, so the report's heading matches the employee on
    // screen.
    rpt::showPreview(output::employeeSummaryReport(d, CDS_StelselNaam, output::companyPeriodSpan(d),
                                                   NommerLabel->text(), NaamLabel->text()),
                     dialogs(), this);
    LedgerAccountType = 0;
}

void TFormOpsom::BitBtn1Click()
{
    close();
}

void TFormOpsom::FormClose()
{
    // Removes the payroll name row that both reports use; FormCreate would have to run again
    // before another print.
    CDS_StelselNaam.Close();
}

void TFormOpsom::closeEvent(QCloseEvent* event)
{
    // "Done", and Next or Previous at the end of the range, arrive here through close(), so the
    // cleanup is written once.
    FormClose();
    QDialog::closeEvent(event);
}

void TFormOpsom::keyPressEvent(QKeyEvent* event)
{
    // Without a close box Escape does not end it either.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    // Other keys keep QDialog's handling, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
}
