// The run screen's admin pages of clothing and tools issued and their setup page; the flags,
// the bulk commands and the exports are the employee logic's.
#include <QAction>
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

#include "TFormbstaat.h"
#include "TFormbstaatIssued.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

namespace {

TFormdata& module()
{
    return *Formdata();
}

// The object name drops the spaces of the field name, but the binding uses the field name
// unchanged. "Nommer" gives an edit named DBEditNommer.
TDBEdit* boundEdit(QWidget* parent, TDataSource* source, const char* field, bool readOnly)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field).remove(QLatin1Char(' ')));
    e->SetDataSource(source);
    e->SetDataField(QLatin1String(field));
    e->SetReadOnly(readOnly);
    e->setMaximumWidth(220);
    return e;
}

QPushButton* button(QWidget* parent, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    // Inside a dialog Qt makes push buttons auto-default, and Enter in an edit could then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

// An exception must not leave a Qt slot, so it is shown to the user here instead. Only types
// derived from std::exception are caught. The page's methods use this function; the members of
// TFormbstaat use the form's own guarded.
void guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

} // namespace

// Builds one page for either kind from three data sources: DataSource16 for the number, name and
// row navigator, DataSource12 for the flags and sizes, and DataSource1 for the range of the bulk
// commands. kind decides the object name, the flag fields, the sizes group and the export caption.
TIssuedItemsPage::TIssuedItemsPage(employees::IssuedKind kind, QWidget* parent) : QWidget(parent), Kind(kind)
{
    TFormdata& d = module();
    const bool clothing = kind == employees::IssuedKind::Clothing;
    setObjectName(clothing ? QStringLiteral("KlerasiePage") : QStringLiteral("GereedskapPage"));
    auto* grid = new QGridLayout(this);

    auto* employee = new QHBoxLayout;
    NommerEdit = boundEdit(this, &d.DataSource16, "Nommer", true);
    NommerEdit->setMaximumWidth(60);
    NaamEdit = boundEdit(this, &d.DataSource16, "Naam", true);
    RowNavigator = new TDBNavigator(this);
    RowNavigator->SetVisibleButtons({TDBNavigator::nbPrior, TDBNavigator::nbNext});
    RowNavigator->SetDataSource(&d.DataSource16);
    RowNavigator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    employee->addWidget(NommerEdit);
    employee->addWidget(NaamEdit);
    employee->addWidget(RowNavigator);
    employee->addStretch(1);
    grid->addLayout(employee, 0, 0, 1, 2);

    ItemMenu = new QMenu(this);
    TickAction = ItemMenu->addAction(QStringLiteral("Tick according options"));
    UntickAction = ItemMenu->addAction(QStringLiteral("Untick according options"));
    // menuItem is read when the action is triggered, not when it is connected, so one menu with
    // two actions serves all ten boxes.
    connect(TickAction, &QAction::triggered, this, [this] { TickAccordingOptions(menuItem); });
    connect(UntickAction, &QAction::triggered, this, [this] { UntickAccordingOptions(menuItem); });

    auto* items = new QGroupBox(this);
    auto* itemColumn = new QVBoxLayout(items);
    // Items count from 1 and Boxes from 0: item 1 is named "Item1" and sits in Boxes[0], item 10
    // in Boxes[9]. The flag field is also asked for by the number from 1.
    for (int item = 1; item <= 10; ++item) {
        auto* box = new TDBCheckBox(items);
        box->setObjectName(QStringLiteral("Item%1").arg(item));
        box->SetDataSource(&d.DataSource12);
        box->SetDataField(employees::issuedFlagField(kind, item));
        box->setToolTip(QStringLiteral("Sien regskliek menu"));
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box, item](const QPoint& at) {
            // Must be set before popup, which returns at once; the chosen action runs later and
            // has only menuItem to tell it which box was clicked.
            menuItem = item;
            ItemMenu->popup(box->mapToGlobal(at));
        });
        itemColumn->addWidget(box);
        Boxes[size_t(item - 1)] = box;
    }
    RedigeerButton = button(items, QStringLiteral("Redigeer"));
    RedigeerButton->setObjectName(QStringLiteral("RedigeerButton"));
    itemColumn->addWidget(RedigeerButton, 0, Qt::AlignLeft);
    // The boxes start read-only and this button opens all ten. buildIssuedPages shuts them again
    // when the admin tab changes, so a flag is not changed by a stray click.
    connect(RedigeerButton, &QPushButton::clicked, this, [this] { setBoxesEditable(true); });
    setBoxesEditable(false);
    grid->addWidget(items, 1, 0, 2, 1);

    // The tools page skips this block, so OorpakEdit, SkoenEdit and EmployeeNavigator stay null
    // there and must be tested before use on a page of unknown kind.
    if (clothing) {
        auto* sizes = new QGroupBox(this);
        auto* sizeForm = new QFormLayout(sizes);
        OorpakEdit = boundEdit(sizes, &d.DataSource12, "Oorpakgrootte", false);
        SkoenEdit = boundEdit(sizes, &d.DataSource12, "Skoengrootte", false);
        EmployeeNavigator = new TDBNavigator(sizes);
        // Only post and cancel are offered, so employee records cannot be added or deleted with
        // this navigator.
        EmployeeNavigator->SetVisibleButtons({TDBNavigator::nbPost, TDBNavigator::nbCancel});
        EmployeeNavigator->SetDataSource(&d.DataSource12);
        EmployeeNavigator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sizeForm->addRow(QStringLiteral("Oorpak grootte"), OorpakEdit);
        sizeForm->addRow(QStringLiteral("Skoen grootte"), SkoenEdit);
        sizeForm->addRow(EmployeeNavigator);
        grid->addWidget(sizes, 1, 1);
    }

    auto* options = new QGroupBox(QStringLiteral("Opsies vir regskliek menu's"), this);
    auto* optionForm = new QFormLayout(options);
    const std::pair<const char*, const char*> ranges[] = {{"BWspan", "Begin werkspan"},
                                                          {"EWspan", "Eind werkspan"},
                                                          {"BKlok", "Begin werker"},
                                                          {"EKlok", "Eind werker"}};
    // The loop runs over RangeEdits and indexes ranges with the same i, so both must keep four
    // entries in the same order. RangeEdits[0] is BWspan and RangeEdits[3] is EKlok.
    for (size_t i = 0; i < RangeEdits.size(); ++i) {
        RangeEdits[i] = boundEdit(options, &d.DataSource1, ranges[i].first, false);
        optionForm->addRow(QString::fromUtf8(ranges[i].second), RangeEdits[i]);
    }
    grid->addWidget(options, 2, 1);

    ExcelButton =
        button(this, clothing ? QStringLiteral("Klerasie na Excel") : QStringLiteral("Gereedskap na Excel"));
    ExcelButton->setObjectName(QStringLiteral("ExcelButton"));
    connect(ExcelButton, &QPushButton::clicked, this, [this] { guarded([this] { ExcelButtonClick(); }); });
    grid->addWidget(ExcelButton, 3, 1, Qt::AlignLeft);
    // The empty row 4 and column 2 take up the spare space, which keeps the groups together at the
    // top left.
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
}

