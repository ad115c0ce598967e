/*
 * Runs the quick-entry window, where many paysheet rows are typed into through grids over one
 * shared table. The constructor builds the widgets, connects the commands and then loads the
 * lists, captions and period; after that the filter bar, the function keys and the page tabs steer
 * the same Table16. A new filter or order first posts open edits and then renumbers the rows. The
 * piece-work page cuts Table12 loose from the paysheet and has to link it again when it is left.
 * Closing restores that link, drops the filter and returns to number order.
 */
#include "TSpoedForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "day_calendar_setup.h"
#include "hours/day_calendar.h"
#include "hours/quick_entry.h"
#include "paysheet/account_setup_cache.h"
#include "platform/system/clock.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"

// Points to the form constructed last; it is set at the end of the constructor, so code that runs
// during construction does not find the new form here.
TSpoedForm* SpoedForm = nullptr;

namespace {

// The order must match the page constants: buildPages uses one index for the caption, the entry in
// Pages and the tab, and code such as setCurrentIndex(Deductions) counts on the three agreeing.
const char* const PageCaptions[TSpoedForm::PageCount] = {
    "Register week 1 and 2", "Register week 3 and 4", "Register week 5 and setup", "Register week 6 and 7",
    "Register week 8", "PieceWork Hours", "Quantities", "Tariffs", "Earnings", "Deductions", "Summary", "Leave",
    "Pay groups and multi dismissal"};

const char* const Weekdays[] = {"M", "T", "W", "Th", "F", "S", "Su"};

QString n(int i) { return QString::number(i); }

TColumn col(const QString& field, const QString& title = QString(), bool readOnly = false)
{
    TColumn c;
    c.FieldName = field;
    c.Title = title;
    c.ReadOnly = readOnly;
    return c;
}

// Number and name, both read-only, then the register's days and totals of the weeks, typed into
// directly.
QList<TColumn> registerColumns(std::initializer_list<int> weeks)
{
    // Two name columns and then 11 per week, so {1, 2} gives 24 columns with week 2 starting at
    // column 13. colourRegister counts on this layout.
    QList<TColumn> cols{col("Nommer", {}, true), col("Naam", {}, true)};
    for (int w : weeks) {
        for (const char* day : Weekdays)
            cols << col(n(w) + QLatin1String(day));
        for (const char* total : {"tot", "N", "O1", "O2"})
            cols << col(QLatin1Char('W') + n(w) + QLatin1String(total));
    }
    return cols;
}

// Number, name and totals silver, the days of the page's first week aqua and of its second yellow.
void colourRegister(TDBGrid* g)
{
    // With default drawing off, the handler below is responsible for the cell, which is why it
    // ends with DefaultDrawColumnCell.
    g->DefaultDrawing = false;
    g->OnDrawColumnCell = [](TDBGrid&, TDrawCellArgs& cell) {
        // A selected cell keeps the brush it came with, so the selection stays visible among the
        // coloured days.
        if (!cell.Selected) {
            // Column 2 gives 0, the first week's Monday; column 9 gives 7, its first total, and
            // stays silver; column 13 gives 0 again and turns yellow. Columns 0 and 1 give a
            // negative remainder, which is below 7 too, so the test on DataCol has to keep them
            // silver.
            const int inWeek = (cell.DataCol - 2) % 11;
            QColor fill(Qt::lightGray); // silver
            if (cell.DataCol >= 2 && inWeek < 7)
                fill = cell.DataCol < 13 ? QColor(Qt::cyan) : QColor(Qt::yellow);
            cell.Option.backgroundBrush = fill;
        }
        cell.DefaultDrawColumnCell();
    };
}

TDBGrid* grid(QWidget* page, TDataSource& source, const QList<TColumn>& columns, const char* name)
{
    auto* g = new TDBGrid(page);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(&source);
    g->SetColumns(columns);
    return g;
}

QString deductionField(int line)
{
    return line == 8 ? QStringLiteral("Abeskr8") : QStringLiteral("ABeskr") + n(line);
}

} // namespace

TSpoedForm::TSpoedForm(QWidget* owner, TFormdata& data) : QDialog(owner), d(data)
{
    setObjectName(QStringLiteral("SpoedForm"));
    setWindowTitle(hours::QuickEntryCaption);
    // The order matters: bindBulkCommands and create work on widgets that build makes, and create
    // fills the combo boxes, whose change handler must stay quiet until `loading` is cleared. From
    // then on a change in a combo box filters the rows.
    build();
    bindBulkCommands();
    create();
    loading = false;
    SpoedForm = this;
}

