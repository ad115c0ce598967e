// The "WVF / UIF" page's month figures: the report month, the span of periods, the processing,
// the totals, the name lists, and the "Naamlys" grid with its marking menu.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TTabbedJoernaalDlg.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "statutory/uif_month.h"

namespace {

// Dereferences the pointer without a check, so the shared form data must exist before a page is
// built or a button handler runs.
TFormdata& fd() { return *Formdata(); }

// Buttons leave here disabled, so whoever makes one must also decide what enables it.
// ComboBox1Click opens the processing buttons, and BitBtn6Click and BitBtn13Click open BitBtn9 and
// BitBtn14 once their processing has returned.
QPushButton* uifButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(26);
    b->setEnabled(false);
    return b;
}

// The choice is written to `field` of the record behind DataSource1, while the rows to choose from
// come from DataSource6. Three columns are shown, but only Periodenr is the key that gets stored.
// The field name also serves as the object name.
TDBLookupComboBox* periodBox(const char* field, QWidget* parent)
{
    auto* box = new TDBLookupComboBox(parent);
    box->setObjectName(QLatin1String(field));
    box->SetDataSource(&fd().DataSource1);
    box->SetDataField(QLatin1String(field));
    box->SetListSource(&fd().DataSource6);
    box->SetKeyField(QStringLiteral("Periodenr"));
    box->SetListField(QStringLiteral("Periodenr;Begindatum;Einddatum"));
    box->SetDropDownRows(15);
    return box;
}

// Click handlers run inside Qt's event loop, which exceptions must not cross, so they end here as
// an error dialog. The rest of `work` is skipped when something throws: a button that is enabled
// on its last line then stays disabled. Only types derived from std::exception are caught.
template <class F> void guarded(F work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

} // namespace

