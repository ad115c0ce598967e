// The widgets of the employee form: the strips, the pages of the employee's fields, the personnel
// records, the setup lists and the menu.
#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BiometricPage.h"
#include "platform/ui/form_kit.h"
#include "TFormIndiens.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_form_logic.h"
#include "employees/notes_report.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/progress_form.h"

namespace {

// The data source belongs to the data module, so that module must exist before the form is built.
// Controls bound through this function share one current employee: moving in one place moves them
// all.
TDataSource* employeeSource() { return &Formdata()->DataSource12; }

// Offered for the PAYE, UIF, special formula and SDL fields on the appointment page. These values
// do not pass through english(), so SetEnglishCaptions leaves them as they are.
const QStringList Registered = {QStringLiteral("Geregistreer"), QStringLiteral("Ongeregistreer")};

// Changes only the background role of a copied palette, so other colours of the widget survive.
// The grey is the same (192, 192, 192) that setEquityEditable uses for its protected state.
void silver(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    w->setPalette(p);
}

// Creates a navigator limited to the given buttons. The parent owns it, but the caller still has
// to put it into a layout.
TDBNavigator* navigator(TDataSource* source, const QList<TDBNavigator::Button>& buttons, QWidget* parent)
{
    auto* n = new TDBNavigator(parent);
    n->SetDataSource(source);
    n->SetVisibleButtons(buttons);
    return n;
}

// The full set, including insert and delete, for the detail and setup lists. The top strip uses
// shorter sets without these two, so employees are added and deleted through the menu commands and
// not by a navigator button there.
const QList<TDBNavigator::Button> EditButtons = {TDBNavigator::nbFirst,  TDBNavigator::nbPrior,
                                                 TDBNavigator::nbNext,   TDBNavigator::nbLast,
                                                 TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                                 TDBNavigator::nbPost,   TDBNavigator::nbCancel};

} // namespace

// Builds the form in an order its parts depend on: menus first, then the strips and pages, and the
// popups only when the actions and controls they attach to exist. Moving a call up can leave it
// with pointers that are not yet set.
void TFormIndiens::buildLayout()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    buildMenus();
    // A layout's menu bar sits above its items and is not one of them, so the strips and pages
    // added below keep their own order.
    column->setMenuBar(MainMenu);
    auto* top = new QWidget(this);
    buildTopStrip(top);
    column->addWidget(top);
    // Created before buildPages because fieldPage, the name list and the two nested tab widgets
    // use it as their parent.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    buildPages();
    // The stretch factor of 1 gives the pages the spare height when the window grows; the strips
    // above and below keep the height they need.
    column->addWidget(PageControl1, 1);
    // The information panel of the data tools, closed with its button.
    InfoPanel = new QFrame(this);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    auto* info = new QHBoxLayout(InfoPanel);
    Button1 = new QPushButton(QStringLiteral("OK"), InfoPanel);
    Button1->setObjectName(QStringLiteral("Button1"));
    info->addStretch(1);
    info->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Hidden from the start. A hidden widget takes no room in the layout, so the pages use that
    // space until the panel is shown, and get it back when Button1Click hides it.
    InfoPanel->hide();
    column->addWidget(InfoPanel);
    auto* bottom = new QWidget(this);
    buildBottomStrip(bottom);
    column->addWidget(bottom);
    // Comes after the pages and both strips, since it installs event filters and context menus on
    // their controls.
    buildPopups();
    buildDataTools();
}

void TFormIndiens::buildTopStrip(QWidget* parent)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    // The navigation is split around the number and name: first and previous stand to their left,
    // next and last to their right. Both halves drive the same employee source.
    NavigatorBack = navigator(employeeSource(), {TDBNavigator::nbFirst, TDBNavigator::nbPrior}, parent);
    NavigatorBack->setObjectName(QStringLiteral("NavigatorBack"));
    NommerEdit = new TDBEdit(parent);
    NommerEdit->setObjectName(QStringLiteral("NommerEdit"));
    NommerEdit->SetDataSource(employeeSource());
    NommerEdit->SetDataField(QStringLiteral("Nommer"));
    // The number stays read-only, unlike the name below, which Edit3Click can unlock. A left click
    // on it opens NumberPopup with the commands for the current employee.
    NommerEdit->SetReadOnly(true);
    NommerEdit->setToolTip(QStringLiteral("Enige heelgetal."));
    NommerEdit->setFixedWidth(70);
    NaamEdit = new TDBEdit(parent);
    NaamEdit->setObjectName(QStringLiteral("NaamEdit"));
    NaamEdit->SetDataSource(employeeSource());
    NaamEdit->SetDataField(QStringLiteral("Van & voorletters"));
    NaamEdit->SetReadOnly(true);
    NaamEdit->setToolTip(QStringLiteral("Click on name to see options"));
    NaamEdit->setMinimumWidth(300);
    for (TDBEdit* e : {NommerEdit, NaamEdit}) {
        silver(e);
        // The font is copied and only its weight changed, so the family and size still follow the
        // form.
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    // Save and cancel sit here, outside the tabs, so that a change to the employee can be posted
    // or dropped whichever page is in front.
    NavigatorOn = navigator(employeeSource(),
                            {TDBNavigator::nbNext, TDBNavigator::nbLast, TDBNavigator::nbPost, TDBNavigator::nbCancel},
                            parent);
    NavigatorOn->setObjectName(QStringLiteral("NavigatorOn"));
    StelselLabel = new QLabel(parent);
    StelselLabel->setObjectName(QStringLiteral("StelselLabel"));
    CheckBox1 = new QCheckBox(QStringLiteral("Show only active employee's"), parent);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // clicked is sent for a user's click but not for setChecked(), so code can set the box without
    // running the filter handler.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBox1Click(); }); });
    row->addWidget(NavigatorBack);
    row->addWidget(NommerEdit);
    row->addWidget(NaamEdit);
    row->addWidget(NavigatorOn);
    row->addSpacing(20);
    row->addWidget(StelselLabel);
    row->addStretch(1);
    row->addWidget(CheckBox1);
}