TSpoedForm::~TSpoedForm()
{
    // A later form may have taken over the pointer, and it must not be cleared when this older one
    // goes.
    if (SpoedForm == this)
        SpoedForm = nullptr;
    // A destructor must not let an exception out, so a failed write is shown instead. Edit2 can
    // still be read here, because Qt deletes child widgets later, in the base class's destructor.
    try {
        hours::writeHoursPerDay(payrollFolder(), Edit2->text());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

QString TSpoedForm::payrollFolder() const { return ProgramFolder + QLatin1Char('/') + MainForm()->Stelsel(); }

// Runs work started by a signal or event and turns a std::exception into an error message, since
// exceptions must not pass through Qt's event loop. Whatever `work` did before it failed stays
// done, and the caller goes on as if it had returned normally.
void TSpoedForm::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// ---- Layout

void TSpoedForm::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(4, 4, 4, 0);
    buildTopBar(top);
    column->addWidget(top);
    auto* bar = new QWidget(this);
    buildFilterBar(bar);
    column->addWidget(bar);
    buildPages();
    column->addWidget(PageControl1, 1);
    Panel1 = new QWidget(this);
    buildBottomBar(Panel1);
    column->addWidget(Panel1);
    // Must follow the build steps above: it installs the event filter on widgets they create, and
    // a pointer not yet set would be used there.
    bindKeys();
}

void TSpoedForm::buildTopBar(QWidget* parent)
{
    // The parent must already have a QHBoxLayout, which build gives it before the call; the cast
    // does not check this.
    auto* row = static_cast<QHBoxLayout*>(parent->layout());
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    BetaalButton = button("BitBtn2", "'Betaal'");
    BetaalNieButton = button("BitBtn3", "'Betaal nie'");
    OmgekeerdButton = button("BitBtn4", "Omgekeerd");
    row->addSpacing(20);
    ImportCloudButton = button("ImportCloudButton", "Import from Cloud");
    ImportFileButton = button("ImportFileButton", "Import from File");
    UploadButton = button("UploadButton", "Upload To Cloud");
    ProgressBar2 = new QProgressBar(parent);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->hide();
    row->addWidget(ProgressBar2, 1);
    row->addStretch(1);
    BitBtn7 = button("BitBtn7", "F3 = Numeries");
    BitBtn8 = button("BitBtn8", "F4  = Alfabeties");
    // Both buttons stay hidden but connected; F3 and F4 reach the same two methods through
    // VGrid1KeyDown.
    BitBtn7->hide();
    BitBtn8->hide();
    connect(BitBtn7, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn7Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn8Click(); }); });
}

void TSpoedForm::buildFilterBar(QWidget* parent)
{
    FilterBar = parent;
    parent->setObjectName(QStringLiteral("FilterBar"));
    parent->setToolTip(QStringLiteral(
        "Verwerkings by spoedinskrywings sal net gedoen word vir persone volgens filters hierbo geselekteer"));
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(4, 0, 4, 0);
    auto* filters = new QGridLayout;
    const auto tick = [&](int at, const char* name, const char* caption, QWidget* value) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QLatin1String(name));
        filters->addWidget(box, 0, at);
        filters->addWidget(value, 1, at);
        // `clicked` follows the user's click and not setChecked, so CheckBox1Click can untick the
        // pay group without calling itself. The five ticks share this one handler because it reads
        // the whole filter bar again each time.
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBox1Click(); }); });
        return box;
    };
    const auto list = [&](const char* name, const QStringList& items) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->setMinimumWidth(120);
        return c;
    };
    // The value widgets are made before the ticks, because `tick` puts each of them in the grid
    // under its check box.
    ComboBox4 = list("ComboBox4", {});
    Edit1 = new QLineEdit(parent);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(80);
    ComboBox1 = list("ComboBox1", {QStringLiteral("Manlik"), QStringLiteral("Vroulik")});
    ComboBox2 = list("ComboBox2", {});
    ComboBox3 = list("ComboBox3", {QStringLiteral("Betaal"), QStringLiteral("Betaal nie")});
    CheckBox1 = tick(0, "CheckBox1", "Workgroup", ComboBox4);
    CheckBox2 = tick(1, "CheckBox2", "Pay group", Edit1);
    CheckBox3 = tick(2, "CheckBox3", "Gender", ComboBox1);
    CheckBox4 = tick(3, "CheckBox4", "Posnaam", ComboBox2);
    CheckBox5 = tick(4, "CheckBox5", "Betaal", ComboBox3);
    // The pay group is applied when Enter is pressed or the box loses focus, so a half-typed
    // number does not filter the rows.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { guarded([this] { CheckBox1Click(); }); });
    // This signal also comes when code changes the selection, unlike the `clicked` of the ticks,
    // so it needs the two flags to tell loading and closing apart from a choice by the clerk.
    for (QComboBox* c : {ComboBox4, ComboBox1, ComboBox2, ComboBox3})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!closing && !loading) // filling the lists at creation filters nothing
                guarded([this] { CheckBox1Click(); });
        });
    row->addLayout(filters);
    row->addSpacing(20);

    auto* accounts = new QGridLayout;
    auto* select = new QLabel(QStringLiteral("Select desired account"), parent);
    RekList = new QListWidget(parent);
    RekList->setObjectName(QStringLiteral("RekList"));
    RekList->setFixedHeight(60);
    RekList->setMinimumWidth(180);
    select->setBuddy(RekList);
    accounts->addWidget(select, 0, 0);
    accounts->addWidget(RekList, 1, 0, 3, 1);
    const auto button = [&](int at, const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        accounts->addWidget(b, at, 1);
        return b;
    };
    CarryBalancesButton = button(1, "CarryBalancesButton", "Carry balances to paysheet");
    AmountForAllButton = button(2, "AmountForAllButton", "Amount for all");
    TariffForAllButton = button(3, "TariffForAllButton", "Tariff for all");
    accounts->addWidget(new QLabel(QStringLiteral("Only filtered persons will be processed"), parent), 0, 1);
    row->addLayout(accounts);
    row->addStretch(1);
}