// DeclarationSheet must exist before this runs, since it becomes the parent of the group boxes.
// The order of the layout calls is the order on screen: month and totals side by side, then the
// list buttons, then the note about leavers.
void TTabbedJoernaalDlg::buildUifMonthControls(QVBoxLayout* column, QHBoxLayout* top)
{
    QWidget* sheet = DeclarationSheet;
    auto* month = new QGroupBox(sheet);
    auto* grid = new QGridLayout(month);
    ComboBox1 = new QComboBox(month);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(statutory::uif::reportMonths(sys::Clock::today()));
    // A combo box selects its first entry by itself when items are added. Clearing that leaves no
    // report month chosen, which matches the disabled processing buttons until the user picks one.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setMaxVisibleItems(20);
    DBLookupComboBox1 = periodBox("BPeriode", month);
    DBLookupComboBox2 = periodBox("EPeriode", month);
    grid->addWidget(new QLabel(QStringLiteral("Verslag maand"), month), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Begin periode"), month), 1, 0);
    grid->addWidget(DBLookupComboBox1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Eind periode"), month), 2, 0);
    grid->addWidget(DBLookupComboBox2, 2, 1);

    BitBtn6 = uifButton(QStringLiteral("Verwerk betaalgeskiedenis"), "BitBtn6", month);
    BitBtn13 = uifButton(QStringLiteral("Verwerk - meer as 1 maand"), "BitBtn13", month);
    BitBtn24 = uifButton(QStringLiteral("Process payment history"), "BitBtn24", month);
    BitBtn9 = uifButton(QStringLiteral("Bou UIF lêer"), "BitBtn9", month);
    BitBtn14 = uifButton(QStringLiteral("Vertoon WVF verslag"), "BitBtn14", month);
    int row = 0;
    // Stacks the buttons in the third column, rows 0 to 4, beside the three rows of labels and
    // inputs.
    for (QPushButton* b : {BitBtn6, BitBtn13, BitBtn24, BitBtn9, BitBtn14})
        grid->addWidget(b, row++, 2);

    auto* totals = new QGroupBox(sheet);
    auto* totalsForm = new QFormLayout(totals);
    const std::pair<const char*, const char*> fields[] = {
        {"TBBB", "BBB = Bruto belasbare besoldiging"},
        {"TBUIF", "BUIF = Besoldiging onderhewig aan UIF"},
        {"TUIF2", "UIF bydrae van werknemer plus werkgewer"},
        {"Aantal", "Aantal werknemers"},
    };
    // Each field name is both the data field and the object name. The captions go through fromUtf8
    // and the names through QLatin1String, so a field name added here has to stay plain ASCII.
    for (const auto& [field, caption] : fields) {
        auto* e = new TDBEdit(totals);
        e->setObjectName(QLatin1String(field));
        e->SetDataSource(&fd().DataSource1);
        e->SetDataField(QLatin1String(field));
        // The totals are display only; typing in them would change the record that the processing
        // works with.
        e->SetReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        totalsForm->addRow(QString::fromUtf8(caption), e);
        totalEdits << e;
    }

    BitBtn17 = uifButton(QStringLiteral("Lys van alle name"), "BitBtn17", sheet);
    BitBtn15 = uifButton(QStringLiteral("Lys van persone onaktief"), "BitBtn15", sheet);
    // The name lists need no report month, because nameList sets the mode itself, so these two are
    // open from the start.
    BitBtn17->setEnabled(true);
    BitBtn15->setEnabled(true);
    auto* lists = new QHBoxLayout;
    lists->addWidget(BitBtn17);
    lists->addWidget(BitBtn15);
    lists->addStretch(1);

    auto* leavers = new QLabel(
        QStringLiteral("Persone wat bedank het of ontslaan is, bly \"Geregistreer\" vir die volgende maand se "
                       "deklarasie, wat die WVF kantoor vertel dat hulle nie meer hier werk nie, en word daarna op "
                       "\"Ongeregistreer\" gestel."),
        sheet);
    leavers->setWordWrap(true);

    auto* side = new QHBoxLayout;
    side->addWidget(month, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(totals);
    side->addLayout(right, 2);
    column->addLayout(side);
    // `right` already holds the totals at this point, so anything this call appends to it lands
    // beneath them.
    buildDeclarationControls(top, right);
    column->addLayout(lists);
    column->addWidget(leavers);
    column->addStretch(1);

    // `activated` fires only when the user picks an entry, not on setCurrentIndex. Code that
    // changes the month itself must call ComboBox1Click too, or the mode and the buttons keep
    // their earlier state.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn6Click(); }); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn13Click(); }); });
    connect(BitBtn17, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn17Click(); }); });
    connect(BitBtn15, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn15Click(); }); });
    // nameList hands its finished document to this function, so it must be set before a list
    // button is used.
    showReport = [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); };
}