// The boxes are created without text and get their captions here, names[0] going to item 1. The
// flags themselves are not touched.
void TIssuedItemsPage::setNames(const std::array<QString, 10>& names)
{
    for (size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i]->setText(names[i]);
}

void TIssuedItemsPage::setBoxesEditable(bool editable)
{
    for (TDBCheckBox* box : Boxes)
        box->SetReadOnly(!editable);
}

bool TIssuedItemsPage::boxesEditable() const
{
    // The first box can answer for all ten because setBoxesEditable always sets them together.
    // Changing one box on its own would break this.
    return !Boxes[0]->ReadOnly();
}

employees::IssuedRange TIssuedItemsPage::range() const
{
    TTable& company = module().Tablemagt;
    // Pending edits go into the company record before the range is read from it. In the other
    // order a bound just typed into RangeEdits would be missed.
    PendingEdit::writeAll(&company);
    return employees::issuedRange(company);
}

void TIssuedItemsPage::bulk(int item, bool ticked)
{
    guarded([&] {
        TFormdata& d = module();
        // When the pending employee edits cannot be written the command stops here, before any
        // flag is changed. The range is worked out afterwards, as an argument of setIssuedFlag.
        if (!PendingEdit::writeAll(&d.Table12))
            return;
        employees::setIssuedFlag(d.Table16, d.Table12, Kind, item, ticked, range());
    });
}