void TSpoedForm::buildPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TDataSource& sheet = d.DataSource16;
    const QString hint = QStringLiteral("SEE RIGHT CLICK MENU");
    for (int i = 0; i < PageCount; ++i) {
        Pages[i] = new QWidget(PageControl1);
        Pages[i]->setObjectName(QStringLiteral("TabSheet") + n(i + 1));
        new QVBoxLayout(Pages[i]);
        PageControl1->addTab(Pages[i], QLatin1String(PageCaptions[i]));
    }
    TabSheet13 = Pages[PieceWorkHours];
    const auto place = [this](int page, QWidget* w, int stretch = 1) {
        static_cast<QVBoxLayout*>(Pages[page]->layout())->addWidget(w, stretch);
    };

    TGrid2 = grid(Pages[RegisterWeeks12], sheet, registerColumns({1, 2}), "TGrid2");
    DBGrid3 = grid(Pages[RegisterWeeks34], sheet, registerColumns({3, 4}), "DBGrid3");
    DBGrid4 = grid(Pages[RegisterWeek5Setup], sheet, registerColumns({5}), "DBGrid4");
    DBGrid6 = grid(Pages[RegisterWeeks67], sheet, registerColumns({6, 7}), "DBGrid6");
    DBGrid7 = grid(Pages[RegisterWeek8], sheet, registerColumns({8}), "DBGrid7");
    for (TDBGrid* g : {TGrid2, DBGrid3, DBGrid4, DBGrid6, DBGrid7})
        colourRegister(g);
    buildRegisterMenu();
    RegisterLegend = new QLabel(QStringLiteral("1 = Week 1   2 = Week 2       W1TOT = Week 1 total hrs      W1N = Week 1 "
                                               "normal hrs     W1O1 = Week 1 overtime rate 1     W1O2 = Week 1 overtime rate 2"),
                                Pages[RegisterWeeks12]);
    place(RegisterWeeks12, RegisterLegend, 0);
    place(RegisterWeeks12, TGrid2);
    place(RegisterWeeks34, DBGrid3);
    place(RegisterWeek5Setup, DBGrid4);
    Setup = new DayCalendarSetup(d.DSUre, Pages[RegisterWeek5Setup]);
    // The box belongs to the setup panel; the pointer is kept here so that create can fill it and
    // the destructor can save its text.
    Edit2 = Setup->Edit2;
    place(RegisterWeek5Setup, Setup);
    place(RegisterWeeks67, DBGrid6);
    place(RegisterWeek8, DBGrid7);

    DBGrid8 = grid(TabSheet13, d.DataSource12,
                   {col("Nommer", {}, true), col("Van & voorletters", "Naam", true), col("Verlofbegin", "PieceWHrs")},
                   "DBGrid8");
    place(PieceWorkHours, DBGrid8);

    QList<TColumn> quantities{col("Nommer", {}, true), col("Naam", {}, true)};
    QList<TColumn> tariffs{col("Nommer"), col("Volgnr"), col("Naam", {}, true)};
    QList<TColumn> earnings{col("Nommer", {}, true), col("Naam", {}, true)};
    QList<TColumn> deductions{col("Nommer", {}, true), col("Naam", {}, true)};
    for (int i = 1; i <= 10; ++i) {
        quantities << col(QStringLiteral("Hoev") + n(i));
        tariffs << col(QStringLiteral("Tarief") + n(i));
        earnings << col(QStringLiteral("Bedr") + n(i));
        deductions << col(QStringLiteral("Bedrag") + n(i));
    }
    quantities << col("UreGewerk", "ETI Hrs") << col("LeaveHrs") << col("UreOpgehoop", "Hrs accum.");
    tariffs << col("Betaal");
    earnings << col("TotVerd", "Gross") << col("Kontver", "Cash portion");
    deductions << col("TotAft", "Total deduct.");
    VGrid1 = grid(Pages[Quantities], sheet, quantities, "VGrid1");
    TGrid1 = grid(Pages[Tariffs], sheet, tariffs, "TGrid1");
    VGrid2 = grid(Pages[Earnings], sheet, earnings, "VGrid2");
    AGrid1 = grid(Pages[Deductions], sheet, deductions, "AGrid1");
    DeductionsNote = new QLabel(QStringLiteral("Tax and UIF will only be calculated during the Process  (Verwerk) option"),
                                Pages[Deductions]);
    // The positions are used again in columnTitles: 3 is Tarief1, 4 is Hoev1, 5 to 7 are Bedr1 to
    // Bedr3 and 8 to 10 are Bedrag3 to Bedrag5. The last three columns keep the titles given here.
    AGrid2 = grid(Pages[Summary], sheet,
                  {col("Nommer"), col("Volgnr"), col("Naam", {}, true), col("Tarief1"), col("Hoev1"), col("Bedr1"),
                   col("Bedr2"), col("Bedr3"), col("Bedrag3"), col("Bedrag4"), col("Bedrag5"), col("TotVerd", "Gross"),
                   col("TotAft", "Deductions"), col("NKleing", "Nett")},
                  "AGrid2");
    place(Quantities, VGrid1);
    place(Tariffs, TGrid1);
    place(Earnings, VGrid2);
    place(Deductions, AGrid1);
    place(Deductions, DeductionsNote, 0);
    place(Summary, AGrid2);

    DBGrid2 = grid(Pages[Leave], sheet,
                   {col("Nommer", "Number", true), col("Naam", "Name", true), col("Afwesig", "AWOL"), col("BV", "PL"),
                    col("OV", "UL"), col("SV", "SL"), col("MV", "CL"), col("Opmerking", "Remarks"),
                    col("Verlofink", "Inc"), col("Verlofbal", "Balance", true)},
                   "DBGrid2");
    LeaveNavigator = new TDBNavigator(Pages[Leave]);
    LeaveNavigator->setObjectName(QStringLiteral("DBNavigator1"));
    LeaveNavigator->SetDataSource(&sheet);
    place(Leave, LeaveNavigator, 0);
    place(Leave, DBGrid2);

    QWidget* groups = Pages[PayGroups];
    DBGrid1 = grid(groups, sheet, {col("Nommer", {}, true), col("Volgnr"), col("Naam", {}, true), col("BetaalGrp")},
                   "DBGrid1");
    DBGrid1->SetOptions(DBGrid1->GetOptions() | TDBGrid::dgMultiSelect);
    auto* side = new QWidget(groups);
    auto* sideColumn = new QVBoxLayout(side);
    Memo1 = new QPlainTextEdit(side);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    StoorButton = new QPushButton(QStringLiteral("Stoor"), side);
    StoorButton->setObjectName(QStringLiteral("BitBtn10"));
    BitBtn11 = new QPushButton(QStringLiteral("Reset 'n Betaalgroep"), side);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    DismissalDate = new QDateTimeEdit(side);
    DismissalDate->setObjectName(QStringLiteral("DateTimePicker1"));
    DismissalDate->setCalendarPopup(true);
    sideColumn->addWidget(Memo1, 1);
    sideColumn->addWidget(StoorButton);
    sideColumn->addWidget(BitBtn11);
    sideColumn->addWidget(DismissalDate);
    auto* split = new QWidget(groups);
    auto* splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->addWidget(DBGrid1, 2);
    splitRow->addWidget(side, 1);
    place(PayGroups, split);

    for (TDBGrid* g : {TGrid2, DBGrid3, DBGrid4, DBGrid6, DBGrid7, VGrid1, TGrid1, VGrid2, AGrid1, AGrid2, DBGrid2})
        g->setToolTip(hint);
    // The context menus of the quantity to summary pages open with the moves to the first and
    // last row; the page commands add theirs after them.
    const struct
    {
        TDBGrid* grid;
        void (TSpoedForm::*first)();
        void (TSpoedForm::*last)();
    } menus[] = {{VGrid1, &TSpoedForm::Gaannaeerstereel1Click, &TSpoedForm::Gaannadielaastereelvandietabel1Click},
                 {TGrid1, &TSpoedForm::Gaannaeersteinskrywingvantabel1Click, &TSpoedForm::Gaannalaasteinskrywingvantabel1Click},
                 {VGrid2, &TSpoedForm::Gaannaeerstereel1Click, &TSpoedForm::Gaannadielaastereelvandietabel1Click},
                 {AGrid1, &TSpoedForm::Gaannaeerstereel1Click, &TSpoedForm::Gaannadielaastereelvandietabel1Click},
                 {AGrid2, &TSpoedForm::Gaannaeersteinskrywingvantabel1Click, &TSpoedForm::Gaannalaasteinskrywingvantabel1Click}};
    for (const auto& m : menus) {
        m.grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* first = new QAction(QStringLiteral("First record"), m.grid);
        auto* last = new QAction(QStringLiteral("Last record"), m.grid);
        // The method pointer is copied into the lambda, because `m` and the `menus` array are gone
        // by the time the clerk opens a menu.
        connect(first, &QAction::triggered, this, [this, f = m.first] { guarded([this, f] { (this->*f)(); }); });
        connect(last, &QAction::triggered, this, [this, l = m.last] { guarded([this, l] { (this->*l)(); }); });
        m.grid->addAction(first);
        m.grid->addAction(last);
    }
    // The signal gives just the new page, so shownPage remembers the one being left. Leaving the
    // piece-work page links the employee table to the paysheet again; entering it takes the link
    // away. Moves between other pages touch no table.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        guarded([this, page] {
            if (shownPage == PieceWorkHours && page != PieceWorkHours)
                TabSheet13Hide();
            shownPage = page;
            if (page == PieceWorkHours)
                TabSheet13Show();
        });
    });
}

