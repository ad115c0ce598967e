/*
 * Runs the tax adjustment and shows its text report in the same dialog. The period, tax table, tax
 * year and pay period are bound to fields of DataSource1, so the two calculate buttons pass no
 * values from the screen and differ only in the run mode they give runTaxAdjustment. A successful
 * run enables the report button, which loads the report file into Memo2. The right side shows the
 * current employee and the service dates that must be in order before a run.
 */
#include "TFormherstel.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "payrun/paye.h"
#include "payrun/tax_adjustment.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

namespace {

// Makes a combo box with a fixed list for one field. The field name is also the object name, so a
// field should have one such box.
TDBComboBox* listBox(QWidget* parent, TDataSource* source, const char* field, const QStringList& items)
{
    auto* box = new TDBComboBox(parent);
    box->setObjectName(QLatin1String(field));
    box->SetDataSource(source);
    box->SetDataField(QLatin1String(field));
    box->SetItems(items);
    return box;
}

// Makes a lookup that puts the chosen Periodenr into the given field of DataSource1. The begin and
// end periods use the same list, DataSource6, and each row shows the number with its begin and end
// dates.
TDBLookupComboBox* periodLookup(QWidget* parent, TFormdata& d, const char* field)
{
    auto* box = new TDBLookupComboBox(parent);
    box->setObjectName(QLatin1String(field));
    box->SetDataSource(&d.DataSource1);
    box->SetDataField(QLatin1String(field));
    box->SetListSource(&d.DataSource6);
    box->SetKeyField(QStringLiteral("Periodenr"));
    box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
    box->SetDropDownRows(15);
    return box;
}

// Shows a failure of a handler as the program shows any.
template <class F> void guarded(F work)
{
    // Keeps exceptions from leaving a slot and entering Qt's event loop. It catches std::exception
    // and types derived from it.
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

} // namespace

TFormherstel::TFormherstel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formherstel"));
    setWindowTitle(QStringLiteral("BELASTING AANPASSING / BELASTING KOMPENSASIE"));
    TFormdata& d = *Formdata();