void TFormIndiens::buildBottomStrip(QWidget* parent)
{
    auto* row = new QHBoxLayout(parent);
    row->setContentsMargins(0, 0, 0, 0);
    IDGeboreEdit = new TDBEdit(parent);
    IDGeboreEdit->setObjectName(QStringLiteral("IDGeboreEdit"));
    IDGeboreEdit->SetDataSource(employeeSource());
    IDGeboreEdit->SetDataField(QStringLiteral("IDGebore"));
    // The field holds a warning to be read, not typed. Without a frame, focus or a background of
    // its own, the edit looks like a label while still following the current employee through its
    // data binding.
    IDGeboreEdit->SetReadOnly(true);
    IDGeboreEdit->setFrame(false);
    // Keeps the warning out of the tab order and stops a click from placing a cursor in it.
    IDGeboreEdit->setFocusPolicy(Qt::NoFocus);
    QPalette warning = IDGeboreEdit->palette();
    warning.setColor(QPalette::Text, Qt::red);
    // palette() here is the form's and not the edit's, so the background matches the window around
    // it. Timer1Timer later changes only the text role and relies on this background staying in
    // place.
    warning.setColor(QPalette::Base, palette().color(QPalette::Window));
    IDGeboreEdit->setPalette(warning);
    IDGeboreEdit->setMinimumWidth(340);
    ProgressBar1 = new TProgressBar(parent);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    StatusLabel1 = new QLabel(parent);
    StatusLabel2 = new QLabel(parent);
    // Both labels stay hidden until there is a status to show, which leaves their width to the
    // progress bar.
    StatusLabel1->hide();
    StatusLabel2->hide();
    BitBtn1 = new QPushButton(parent);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Push buttons in a dialog are auto-default unless told otherwise, so without this an Enter
    // key could press the exit button and close the form.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    row->addWidget(IDGeboreEdit);
    row->addWidget(ProgressBar1, 1);
    row->addWidget(StatusLabel1);
    row->addWidget(StatusLabel2);
    row->addWidget(BitBtn1);
}

// Turns a list of rows into a scrolling form page and adds it as the next tab. Each row chooses a
// control by its kind; the common steps after the switch then name it, attach the key filter and
// bind it. The result is the scroll area, so a caller that adds more rows must go through its
// widget() and that widget's form layout.
QWidget* TFormIndiens::fieldPage(const QString& caption, const QList<FieldRow>& rows)
{
    auto* scroll = new QScrollArea(PageControl1);
    // Lets the inner page follow the width of the tab; without it the page would keep its own size
    // hint.
    scroll->setWidgetResizable(true);
    // Made without a parent because setWidget() at the end hands it to the scroll area, which then
    // owns it.
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // Controls keep their natural size on a wide window, so the minimum widths set per kind below
    // decide how wide the fields look.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (const FieldRow& r : rows) {
        // Both pointers refer to the same object: `control` is its widget side, for the layout and
        // the filter, `bound` its data side. A new FieldRow kind must set both, or the shared
        // steps after the switch would use a null pointer.
        QWidget* control = nullptr;
        FieldControl* bound = nullptr;
        switch (r.kind) {
        case FieldRow::Edit:
        case FieldRow::ReadOnly: {
            auto* e = new TDBEdit(page);
            e->setMinimumWidth(260);
            // Edit and ReadOnly share a branch, as they differ only in the lock and the grey
            // background.
            if (r.kind == FieldRow::ReadOnly) {
                e->SetReadOnly(true);
                silver(e);
            }
            control = e;
            bound = e;
            break;
        }
        case FieldRow::Choice: {
            auto* c = new TDBComboBox(page);
            c->SetItems(r.items);
            // A pure drop-down list offers the row's items and no free typing.
            c->SetStyle(TDBComboBox::csDropDownList);
            c->setMinimumWidth(260);
            control = c;
            bound = c;
            break;
        }
        case FieldRow::Memo: {
            auto* m = new TDBMemo(page);
            m->setMinimumSize(360, 70);
            control = m;
            bound = m;
            break;
        }
        case FieldRow::Date: {
            auto* d = new TDBDateEdit(page);
            control = d;
            bound = d;
            break;
        }
        case FieldRow::Logical: {
            // Read-only until the popup's "edit".
            auto* c = new TDBComboBox(page);
            c->SetItems({QStringLiteral("False"), QStringLiteral("True")});
            c->SetStyle(TDBComboBox::csDropDownList);
            c->SetReadOnly(true);
            silver(c);
            c->setMinimumWidth(120);
            // Collected in the order of the rows, which is how buildPopups and setEquityEditable
            // reach these controls. A Logical row on another page would join the list as well and
            // be unlocked together with the equity fields.
            EquityChoices << c;
            control = c;
            bound = c;
            break;
        }
        case FieldRow::Lookup: {
            auto* l = new TDBLookupComboBox(page);
            // Key field and list field are the same name, so the text the user sees is the value
            // stored. The "Gradering" row, for instance, lists "Gradering" from DataSource8 and
            // fills the employee's field "Gradering".
            l->SetListSource(r.list);
            l->SetKeyField(r.listKey);
            l->SetListField(r.listKey);
            l->setMinimumWidth(260);
            control = l;
            bound = l;
            break;
        }
        }
        // Gives names such as "Field_Posbenaming", by which buildPages later finds single
        // controls. Fields shown on two pages, such as "Kwalifikasie" and "ID nommer", produce the
        // same name twice, so a search has to start from the right page.
        control->setObjectName(QLatin1String("Field_") + r.field);
        control->installEventFilter(this); // the key map
        // Rows are bound to the employee table without exception; r.list only supplies the choices
        // of a lookup. A field of another table needs a control made by hand, like the tax year on
        // the IRP5 page.
        bound->SetDataSource(employeeSource());
        bound->SetDataField(r.field);
        form->addRow(r.caption, control);
    }
    // The page must have its layout by now, because Qt does not show a widget whose layout is
    // added after setWidget(). Adding further rows to that existing layout later is fine.
    scroll->setWidget(page);
    PageControl1->addTab(scroll, caption);
    return scroll;
}

// Builds a tab with a navigator above a grid, both on the given source, and no binding to the
// employee edits. The page's layout is a QVBoxLayout, and callers append memos and notes to it,
// which then appear below the grid.
QWidget* TFormIndiens::gridPage(QTabWidget* pages, const QString& caption, TDataSource* source,
                                const QStringList& fields)
{
    auto* page = new QWidget(pages);
    auto* column = new QVBoxLayout(page);
    auto* grid = new TDBGrid(page);
    grid->SetDataSource(source);
    QList<TColumn> columns;
    // The field name doubles as the column title at first. Where captionColumn is called the title
    // is replaced at once; other columns, such as those of "Bevorderings", keep the field name.
    for (const QString& f : fields)
        columns << TColumn{f, f};
    grid->SetColumns(columns);
    // The navigator shares the grid's source, so its insert, delete and save buttons act on the
    // row selected in the grid beneath it.
    column->addWidget(navigator(source, EditButtons, page));
    column->addWidget(grid, 1);
    pages->addTab(page, caption);
    return page;
}

