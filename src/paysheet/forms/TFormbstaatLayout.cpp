// The widgets of the payroll run screen and their captions; the handlers are in TFormbstaat.cpp.
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "paysheet/paysheet_lines.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/progress_form.h"

namespace {

// Every line of the grid has this height, so the description panels and the views beside them
// stay in step.
constexpr int LineHeight = 22;
constexpr int HeadingHeight = 20;

// Builds numbered field names and object names alike: n("Hoev", 3) gives "Hoev3". The lines count
// from 1 here, whereas the arrays that hold the widgets count from 0.
QString n(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// Makes an editor for a field of DataSource16, the source that DBNavigator1 moves through, so the
// editors made here follow the same row. Field and object name are passed separately because they
// often differ: field Beskr1 sits in the widget EditBeskr. The parent owns the editor, while the
// data source belongs to Formdata(), which has to exist before the screen is built.
TDBEdit* bound(const QString& field, QWidget* parent, const QString& name, bool readOnly = false)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(name);
    e->SetDataSource(&Formdata()->DataSource16);
    e->SetDataField(field);
    e->SetReadOnly(readOnly);
    e->setFixedHeight(LineHeight);
    return e;
}

// The line panels get the same frame shape, so their borders take the same room and the lines
// inside start at the same height in neighbouring panels.
QFrame* panel(QWidget* parent, const QString& name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The fixed height matters more than the bold face: a blank heading, used above check boxes and
// buttons, takes as much room as one with text, and a change of language can't move the lines
// below it.
QLabel* heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFixedHeight(HeadingHeight);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A grid of ten lines under one row of column headings, rows as high as the description boxes.
QGridLayout* lineGrid(QFrame* frame)
{
    // These margins and the vertical spacing repeat the 3 and 2 that buildEarnings() and
    // buildDeductions() set on their description columns. Change them together, or the
    // descriptions drift away from their amounts, further with each line.
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(3, 3, 3, 3);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
    return g;
}

// A square button exactly one line high; a taller one would stretch its grid row and push the
// lines below it out of step with the description column.
QToolButton* smallButton(const QString& text, QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setFixedSize(LineHeight, LineHeight);
    return b;
}

} // namespace

// Stores a setter with its English text for SetEnglishCaptions() to run later. A caption that
// reads the same in both languages is skipped: "Funksies" / "Functions" is kept, "Admin" / "Admin"
// is not. The setters passed in this layout capture raw widget or action pointers, so the target
// must still exist when the captions are switched.
void TFormbstaat::english(std::function<void(const QString&)> set, const QString& afrikaans,
                          const QString& englishText)
{
    if (englishText != afrikaans)
        captions.push_back({std::move(set), englishText});
}

// Adds the page under its Afrikaans title, remembers that title by widget and registers the
// English one. The entry in pageCaptions is not touched by the switch to English, so it can still
// identify a page by its Afrikaans name when the tab itself reads differently. The order of the
// calls is the order in which the tabs are added.
void TFormbstaat::addPage(QTabWidget* pages, QWidget* page, const QString& afrikaans, const QString& englishText)
{
    pages->addTab(page, afrikaans);
    pageCaptions.insert(page, afrikaans);
    // By the page: registered pages may come in between.
    english([pages, page](const QString& t) { pages->setTabText(pages->indexOf(page), t); }, afrikaans, englishText);
}

// Goes one way: the Afrikaans texts are not kept beside the setters, so nothing here can switch
// back. It reaches the captions registered up to the moment of the call, which means it belongs
// after buildLayout(). A second call merely sets the same texts again.
void TFormbstaat::SetEnglishCaptions()
{
    setWindowTitle(QStringLiteral("Do Wages"));
    for (const Caption& c : captions)
        c.set(c.english);
}

// Builds the period bar and appends it to the parent's layout. That layout must already be a
// QVBoxLayout, because the cast in the last statement is unchecked; buildLayout() sets it before
// calling. The widgets stand in the order they are added to the row: back arrow, label, period
// number, begin date, dash, end date, forward arrow.
void TFormbstaat::buildHeader(QWidget* parent)
{
    Panel8 = new QFrame(parent);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFrameShape(QFrame::StyledPanel);
    Panel8->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(Panel8);
    row->setContentsMargins(4, 2, 4, 2);
    SpeedButton36 = new QToolButton(Panel8);
    SpeedButton36->setObjectName(QStringLiteral("SpeedButton36"));
    SpeedButton36->setArrowType(Qt::LeftArrow);
    SpeedButton36->setToolTip(QStringLiteral("Dispay payslip info of the previous pay period "));
    SpeedButton35 = new QToolButton(Panel8);
    SpeedButton35->setObjectName(QStringLiteral("SpeedButton35"));
    SpeedButton35->setArrowType(Qt::RightArrow);
    SpeedButton35->setToolTip(QStringLiteral("Display the payslip info of the next pay period"));
    PeriodLabel = captioned(new QLabel(Panel8), QStringLiteral("Periode :"), QStringLiteral("Pay period"));
    row->addWidget(SpeedButton36);
    row->addWidget(PeriodLabel);
    TDataSource* company = &Formdata()->DataSource1;
    // Not made with bound(), since these fields come from DataSource1 and not from the paysheet
    // row. The lambda also adds the editor to the row, so moving a call moves the box on the
    // screen. Capturing by reference is fine because it is called within this function and not
    // kept.
    auto companyEdit = [&](const char* field, const char* name, int width) {
        auto* e = new TDBEdit(Panel8);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(company);
        e->SetDataField(QLatin1String(field));
        e->SetReadOnly(true);
        e->setFixedWidth(width);
        row->addWidget(e);
        return e;
    };
    PeriodEdit = companyEdit("Periode", "PeriodEdit", 40);
    BeginEdit = companyEdit("BPerDatum", "BeginEdit", 90);
    row->addWidget(new QLabel(QStringLiteral("-"), Panel8));
    EndEdit = companyEdit("EPerDatum", "EndEdit", 90);
    row->addWidget(SpeedButton35);
    BitBtn5 = new QPushButton(QStringLiteral("<== Update period"), Panel8);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setToolTip(QStringLiteral("This procedure takes you to the next period"));
    // In a dialog a push button is auto-default, so pressing Enter in an edit box could click it.
    // Here that would start the step to the next period, so the property is switched off.
    BitBtn5->setAutoDefault(false);
    // The period close is the pay run's item (Possluitperiodeaf1).
    connect(BitBtn5, &QPushButton::clicked, this, [this] {
        // The action is looked up at the moment of the click and not while the header is being
        // built, so it may be assigned at any time before that. While it is null the button does
        // nothing. Going through trigger() makes the button and the menu item run the same
        // connected handler.
        if (Possluitperiodeaf1)
            Possluitperiodeaf1->trigger();
    });
    row->addWidget(BitBtn5);
    row->addStretch(1);
    Edit51 = new QLineEdit(Panel8);
    Edit51->setObjectName(QStringLiteral("Edit51"));
    Edit51->setReadOnly(true);
    Edit51->setMinimumWidth(200);
    QFont f = Edit51->font();
    f.setBold(true);
    Edit51->setFont(f);
    row->addWidget(Edit51);
    static_cast<QVBoxLayout*>(parent->layout())->addWidget(Panel8);
}

// Works with two records at once: number, name and navigator belong to DataSource16, while the
// photo and the salary total come from DataSource12. As in buildHeader(), the parent must already
// have a QVBoxLayout, because the bar is appended through an unchecked cast.
void TFormbstaat::buildEmployeeBar(QWidget* parent)
{
    auto* bar = new QHBoxLayout;
    DBEditNommer = bound(QStringLiteral("Nommer"), parent, QStringLiteral("DBEditNommer"), true);
    DBEditNommer->setFixedWidth(60);
    DBEditNaam = bound(QStringLiteral("Naam"), parent, QStringLiteral("DBEditNaam"), true);
    DBEditNaam->setMinimumWidth(220);
    QFont bold = DBEditNaam->font();
    bold.setBold(true);
    DBEditNommer->setFont(bold);
    DBEditNaam->setFont(bold);
    // Read-only and aqua until its "Redigeer" opens it.
    QPalette aqua = DBEditNaam->palette();
    // Only the Base role is changed, which is the background of the edit field. The copy starts
    // from the widget's own palette, so the text and selection colours stay as they were.
    aqua.setColor(QPalette::Base, QColor(Qt::cyan));
    DBEditNaam->setPalette(aqua);
    Redigeer1 = new QAction(QStringLiteral("Redigeer"), DBEditNaam);
    Redigeer1->setObjectName(QStringLiteral("Redigeer1"));
    DBEditNaam->addAction(Redigeer1);
    // With this policy Qt builds the context menu from the widget's own actions. A right click
    // therefore offers "Redigeer" in place of the usual copy and paste menu of a line edit.
    DBEditNaam->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBNavigator1 = new TDBNavigator(parent);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(&Formdata()->DataSource16);
    // The visible set is limited to moving between rows and to posting or cancelling an edit.
    // Because the bound() editors share this data source, a move here changes the row shown in the
    // lines, the totals, the hours and the leave fields together.
    DBNavigator1->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                     TDBNavigator::nbLast, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    NommerLabel = new QLabel(QStringLiteral("Search number :"), parent);
    NommerEdit = new QLineEdit(parent);
    NommerEdit->setObjectName(QStringLiteral("NommerEdit"));
    NommerEdit->setFixedWidth(60);
    NaamLabel = new QLabel(QStringLiteral("Search name :"), parent);
    NaamEdit = new QLineEdit(parent);
    NaamEdit->setObjectName(QStringLiteral("NaamEdit"));
    NaamEdit->setFixedWidth(140);
    BP = new QToolButton(parent);
    BP->setObjectName(QStringLiteral("BP"));
    BP->setText(QStringLiteral("Display Tax codes"));
    BP->setCheckable(true);
    DBImage1 = new TDBImage(parent);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->SetDataSource(&Formdata()->DataSource12);
    DBImage1->SetDataField(QStringLiteral("Foto"));
    DBImage1->Stretch = true;
    DBImage1->Proportional = true;
    DBImage1->setFixedSize(48, 56);
    DBImage1->setFocusPolicy(Qt::StrongFocus);
    // What the paysheet's earnings differ from the personnel file's salary (the employee record's
    // Totaal); only the text, no box.
    DBText2 = new TDBEdit(parent);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->SetDataSource(&Formdata()->DataSource12);
    DBText2->SetDataField(QStringLiteral("Totaal"));
    DBText2->SetReadOnly(true);
    DBText2->setFrame(false);
    // Keeps the box out of the tab order and stops a click from putting a cursor in it, so that it
    // behaves like plain text although it is a data-bound edit.
    DBText2->setFocusPolicy(Qt::NoFocus);
    DBText2->setFixedWidth(90);
    DBText2->setAlignment(Qt::AlignRight);
    {
        QPalette plain = DBText2->palette();
        // Paints the edit background in the window colour of the parent, so that no box shows
        // behind the text. The colour is read once, during the build; a palette change afterwards
        // is not followed.
        plain.setColor(QPalette::Base, parent->palette().color(QPalette::Window));
        DBText2->setPalette(plain);
    }
    // The element type is spelled out because the list mixes edits, labels, a navigator and a tool
    // button; the compiler can't deduce a common type from those pointers. The order of the list
    // is the order on the bar, from left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{DBEditNommer, DBEditNaam, DBNavigator1, NommerLabel,
                                                      NommerEdit, NaamLabel, NaamEdit, BP})
        bar->addWidget(w);
    // The stretch takes the spare width, which keeps the search boxes at the left and pushes the
    // salary total and the photo to the right edge.
    bar->addStretch(1);
    bar->addWidget(DBText2);
    bar->addWidget(DBImage1);
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(bar);
}