void TSpoedForm::buildBottomBar(QWidget* parent)
{
    parent->setObjectName(QStringLiteral("Panel1"));
    parent->setFixedHeight(36);
    KeyLegend = new QLabel(
        QStringLiteral("F3 = Numeries     F4 = Alfabeties    F5 = Vorige bladsy       F6 = Volgende bladsy       F7 = Soek volgens no "),
        parent);
    KeyLegend->setObjectName(QStringLiteral("KeyLegend"));
    KeyLegend->move(8, 10);
    VoltooiButton = new QPushButton(QStringLiteral("&Uitgang"), parent);
    VoltooiButton->setObjectName(QStringLiteral("VoltooiButton"));
    VoltooiButton->resize(75, 26);
    connect(VoltooiButton, &QPushButton::clicked, this, [this] { VoltooiButtonClick(); });
    // The panel has no layout, so its resize events are caught in eventFilter to keep the exit
    // button at the right edge.
    parent->installEventFilter(this);
}

void TSpoedForm::bindKeys()
{
    // The widgets whose key presses are looked at for F3 to F7. Qt sends a key to the widget with
    // the focus first, so a new control has to be added here if the function keys are to work
    // while it has the focus.
    keyed = {VGrid1, TGrid1, VGrid2, AGrid1, AGrid2, TGrid2, DBGrid3, DBGrid4, DBGrid6, DBGrid7, DBGrid2, DBGrid1,
             BetaalButton, BetaalNieButton, OmgekeerdButton, CarryBalancesButton, AmountForAllButton,
             TariffForAllButton, BitBtn7, BitBtn8, CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, Edit1,
             ComboBox4, ComboBox1, ComboBox2, ComboBox3, Memo1, StoorButton, BitBtn11, RekList, VoltooiButton};
    for (QWidget* w : keyed)
        w->installEventFilter(this);
}