// The order of the calls here is the order of the tabs, from the name list to the setup lists.
// Rows that fieldPage cannot express are added afterwards in the braced blocks, each working on
// the page just built.
void TFormIndiens::buildPages()
{
    TFormdata& d = *Formdata();

    // "Name List"
    NameListPage = new QWidget(PageControl1);
    auto* names = new QVBoxLayout(NameListPage);
    NameGrid = new TDBGrid(NameListPage);
    NameGrid->setObjectName(QStringLiteral("NameGrid"));
    // Because the grid sits on the shared employee source, selecting a row here also changes the
    // employee shown in the top strip and on the field pages.
    NameGrid->SetDataSource(employeeSource());
    NameGrid->SetColumns({{QStringLiteral("Nommer"), QString(), 60},
                          {QStringLiteral("Van & voorletters"), QString(), 260},
                          {QStringLiteral("ID nommer"), QString(), 130},
                          {QStringLiteral("Paspoortno"), QString(), 120},
                          {QStringLiteral("Uurtarief"), QString(), 90}});
    // The list is for finding and choosing an employee; the fields themselves are edited on the
    // pages that follow.
    NameGrid->SetReadOnly(true);
    auto* search = new QHBoxLayout;
    Edit6 = new QLineEdit(NameListPage);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Button2 = new QPushButton(QStringLiteral("Find duplicate IDno's"), NameListPage);
    Button2->setObjectName(QStringLiteral("Button2"));
    search->addWidget(new QLabel(QStringLiteral("Search ID"), NameListPage));
    search->addWidget(Edit6);
    search->addWidget(Button2);
    search->addStretch(1);
    names->addLayout(search);
    names->addWidget(NameGrid, 1);
    PageControl1->addTab(NameListPage, QStringLiteral("Name List"));
    // textChanged fires for every typed or deleted character and also when code changes the text,
    // so Edit6Change has to cope with partial and empty search text.
    connect(Edit6, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit6Change(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });

    // "Personal Info"
    const QStringList marital = {"Getroud", "Ongetroud", "Geskei", "Weduwee", "Wewenaar"};
    const QStringList languages = {"English",  "Afrikaans", "IsiXhosa",   "SeSotho", "SePedi", "SeTswana",
                                   "TshiVenda", "XiTsonga", "IsiNdebele", "SiSwati", "IsiZulu"};
    // Builds the plain rows first; the photo, the search and the age note are appended below them.
    // Captions with a leading number carry it as ordinary text, while the first string of each row
    // is the table field that is bound.
    PersonalPage = fieldPage(QStringLiteral("Personal Info"),
                             {{"Handelsnaam", "3030:  Surname"},
                              {"Volle voorname", "3040:  First Names"},
                              {"Voorletters", "3050:  Initials"},
                              {"ID nommer", "3060:  ID Number"},
                              {"AltID", "3065:  Alternate ID Type"},
                              {"AltIDNo", "3066:  Alternate ID Number"},
                              {"Paspoortno", "3070:  Passport Number"},
                              {"PasspCountry", "3075:  Passport Country"},
                              {"Geboortedatum", "3080:  Date of Birth", FieldRow::Date},
                              {"Ouderdom1", "Age", FieldRow::ReadOnly},
                              {"Huwelikstatus", "Marital Status", FieldRow::Choice, marital},
                              {"Geslag", "Gender", FieldRow::Choice, {"Manlik", "Vroulik"}},
                              {"MoederTaal", "Mother Tongue", FieldRow::Choice, languages},
                              {"Kwalifikasie", "Qualifications"},
                              {"Krimrekord", "Criminal Record"}});
    {
        // The static casts rely on fieldPage returning a scroll area whose page has a form layout.
        // If fieldPage is changed to build something else, this block and the similar ones below
        // must change with it.
        auto* page = static_cast<QScrollArea*>(PersonalPage)->widget();
        auto* form = static_cast<QFormLayout*>(page->layout());
        FotoKlein = new TDBImage(page);
        FotoKlein->setObjectName(QStringLiteral("FotoKlein"));
        FotoKlein->SetDataSource(employeeSource());
        FotoKlein->SetDataField(QStringLiteral("FotoKlein"));
        FotoKlein->Stretch = true;
        FotoKlein->Proportional = true;
        // A fixed box keeps the form from shifting when the employee changes to one with a larger,
        // smaller or missing photo.
        FotoKlein->setFixedSize(120, 140);
        // The picture accepts focus by Tab and by click, so that key presses arrive at it and pass
        // through the event filter installed on the next line to fieldKeyPress.
        FotoKlein->setFocusPolicy(Qt::StrongFocus);
        FotoKlein->installEventFilter(this);
        installPhotoMenu(*FotoKlein, *this);
        auto* photoNote = new QLabel(page);
        // The lambda outlives this block, so it keeps the label's pointer by value. The label
        // belongs to the page and stays valid as long as the page does.
        english([photoNote](const QString& t) { photoNote->setText(t); }, QStringLiteral("Right click to add photo"),
                QStringLiteral("Righthandclick menu to import/clear photo"));
        form->addRow(photoNote, FotoKlein);
        Edit1 = new QLineEdit(page);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        BitBtn11 = new QPushButton(QStringLiteral("Find duplicate IDno's"), page);
        form->addRow(QStringLiteral("Search ID"), Edit1);
        form->addRow(BitBtn11);
        // This local variable hides the member function note() until the end of the block, so a
        // bilingual label cannot be made with that helper here unless the variable is renamed.
        auto* note = new QLabel(
            QStringLiteral("Ouderdom is 'n verpligte veld indien belasting afgetrek word. Persone bo 65 val in 'n ander "
                           "belasting skaal. Rekenaar datum moet reg wees om ouderdom korrek te bepaal. 'n Persoon wat "
                           "binne die finansi\u00eble jaar 65 word, se ouderdom word geag as 65."),
            page);
        // The language is read once, while the page is built. Unlike texts registered through
        // english(), this note does not change when SetEnglishCaptions is called later.
        if (MainForm()->Eng)
            note->setText(QStringLiteral("Age is mandatory for tax calculation. Persons over 65 yrs falls in another "
                                         "tax scale. Computer date must also be set correctly."));
        note->setWordWrap(true);
        note->setMaximumWidth(500);
        form->addRow(note);
        connect(Edit1, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit1Change(); }); });
        // BitBtn11Click forwards to Button2Click, so this button and the one on the name list run
        // the same search for duplicates.
        connect(BitBtn11, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn11Click(); }); });
    }

    // "Appointment"
    AppointmentPage = fieldPage(
        QStringLiteral("Appointment"),
        {{"Posbenaming", "Position", FieldRow::Lookup, {}, &d.DataSource10, "Posbenaming"},
         {"Gradering", "Grading", FieldRow::Lookup, {}, &d.DataSource8, "Gradering"},
         {"Departement", "Department", FieldRow::Lookup, {}, &d.DataSource9, "Departement"},
         {"Werkspan", "Work group", FieldRow::Lookup, {}, &d.DataSource4, "Werkspan"},
         {"Werksure", "Hours"},
         {"Uurtarief", "Tariff"},
         {"Tot", "Salary", FieldRow::ReadOnly},
         {"Betaalmetode", "Payment method", FieldRow::Choice, {"", "Bankoorplasing", "Kontantuitbetaling"}},
         {"Taalvoorkeur", "Payslip language", FieldRow::Choice, {"Engels", "Afrikaans", "Tswana"}},
         {"LBS", "PAYE", FieldRow::Choice, Registered},
         {"WVF", "UIF", FieldRow::Choice, Registered},
         {"Vakbond", "Special formula", FieldRow::Choice, Registered},
         {"SkillsDev", "SDL", FieldRow::Choice, Registered},
         {"Verlofinkrement", "Leave increment"},
         {"Alfanommer", "Social security number"},
         {"Magneetnr", "Clock number"},
         {"Kwalifikasie", "Qualifications"}});
    // fieldPage hands back only the page, so the position control is found by its generated name.
    // Renaming the field or the "Field_" prefix breaks this lookup, and the next line depends on
    // its result.
    b2 = childOfType<TDBLookupComboBox>(AppointmentPage, QStringLiteral("Field_Posbenaming"));
    // Hooked to the closing of the list and not to each change of the field, so moving to another
    // employee does not run b2CloseUp.
    b2->OnCloseUp = [this](TDBLookupComboBox&) { guarded([this] { b2CloseUp(); }); };

    // "Service Record": the employment periods below the current state.
    ServicePage = fieldPage(QStringLiteral("Service Record"),
                            {{"Aktief", "Status", FieldRow::ReadOnly}, {"Datum indiens", "Date started", FieldRow::Date}});
    {
        auto* page = static_cast<QScrollArea*>(ServicePage)->widget();
        auto* form = static_cast<QFormLayout*>(page->layout());
        // Finds the read-only status made from the first row. buildPopups later attaches the
        // right-click popup to it that reveals the editable twin.
        AktiefEdit = childOfType<TDBEdit>(page, QStringLiteral("Field_Aktief"));
        // Made by hand and not as a Choice row, because it is bound to the same field as
        // AktiefEdit, must start hidden and needs a name of its own.
        AktiefChoice = new TDBComboBox(page);
        AktiefChoice->setObjectName(QStringLiteral("AktiefChoice"));
        AktiefChoice->SetDataSource(employeeSource());
        AktiefChoice->SetDataField(QStringLiteral("Aktief"));
        AktiefChoice->SetItems({QStringLiteral("Aktief"), QStringLiteral("Onaktief")});
        AktiefChoice->SetStyle(TDBComboBox::csDropDownList);
        AktiefChoice->hide();
        // Row numbers start at 0: the status is row 0, so inserting at 1 puts the choice directly
        // beneath it and moves "Date started" from row 1 to row 2.
        form->insertRow(1, QString(), AktiefChoice);
        auto* periods = new TDBGrid(page);
        periods->setObjectName(QStringLiteral("PeriodGrid"));
        // The grid, its navigator and the reason memo below share Ontslagsource, so the memo shows
        // the reason belonging to the period selected in the grid.
        periods->SetDataSource(&d.Ontslagsource);
        periods->SetColumns({{QStringLiteral("Indiensdatum"), QStringLiteral("Date employed"), 120},
                             {QStringLiteral("Ontslagdatum"), QStringLiteral("Date dismissed"), 120},
                             {QStringLiteral("EquityReason"), QStringLiteral("EquityReason"), 300}});
        // The column numbers are positions in the list given to SetColumns just above. Reordering
        // those columns without adjusting the 0 and the 1 would put the English titles over the
        // wrong dates.
        english([periods](const QString& t) { periods->SetColumnTitle(0, t); }, QStringLiteral("Date employed"),
                QStringLiteral("Appointment date"));
        english([periods](const QString& t) { periods->SetColumnTitle(1, t); }, QStringLiteral("Date dismissed"),
                QStringLiteral("Dismissal date"));
        periods->setMinimumSize(560, 160);
        // These buttons insert and delete employment periods. They do not touch the employee's own
        // row, which the navigators of the top strip control.
        form->addRow(navigator(&d.Ontslagsource, EditButtons, page));
        form->addRow(periods);
        auto* reason = new TDBMemo(page);
        reason->SetDataSource(&d.Ontslagsource);
        reason->SetDataField(QStringLiteral("RedeVirOntslag"));
        reason->setMinimumSize(560, 60);
        form->addRow(QStringLiteral("RedeVirOntslag"), reason);
        form->addRow(new QLabel(
            QStringLiteral("First Row : Reason of termination ; Second Row : Reason code for non UIF contribution"), page));
        // Dismissal and the tariff increase are done from the run screen; these stay hidden.
        DismissalButton = new QPushButton(page);
        // Though hidden, the button is fully set up: its text takes part in the language switch
        // and its click is connected below, so making it visible is all it takes to offer the
        // command.
        DismissalButton->setObjectName(QStringLiteral("DismissalButton"));
        english([this](const QString& t) { DismissalButton->setText(t); },
                QStringLiteral("&Ontslag van 'n persoon - betaalle\u00ear word verwyder + persoon word op onaktief gestel + "
                               "ontslagdatum word ingevul"),
                QStringLiteral("Dismissal - paysheet will be removed - status will be set to INACTIVE"));
        DismissalButton->hide();
        IncreaseButton = new QPushButton(QStringLiteral("Increase calculation"), page);
        IncreaseButton->setObjectName(QStringLiteral("IncreaseButton"));
        IncreaseButton->hide();
        connect(DismissalButton, &QPushButton::clicked, this, [this] { guarded([this] { DismissalButtonClick(); }); });
        connect(IncreaseButton, &QPushButton::clicked, this, [this] { guarded([this] { IncreaseButtonClick(); }); });
        form->addRow(DismissalButton);
        form->addRow(IncreaseButton);
    }

    // "IRP5"
    const QStringList nature = {"A = Individual with an identity or passport number",
                                "B = Individual without an identity or passport number",
                                "C = Director of a private company or Member of a close corporation",
                                "D = Trust", "E = Company or close corporation", "F = Partnerships", "G = Corporation",
                                "H = Employment company (personal service company / CC)", "M = Asylum Seekers",
                                "N = Pensioner", "R = Refugee"};
    // Each item is a code followed by its explanation, and the whole text is the item offered for
    // the field, not the two digits alone. Changing the wording therefore changes the values a
    // user can choose.
    const QStringList reasons = {"00 - Not applicable", "01 - Invalid miv 2003 - Do not use",
                                 "02 - Compensation is less than tax threshold", "03 - Sub-contractor",
                                 "04 - Non-taxable income", "05 - Exempt foreign income",
                                 "06 - Directors' remuneration", "07 - Labor broker with valid IRP 30"};
    // "ID nommer" and "Paspoortno" also stand on the personal page. Both controls are bound to the
    // same field of the same row, so these are second views of one value and not separate copies.
    Irp5Page = fieldPage(QStringLiteral("IRP5"),
                         {{"AardPersoon", "3020:  Nature of person", FieldRow::Choice, nature},
                          {"RedeKode", "Reason code", FieldRow::Choice, reasons},
                          {"BKnommer", "Company"},
                          {"Belasting nr", "3100:  Income tax number"},
                          {"Aanwysingsnommer", "3230:  Directive number"},
                          {"Ooraftrekking", "Over-deduction", FieldRow::Choice, {"Ja", "Nee"}},
                          {"Vastekoers", "Fixed tax rate", FieldRow::Choice, {"Ja", "Nee"}},
                          {"IRP5", "3010:  Certificate number"},
                          {"Certificate", "3015:  Certificate type", FieldRow::Choice, {"IRP5", "IT3(a)", "ITREG"}},
                          {"ETI", "3026:  ETI", FieldRow::Choice, {"", "X"}},
                          {"Betaalper", "3200:  Pay periods in the year"},
                          {"Betaalpergewerk", "3210:  Pay periods worked"},
                          {"SIC", "3263:  SIC code"},
                          {"SEZ", "3264:  Special economic zone"},
                          {"ID nommer", "3060:  ID Number"},
                          {"Paspoortno", "3070:  Passport Number"}});
    {
        auto* page = static_cast<QScrollArea*>(Irp5Page)->widget();
        auto* form = static_cast<QFormLayout*>(page->layout());
        form->addRow(new QLabel(QStringLiteral("Mandotory field = Standard Industry Codes are available on "), page));
        Label4 = new QLabel(QStringLiteral("<a href=\"sic\">Standard Industrial Classification</a>"), page);
        Label4->setObjectName(QStringLiteral("Label4"));
        // The label is not set to open links by itself, so "sic" is only a marker that makes the
        // text clickable. The click arrives as linkActivated, and Label4Click decides what is
        // opened.
        connect(Label4, &QLabel::linkActivated, this, [this] { guarded([this] { Label4Click(); }); });
        form->addRow(Label4);
        form->addRow(new QLabel(QStringLiteral("Use the 5-digit sub-class"), page));
        // The tax year comes from DataSource1 and not from the employee table, which is why it is
        // added by hand: fieldPage would bind it to the employee source. It is for reading only;
        // the label below says where it can be altered.
        auto* taxYear = new TDBEdit(page);
        taxYear->SetDataSource(&d.DataSource1);
        taxYear->SetDataField(QStringLiteral("Belastingjaar"));
        taxYear->SetReadOnly(true);
        silver(taxYear);
        form->addRow(QStringLiteral("Only for those workers witin the following  tax year"), taxYear);
        form->addRow(new QLabel(QStringLiteral("The Tax year can be altered at SARS/Efiling menu option"), page));
        SpeedButton8 = new QPushButton(QStringLiteral("Create Paysheets for IRP5 purposes"), page);
        SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
        connect(SpeedButton8, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton8Click(); }); });
        form->addRow(SpeedButton8);
    }

    // "Bank"
    const QStringList accountTypes = {"Lopende rekening", "Current account",  "Spaarrekening",
                                      "Savings account",  "Transmissierekening", "Transmission account",
                                      "Verbandrekening",  "Bond account",     "Andele rekening",
                                      "Subscription Share account", "Smart Card"};
    // The bank is chosen from DataSource7, the list kept on the setup tab "Banks". The account
    // types hold each name in Afrikaans and in English side by side, so either wording can be
    // selected whatever language the captions are in.
    BankPage = fieldPage(QStringLiteral("Bank"),
                         {{"Bank", "3243:  Bank", FieldRow::Lookup, {}, &d.DataSource7, "Bank"},
                          {"Taknommer", "3242:  Branch code"},
                          {"Branchname", "3244:  Branch name"},
                          {"Bankrekeningnr", "3241:  Account number"},
                          {"Tipe rekening", "Account type", FieldRow::Choice, accountTypes},
                          {"AccountType", "3240:  Account type code"},
                          {"AccountHolder", "3245:  Account holder"},
                          {"HolderRelation", "3246:  Holder relationship"}});
    {
        // BankPage is the scroll area; the button goes into the form layout of the page inside it
        // and so becomes the last row, below the fields.
        auto* page = static_cast<QScrollArea*>(BankPage)->widget();
        BitBtn12 = new QPushButton(QStringLiteral("Find duplicate banking details"), page);
        BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
        static_cast<QFormLayout*>(page->layout())->addRow(BitBtn12);
        connect(BitBtn12, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn12Click(); }); });
    }

    // The returned page is not kept, since nothing in this method adds to it. The tab widget owns
    // it, and its controls still get the key filter and the binding from fieldPage.
    fieldPage(QStringLiteral("Address and Contact"),
              {{"Werktel", "3136:  Work telephone"}, {"Cell", "Cell"}, {"Fax", "3137:  Fax"},
               {"Epos", "3125:  E-mail"}, {"Webadres", "Web site"}, {"Huistelefoon", "Contact number"},
               {"Naasbestaande", "Next of kin"}, {"NaasbTel", "Next of kin's number"},
               {"BusUnitnr", "3144:  Business unit number"}, {"BusComplex", "3145:  Business complex"},
               {"BusStreetnr", "3146:  Business street number"}, {"BusStreet", "3147:  Business street"},
               {"BusSuburb", "3148:  Business suburb"}, {"BusCity", "3149:  Business city"},
               {"BusPostal", "3150:  Business postal code"}, {"CountryCode", "3151:  Work country code"},
               {"ResUnitnr", "3211:  Unit number"}, {"ResComplex", "3212:  Complex"},
               {"ResStreetnr", "3213:  Street number"}, {"ResStreet", "3214:  Street"},
               {"ResSuburb", "3215:  Suburb"}, {"ResCity", "3216:  City"}, {"ResPostal", "3217:  Postal code"},
               {"CCodeRes", "3285:  Country code"}});
    // These choices are short codes offered exactly as written. They do not go through english(),
    // so they are the same in both languages.
    fieldPage(QStringLiteral("Postal"),
              {{"Postal3218", "3288:  Postal address structure", FieldRow::Choice, {"1", "2", "3", "4"}},
               {"BoxOrBag", "3249:  PO box or private bag", FieldRow::Choice, {"", "PO_BOX", "PRIVATE_BAG"}},
               {"PostalBoxNo", "3262:  Box or bag number"}, {"POBranch", "3253:  Post office"},
               {"Postal3251", "3251:  Postal agency"}, {"Postal3280", "3280:  Other postal service"},
               {"Poskode", "3254:  Postal code"}, {"CCodePostal", "3286:  Postal country code"},
               {"PostalUnitNo", "3255:  Unit number"}, {"PostalComplex", "3256:  Complex"},
               {"Posadreslyn1", "Address line 1"}, {"Posadreslyn2", "Address line 2"},
               {"Posadreslyn3", "Address line 3"}, {"Posadreslyn4", "Address line 4"},
               {"PoskodeRes", "3261:  Postal code"}, {"CCodeStreet", "3287:  Country code"},
               {"PostalisCO", "3279:  Care of", FieldRow::Choice, {"", "Y", "N"}},
               {"CareOfPerson", "3283:  Care-of person"}});

    const QStringList truth = {"False", "True"};
    // The seven Logical rows, from "Disabled" to "Permanent", fill EquityChoices in this order and
    // start protected. The four Choice rows above them are not in that list, so the "edit" and
    // "protect" commands of the popup leave them alone.
    EquityPage = fieldPage(
        QStringLiteral("Equity"),
        {{"Designation", "Designation", FieldRow::Choice, {"African", "Coloured", "Indian", "White", "Non designated"}},
         {"Function", "Function", FieldRow::Choice, {"Operational", "Supportive"}},
         {"Category", "Occupational category", FieldRow::Choice,
          {"Legislators, senior officials, managers", "Professionals", "Technicians and associate professionals",
           "Clerks", "Service and sales workers", "Skilled agricultural and fishery workers",
           "Craft and related trades workers", "Plant and machine operators and assemblers", "Elementary occupations"}},
         {"Level", "Occupational level", FieldRow::Choice,
          {"Top management", "Senior management", "Professionally qualified and experienced, mid managemid",
           "Skilled technical and academically qualified, jr management,supervisors", "Semi-skilled", "Unskilled"}},
         {"Disabled", "Disabled", FieldRow::Logical},
         {"Recruited", "Recruited", FieldRow::Logical},
         {"Promoted", "Promoted", FieldRow::Logical},
         {"Equity", "Equity", FieldRow::Logical},
         {"Terminated", "Terminated", FieldRow::Logical},
         {"Trained", "Trained", FieldRow::Logical},
         {"Permanent", "Permanent", FieldRow::Logical}});
    Q_UNUSED(truth);

    // Four plain text rows with no special control, so the page needs neither a member nor a block
    // of additions.
    fieldPage(QStringLiteral("Medical"), {{"HuisDokter", "Family doctor"},
                                          {"DokterTel", "Doctor's telephone"},
                                          {"Bloedgroep", "Blood type"},
                                          {"Allergie", "Allergies"}});

    // These two add nested tab widgets after the field pages and so form the last two tabs of the
    // form.
    buildHrPages();
    buildSetupPages();
}