// Creates three panels that read as one table: descriptions, amounts and codes. They are separate
// widgets, so nothing but equal heights, margins and spacing keeps line k level across them. The
// panels are not placed here; buildBody() adds them to its row after this method has returned.
void TFormbstaat::buildEarnings(QWidget* parent)
{
    VerdienstePanel = panel(parent, QStringLiteral("VerdienstePanel"));
    VerdienstePanel1 = panel(parent, QStringLiteral("VerdienstePanel1"));
    VerdienstePanel2 = panel(parent, QStringLiteral("VerdienstePanel2"));
    auto* descriptions = new QVBoxLayout(VerdienstePanel);
    descriptions->setContentsMargins(3, 3, 3, 3);
    descriptions->setSpacing(2);
    VerdiensteHeading = captioned(heading(QString(), VerdienstePanel), QStringLiteral("Verdienstes"),
                                  QStringLiteral("Earnings"));
    descriptions->addWidget(VerdiensteHeading);

    QGridLayout* entry = lineGrid(VerdienstePanel1);
    QGridLayout* codes = lineGrid(VerdienstePanel2);
    // One pair for each grid column, Afrikaans first. The last is blank because the check box
    // below it needs no title, but it still gets a heading widget. The loop counts to a written 5,
    // so a new column means changing this table, the loop and the addWidget calls of the lines.
    const std::pair<const char*, const char*> entryHeads[] = {
        {"Hoev", "Hoev"}, {"Tarief", "Tarief"}, {"Bedrag", "Amount"}, {"Eenheid", "Unit"}, {"", ""}};
    for (int c = 0; c < 5; ++c)
        entry->addWidget(captioned(heading(QString(), VerdienstePanel1), QString::fromUtf8(entryHeads[c].first),
                                   QString::fromUtf8(entryHeads[c].second)),
                         0, c);
    const std::pair<const char*, const char*> codeHeads[] = {
        {"Vas", "Rst"}, {"Kode", "Code"}, {"RF Indikator", "Indicator"}, {"", ""}};
    for (int c = 0; c < 4; ++c)
        codes->addWidget(captioned(heading(QString(), VerdienstePanel2), QString::fromUtf8(codeHeads[c].first),
                                   QString::fromUtf8(codeHeads[c].second)),
                         0, c);

    // The code buttons of the earning lines, as the screen has always named them.
    static const int codeButtonNumbers[10] = {1, 2, 3, 4, 15, 16, 17, 23, 24, 25};
    // k is both the number in the field names and the grid row, as row 0 holds the headings; i is
    // the array index. For k = 5 the editors take Beskr5, Hoev5, Tarief5, Bedr5, Vas5 and Ind5, go
    // into index 4, and the button is named SpeedButton15 from codeButtonNumbers[4].
    for (int k = 1; k <= 10; ++k) {
        const int i = k - 1;
        // The first line's description is named EditBeskr, without a digit, though its field is
        // Beskr1; from the second line on the number is part of the name. EditHoev and EditTarief
        // follow the same pattern, but EditBedr1 does carry its number. Lookups by object name
        // depend on these exact spellings.
        EditBeskr[i] = bound(n("Beskr", k), VerdienstePanel, k == 1 ? QStringLiteral("EditBeskr") : n("EditBeskr", k),
                             true);
        descriptions->addWidget(EditBeskr[i]);

        EditHoev[i] = bound(n("Hoev", k), VerdienstePanel1, k == 1 ? QStringLiteral("EditHoev") : n("EditHoev", k));
        EditTarief[i] =
            bound(n("Tarief", k), VerdienstePanel1, k == 1 ? QStringLiteral("EditTarief") : n("EditTarief", k));
        // The amount is read-only while the two boxes before it can be typed in, so a clerk
        // changes hours or tariff and not the amount itself.
        EditBedr[i] = bound(n("Bedr", k), VerdienstePanel1, n("EditBedr", k), true);
        // A plain line edit with no data source behind it, so its text has to be set by code and
        // does not follow the row by itself. Being read-only and without focus, it is skipped when
        // tabbing from line to line.
        UnitEdits[i] = new QLineEdit(VerdienstePanel1);
        UnitEdits[i]->setObjectName(n("Edit", k));
        UnitEdits[i]->setReadOnly(true);
        UnitEdits[i]->setFocusPolicy(Qt::NoFocus);
        UnitEdits[i]->setFixedSize(60, LineHeight);
        EarningKind[i] = new QCheckBox(VerdienstePanel1);
        EarningKind[i]->setObjectName(n("CheckBox", k));
        // Disabled, so the clerk can see the mark but not change it; setting it is left to code.
        // The fixed height on the next line keeps the check box from altering the height of its
        // row.
        EarningKind[i]->setEnabled(false);
        EarningKind[i]->setFixedHeight(LineHeight);
        for (TDBEdit* e : {EditHoev[i], EditTarief[i], EditBedr[i]})
            e->setFixedWidth(80);
        entry->addWidget(EditHoev[i], k, 0);
        entry->addWidget(EditTarief[i], k, 1);
        entry->addWidget(EditBedr[i], k, 2);
        entry->addWidget(UnitEdits[i], k, 3);
        entry->addWidget(EarningKind[i], k, 4);

        EditVas[i] = bound(n("Vas", k), VerdienstePanel2, n("EditVas", k));
        // The tax code fields of earnings and deductions are asked for in one numbering:
        // taxCodeField() gets 1 to 10 here and 11 to 20 in buildDeductions(). The object names run
        // along with it, from EditKode1 to EditKode20.
        EditKode[i] = bound(paysheet::taxCodeField(k), VerdienstePanel2, n("EditKode", k));
        EditInd[i] = bound(n("Ind", k), VerdienstePanel2, n("EditInd", k));
        EditVas[i]->setFixedWidth(36);
        EditKode[i]->setFixedWidth(60);
        EditInd[i]->setFixedWidth(36);
        EarningCodeButtons[i] = smallButton(QStringLiteral("..."), VerdienstePanel2, n("SpeedButton", codeButtonNumbers[i]));
        codes->addWidget(EditVas[i], k, 0);
        codes->addWidget(EditKode[i], k, 1);
        codes->addWidget(EditInd[i], k, 2);
        codes->addWidget(EarningCodeButtons[i], k, 3);
    }
    descriptions->addStretch(1);
    entry->setRowStretch(11, 1);
    codes->setRowStretch(11, 1);
}