bool TSpoedForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    // The cast pointer is just compared with the list, not used, so it does no harm if `watched`
    // is some other kind of object.
    if (event->type() == QEvent::KeyPress && keyed.contains(static_cast<QWidget*>(watched))) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Edit1 && !key->text().isEmpty())
            Edit1KeyPress(key->text().at(0));
        guarded([this, key] { VGrid1KeyDown(key->key()); });
    }
    return QDialog::eventFilter(watched, event); // the key goes on
}

// ---- Creation

void TSpoedForm::create()
{
    const QString folder = payrollFolder();
    LoadLeaveHoursSources(folder);
    TTable& sheet = d.Table16;
    if (!sheet.Active())
        sheet.Open();
    // Fetches what other computers have stored since the table was opened, as it may have been
    // open long before this form.
    sheet.Refresh();
    // The period is kept for as long as the form lives and handed to renumberRows, so later work
    // is tied to the period the form was opened on.
    period = hours::refreshPeriodDates(d.Tablemagt, d.Table6);
    DismissalDate->setDateTime(sys::Clock::now());

    ComboBox4->clear();
    ComboBox4->addItems(hours::columnValues(d.Table4, QStringLiteral("Werkspan")));
    {
        // A table that was open is closed first so that the list is read from a fresh opening. It
        // is closed again after the reading and also when the reading fails, in which case the
        // error goes on to whoever is constructing the form.
        const bool wasOpen = d.Table10.Active();
        if (wasOpen)
            d.Table10.Close();
        d.Table10.Open();
        ComboBox2->clear();
        try {
            ComboBox2->addItems(hours::columnValues(d.Table10, QStringLiteral("Posbenaming")));
        } catch (...) {
            d.Table10.Close();
            throw;
        }
        d.Table10.Close();
    }
    Memo1->clear();
    // A missing or unreadable notes file is no error; the memo then stays empty.
    QFile notes(QDir(folder).filePath(QStringLiteral("BGroep.txt")));
    if (notes.exists() && notes.open(QIODevice::ReadOnly | QIODevice::Text))
        Memo1->setPlainText(QTextStream(&notes).readAll());

    if (QScreen* screen = QApplication::primaryScreen())
        setGeometry(screen->geometry());
    // The starting page depends on a global: 1 opens the deductions, any other value the leave
    // page. shownPage is set to match, so the first page change compares with the right page.
    PageControl1->setCurrentIndex(QuickEntryPage == 1 ? Deductions : Leave);
    shownPage = PageControl1->currentIndex();
    Edit2->setText(hours::readHoursPerDay(folder));
    columnTitles();

    RekList->clear();
    if (!d.Table1.Active())
        d.Table1.Open();
    RekList->addItems(hours::payItemNames(d.Table1));
    // With an item selected from the start, the clerk can use the account buttons without clicking
    // the list; an empty list has no row to select.
    if (RekList->count() > 0)
        RekList->setCurrentRow(0);
    if (MainForm()->Eng)
        ToEng();
    leaveColumnsForLeaveTaken();
}