// Builds the personnel records as a second row of tabs. The pages start as a grid from gridPage on
// a source of their own, then receive memos or buttons below it; the fingerprint page is the
// exception and is a widget of its own.
void TFormIndiens::buildHrPages()
{
    TFormdata& d = *Formdata();
    HrPages = new QTabWidget(PageControl1);
    HrPages->setObjectName(QStringLiteral("HrPages"));
    QWidget* other = gridPage(HrPages, QStringLiteral("Ander"), &d.DataSource17, {"Onderwerp"});
    captionPage(HrPages, other, QStringLiteral("Ander"), QStringLiteral("Other"));
    captionColumn(other, 0, QStringLiteral("Onderwerp"), QStringLiteral("Subject"));
    // Bound to the same source as the grid, so it shows and edits the longer text of the subject
    // selected there.
    auto* details = new TDBMemo(other);
    details->SetDataSource(&d.DataSource17);
    details->SetDataField(QStringLiteral("Besonderhede"));
    other->layout()->addWidget(note(other, QStringLiteral("Besonderhede"), QStringLiteral("Details")));
    other->layout()->addWidget(details);

    QWidget* contracts = gridPage(HrPages, QStringLiteral("Kontrakte"), &d.DataSource56, {"Plig"});
    captionPage(HrPages, contracts, QStringLiteral("Kontrakte"), QStringLiteral("Service Contracts"));
    captionColumn(contracts, 0, QStringLiteral("Plig"), QStringLiteral("Duties"));
    auto* benefits = new TDBMemo(contracts);
    // This memo reads the employee row, while the grid above it lists rows of DataSource56. There
    // is thus one benefits text per employee, and it does not change as the user moves through the
    // duties.
    benefits->SetDataSource(employeeSource());
    benefits->SetDataField(QStringLiteral("Voordele"));
    // Two labels follow each other: the first belongs to the grid above it, the second heads the
    // memo below. The order of these addWidget calls is what ties each caption to its part.
    contracts->layout()->addWidget(note(contracts, QStringLiteral("Pligstaat"), QStringLiteral("Duties")));
    contracts->layout()->addWidget(note(contracts, QStringLiteral("Voordele"), QStringLiteral("Benefits")));
    contracts->layout()->addWidget(benefits);

    // No English captions are registered for this page, so its tab title and column titles stay as
    // given here after SetEnglishCaptions.
    gridPage(HrPages, QStringLiteral("Bevorderings"), &d.DataSource32,
             {"Datum", "Posnaam", "Gradering", "Departement", "Uurtarief", "Opmerking"});
    QWidget* courses = gridPage(HrPages, QStringLiteral("Kursusse"), &d.DataSource33,
                                {"Kursusbeskrywing", "Datum", "Tydperk", "%", "Terugwerk"});
    SpeedButton12 = new QPushButton(QStringLiteral("?"), courses);
    SpeedButton12->setObjectName(QStringLiteral("SpeedButton12"));
    SpeedButton12->setFixedWidth(30);
    CoursesHelp = new QPlainTextEdit(courses);
    CoursesHelp->setObjectName(QStringLiteral("CoursesHelp"));
    CoursesHelp->setReadOnly(true);
    // The help text waits hidden under its "?" button and takes no space until it is shown.
    CoursesHelp->hide();
    courses->layout()->addWidget(SpeedButton12);
    courses->layout()->addWidget(CoursesHelp);
    // Calls the handler directly, without guarded(), unlike the print buttons further down.
    connect(SpeedButton12, &QPushButton::clicked, this, [this] { SpeedButton12Click(); });
    // The three pages with personal judgements are gathered in ConfidentialPages as they are made,
    // so they can be handled as one group. The method builds them in every case and does not
    // consult confidentialAllowed itself. A further page of this kind has to be added to the list
    // as well.
    ConfidentialPages << gridPage(HrPages, QStringLiteral("Waarskuwings"), &d.DataSource13, {"Datum", "Opmerking"});
    ConfidentialPages << gridPage(HrPages, QStringLiteral("Aanprysings"), &d.DataSource14, {"Datum", "Prys"});
    QWidget* notes = gridPage(HrPages, QStringLiteral("Nota's"), &d.DataSource15, {"Datum"});
    ConfidentialPages << notes;
    // Makes a label and a memo for each side of a note: "Debiete" for unacceptable or weak
    // performance, "Krediete" for what speaks in the employee's favour.
    for (const auto& [field, caption] :
         {std::pair{"Debiete", "Debiete - Vertroulike aantekening van werknemer waar sy prestasie onaanvaarbaar of swak was"},
          std::pair{"Krediete", "Krediete - Aantekening van werknemer wat hom in guns plaas (op die betrokke dag)."}}) {
        auto* memo = new TDBMemo(notes);
        // Both memos share DataSource15 with the grid, so they show the two sides of the note
        // whose date is selected.
        memo->SetDataSource(&d.DataSource15);
        memo->SetDataField(QLatin1String(field));
        notes->layout()->addWidget(new QLabel(QString::fromUtf8(caption), notes));
        notes->layout()->addWidget(memo);
    }
    auto* prints = new QHBoxLayout;
    // The button's text is taken from notesReportTitle and not typed here, so a changed title for
    // a kind of note shows on its button too. The same holds for SpeedButton15.
    SpeedButton14 = new QPushButton(employees::notesReportTitle(employees::NoteKind::Unacceptable), notes);
    SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
    SpeedButton15 = new QPushButton(employees::notesReportTitle(employees::NoteKind::Good), notes);
    SpeedButton15->setObjectName(QStringLiteral("SpeedButton15"));
    prints->addWidget(SpeedButton14);
    prints->addWidget(SpeedButton15);
    prints->addStretch(1);
    // layout() returns a plain QLayout, which has no addLayout(). The cast is valid because
    // gridPage gives its pages a QVBoxLayout.
    static_cast<QVBoxLayout*>(notes->layout())->addLayout(prints);
    connect(SpeedButton14, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton14Click(); }); });
    connect(SpeedButton15, &QPushButton::clicked, this, [this] { guarded([this] { SpeedButton15Click(); }); });
    Biometric = new BiometricPage(HrPages);
    Biometric->setObjectName(QStringLiteral("Biometric"));
    HrPages->addTab(Biometric, QStringLiteral("Biometric"));
    // The nested tabs become a page of PageControl1 here. Otherinfo1Click and Otherinfo2Click rely
    // on that, since setCurrentWidget only works for a widget that is one of the pages.
    PageControl1->addTab(HrPages, QStringLiteral("Promotions Warnings Training etc"));
}