// The counterpart of buildEarnings(), with the same three-panel arrangement and the same need for
// equal heights. It differs in having an amount that is typed in, a read-only balance, and an
// extra "R" button on each line. Here too, buildBody() places the panels.
void TFormbstaat::buildDeductions(QWidget* parent)
{
    AftrekkingsPanel = panel(parent, QStringLiteral("AftrekkingsPanel"));
    AftrekkingsPanel1 = panel(parent, QStringLiteral("AftrekkingsPanel1"));
    AftrekkingsPanel2 = panel(parent, QStringLiteral("AftrekkingsPanel2"));
    auto* descriptions = new QVBoxLayout(AftrekkingsPanel);
    descriptions->setContentsMargins(3, 3, 3, 3);
    descriptions->setSpacing(2);
    AftrekkingsHeading = captioned(heading(QString(), AftrekkingsPanel), QStringLiteral("Aftrekkings"),
                                   QStringLiteral("Deductions"));
    descriptions->addWidget(AftrekkingsHeading);

    QGridLayout* entry = lineGrid(AftrekkingsPanel1);
    QGridLayout* codes = lineGrid(AftrekkingsPanel2);
    // Two blank headings this time, one above the check boxes and one above the "R" buttons. They
    // keep the count equal to the four columns filled for each line.
    const std::pair<const char*, const char*> entryHeads[] = {
        {"Bedrag", "Amount"}, {"Balans / YTD", "Balans / YTD"}, {"", ""}, {"", ""}};
    for (int c = 0; c < 4; ++c)
        entry->addWidget(captioned(heading(QString(), AftrekkingsPanel1), QString::fromUtf8(entryHeads[c].first),
                                   QString::fromUtf8(entryHeads[c].second)),
                         0, c);
    const std::pair<const char*, const char*> codeHeads[] = {
        {"Vas", "Rst"}, {"Kode", "Code"}, {"Klaringno", "Clearance no"}, {"", ""}};
    for (int c = 0; c < 4; ++c)
        codes->addWidget(captioned(heading(QString(), AftrekkingsPanel2), QString::fromUtf8(codeHeads[c].first),
                                   QString::fromUtf8(codeHeads[c].second)),
                         0, c);

    // The SpeedButton numbers are shared out over the screen: these ten, the ten code buttons of
    // the earnings, the ten "R" buttons, and 35 and 36 for the period arrows. No number occurs
    // twice, and it must stay so, since a search by object name would otherwise find the wrong
    // button.
    static const int codeButtonNumbers[10] = {22, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    for (int k = 1; k <= 10; ++k) {
        const int i = k - 1;
        const QString descriptionName =
            k == 1 ? QStringLiteral("EditABeskr") : (k == 8 ? QStringLiteral("EditAbeskr8") : n("EditABeskr", k));
        EditABeskr[i] = bound(paysheet::deductionDescriptionField(k), AftrekkingsPanel, descriptionName, true);
        descriptions->addWidget(EditABeskr[i]);

        EditBedrag[i] =
            bound(n("Bedrag", k), AftrekkingsPanel1, k == 1 ? QStringLiteral("EditBedrag") : n("EditBedrag", k));
        // The balance is for reading only, and its field name comes from paysheet::balanceField()
        // and not from a prefix and number, so the naming rule for balances is kept in one place
        // outside the layout.
        EditBalans[i] = bound(paysheet::balanceField(k), AftrekkingsPanel1, n("EditBalans", k), true);
        EditBedrag[i]->setFixedWidth(80);
        EditBalans[i]->setFixedWidth(90);
        DeductionKind[i] = new QCheckBox(AftrekkingsPanel1);
        // Gives CheckBox12 to CheckBox21. The earnings use 1 to 10, the clocking option on the
        // setup page is CheckBox11, and the payslip balances follow with 22 to 31, so the 31 names
        // don't collide.
        DeductionKind[i]->setObjectName(n("CheckBox", 11 + k));
        DeductionKind[i]->setEnabled(false);
        DeductionKind[i]->setFixedHeight(LineHeight);
        // The ledger's buttons keep the names the screen has always given them.
        static const int debtButtonNumbers[10] = {14, 18, 6, 7, 8, 9, 10, 11, 12, 13};
        DebtButtons[i] = smallButton(QStringLiteral("R"), AftrekkingsPanel1, n("SpeedButton", debtButtonNumbers[i]));
        entry->addWidget(EditBedrag[i], k, 0);
        entry->addWidget(EditBalans[i], k, 1);
        entry->addWidget(DeductionKind[i], k, 2);
        entry->addWidget(DebtButtons[i], k, 3);

        EditAVas[i] = bound(n("A_Vas", k), AftrekkingsPanel2, n("EditAVas", k));
        EditAKode[i] = bound(paysheet::taxCodeField(10 + k), AftrekkingsPanel2, n("EditKode", 10 + k));
        EditKlaring[i] = bound(n("Klaring", k), AftrekkingsPanel2, n("EditKlaring", k));
        EditAVas[i]->setFixedWidth(36);
        EditAKode[i]->setFixedWidth(60);
        EditKlaring[i]->setFixedWidth(100);
        DeductionCodeButtons[i] =
            smallButton(QStringLiteral("..."), AftrekkingsPanel2, n("SpeedButton", codeButtonNumbers[i]));
        codes->addWidget(EditAVas[i], k, 0);
        codes->addWidget(EditAKode[i], k, 1);
        codes->addWidget(EditKlaring[i], k, 2);
        codes->addWidget(DeductionCodeButtons[i], k, 3);
    }
    descriptions->addStretch(1);
    entry->setRowStretch(11, 1);
    codes->setRowStretch(11, 1);
}

// Unlike the other builders of the lower area, this one returns its widget and leaves the placing
// to the caller. The edits are appended to TotalEdits in the order of the table, so index 0 is
// TotVerd and index 8 is Medcapped; inserting a total in the middle shifts the indexes after it.
QWidget* TFormbstaat::buildTotals(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("TotalsPanel"));
    auto* form = new QFormLayout(box);
    form->setVerticalSpacing(2);
    // Texts without an Afrikaans form read the same in both languages.
    const std::pair<const char*, const char*> totals[] = {
        {"Gross Earnings", "TotVerd"},    {"Cash portion", "Kontver"},       {"Total deductions", "TotAft"},
        {"Net Earning", "Netto"},         {"Pay out", "NKleing"},            {"Taxable amount", "BelasbareBedr"},
        {"SDL Contribution", "SDLAmount"}, {"SDL Calc Total", "SDLCalcTot"}, {"Med Tax Credit", "Medcapped"}};
    for (const auto& [caption, field] : totals) {
        // The medical scheme fees credit is typed by the clerk; the other totals are worked out.
        const bool typed = QLatin1String(field) == QLatin1String("Medcapped");
        // The last argument is the read-only flag, hence the negation. For Medcapped typed is
        // true, the flag is false and the box TotalMedcapped accepts input; for Netto the flag is
        // true and TotalNetto just displays.
        TDBEdit* e = bound(QLatin1String(field), box, QLatin1String("Total") + QLatin1String(field), !typed);
        e->setFixedWidth(100);
        e->setAlignment(Qt::AlignRight);
        form->addRow(QString::fromUtf8(caption), e);
        TotalEdits << e;
    }
    DBCheckBox1 = new TDBCheckBox(box);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBCheckBox1->SetDataSource(&Formdata()->DataSource16);
    DBCheckBox1->SetDataField(QStringLiteral("Opstelling"));
    captioned(DBCheckBox1, QStringLiteral("Persoon se rekeninge verskil van die algemene opstelling"),
              QStringLiteral("Account setup differs for this person"));
    form->addRow(DBCheckBox1);
    return box;
}