// Builds a grid that can be marked but not typed in; changes to employees go through the context
// menu, whose actions end in mark().
void TTabbedJoernaalDlg::buildNameListPage()
{
    QWidget* sheet = NameListSheet;
    auto* column = new QVBoxLayout(sheet);
    for (const char* note : {"Sien REGSKLIEK menu op onderstaande tabel om DIENSSTATUS, REDEKODE en WVF REGISTRASIE te "
                             "verander.",
                             "Meer as een persoon kan op 'n slag verstel word deur persone te merk deur die CONTROL "
                             "SLEUTEL in te hou.",
                             "Moenie op 'n gemerkte lyn regskliek nie."}) {
        auto* label = new QLabel(QString::fromUtf8(note), sheet);
        nameListNotes << label;
        column->addWidget(label);
    }
    NameListGrid = new TDBGrid(sheet);
    NameListGrid->setObjectName(QStringLiteral("NameListGrid"));
    NameListGrid->SetDataSource(&fd().DataSource12);
    QList<TColumn> cols;
    // These are dataset field names and not captions, so spaces and the ampersand must match the
    // table exactly. Their order is the column order.
    for (const char* f : {"Nommer", "Van & voorletters", "WVF", "BBB", "BUIF", "UIF2", "Diensstatus", "UIFRedekode",
                          "Datum indiens", "Datum ontslag", "ID nommer", "Paspoortno", "Posbenaming", "Alfanommer",
                          "Bankrekeningnr", "Taknommer", "Tipe rekening", "Bank", "Geboortedatum", "Volle voorname",
                          "Handelsnaam", "Aktief"}) {
        TColumn c;
        c.FieldName = QString::fromUtf8(f);
        cols << c;
    }
    NameListGrid->SetColumns(cols);
    NameListGrid->SetReadOnly(true);
    // Editing is taken out of the defaults, and whole rows can be selected, several at a time. The
    // selection stays visible without focus, so the user still sees which people are marked while
    // the confirmation is open.
    NameListGrid->SetOptions((TDBGrid::DefaultOptions & ~TDBGrid::dgEditing) | TDBGrid::dgRowSelect |
                             TDBGrid::dgMultiSelect | TDBGrid::dgAlwaysShowSelection);
    column->addWidget(NameListGrid, 1);

    NameListMenu = new QMenu(NameListGrid);
    NameListMenu->setObjectName(QStringLiteral("NameListMenu"));
    // Makes one submenu with an action per code item. The caption is what the user reads; `stored`
    // is what goes into the table.
    const auto submenu = [this](const QString& title, const std::vector<statutory::uif::CodeItem>& items,
                                const std::function<void(const QString&)>& set) {
        QMenu* m = NameListMenu->addMenu(title);
        for (const statutory::uif::CodeItem& item : items) {
            QAction* a = m->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QLatin1String(item.name));
            const QString stored = QString::fromUtf8(item.stored);
            // `set` and `stored` are captured by value because the action fires long after this
            // loop has ended. The inner lambda may use references, since guarded() runs it at
            // once.
            connect(a, &QAction::triggered, this, [set, stored] { guarded([&] { set(stored); }); });
        }
    };
    submenu(QStringLiteral("Verander Diensstatus van die gemerkte name na :"), statutory::uif::serviceStatuses(),
            [this](const QString& s) { SetServiceStatus(s); });
    submenu(QStringLiteral("Verander redekode vir nie bydrae van gemerkte name na :"), statutory::uif::reasonCodes(),
            [this](const QString& s) { SetReasonCode(s); });
    submenu(QStringLiteral("Verander WVF status van die gemerkte name na :"), statutory::uif::registrations(),
            [this](const QString& s) {
                // Anything other than Registered takes the unregistered path, so a third
                // registration value would need its own branch here.
                s == statutory::uif::Registered ? NaGeregistreer1Click() : NaOngeregistreer1Click();
            });
    NameListGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is taken as relative to the viewport, so it is mapped through the viewport to
    // screen coordinates; mapping through the grid would shift the menu by the header's size.
    connect(NameListGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { NameListMenu->popup(NameListGrid->viewport()->mapToGlobal(at)); });
}

// The entries for several months stand at the top of the list, so the index alone decides the
// mode: index 0 up to MultiMonthEntries - 1 means several months, and the rest mean one. The two
// sets of processing buttons exclude each other, which keeps a click in line with
// UifMultiMonthMode. With nothing selected, mode and buttons stay as they were.
void TTabbedJoernaalDlg::ComboBox1Click()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0)
        return;
    UifMultiMonthMode = index < statutory::uif::MultiMonthEntries;
    BitBtn13->setEnabled(UifMultiMonthMode);
    BitBtn6->setEnabled(!UifMultiMonthMode);
    BitBtn24->setEnabled(!UifMultiMonthMode);
}