void TIssuedItemsPage::ExcelButtonClick()
{
    TFormdata& d = module();
    // The payroll folder comes from the run screen when the page sits in one. Under any other
    // window the cast gives null and the database name of Table16 is used instead. Exceptions
    // leave this method; the button's connection catches them, but a direct caller must do so
    // itself.
    const auto* screen = dynamic_cast<const TFormbstaat*>(window());
    const QString payrollFolder = screen ? screen->payrollFolder() : d.Table16.DatabaseName();
    // Calling an empty std::function throws, so a page without Names exports with ten empty names.
    employees::exportIssued(d.Table16, d.Table12, Kind, Names ? Names() : std::array<QString, 10>{}, range(),
                            payrollFolder, ProgramFolder);
}

// ---- The screen's side

void TFormbstaat::buildIssuedPages(QWidget* clothing, QWidget* tools, QWidget* setup)
{
    auto* setupRow = new QHBoxLayout(setup);
    // Makes one column of ten edits with its button and fills the array passed in. firstNumber
    // sets the object names: 24 gives Edit24 to Edit33 for clothing, and 34 gives Edit34 to Edit43
    // for tools, so the two ranges do not overlap.
    auto nameColumn = [this, setup, setupRow](std::array<QLineEdit*, 10>& edits, int firstNumber,
                                              const QString& af, const QString& en, const QString& stoor) {
        auto* form = new QFormLayout;
        form->addRow(captioned(new QLabel(setup), af, en));
        for (int i = 0; i < 10; ++i) {
            edits[size_t(i)] = new QLineEdit(setup);
            edits[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(firstNumber + i));
            edits[size_t(i)]->setMaximumWidth(200);
            form->addRow(QString::number(i + 1), edits[size_t(i)]);
        }
        auto* b = button(setup, stoor);
        form->addRow(QString(), b);
        setupRow->addLayout(form);
        return b;
    };
    KlereStoorButton =
        nameColumn(ClothingEdits, 24, QStringLiteral("Beskermende klere - beskrywing"),
                   QStringLiteral("Protective clothing - Description"), QStringLiteral("&Stoor"));
    ToolsStoorButton = nameColumn(ToolEdits, 34, QStringLiteral("Gereedskap - beskrywing"),
                                  QStringLiteral("Tools - Description"), QStringLiteral("S&toor"));
    setupRow->addStretch(1);
    KlereStoorButton->setObjectName(QStringLiteral("KlereStoorButton"));
    ToolsStoorButton->setObjectName(QStringLiteral("ToolsStoorButton"));
    connect(KlereStoorButton, &QPushButton::clicked, this, [this] { KlereStoorButtonClick(); });
    connect(ToolsStoorButton, &QPushButton::clicked, this, [this] { ToolsStoorButtonClick(); });

    auto names = [](const std::array<QLineEdit*, 10>& edits) {
        std::array<QString, 10> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = edits[i]->text();
        return n;
    };
    auto place = [](QWidget* page, TIssuedItemsPage* items) {
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(items);
    };
    ClothingPage = new TIssuedItemsPage(employees::IssuedKind::Clothing, clothing);
    // The export reads the edits at the moment it runs. Text typed but not yet stored therefore
    // reaches the export, while the boxes still show the older captions.
    ClothingPage->Names = [this, names] { return names(ClothingEdits); };
    place(clothing, ClothingPage);
    ToolsPage = new TIssuedItemsPage(employees::IssuedKind::Tools, tools);
    ToolsPage->Names = [this, names] { return names(ToolEdits); };
    place(tools, ToolsPage);

    // Whatever page the admin pages turn to, the flags are shut again.
    connect(AdminPages, &QTabWidget::currentChanged, this, [this] {
        ClothingPage->setBoxesEditable(false);
        ToolsPage->setBoxesEditable(false);
    });
    // The screen keeps the three pages out of sight; the letters page is the one shown.
    for (QWidget* page : {clothing, tools, setup})
        AdminPages->setTabVisible(AdminPages->indexOf(page), false);
}

// Copies the edits to the clothing boxes by index, so the text of Edit24 becomes the caption of
// Item1.
void TFormbstaat::KlereStoorButtonClick()
{
    std::array<QString, 10> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = ClothingEdits[i]->text();
    ClothingPage->setNames(names);
}

// Does the same for the tools page, from Edit34 on; the clothing captions stay as they are.
void TFormbstaat::ToolsStoorButtonClick()
{
    std::array<QString, 10> names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = ToolEdits[i]->text();
    ToolsPage->setNames(names);
}