// Builds the tabs beside the totals. The parent must have a QHBoxLayout before the call, because
// the tab widget is added at the end through an unchecked cast. Edits on these tabs are mostly
// bound to the paysheet row, with the leave increment and the registrations taken from
// DataSource12 instead.
void TFormbstaat::buildLowerPages(QWidget* parent)
{
    PageControl7 = new QTabWidget(parent);
    PageControl7->setObjectName(QStringLiteral("PageControl7"));

    // "Hours Worked": the day grid of weeks 1 to 6 with the week totals, edited in place.
    auto* hours = new QWidget(PageControl7);
    auto* hoursColumn = new QVBoxLayout(hours);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    // These are the endings of the field names, not titles: a field is the week number followed by
    // the ending, as in 1M, 3Th or 6Su. Tuesday and Thursday, like Saturday and Sunday, differ by
    // the second letter alone, so the texts must stay as they are; the titles can be changed
    // freely.
    const QStringList days = {"M", "T", "W", "Th", "F", "S", "Su"};
    const QStringList dayTitles = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // Patterns for field names, with the week filled in at %1: for week 2 they give W2tot, W2N,
    // W2O1 and W2O2. Weeks 1 to 5 use the result as the object name as well.
    const QStringList totals = {"W%1tot", "W%1N", "W%1O1", "W%1O2"};
    const QStringList totalTitles = {"Tot", "Norm", "Ot1", "Ot2"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(new QLabel(dayTitles[c], hours), 0, c + 1, Qt::AlignCenter);
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(totalTitles[c], hours), 0, c + 8, Qt::AlignCenter);
    // Row 0 holds the titles and column 0 the week labels, so week w stands in row w, its days in
    // columns 1 to 7 and its totals in columns 8 to 11.
    for (int w = 1; w <= 6; ++w) {
        grid->addWidget(new QLabel(QStringLiteral("Week %1").arg(w), hours), w, 0);
        for (int c = 0; c < 7; ++c) {
            // Week 6 keeps the names the history browse clears and restores.
            const QString name = w == 6 ? (c < 5 ? n("DBEdit", 144 + c) : n("DBEdit", 199 + c - 5))
                                        : QStringLiteral("Day%1%2").arg(w).arg(days[c]);
            // For Thursday of week 2 this binds field 2Th to a widget named Day2Th. In week 6
            // Monday to Friday become DBEdit144 to DBEdit148, Saturday DBEdit199 and Sunday
            // DBEdit200; the four totals below carry on with DBEdit201 to DBEdit204.
            TDBEdit* e = bound(QString::number(w) + days[c], hours, name);
            e->setFixedWidth(48);
            grid->addWidget(e, w, c + 1);
            // Week6Edits holds the days at 0 to 6 and the totals, stored further down, at 7 to 10.
            // It therefore needs eleven places, and code that walks through it meets the days
            // first.
            if (w == 6)
                Week6Edits[size_t(c)] = e;
        }
        for (int c = 0; c < 4; ++c) {
            TDBEdit* e = bound(totals[c].arg(w), hours, w == 6 ? n("DBEdit", 201 + c) : totals[c].arg(w));
            e->setFixedWidth(52);
            grid->addWidget(e, w, c + 8);
            if (w == 6)
                Week6Edits[size_t(7 + c)] = e;
        }
    }
    // Column 12 lies just past the last total and takes the spare width, so the narrow boxes stay
    // together at the left instead of drifting apart.
    grid->setColumnStretch(12, 1);
    hoursColumn->addLayout(grid);
    auto* hoursButtons = new QHBoxLayout;
    BitBtn15 = new QPushButton(QStringLiteral("Help"), hours);
    BitBtn15->setObjectName(QStringLiteral("BitBtn15"));
    hoursButtons->addWidget(BitBtn15);
    hoursButtons->addStretch(1);
    hoursColumn->addLayout(hoursButtons);
    HoursHelp = new QLabel(hours);
    HoursHelp->setObjectName(QStringLiteral("HoursHelp"));
    HoursHelp->setWordWrap(true);
    HoursHelp->setText(QStringLiteral(
        "Type the hours of each day; the week's normal and overtime hours go in Norm, Ot1 and Ot2. "
        "The hours capture and the clock transfers fill this grid as well."));
    // An explicit hide() outlasts the showing of the parent, so the text stays out of sight when
    // the tab opens and has to be shown on request. The leave page does the same with LeaveHelp.
    HoursHelp->hide();
    hoursColumn->addWidget(HoursHelp);
    hoursColumn->addStretch(1);
    PageControl7->addTab(hours, QStringLiteral("Hours Worked"));

    // "Leave This Period"
    auto* leave = new QWidget(PageControl7);
    auto* leaveColumn = new QVBoxLayout(leave);
    auto* leaveForm = new QFormLayout;
    const std::pair<const char*, const char*> leaveFields[] = {{"Leave earned", "Verlofink"},
                                                               {"Leave hours", "LeaveHrs"},
                                                               {"Leave balance", "Verlofbal"}};
    // LeaveHrs alone is read-only here; Verlofink and Verlofbal can be typed in. The object name
    // is "Leave" plus the field, which makes the hours box LeaveLeaveHrs.
    for (const auto& [caption, field] : leaveFields) {
        TDBEdit* e = bound(QLatin1String(field), leave, QLatin1String("Leave") + QLatin1String(field),
                           QLatin1String(field) == QLatin1String("LeaveHrs"));
        e->setFixedWidth(90);
        leaveForm->addRow(QString::fromUtf8(caption), e);
    }
    // Set up by hand because bound() would tie it to DataSource16, while the increment is a field
    // of DataSource12. It is for reading only on this page.
    auto* increment = new TDBEdit(leave);
    increment->setObjectName(QStringLiteral("LeaveIncrement"));
    increment->SetDataSource(&Formdata()->DataSource12);
    increment->SetDataField(QStringLiteral("Verlofinkrement"));
    increment->SetReadOnly(true);
    increment->setFixedWidth(90);
    leaveForm->addRow(QStringLiteral("Leave increment"), increment);
    leaveColumn->addLayout(leaveForm);
    BitBtn45 = new QPushButton(QStringLiteral("Help"), leave);
    BitBtn45->setObjectName(QStringLiteral("BitBtn45"));
    auto* leaveButtons = new QHBoxLayout;
    leaveButtons->addWidget(BitBtn45);
    BitBtn42 = new QPushButton(QStringLiteral("Enter Leave Taken"), leave);
    BitBtn42->setObjectName(QStringLiteral("BitBtn42"));
    connect(BitBtn42, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn42Click(); }); });
    leaveButtons->addWidget(BitBtn42);
    // Called between the "Enter Leave Taken" button and the stretch, so that anything it adds to
    // the row stands next to that button and not at the far right.
    buildLeaveFileButton(leave, leaveButtons);
    leaveButtons->addStretch(1);
    leaveColumn->addLayout(leaveButtons);
    LeaveHelp = new QLabel(leave);
    LeaveHelp->setObjectName(QStringLiteral("LeaveHelp"));
    LeaveHelp->setWordWrap(true);
    LeaveHelp->setText(QStringLiteral(
        "Leave earned and the leave balance are worked out by the pay run from the hours of this period; "
        "the balance includes this period."));
    LeaveHelp->hide();
    leaveColumn->addWidget(LeaveHelp);
    leaveColumn->addStretch(1);
    PageControl7->addTab(leave, QStringLiteral("Leave This Period"));

    // "Worker Setup": the row's own settings, edited in place.
    auto* worker = new QWidget(PageControl7);
    auto* workerForm = new QFormLayout(worker);
    // Binds to the paysheet row and names the box after its field, such as ComboBetaal. The lambda
    // does not add the box to the form; the caller does that together with the label. The lists
    // given to it have no English form registered, so they keep their wording when the captions
    // are switched.
    auto combo = [&](const char* field, const QStringList& items, TDBComboBox::Style style) {
        auto* c = new TDBComboBox(worker);
        c->setObjectName(QLatin1String("Combo") + QLatin1String(field));
        c->SetDataSource(&Formdata()->DataSource16);
        c->SetDataField(QLatin1String(field));
        c->SetItems(items);
        c->SetStyle(style);
        c->setMinimumWidth(160);
        return c;
    };
    const QStringList registered = {QStringLiteral("Geregistreer"), QStringLiteral("Ongeregistreer")};
    workerForm->addRow(QStringLiteral("Work group"), combo("Werkspan", {}, TDBComboBox::csDropDown));
    workerForm->addRow(QStringLiteral("Pay status"),
                       combo("Betaal", {QStringLiteral("Betaal"), QStringLiteral("Betaal nie")},
                             TDBComboBox::csDropDownList));
    workerForm->addRow(QStringLiteral("Message"), combo("Koevert_boodskap", {}, TDBComboBox::csDropDown));
    // The registrations are the employee record's while the paysheet is shown.
    const char* registrations[3] = {"LBS", "WVF", "Vakbond"};
    const char* registrationCaptions[3] = {"PAYE", "UIF", "Union"};
    // combo() first binds the box to the paysheet row, after which the name and the data source
    // are replaced while the field stays. For i = 0 the result is DBComboBox1 on field LBS of
    // DataSource12, kept in RegistrationBoxes[0]; the array gives other code a way to reach the
    // three boxes.
    for (int i = 0; i < 3; ++i) {
        TDBComboBox* box = combo(registrations[i], registered, TDBComboBox::csDropDownList);
        box->setObjectName(n("DBComboBox", i + 1));
        box->SetDataSource(&Formdata()->DataSource12);
        RegistrationBoxes[size_t(i)] = box;
        workerForm->addRow(QLatin1String(registrationCaptions[i]), box);
    }
    workerForm->addRow(QStringLiteral("Pay method"),
                       combo("Betaalmetode",
                             {QStringLiteral("Kontantuitbetaling"), QStringLiteral("Bankoorplasing"),
                              QStringLiteral("eWallet")},
                             TDBComboBox::csDropDown));
    PageControl7->addTab(worker, QStringLiteral("Worker Setup"));

    // The stretch factor gives the tabs the width that the totals box, added earlier without one,
    // does not need.
    static_cast<QHBoxLayout*>(parent->layout())->addWidget(PageControl7, 1);
}