// Builds the lists from which the employee pages take their choices. Most tabs are a gridPage with
// bilingual titles and explanatory notes below; the benefits tab has only a memo and is put
// together by hand.
void TFormIndiens::buildSetupPages()
{
    TFormdata& d = *Formdata();
    SetupPages = new QTabWidget(PageControl1);
    SetupPages->setObjectName(QStringLiteral("SetupPages"));
    // Appends bilingual notes under the grid in the order given. Each text goes through note(), so
    // it is shown in Afrikaans form first and registered for the English switch only where the two
    // texts differ.
    const auto notes = [this](QWidget* page, const QList<std::pair<QString, QString>>& texts) {
        for (const auto& [afrikaans, englishText] : texts)
            page->layout()->addWidget(note(page, afrikaans, englishText));
    };
    // Uses DataSource7, the same source that supplies the bank lookup on the "Bank" page.
    QWidget* banks = gridPage(SetupPages, QStringLiteral("Banks"), &d.DataSource7, {"Bank"});
    captionPage(SetupPages, banks, QStringLiteral("Banks"), QStringLiteral("Bankers"));
    notes(banks, {{QStringLiteral("Setup of Banks"), QStringLiteral("Setup Bankers")},
                  {QStringLiteral("People paid by BANK TRANSFER must be linked to a bank."),
                   QStringLiteral("Persons paid by BANK TRANSFER must be linked to a bank")}});

    QWidget* gradings = gridPage(SetupPages, QStringLiteral("Gradings"), &d.DataSource8, {"Gradering", "Omskrywing"});
    captionPage(SetupPages, gradings, QStringLiteral("Gradings"), QStringLiteral("Grading"));
    captionColumn(gradings, 0, QStringLiteral("Gradering"), QStringLiteral("Grading"));
    // The grid was created with the field name "Omskrywing" as its title. This call replaces it
    // immediately with the longer text and keeps "Description" for the switch to English.
    captionColumn(gradings, 1, QStringLiteral("Verdere Omskrywing"), QStringLiteral("Description"));
    notes(gradings, {{QStringLiteral("Optional field"), QStringLiteral("Optional field")},
                     {QStringLiteral("grade your Workers. Examples: Schooled, Unschooled, Half Schooled"),
                      QStringLiteral("Employee grading. Example : Skilled , Semi-skilled , Unskilled ")}});

    // captionPage is not called for this tab, because its title is already the one wanted in both
    // languages. Only the column title and the notes are switched.
    QWidget* departments = gridPage(SetupPages, QStringLiteral("Departments"), &d.DataSource9, {"Departement"});
    captionColumn(departments, 0, QStringLiteral("Departement"), QStringLiteral("Department"));
    notes(departments,
          {{QStringLiteral("Costing can be done per work team."), QStringLiteral("Costing can be done by department")},
           {QStringLiteral("Examples: Production, Admin, Finance, Technical, Workshop, Staff, etc."),
            QStringLiteral("Example : Production, Finance, Technical, Workshop, etc.")},
           {QStringLiteral("Optional field"), QStringLiteral("Optional field")}});

    // DataSource4 also feeds the "Work group" lookup on the appointment page, so the groups
    // entered here are the ones an employee can be linked to there.
    QWidget* groups = gridPage(SetupPages, QStringLiteral("Work Groups"), &d.DataSource4, {"Werkspan"});
    captionPage(SetupPages, groups, QStringLiteral("Work Groups"), QStringLiteral("Workgroups"));
    captionColumn(groups, 0, QStringLiteral("Werkspan"), QStringLiteral("Workgroup"));
    notes(groups, {{QStringLiteral("Each person must be linked to a WORK TEAM."),
                    QStringLiteral("Every employee has to be linked to a workgroup.")},
                   {QStringLiteral("Pay slips and attendance registers are printed per work team."),
                    QStringLiteral("Payslips and attendance registers will be printed per workgroup.")},
                   {QStringLiteral("Coin analysis and costing are also done per work team."),
                    QStringLiteral("Coinage and costing can be done per workgroup")}});

    // There is nothing to list here, only one text for the current position, so the page is made
    // without gridPage and has neither a grid nor a navigator.
    auto* benefits = new QWidget(SetupPages);
    auto* column = new QVBoxLayout(benefits);
    column->addWidget(note(benefits, QStringLiteral("benefits"), QStringLiteral("Benefits")));
    column->addWidget(note(benefits,
                           QStringLiteral("Voordele kan vir elke pos opgestel word. Kies eers die betrokke pos op die "
                                          "bladsy POSTE. Die voordele hieronder word in die dienskontrak vermeld."),
                           QStringLiteral("Benefits can be set up for each position. First select relative position "
                                          "from POSITION page. Benefits below will be stated in the service contract.")));
    auto* memo = new TDBMemo(benefits);
    // The same source as the "Jobs" tab and not one of its own. The memo therefore follows the
    // position selected there, which is why the note above tells the user to choose the position
    // first.
    memo->SetDataSource(&d.DataSource10);
    memo->SetDataField(QStringLiteral("Voordele"));
    column->addWidget(memo, 1);
    SetupPages->addTab(benefits, QStringLiteral("Benefits"));

    // Works on DataSource58, while the "Kontrakte" page uses DataSource56. Both grids show a
    // column "Plig", so take care not to exchange the two sources.
    QWidget* duties = gridPage(SetupPages, QStringLiteral("Duties"), &d.DataSource58, {"Plig"});
    captionColumn(duties, 0, QStringLiteral("Plig"), QStringLiteral("Duties"));
    notes(duties, {{QStringLiteral("Pligte kan vir elke pos opgestel word. Kies eers die betrokke pos op die bladsy "
                                   "POSTE. Die pligte hieronder word in die dienskontrak vermeld."),
                    QStringLiteral("Duties can be set up for each position. First select relative position from "
                                   "POSITION page. Duties below will be stated in the service contract.")}});

    // DataSource10 serves three places: this grid, the benefits memo and the position lookup on
    // the appointment page. The column numbers 0 to 3 used below follow the order of the four
    // fields listed here.
    QWidget* jobs = gridPage(SetupPages, QStringLiteral("Jobs"), &d.DataSource10,
                             {"Posbenaming", "Ure", "Uurtarief", "Omskrywing"});
    captionPage(SetupPages, jobs, QStringLiteral("Jobs"), QStringLiteral("Positions"));
    captionColumn(jobs, 0, QStringLiteral("Posbenaming"), QStringLiteral("Position"));
    captionColumn(jobs, 1, QStringLiteral("Ure of Dae in 1 betaalperiode"), QStringLiteral("Hours or Days in 1 pay period"));
    captionColumn(jobs, 2, QStringLiteral("Uur of Dag tarief"), QStringLiteral("Hour or Day Tariff"));
    captionColumn(jobs, 3, QStringLiteral("Kortlikse Omskrywing van pos"), QStringLiteral("Description"));
    notes(jobs, {{QStringLiteral("People with the same job may have different rates, so fill in only the minimum rate "
                                 "for each job (entry level) below."),
                  QStringLiteral("Enter the minimum tariff for each position.")}});
    // Added last, after its inner pages are complete, which makes "Setup" the final tab of the
    // form.
    PageControl1->addTab(SetupPages, QStringLiteral("Setup"));
}