    GroupBox1 = new QGroupBox(QStringLiteral("Belasting Kompensasie"), this);
    auto* fields = new QFormLayout;
    BPeriode = periodLookup(GroupBox1, d, "BPeriode");
    EPeriode = periodLookup(GroupBox1, d, "EPeriode");
    fields->addRow(QStringLiteral("Beginperiode"), BPeriode);
    fields->addRow(QStringLiteral("Eindperiode"), EPeriode);
    Tabelle = listBox(GroupBox1, &d.DataSource1, "BelastingTabelle",
                      {QStringLiteral("R.S.A."), QStringLiteral("Namibia"), QStringLiteral("Swaziland")});
    fields->addRow(QStringLiteral("Tabelle"), Tabelle);
    QStringList years;
    // The list ends at the last year reported for the program folder, that year included: a last
    // year of 2018 gives 2016, 2017 and 2018. A last year before 2016 leaves the list empty.
    for (int y = 2016; y <= TaxTablesLastYear(ProgramFolder); ++y)
        years << QString::number(y);
    Belastingjaar = listBox(GroupBox1, &d.DataSource1, "Belastingjaar", years);
    fields->addRow(QStringLiteral("Belasting jaar"), Belastingjaar);
    BetaalPeriode = listBox(GroupBox1, &d.DataSource1, "BetaalPeriode",
                            {QStringLiteral("Jaarliks"), QStringLiteral("Maandeliks"), QStringLiteral("Vier Weekliks"),
                             QStringLiteral("Drie Weekliks"), QStringLiteral("Twee Weekliks"),
                             QStringLiteral("Weekliks"), QStringLiteral("Daagliks")});
    fields->addRow(QStringLiteral("Betaal periode"), BetaalPeriode);
    DBNavigator1 = new TDBNavigator(GroupBox1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(&d.DataSource1);
    // The fields above all edit the record of DataSource1, so one post stores them together and
    // one cancel drops them together.
    DBNavigator1->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Tells the user that the wage run need not be done first, that only the last discharge date
    // of an employee may be empty, and that periods run from 1 to the current one. It then says to
    // calculate and go back, and that a later wage run for the cash analysis must have LBS
    // switched off.
    Memo1->setPlainText(QStringLiteral(
        "Die loonverwerking hoef nie eers gedoen te word nie.\n"
        "Slegs die laaste ontslagdatum van die periodes indiens in die werknemerl\u00eaer mag leeg wees.\n"
        "Kies die periodes vanaf 1 tot en met die huidige periode.\n"
        "Kliek op \"BEREKEN\" en dan op \"Terug\".\n"
        "'n Latere loonverwerking vir die kontantanalise moet gedoen word met LBS afgeskakel."));
    Memo1->setFixedHeight(160);
    GroupBox1->setMinimumWidth(330);
    // Both calculate buttons carry the same caption. This one takes the current period into
    // account, as its hint says; SpeedButton1 runs on history only. Check the connected handler,
    // not the caption, when changing either.
    SpeedButton9 = new QPushButton(QStringLiteral("BEREKEN"), GroupBox1);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    SpeedButton9->setToolTip(QStringLiteral("Vir gebruik om huidige periode in ag te neem"));
    // Its hint, "Vir gebruik na jaarafsluiting.", is never shown: hints are off on this button.
    SpeedButton1 = new QPushButton(QStringLiteral("BEREKEN"), GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    Button1 = new QPushButton(QStringLiteral("Besigtig Belasting aanpassingsverslag"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Stays off until a run in this dialog succeeds, even if a report file from an earlier session
    // exists.
    Button1->setEnabled(false);
    Label7 = new QLabel(QStringLiteral("Aanpassing.txt"), GroupBox1);
    // Without this, Enter in one of the fields could start a calculation.
    for (QPushButton* b : {SpeedButton9, SpeedButton1, Button1})
        b->setAutoDefault(false);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addLayout(fields);
    group->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    group->addWidget(Memo1);
    group->addWidget(SpeedButton9);
    group->addWidget(SpeedButton1);
    group->addWidget(Button1);
    group->addWidget(Label7);

    auto* side = new QWidget(this);
    // Repeats the rule on discharge dates in red next to the grid: a person may not have two empty
    // discharge dates.
    Warning = new QLabel(
        QStringLiteral("Waarskuwing : Vir BELASTING AANPASSING om korrek te werk, moet u seker maak dat slegs die "
                       "laaste ONTSLAG DATUM  van elke persoon leeg mag wees. Daar mag nie twee le\u00eb "
                       "ontslagdatum in die periodes indiens tabel hierlangsaan verskyn nie. "),
        side);
    Warning->setObjectName(QStringLiteral("Label6"));
    Warning->setWordWrap(true);
    Warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    NommerText = new TDBEdit(side);
    NommerText->setObjectName(QStringLiteral("DBText1"));
    // The number, the name and the navigator below share DataSource16, so the navigator changes
    // which employee is shown. Both edits are read-only and serve as labels.
    NommerText->SetDataSource(&d.DataSource16);
    NommerText->SetDataField(QStringLiteral("Nommer"));
    NommerText->SetReadOnly(true);
    NommerText->setMaximumWidth(70);
    NaamText = new TDBEdit(side);
    NaamText->setObjectName(QStringLiteral("DBText2"));
    NaamText->SetDataSource(&d.DataSource16);
    NaamText->SetDataField(QStringLiteral("Naam"));
    NaamText->SetReadOnly(true);
    DBNavigator2 = new TDBNavigator(side);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->SetDataSource(&d.DataSource16);
    DBNavigator2->SetVisibleButtons(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast});
    DBGrid1 = new TDBGrid(side);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&d.Ontslagsource);
    DBGrid1->SetColumns({{QStringLiteral("Indiensdatum"), QStringLiteral("Indiensdatum"), 110},
                         {QStringLiteral("Ontslagdatum"), QStringLiteral("Ontslagdatum"), 110}});
    DBGrid1->setMinimumHeight(120);
    Label8 = new QLabel(QStringLiteral("Aanpassing.txt = Verslag"), side);
    BitBtn1 = new QPushButton(QStringLiteral("Terug"), side);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto* employee = new QHBoxLayout;
    employee->addWidget(NommerText);
    employee->addWidget(NaamText, 1);
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(Warning);
    sideColumn->addLayout(employee);
    sideColumn->addWidget(DBNavigator2, 0, Qt::AlignLeft);
    sideColumn->addWidget(DBGrid1, 1);
    sideColumn->addWidget(Label8);
    sideColumn->addWidget(BitBtn1, 0, Qt::AlignLeft);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    // Long lines scroll instead of wrapping, which with the fixed-width font keeps the report's
    // columns aligned.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Monospace"));
    // Lets Qt choose another fixed-width font where no family called "Monospace" is installed.
    fixed.setStyleHint(QFont::TypeWriter);
    Memo2->setFont(fixed);

    auto* top = new QHBoxLayout;
    top->addWidget(GroupBox1);
    top->addWidget(side, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(Memo2, 1);
    resize(900, 720);

    // Every button goes through guarded, so a failed calculation or an unreadable report becomes a
    // message and the dialog stays open.
    connect(SpeedButton9, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton9Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    // Called outside guarded, so a failure to open the table leaves the constructor and reaches
    // the code that opened the dialog.
    FormCreate();
}

// Makes sure the service periods table is open. A table that was already open keeps its position,
// and nothing in this file closes it.
void TFormherstel::FormCreate()
{
    TTable& periods = Formdata()->TableOntslag;
    if (!periods.Active())
        periods.Open();
}

// The report button is enabled only when the run returns true. A later run that returns false does
// not disable it again.
void TFormherstel::SpeedButton9Click()
{
    if (payrun::runTaxAdjustment(*Formdata(), dialogs(), taxTables(), payrun::TaxAdjustmentRun::CurrentPeriod))
        Button1->setEnabled(true);
}

// The same run and the same report file as SpeedButton9Click, but in the HistoryOnly mode.
void TFormherstel::SpeedButton1Click()
{
    if (payrun::runTaxAdjustment(*Formdata(), dialogs(), taxTables(), payrun::TaxAdjustmentRun::HistoryOnly))
        Button1->setEnabled(true);
}

void TFormherstel::Button1Click()
{
    // Emptied before the file is read, so if reading throws, the previous report is not left on
    // screen as if it were the new one.
    Memo2->clear();
    Memo2->setPlainText(
        sys::readTextLines(QDir::current().filePath(payrun::TaxAdjustmentReportFile)).join(QLatin1Char('\n')));
}

void TFormherstel::BitBtn1Click()
{
    TTable& sheet = Formdata()->Table16;
    // Table16 is shared with other screens, so it is put back on its first row before the dialog
    // closes. The check avoids moving in a closed table. If the move throws, accept is not reached
    // and the dialog stays open.
    if (sheet.Active())
        sheet.First();
    accept();
}