// Builds the tax code list as a second page of BodyStack, covering the place of the lines when it
// is chosen. BodyStack must exist, and the lines' page must have been added first: a stacked
// widget starts on its first page, so adding this one earlier would open the screen on the code
// list.
void TFormbstaat::buildCodeLookup()
{
    Panel4 = new QWidget(BodyStack);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* column = new QVBoxLayout(Panel4);
    auto* choices = new QHBoxLayout;
    BinneRadio = new QRadioButton(QStringLiteral("Binnelandse kodes"), Panel4);
    BinneRadio->setObjectName(QStringLiteral("BinneRadio"));
    BuiteRadio = new QRadioButton(QStringLiteral("Buitelandse kodes"), Panel4);
    BuiteRadio->setObjectName(QStringLiteral("BuiteRadio"));
    // Both radio buttons have Panel4 as parent, which makes Qt treat them as one exclusive group.
    // Checking this one gives the pair a definite starting choice.
    BinneRadio->setChecked(true);
    choices->addWidget(BinneRadio);
    choices->addWidget(BuiteRadio);
    choices->addStretch(1);
    TerugButton = captioned(new QPushButton(Panel4), QStringLiteral("Terug"), QStringLiteral("Cancel"));
    TerugButton->setObjectName(QStringLiteral("TerugButton"));
    choices->addWidget(TerugButton);
    column->addLayout(choices);
    DBGrid1 = new TDBGrid(Panel4);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&Formdata()->DataSource43);
    // Editing is removed from the default options, then a click is made to select the whole row,
    // and the selection stays visible when the focus moves elsewhere, for instance to the radio
    // buttons above.
    DBGrid1->SetOptions((TDBGrid::DefaultOptions & ~TDBGrid::dgEditing) | TDBGrid::dgRowSelect |
                        TDBGrid::dgAlwaysShowSelection);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns({{QStringLiteral("Grp"), QStringLiteral("Grp"), 40},
                         {QStringLiteral("Kode"), QStringLiteral("Kode"), 60},
                         {QStringLiteral("BuiteKode"), QStringLiteral("BuiteKode"), 70},
                         {QStringLiteral("Beskrywing"), QStringLiteral("Beskrywing"), 420},
                         {QStringLiteral("GrpBeskrywing"), QStringLiteral("GrpBeskrywing"), 200}});
    // The numbers passed to SetColumnTitle() are positions in the list above, counted from 0: 4 is
    // GrpBeskrywing and 3 is Beskrywing. Moving or inserting a column means adjusting them, or the
    // English title lands on the wrong one.
    english([this](const QString& t) { DBGrid1->SetColumnTitle(4, t); }, QStringLiteral("GrpBeskrywing"),
            QStringLiteral("Group description"));
    english([this](const QString& t) { DBGrid1->SetColumnTitle(3, t); }, QStringLiteral("Beskrywing"),
            QStringLiteral("Description"));
    column->addWidget(DBGrid1, 1);
    BodyStack->addWidget(Panel4);
}