void TSpoedForm::leaveColumnsForLeaveTaken()
{
    // The numbers follow DBGrid2's column list in buildPages: 0 to 7 run from Nommer to Opmerking,
    // 8 is Verlofink and 9 is Verlofbal. Column 8 gets a title and a width although it is hidden,
    // so both are in place if it is shown later.
    for (int c = 0; c <= 7; ++c)
        DBGrid2->SetColumnVisible(c, true);
    DBGrid2->SetColumnTitle(8, QStringLiteral("Inc"));
    DBGrid2->SetColumnWidth(8, 64);
    DBGrid2->SetColumnVisible(8, false);
    DBGrid2->SetColumnVisible(9, true);
}

void TSpoedForm::columnTitles()
{
    TTable& sheet = d.Table16;
    // Without a row there are no descriptions to read, and the grids keep the titles they were
    // built with.
    if (!sheet.Active() || sheet.IsEmpty())
        return;
    const auto field = [&](const QString& name) { return sheet.FieldByName(name).AsString(); };
    for (int i = 1; i <= 10; ++i) {
        // The descriptions come from the paysheet's current row and stand for the whole column.
        // For i = 1, Beskr1 becomes the title of column 2 in the quantities and earnings grids and
        // of column 3 in the tariffs grid, and ABeskr1 that of column 2 in the deductions grid.
        const QString earning = field(QStringLiteral("Beskr") + n(i));
        VGrid1->SetColumnTitle(1 + i, earning);
        TGrid1->SetColumnTitle(2 + i, earning);
        VGrid2->SetColumnTitle(1 + i, earning);
        AGrid1->SetColumnTitle(1 + i, field(deductionField(i)));
    }
    AGrid2->SetColumnTitle(3, QStringLiteral("Tariff"));
    AGrid2->SetColumnTitle(4, QStringLiteral("Qty"));
    // i = 1 to 3 fills columns 5 to 7 with the earnings' descriptions; the loop after it takes i =
    // 3 to 5 to columns 8 to 10, because the summary shows deductions 3 to 5.
    for (int i = 1; i <= 3; ++i)
        AGrid2->SetColumnTitle(4 + i, field(QStringLiteral("Beskr") + n(i)));
    for (int i = 3; i <= 5; ++i)
        AGrid2->SetColumnTitle(5 + i, field(deductionField(i)));
}

void TSpoedForm::ToEng()
{
    for (int i : {RegisterWeeks12, RegisterWeeks34, RegisterWeek5Setup, Quantities, Tariffs, Earnings, Deductions,
                  Summary, Leave, PayGroups})
        PageControl1->setTabText(i, QLatin1String(PageCaptions[i]));
    VoltooiButton->setText(QStringLiteral("Exit"));
}

// ---- Filter and order