// Makes a wrapping label whose text follows the language switch. The parent owns the label, but it
// is not placed anywhere: the caller has to add it to a layout.
QLabel* TFormIndiens::note(QWidget* parent, const QString& afrikaans, const QString& englishText)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    english([label](const QString& t) { label->setText(t); }, afrikaans, englishText);
    return label;
}

void TFormIndiens::captionPage(QTabWidget* pages, QWidget* page, const QString& afrikaans, const QString& englishText)
{
    // The tab's index is looked up each time the text is set, not stored, so the English title
    // still lands on the right tab if others were moved or removed meanwhile. The page must
    // already be in `pages` when this is called, or the first text is lost.
    english([pages, page](const QString& t) { pages->setTabText(pages->indexOf(page), t); }, afrikaans, englishText);
}

void TFormIndiens::captionColumn(QWidget* page, int column, const QString& afrikaans, const QString& englishText)
{
    // Finds the page's grid by type alone, so it suits pages from gridPage, which hold exactly
    // one. On a page with several grids the choice would not be clear.
    auto* grid = childOfType<TDBGrid>(page);
    // The column is counted from 0 in the order of the fields given to gridPage. In the "Jobs"
    // grid, 2 is "Uurtarief", which becomes "Uur of Dag tarief" now and "Hour or Day Tariff" in
    // English.
    english([grid, column](const QString& t) { grid->SetColumnTitle(column, t); }, afrikaans, englishText);
}