// Builds the setup tabs on a PageControl4 that has no parent yet; buildPageArea() adopts it right
// after this call and adds it as a page. Some pages are filled here, others are created with just
// a title, and those remain reachable through the tab widget and through pageCaptions, where
// addPage() records them.
void TFormbstaat::buildSetupPages()
{
    PageControl4 = new QTabWidget;
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    auto page = [this](const QString& af, const QString& en) {
        auto* w = new QWidget(PageControl4);
        addPage(PageControl4, w, af, en);
        return w;
    };
    buildMessagesPage(page(QStringLiteral("Boodskappe"), QStringLiteral("Messages")));

    TabSheet7 = page(QStringLiteral("Periodes"), QStringLiteral("Period"));
    TabSheet7->setObjectName(QStringLiteral("TabSheet7"));
    buildPeriodsPage(TabSheet7);

    QWidget* tariffs = page(QStringLiteral("Tariewe"), QStringLiteral("Tariff"));
    auto* tariffForm = new QFormLayout(tariffs);
    // buildPageArea() finds the tariffs page again through this box's parentWidget() and hands it
    // to buildWagePages(). Putting the box inside another container would send the wrong widget
    // there.
    Edit12 = new QLineEdit(tariffs);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    Edit12->setFixedWidth(60);
    tariffForm->addRow(captioned(new QLabel(tariffs), QStringLiteral("Deeltal"), QStringLiteral("No of hrs per day")),
                       Edit12);

    QWidget* compulsory = page(QStringLiteral("Verpligte opstelling"), QStringLiteral("Compulsory setup"));
    auto* compulsoryColumn = new QVBoxLayout(compulsory);
    CheckBox11 = captioned(new QCheckBox(compulsory), QStringLiteral("Klokkaart word gebruik"),
                           QStringLiteral("Clocking system present"));
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    compulsoryColumn->addWidget(CheckBox11);
    compulsoryColumn->addStretch(1);

    page(QStringLiteral("Werkspanne"), QStringLiteral("Workgroup"));
    page(QStringLiteral("Poste"), QStringLiteral("Positions"));
    page(QStringLiteral("Departemente"), QStringLiteral("Departments"));
    page(QStringLiteral("Graderings"), QStringLiteral("Grading"));
    page(QStringLiteral("Tax codes"), QStringLiteral("Tax codes"));
    page(QStringLiteral("Different setup"), QStringLiteral("Different setup"));

    // The balances printed on the payslips.
    QWidget* payslip = page(QStringLiteral("Payslip Printing"), QStringLiteral("Payslip Printing"));
    PayslipPrintingPage = payslip;
    auto* payslipGrid = new QGridLayout(payslip);
    payslipGrid->addWidget(new QLabel(QStringLiteral("Select which Balances should be printed on the Payslips."), payslip),
                           0, 0, 1, 2);
    for (int k = 1; k <= 10; ++k) {
        auto* box = new TDBCheckBox(payslip);
        box->setObjectName(n("CheckBox", 21 + k));
        // The boxes use a data source separate from those of Formdata(), since they describe which
        // balances are printed and not the current paysheet row.
        box->SetDataSource(&DS_PayslipBalance);
        box->SetDataField(n("CDS_PayslipBalanceField", k));
        // Fills two columns of five below the label in row 0: k = 1 goes to row 1, column 0; k = 5
        // to row 5, column 0; k = 6 back to row 1, column 1; k = 10 to row 5, column 1. Row 6 is
        // left for the stretch.
        payslipGrid->addWidget(box, 1 + (k - 1) % 5, (k - 1) / 5);
        PayslipBalanceBoxes[size_t(k - 1)] = box;
    }
    payslipGrid->setRowStretch(6, 1);

    buildLeaveSetupPage(page(QStringLiteral("Leave Setup"), QStringLiteral("Leave Setup")));

    auto* envelope = new QWidget(PageControl4);
    envelope->setObjectName(QStringLiteral("A4Loonkoevert"));
    addPage(PageControl4, envelope, QStringLiteral("A4 Loonkoevert"), QStringLiteral("A4 Loonkoevert"));
    // Must come after addPage(), because indexOf() finds nothing before the page is added. A tab
    // hidden this way keeps its index, so the positions of the other tabs are not affected.
    PageControl4->setTabVisible(PageControl4->indexOf(envelope), false);
}