void TSpoedForm::CheckBox1Click()
{
    // The filter is built from the whole bar each time rather than changed bit by bit, so the
    // result does not depend on which control was touched. A value is passed along even when its
    // tick is off; the flag beside it says whether it counts.
    hours::QuickEntryFilter f;
    f.workgroup = CheckBox1->isChecked();
    f.workgroupName = ComboBox4->currentText();
    f.payGroup = CheckBox2->isChecked();
    f.payGroupText = Edit1->text();
    f.gender = CheckBox3->isChecked();
    f.genderName = ComboBox1->currentText();
    f.posnaam = CheckBox4->isChecked();
    f.posnaamName = ComboBox2->currentText();
    f.betaal = CheckBox5->isChecked();
    f.betaalStatus = ComboBox3->currentText();
    const hours::QuickEntryFilterExpressions e = hours::filterExpressions(f);
    if (e.payGroupRejected) {
        // A pay group that can't be read is unticked and reported, but the method goes on, so the
        // other ticked filters still take effect.
        CheckBox2->setChecked(false);
        dialogs().message(Dialogs::Kind::Error, hours::InvalidWholeNumber);
    }
    // Typed values are posted while their rows are still current; after the filter changes, the
    // row being edited may no longer be among those shown.
    PostPending({&d.Table16, &d.Table12});
    hours::applyFilter(d.Table16, d.Table12, e);
    renumber();
}

bool TSpoedForm::Edit1KeyPress(QChar key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit)
        dialogs().message(Dialogs::Kind::Error, hours::InvalidWholeNumber);
    return digit;
}

void TSpoedForm::renumber(const std::function<void()>& step)
{
    // Passes on the period the form opened on, along with `step`, which FormClose uses to move its
    // progress bar and the other callers leave empty.
    hours::renumberRows(d, period, MainForm()->Eng, step);
}

void TSpoedForm::BitBtn7Click()
{
    // The open edit is posted before the index changes, and the renumbering comes last so that it
    // works on the rows in their new order.
    PostPending({&d.Table16});
    d.Table16.SetIndexName(QStringLiteral("Numeries"));
    renumber();
}

void TSpoedForm::BitBtn8Click()
{
    PostPending({&d.Table16});
    d.Table16.SetIndexName(QStringLiteral("Alfabeties"));
    renumber();
}

void TSpoedForm::VGrid1KeyDown(int key)
{
    // Serves the grids, buttons and boxes listed in bindKeys, not VGrid1 alone. A key without a
    // meaning here falls to None, and eventFilter passes the key on in either case.
    switch (hours::quickEntryKey(key)) {
    case hours::QuickEntryKey::OrderByNumber:
        BitBtn7Click();
        break;
    case hours::QuickEntryKey::OrderByName:
        BitBtn8Click();
        break;
    case hours::QuickEntryKey::PreviousPage:
    case hours::QuickEntryKey::NextPage:
        PageControl1->setCurrentIndex(hours::steppedPage(PageControl1->currentIndex(), PageControl1->count(),
                                                         hours::quickEntryKey(key) == hours::QuickEntryKey::NextPage));
        break;
    case hours::QuickEntryKey::SearchNumber: {
        // The number index is selected before the question because FindKey looks up its value in
        // the current index; in name order a number would be compared with names. The table stays
        // in number order after the search.
        PostPending({&d.Table16});
        d.Table16.SetIndexName(QStringLiteral("Numeries"));
        QString answer = hours::SearchDefault;
        // A cancelled question does not stop the search: it goes on with the default answer. An
        // invalid answer is reported, and the number that searchNumber returned is still looked
        // up.
        if (!dialogs().inputQuery(hours::SearchTitle, hours::SearchPrompt, answer))
            answer = hours::SearchDefault;
        bool invalid = false;
        const int number = hours::searchNumber(answer, invalid);
        if (invalid)
            dialogs().message(Dialogs::Kind::Error, hours::InvalidNumber);
        d.Table16.FindKey({number});
        break;
    }
    case hours::QuickEntryKey::None:
        break;
    }
}

// ---- The employee link

void TSpoedForm::TabSheet13Show()
{
    TTable& employees = d.Table12;
    PostPending({&d.Table16, &employees});
    // While linked, the employee table shows just the record that belongs to the current paysheet
    // row. Removing the link lets the grid list the employees one after another, in SNumeries
    // order. Open edits in both tables are posted first, because changing the link moves the
    // cursor.
    employees.SetMasterSource(nullptr);
    employees.SetMasterFields(QString());
    employees.SetIndexName(QStringLiteral("SNumeries"));
    d.Table16.Refresh();
    employees.Refresh();
    employees.First();
    pieceWorkShown = true;
}