// Shared by the single-month and multi-month buttons, which differ here only through
// UifMultiMonthMode. The ceiling that the run used is shown in Edit2 afterwards.
void TTabbedJoernaalDlg::BitBtn3Click()
{
    TFormdata& d = fd();
    // The span chosen in the lookups is in the company record's buffer; the processing posts it.
    const statutory::uif::RunResult r = statutory::uif::processMonth(d, UifMultiMonthMode);
    Edit2->setText(sys::formatFloat(r.ceiling));
}

// The single-month run: asks first, processes, then opens BitBtn9. Answering No leaves everything
// untouched, and an exception in the processing leaves BitBtn9 as it was.
void TTabbedJoernaalDlg::BitBtn6Click()
{
    const QString question = MainForm()->Eng ? QStringLiteral("Process UIF declaration ?")
                                             : QStringLiteral("Verkwerk betaalgeskiedenis vir WVF deklarasie ?");
    if (dialogs().message(Dialogs::Kind::Confirmation, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::No)
        return;
    BitBtn3Click();
    BitBtn9->setEnabled(true);
}

// The multi-month run asks no question here. BitBtn4Click comes after the processing, and BitBtn14
// opens only when both have returned without throwing.
void TTabbedJoernaalDlg::BitBtn13Click()
{
    BitBtn3Click();
    BitBtn4Click();
    BitBtn14->setEnabled(true);
}

// Both list buttons come here; they differ only in whether the list is limited to inactive people.
// The rows go into a temporary dataset, from which the report is made.
void TTabbedJoernaalDlg::nameList(bool inactiveOnly)
{
    UifMultiMonthMode = true;
    // Puts the mode back on every way out, including an exception. It is worked out again from the
    // combo box instead of from a saved copy, so it agrees with the month on screen; with no month
    // chosen (index -1) it becomes false.
    const sys::ScopeExit back([this] {
        const int index = ComboBox1->currentIndex();
        UifMultiMonthMode = index >= 0 && index < statutory::uif::MultiMonthEntries;
    });
    TClientDataSet list;
    statutory::uif::fillNameList(fd(), list, inactiveOnly);
    showReport(statutory::uif::nameListReport(list));
}

void TTabbedJoernaalDlg::BitBtn17Click() { nameList(false); }

void TTabbedJoernaalDlg::BitBtn15Click() { nameList(true); }

// The one path by which the menu changes employees: confirm, take the selected rows, write `value`
// to `field` in each. Bookmarks only mean something to the dataset they came from, so the grid
// must be showing Table12.
void TTabbedJoernaalDlg::mark(const QString& question, const QString& field, const QString& value)
{
    if (!dialogs().yesNo(question, Dialogs::Kind::Warning))
        return;
    const QList<TBookmark> marked = NameListGrid->SelectedRows();
    statutory::uif::markEmployees(fd().Table12, marked, field, value);
}

void TTabbedJoernaalDlg::SetServiceStatus(const QString& stored)
{
    mark(QStringLiteral("Die gemerkte persone se diensstatus word verstel!"), QStringLiteral("Diensstatus"), stored);
}

void TTabbedJoernaalDlg::SetReasonCode(const QString& stored)
{
    mark(QStringLiteral("Die gemerkte persone se redekode word verstel?"), QStringLiteral("UIFRedekode"), stored);
}

// Sets the same WVF field as NaOngeregistreer1Click but with the opposite value; the question
// tells the user that these people count in the report again.
void TTabbedJoernaalDlg::NaGeregistreer1Click()
{
    mark(QStringLiteral("Die gemerkte persone word op geregistreer gestel. Dit beteken hulle vorm weer deel van die "
                        "verslag."),
         QStringLiteral("WVF"), statutory::uif::Registered);
}

void TTabbedJoernaalDlg::NaOngeregistreer1Click()
{
    mark(QStringLiteral("Die gemerkte persone word op ongeregistreer gestel. Dit beteken hulle vorm nie meer deel van "
                        "die verslag nie."),
         QStringLiteral("WVF"), statutory::uif::Unregistered);
}