// Builds the large tab area below the work area, in a fixed order: pages are created first and
// then handed to the methods that fill them. buildSetupPages() has to precede the picker loop and
// buildWagePages(), which both use widgets it provides. The tabs appear in the order of the
// addPage() calls.
void TFormbstaat::buildPageArea(QWidget* parent)
{
    Panel1 = new QWidget(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1);
    // Adds a main tab that is itself a tab widget, whereas subPage below adds a plain page to such
    // a tab widget. Both go through addPage(), so titles at either level take part in the change
    // of language.
    auto pages = [this](const QString& af, const QString& en, const QString& name) {
        auto* w = new QTabWidget(PageControl1);
        w->setObjectName(name);
        addPage(PageControl1, w, af, en);
        return w;
    };
    auto subPage = [this](QTabWidget* pages, const QString& af, const QString& en) {
        auto* w = new QWidget(pages);
        addPage(pages, w, af, en);
        return w;
    };

    FunksiesPages = pages(QStringLiteral("Funksies"), QStringLiteral("Functions"), QStringLiteral("Funksies"));
    // This page and the next are later picked up as widget(0) and widget(1) of FunksiesPages for
    // buildWagePages(). Keep them first and in this order when adding pages.
    subPage(FunksiesPages, QStringLiteral("Oordra van ure gewerk in vorige periodes"),
            QStringLiteral("Oordra van ure gewerk in vorige periodes"));
    subPage(FunksiesPages, QStringLiteral("Tel ure by op die bestaande ure"),
            QStringLiteral("Tel ure by op die bestaande ure"));

    auto* evaluation = new QWidget(PageControl1);
    evaluation->setObjectName(QStringLiteral("Evaluering"));
    addPage(PageControl1, evaluation, QStringLiteral("Evaluering"), QStringLiteral("Evaluation"));
    buildEvaluationExport(evaluation);

    AdminPages = pages(QStringLiteral("Admin"), QStringLiteral("Admin"), QStringLiteral("Admin"));
    buildLettersPage(subPage(AdminPages, QStringLiteral("Briewe"), QStringLiteral("Letters")));
    // The three pages are kept in variables so that the receipt page can be added before
    // buildIssuedPages() fills them together. The tab order follows the subPage() calls, not the
    // order in which the contents are built.
    QWidget* clothing = subPage(AdminPages, QStringLiteral("Klerasie uitgereik"), QStringLiteral("Clothing issued"));
    QWidget* tools = subPage(AdminPages, QStringLiteral("Gereedskap uitgereik"), QStringLiteral("Tools issued"));
    QWidget* issuedSetup = subPage(AdminPages, QStringLiteral("Opstelling"), QStringLiteral("Setup"));
    buildBiometricReceiptPage(subPage(AdminPages, QStringLiteral("Biometriese ontvangserkenning van goedere"),
                                      QStringLiteral("Biometriese ontvangserkenning van goedere")));
    buildIssuedPages(clothing, tools, issuedSetup);

    WerknemerPages = pages(QStringLiteral("Werknemer"), QStringLiteral("Employee"), QStringLiteral("Werknemer"));
    subPage(WerknemerPages, QStringLiteral("Aanstel besonderhede"), QStringLiteral("Appointment detail"));
    subPage(WerknemerPages, QStringLiteral("Persoonlike besonderhede"), QStringLiteral("Personal details"));
    buildPhotoPage(subPage(WerknemerPages, QStringLiteral("Foto"), QStringLiteral("Photo")));
    subPage(WerknemerPages, QStringLiteral("Verwysingnommers"), QStringLiteral("Reference numbers"));
    subPage(WerknemerPages, QStringLiteral("Indiens en Ontslagdatums"),
            QStringLiteral("Appointment and dismissal dates"));
    buildTaxIncentivePage(subPage(WerknemerPages, QStringLiteral("Tax Incentive"), QStringLiteral("Tax Incentive")));

    OorplasingsPages =
        pages(QStringLiteral("Oorplasings"), QStringLiteral("Bank Transfers"), QStringLiteral("Oorplasings"));
    subPage(OorplasingsPages, QStringLiteral("Banke"), QStringLiteral("Bank"));
    subPage(OorplasingsPages, QStringLiteral("Bank besonderhede"), QStringLiteral("Banking details"));
    // Gets the whole tab widget, not a single page, so it has access to both pages just added and
    // can work with the set as a whole.
    buildBankPages(OorplasingsPages);

    auto* statistics = new QWidget(PageControl1);
    statistics->setObjectName(QStringLiteral("Statistiek"));
    addPage(PageControl1, statistics, QStringLiteral("Statistiek"), QStringLiteral("Statistics"));

    buildSetupPages();
    // Gives the five pickers their names, DateTimePicker1 to DateTimePicker5, and their typing
    // behaviour in one place. Each pointer is dereferenced without a test, so the pages that
    // create the pickers must have been built by now.
    for (int i = 0; i < 5; ++i) {
        DateTimePickers[size_t(i)]->setObjectName(n("DateTimePicker", i + 1));
        installDateTyping(*DateTimePickers[size_t(i)]);
    }
    PageControl4->setParent(PageControl1);
    addPage(PageControl1, PageControl4, QStringLiteral("Opstelling"), QStringLiteral("Setup"));
    buildRepeatUpdatePage();
    buildWagePages(Edit12->parentWidget(), FunksiesPages->widget(0), FunksiesPages->widget(1), statistics);
    auto* tutorials = new QWidget(PageControl1);
    addPage(PageControl1, tutorials, QStringLiteral("Beeld Tutoriale"), QStringLiteral("Video Tutorials"));
    // The area starts out of sight. Because the hiding is explicit, neither adding Panel1 to the
    // splitter nor showing the form brings it up; it takes a show() on Panel1 itself.
    Panel1->hide();
}