void TSpoedForm::TabSheet13Hide()
{
    TTable& employees = d.Table12;
    PostPending({&d.Table16, &employees});
    // The index is set before the link, as a master-detail link finds its rows through the detail
    // table's current index. After this, Table12 follows the paysheet's Nommer again. Calling it
    // while the link already stands just sets the same values once more.
    employees.SetIndexName(QStringLiteral("SNumeries"));
    employees.SetMasterSource(&d.DataSource16);
    employees.SetMasterFields(QStringLiteral("Nommer"));
    employees.Refresh();
    d.Table16.Refresh();
    pieceWorkShown = false;
}

// ---- Menus of the grids

void TSpoedForm::Gaannaeerstereel1Click() { d.Table16.First(); }
// Same move as the method before it; the tariffs and summary menus use this pair, the other three
// grids the pair with the differing names.
void TSpoedForm::Gaannaeersteinskrywingvantabel1Click() { d.Table16.First(); }
void TSpoedForm::Gaannadielaastereelvandietabel1Click() { d.Table16.Last(); }
void TSpoedForm::Gaannalaasteinskrywingvantabel1Click() { d.Table16.Last(); }

// ---- Life cycle

void TSpoedForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    guarded([this] { FormShow(); });
}

void TSpoedForm::FormShow()
{
    // Runs each time the window is shown, so the calendar follows the company's period start. It
    // also opens the calendar table again after FormClose has closed it.
    hours::DateCalendar(d.TableBSUre, d.Tablemagt);
}

// Closing the dialog ends in done, as cancelling does, so the work in FormClose runs whichever way
// the clerk leaves.
void TSpoedForm::VoltooiButtonClick() { close(); }

// 85 is the button's width of 75 plus a margin of 10: in a panel 1000 wide it starts at 915. With
// a panel height of 36 and a button height of 26 it sits 5 from the top.
void TSpoedForm::Panel1Resize() { VoltooiButton->move(Panel1->width() - 85, (Panel1->height() - VoltooiButton->height()) / 2); }

void TSpoedForm::done(int result)
{
    // The flag is set before the work starts, so a second call while FormClose runs does not
    // repeat it, and the combo boxes stop filtering. If FormClose fails, the error is shown and
    // the dialog still closes.
    if (!closing) {
        closing = true;
        guarded([this] { FormClose(); });
    }
    QDialog::done(result);
}

void TSpoedForm::FormClose()
{
    // Moving off the piece-work page sets off TabSheet13Hide through the page signal, but from
    // another page nothing of the kind happens. The direct call after it therefore makes sure the
    // link stands in both cases, before anything below relies on it.
    PageControl1->setCurrentIndex(Deductions);
    TabSheet13Hide();
    TTable& sheet = d.Table16;
    PostPending({&sheet, &d.Table12});
    ProgressBar2->setRange(0, sheet.RecordCount());
    ProgressBar2->setValue(0);
    ProgressBar2->show();
    // The destructor clears and hides the bar on a normal end and also when the filter or the
    // renumbering throws.
    struct Hide
    {
        QProgressBar* bar;
        ~Hide()
        {
            bar->setValue(0);
            bar->hide();
        }
    } hide{ProgressBar2};
    // Empty expressions mean no filter, so the renumbering takes in the rows that were hidden. The
    // order is set to number before it for the same reason as in BitBtn7Click.
    hours::applyFilter(sheet, d.Table12, {});
    sheet.SetIndexName(QStringLiteral("Numeries"));
    renumber([this] { ProgressBar2->setValue(ProgressBar2->value() + 1); });
    // Closed last, once the renumbering has succeeded; DateCalendar and DayCalendar::read both
    // open it again when they need it.
    d.TableBSUre.Close();
}

// ---- Day rules

double TSpoedForm::Norm(const QString& a, double x) const { return hours::DayCalendar::read(d.TableBSUre).Norm(a, x); }
// Like the other day rules here, this reads the whole calendar again on each call, so a norm or
// holiday mark changed a moment ago counts. The reading also posts an open edit in the calendar,
// despite the const. For many rows, take one DayCalendar and ask it repeatedly instead.
double TSpoedForm::Norm1(const QString& a, double x) const { return hours::DayCalendar::read(d.TableBSUre).Norm1(a, x); }
double TSpoedForm::OORTYD1(const QString& a, double x) const
{
    return hours::DayCalendar::read(d.TableBSUre).OORTYD1(a, x);
}
double TSpoedForm::OORTYD11(const QString& a, double x) const
{
    return hours::DayCalendar::read(d.TableBSUre).OORTYD11(a, x);
}
double TSpoedForm::OORTYD2(const QString& a, double x) const
{
    return hours::DayCalendar::read(d.TableBSUre).OORTYD2(a, x);
}
double TSpoedForm::OORTYD21(const QString& a, double x) const
{
    return hours::DayCalendar::read(d.TableBSUre).OORTYD21(a, x);
}