// Builds the menu bar and gives its entries their order numbers. It runs before the other
// builders, as buildLayout() needs MainMenu straight afterwards. The handlers are thus connected
// before most widgets exist, which is harmless because they run on a trigger and not during the
// build.
void TFormbstaat::buildMenus()
{
    MainMenu = new QMenuBar(this);
    MenuMenu = MainMenu->addMenu(QStringLiteral("MENU"));
    MenuMenu->setObjectName(QStringLiteral("MENU"));
    // Creates an entry with both captions and runs its handler through guarded(). The handler is
    // captured by value, since the connection outlives this call; passing the form as context ends
    // the connection when the form is destroyed.
    auto item = [this](QMenu* menu, const QString& af, const QString& en, std::function<void()> handler) {
        QAction* a = menu->addAction(af);
        english([a](const QString& t) { a->setText(t); }, af, en);
        connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return a;
    };
    // The keys of data/run_screen_registry.h place the registered entries among these.
    runScreenOrder(item(MenuMenu, QStringLiteral("Elektroniese bank oorplasing"),
                        QStringLiteral("Electronic bank transfers"), [this] { BankoorplasingsClick(); }),
                   10);
    runScreenOrder(item(MenuMenu, QStringLiteral("Bereken statistieke"), QStringLiteral("Statistics"),
                        [this] { Stats1Click(); }),
                   20);
    runScreenOrder(item(MenuMenu, QStringLiteral("Vorige gewerkte ure oordra na betaallegger"),
                        QStringLiteral("Vorige gewerkte ure oordra na betaallegger"),
                        [this] { Vorigegewerkteureoordranabetaallegger1Click(); }),
                   30);
    runScreenOrder(item(MenuMenu, QStringLiteral("Tel ure by bestaande ure"), QStringLiteral("Tel ure by bestaande ure"),
                        [this] { Telurebybestaandeure1Click(); }),
                   40);
    QMenu* setup = MenuMenu->addMenu(QStringLiteral("Opstelling"));
    setup->setObjectName(QStringLiteral("Opstelling1"));
    // A submenu sits in its parent through its menuAction(), so that action carries the order
    // number. It was not made by item(), which is why its English title is registered separately
    // on the next line.
    runScreenOrder(setup->menuAction(), 50);
    english([setup](const QString& t) { setup->setTitle(t); }, QStringLiteral("Opstelling"), QStringLiteral("Setup"));
    // Disabled in the design: the button beside the lines does the same.
    QAction* codes = item(setup, QStringLiteral("Belasting kodes"), QStringLiteral("Belasting kodes"),
                          [this] { Belastingkodes1Click(); });
    codes->setEnabled(false);
    runScreenOrder(codes, 10);
    buildWageMenu(MenuMenu);
    buildImportMenus(MenuMenu);
    buildOutsideCommands(MenuMenu);
    buildCostingMenu(MenuMenu);
    buildLaunchers(MenuMenu);
    // Qt menus don't show the tooltips of their actions unless told to. The setting is for this
    // menu and is not passed on to its submenus.
    MenuMenu->setToolTipsVisible(true);
    // The separator and EXIT get 180 and 190, well above the 10 to 50 used earlier, which leaves
    // the numbers between for other entries that are to stand before them.
    runScreenOrder(MenuMenu->addSeparator(), 180);
    EXIT1 = item(MenuMenu, QStringLiteral("EXIT"), QStringLiteral("EXIT"), [this] { EXIT1Click(); });
    runScreenOrder(EXIT1, 190);

    // The entries of this menu get no order numbers of their own. "Page up" and "Page Down" are
    // just part of the captions here: no shortcut is set on these actions, so the keys themselves
    // have to be handled elsewhere.
    NavigasieMenu = MainMenu->addMenu(QStringLiteral("Navigasie"));
    NavigasieMenu->setObjectName(QStringLiteral("Navigasie"));
    item(NavigasieMenu, QStringLiteral("Vorige werknemer = Page up"), QStringLiteral("Vorige werknemer = Page up"),
         [this] { Vorigewerknemer1Click(); });
    item(NavigasieMenu, QStringLiteral("Volgende werknemer = Page Down"),
         QStringLiteral("Volgende werknemer = Page Down"), [this] { Volgendewerker1Click(); });
    item(NavigasieMenu, QStringLiteral("Eerste werknemer"), QStringLiteral("Eerste werknemer"),
         [this] { Eerstewerknemer1Click(); });
    item(NavigasieMenu, QStringLiteral("Laaste werknemer"), QStringLiteral("Laaste werknemer"),
         [this] { Laastewerknemer1Click(); });
    VorigePeriode1 = item(NavigasieMenu, QStringLiteral("Vorige periode"), QStringLiteral("Previous period"),
                          [this] { VorigePeriode1Click(); });
    VolgendePeriode1 = item(NavigasieMenu, QStringLiteral("Volgende periode"), QStringLiteral("Next period"),
                            [this] { VolgendePeriode1Click(); });
    QMenu* setupMenu = MainMenu->addMenu(QStringLiteral("SETUP"));
    setupMenu->setObjectName(QStringLiteral("SETUP"));
    SETUP1 = item(setupMenu, QStringLiteral("SETUP"), QStringLiteral("SETUP"), [this] { Setup1Click(); });
    // Sits directly on the menu bar, so one click runs the handler without opening a menu. item()
    // can't be used since it expects a QMenu, hence the separate connection, with the same
    // guarded() wrapping.
    SPOEDSPEED1 = MainMenu->addAction(QStringLiteral("SPOED/SPEED"));
    connect(SPOEDSPEED1, &QAction::triggered, this, [this] { guarded([this] { Spoedinskrywing1Click(); }); });
    // Numbers for the top level of the bar. They start again at 10 because they order the menus
    // among themselves, independently of the entries inside MENU.
    runScreenOrder(MenuMenu->menuAction(), 10);
    runScreenOrder(NavigasieMenu->menuAction(), 20);
    runScreenOrder(setupMenu->menuAction(), 30);
    runScreenOrder(SPOEDSPEED1, 40);
}

// Puts the six line panels side by side. Both builders must run first, since they create the
// panels added here. Only the two description panels have a stretch factor, so a wider window
// gives more room to the descriptions while the amount and code columns keep their size. The code
// lookup follows as the second page of the stack.
void TFormbstaat::buildBody()
{
    BetaalPanel = new QWidget(BodyStack);
    BetaalPanel->setObjectName(QStringLiteral("BetaalPanel"));
    auto* row = new QHBoxLayout(BetaalPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    buildEarnings(BetaalPanel);
    buildDeductions(BetaalPanel);
    row->addWidget(VerdienstePanel, 1);
    row->addWidget(VerdienstePanel1);
    row->addWidget(VerdienstePanel2);
    row->addWidget(AftrekkingsPanel, 1);
    row->addWidget(AftrekkingsPanel1);
    row->addWidget(AftrekkingsPanel2);
    BodyStack->addWidget(BetaalPanel);
    buildCodeLookup();
}

// Assembles the screen from top to bottom: menus, period and employee bars, a splitter with the
// work area above the tab area, then the button row. The builders rely on what stands before them,
// such as a layout on their parent or BodyStack being there, so their order can't be changed
// freely.
void TFormbstaat::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    buildMenus();
    column->setMenuBar(MainMenu);
    auto* top = new QWidget(this);
    // The layout has to be set before the next two builders are called: they fetch it with
    // parent->layout() and cast it without a test, so a missing one would be a null pointer.
    top->setLayout(new QVBoxLayout);
    top->layout()->setContentsMargins(0, 0, 0, 0);
    buildHeader(top);
    buildEmployeeBar(top);
    column->addWidget(top);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* work = new QWidget(splitter);
    auto* workColumn = new QVBoxLayout(work);
    workColumn->setContentsMargins(0, 0, 0, 0);
    // Has to exist before buildBody(), which uses it as parent for the page of lines, and
    // buildCodeLookup(), which does the same for Panel4.
    BodyStack = new QStackedWidget(work);
    BodyStack->setObjectName(QStringLiteral("BodyStack"));
    buildBody();
    workColumn->addWidget(BodyStack);
    auto* lower = new QWidget(work);
    // A horizontal layout this time, as buildLowerPages() casts to QHBoxLayout. The totals are
    // added first and therefore stand to the left of the tabs.
    lower->setLayout(new QHBoxLayout);
    lower->layout()->setContentsMargins(0, 0, 0, 0);
    lower->layout()->addWidget(buildTotals(lower));
    buildLowerPages(lower);
    workColumn->addWidget(lower);
    splitter->addWidget(work);
    buildPageArea(splitter);
    // Panel1 is already a child of the splitter; adding it explicitly after work fixes its place
    // as the lower part. It stays hidden, so at first the work area has the full height.
    splitter->addWidget(Panel1);
    // The splitter is the part that grows with the window; the bars above and the button row below
    // keep their natural height.
    column->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    buttons->addWidget(ProgressBar1, 1);
    Label97 = new QLabel(this);
    Label97->setObjectName(QStringLiteral("Label97"));
    Label97->hide();
    buttons->addWidget(Label97);
    buttons->addStretch(1);
    BitBtn19 = new QPushButton(QStringLiteral("O&pdateer"), this);
    BitBtn19->setObjectName(QStringLiteral("BitBtn19"));
    Button6 = new QPushButton(QStringLiteral("Herbou skuld2.db"), this);
    Button6->setObjectName(QStringLiteral("Button6"));
    // Both buttons have their place in the row but start hidden, and a hidden widget takes no room
    // in a layout. Showing one later makes it appear just before "CLOSE". Auto-default is switched
    // off here too, so that Enter in an edit box doesn't press them.
    for (QPushButton* hidden : {BitBtn19, Button6}) {
        hidden->setAutoDefault(false);
        hidden->hide();
        buttons->addWidget(hidden);
    }
    BitBtn1 = new QPushButton(QStringLiteral("CLOSE"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    column->addLayout(buttons);
    setScreenFooter(*this, buttons); // "CLOSE" stays in sight when the screen scrolls
}
