#include "TByvoegWizForm.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/errors.h"
#include "platform/table/table.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

using namespace employees;

namespace {

const QStringList registeredChoices = {QStringLiteral("Registered"), QStringLiteral("Not registered")};

QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* l = note(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QWidget* page(const char* name, QStackedWidget* book)
{
    auto* p = new QWidget(book);
    p->setObjectName(QString::fromLatin1(name));
    book->addWidget(p);
    return p;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

void tell(const Refusal& r) { dialogs().message(r.kind, r.text); }

// The rows of one field of a data module table, in the table's order.
QStringList column(TTable& table, const char* field)
{
    const TablesOpenForStep open({&table});
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
        values << table.FieldByName(QLatin1String(field)).AsString();
    return values;
}

QString chosenText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace

ChoiceGroup::ChoiceGroup(const QString& caption, const QStringList& items, int chosen, QWidget* parent)
    : QGroupBox(caption, parent), group(new QButtonGroup(this))
{
    auto* column = new QVBoxLayout(this);
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, this);
        group->addButton(b, int(Buttons.size()));
        Buttons << b;
        column->addWidget(b);
    }
    SetItemIndex(chosen);
}

int ChoiceGroup::ItemIndex() const { return group->checkedId(); }

void ChoiceGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Buttons.size()) {
        Buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is chosen only by lifting that a moment.
    group->setExclusive(false);
    for (QRadioButton* b : Buttons)
        b->setChecked(false);
    group->setExclusive(true);
}

QString ChoiceGroup::Chosen() const
{
    const int i = ItemIndex();
    return i >= 0 ? Buttons[i]->text() : QString();
}

TByvoegWizForm::TByvoegWizForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ByvoegWizForm"));
    setWindowTitle(QStringLiteral("Add employee"));
    setModal(true);
    setMinimumSize(600, 460);

    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    Notebook1 = new QStackedWidget(this);

    // "Hoeveel"
    Hoeveel = page("Hoeveel", Notebook1);
    HoeveelLabel = heading(QStringLiteral("Select the number of employees you wish to add"), Hoeveel);
    HoeveelGroup = new ChoiceGroup(QStringLiteral(" Number of employees "),
                                   {QStringLiteral("Single employee"), QStringLiteral("More than one employee")}, 0,
                                   Hoeveel);
    auto* hoeveel = new QVBoxLayout(Hoeveel);
    hoeveel->addWidget(HoeveelLabel);
    hoeveel->addWidget(HoeveelGroup);
    hoeveel->addStretch();

    // "Werkspan"
    Werkspan = page("Werkspan", Notebook1);
    WerkspanLabel = heading(QStringLiteral("Select one of the following work groups"), Werkspan);
    WerkspanList = new QListWidget(Werkspan);
    WerkspanList->setObjectName(QStringLiteral("WerkspanList"));
    auto* werkspan = new QVBoxLayout(Werkspan);
    werkspan->addWidget(WerkspanLabel);
    werkspan->addWidget(new QLabel(QStringLiteral("Work group"), Werkspan));
    werkspan->addWidget(WerkspanList);

    // "Geregistreer"
    Geregistreer = page("Geregistreer", Notebook1);
    LBSGroup = new ChoiceGroup(QStringLiteral(" PAYE "), registeredChoices, 0, Geregistreer);
    WVFGroup = new ChoiceGroup(QStringLiteral(" UIF "), registeredChoices, 0, Geregistreer);
    FormuleGroup =
        new ChoiceGroup(QStringLiteral(" Deduct formula (See Help -->) "), registeredChoices, 1, Geregistreer);
    SDLGroup = new ChoiceGroup(QStringLiteral(" SDL "), registeredChoices, 0, Geregistreer);
    auto* choices = new QVBoxLayout;
    for (ChoiceGroup* g : {LBSGroup, WVFGroup, FormuleGroup, SDLGroup})
        choices->addWidget(g);
    choices->addStretch();
    auto* help = new QVBoxLayout;
    help->addWidget(heading(QStringLiteral("DEDUCT FORMULA"), Geregistreer));
    help->addWidget(note(QStringLiteral("Select \"Registered\" only when a deduction exist that is a percentage of an "
                                        "earning. Eg. Pension , 7.5% of Basic Wage."),
                         Geregistreer));
    help->addSpacing(12);
    help->addWidget(heading(QStringLiteral("PAYE"), Geregistreer));
    help->addWidget(note(QStringLiteral("PAYE will only deduct if earnings are above threshold."), Geregistreer));
    help->addStretch();
    auto* geregistreer = new QHBoxLayout(Geregistreer);
    geregistreer->addLayout(choices, 1);
    geregistreer->addLayout(help, 1);

    // "Pos"
    Pos = page("Pos", Notebook1);
    PosList = new QListWidget(Pos);
    PosList->setObjectName(QStringLiteral("PosList"));
    UreEdit = lineEdit("UreEdit", Pos);
    TariefEdit = lineEdit("TariefEdit", Pos);
    VerlofEdit = lineEdit("VerlofEdit", Pos);
    BetaalGroup = new ChoiceGroup(QStringLiteral("Method of payment"),
                                  {QStringLiteral("Bankoorplasing"), QStringLiteral("Kontantuitbetaling")}, 1, Pos);
    TaalGroup = new ChoiceGroup(QStringLiteral("Language"),
                                {QStringLiteral("Afrikaans"), QStringLiteral("Engels"), QStringLiteral("Tswana")}, 0,
                                Pos);
    DiensDatum = new QDateEdit(Pos);
    DiensDatum->setObjectName(QStringLiteral("DiensDatum"));
    setUpDateEdit(*DiensDatum);
    auto* positions = new QVBoxLayout;
    positions->addWidget(new QLabel(QStringLiteral("Position"), Pos));
    positions->addWidget(PosList);
    auto* figures = new QFormLayout;
    figures->addRow(QStringLiteral("Hours"), UreEdit);
    figures->addRow(QStringLiteral("Tariff"), TariefEdit);
    figures->addRow(QStringLiteral("Leave increment"), VerlofEdit);
    figures->addRow(QStringLiteral("Date in service"), DiensDatum);
    auto* groups = new QHBoxLayout;
    groups->addWidget(BetaalGroup);
    groups->addWidget(TaalGroup);
    auto* details = new QVBoxLayout;
    details->addLayout(figures);
    details->addLayout(groups);
    details->addWidget(note(QStringLiteral("Use number of hours in one paid period together with a hour tariff OR "
                                           "number of days in one pay period together with a day tariff."),
                            Pos));
    details->addWidget(note(QStringLiteral("Leave increment is the number of days leave per pay period."), Pos));
    details->addWidget(note(QStringLiteral("Leave inc = 0.29 weekly or 0.58 twoweekly or 1.25 monthly"), Pos));
    details->addStretch();
    auto* pos = new QHBoxLayout(Pos);
    pos->addLayout(positions, 1);
    pos->addLayout(details, 2);

    // "Name"
    Name = page("Name", Notebook1);
    NaamEdit = lineEdit("NaamEdit", Name);
    AddButton = new QPushButton(QStringLiteral("Add"), Name);
    AddButton->setDefault(true);
    RemoveButton = new QPushButton(QStringLiteral("Remote"), Name);
    NaamList = new QTreeWidget(Name);
    NaamList->setObjectName(QStringLiteral("NaamList"));
    NaamList->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Name")});
    NaamList->setRootIsDecorated(false);
    NaamList->header()->resizeSection(0, 60);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name"), Name));
    nameRow->addWidget(NaamEdit, 1);
    nameRow->addWidget(AddButton);
    nameRow->addWidget(RemoveButton);
    auto* names = new QVBoxLayout(Name);
    names->addWidget(note(QStringLiteral("Enter the employee's name and click on 'Add' or press ENTER.  Edit the list "
                                         "until all employees are entered and click on 'Finish'"),
                          Name));
    names->addWidget(note(QStringLiteral("If a employee should have an specific number then it can be entered before "
                                         "the person's name, seperated by a space.  If not, the employe would get the "
                                         "next open number."),
                          Name));
    names->addLayout(nameRow);
    names->addWidget(NaamList, 1);

    // "EnkelNaam"
    EnkelNaam = page("EnkelNaam", Notebook1);
    EnkelNaamEdit = lineEdit("EnkelNaamEdit", EnkelNaam);
    EnkelNommerEdit = lineEdit("EnkelNommerEdit", EnkelNaam);
    auto* single = new QFormLayout;
    single->addRow(QStringLiteral("Name"), EnkelNaamEdit);
    single->addRow(QStringLiteral("Number"), EnkelNommerEdit);
    auto* enkel = new QVBoxLayout(EnkelNaam);
    enkel->addWidget(note(QStringLiteral("Enter the name and number of the employee.  If the number is left blank, "
                                         "the next open number would be assigned."),
                          EnkelNaam));
    enkel->addLayout(single);
    enkel->addStretch();

    VorigeButton = new QPushButton(QStringLiteral("< Back"), this);
    VolgendeButton = new QPushButton(QStringLiteral("Next >"), this);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {VorigeButton, VolgendeButton, Button2})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Notebook1, 1);
    layout->addLayout(buttons);

    connect(VolgendeButton, &QPushButton::clicked, this, [this] { VolgendeButtonClick(); });
    connect(VorigeButton, &QPushButton::clicked, this, [this] { VorigeButtonClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(PosList, &QListWidget::itemSelectionChanged, this, [this] { PosListClick(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
    connect(NaamEdit, &QLineEdit::textChanged, this, [this] { NaamEditChange(); });
    connect(NaamList, &QTreeWidget::itemSelectionChanged, this, [this] { NaamListClick(); });
    FormCreate();
}

void TByvoegWizForm::FormCreate()
{
    DiensDatum->setDate(sys::Clock::today());
    NaamEditChange();
    NaamListClick();
    showPage(Hoeveel);
    try {
        WerkspanList->addItems(column(Formdata()->Table4, "Werkspan"));
        PosList->addItems(column(Formdata()->Table10, "Posbenaming"));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TByvoegWizForm::showPage(QWidget* p)
{
    Notebook1->setCurrentWidget(p);
    VorigeButton->setEnabled(p != Hoeveel);
    VolgendeButton->setText(p == Name || p == EnkelNaam ? QStringLiteral("FINISH") : QStringLiteral("Next >"));
}

void TByvoegWizForm::VolgendeButtonClick()
{
    QWidget* at = Notebook1->currentWidget();
    if (at == Hoeveel) {
        showPage(Werkspan);
    } else if (at == Werkspan) {
        if (chosenText(WerkspanList).isEmpty()) {
            dialogs().warning(SelectWorkGroupFirst);
            return;
        }
        showPage(Geregistreer);
    } else if (at == Geregistreer) {
        showPage(Pos);
    } else if (at == Pos) {
        for (QLineEdit* e : {UreEdit, TariefEdit, VerlofEdit})
            if (e->text().isEmpty())
                e->setText(QStringLiteral("0"));
        employees::Appointment a;
        if (const auto refused = readPositionPage(
                {chosenText(PosList), UreEdit->text(), TariefEdit->text(), VerlofEdit->text(), BetaalGroup->Chosen()},
                a)) {
            tell(*refused);
            return;
        }
        showPage(HoeveelGroup->ItemIndex() == 1 ? Name : EnkelNaam);
    } else if (at == Name) {
        AddName();
    } else if (at == EnkelNaam) {
        AddEnkelNaam();
    }
}

void TByvoegWizForm::VorigeButtonClick()
{
    QWidget* at = Notebook1->currentWidget();
    if (at == Werkspan)
        showPage(Hoeveel);
    else if (at == Geregistreer)
        showPage(Werkspan);
    else if (at == Pos)
        showPage(Geregistreer);
    else if (at == Name || at == EnkelNaam)
        showPage(Pos);
}

void TByvoegWizForm::Button2Click()
{
    if (dialogs().yesNo(LeaveWizardQuestion))
        QDialog::reject();
}

void TByvoegWizForm::reject()
{
    // While the answer is awaited a second Escape must not ask again.
    if (leaving)
        return;
    leaving = true;
    Button2Click();
    leaving = false;
}

void TByvoegWizForm::PosListClick()
{
    const QString position = chosenText(PosList);
    if (position.isEmpty())
        return;
    TTable& positions = Formdata()->Table10;
    try {
        // Left current while the table is open, so its duties are the ones PosDet.DB shows.
        const TablesOpenForStep open({&positions});
        if (!positions.Locate(QStringLiteral("Posbenaming"), {position}))
            return;
        UreEdit->setText(sys::formatFloat(positions.FieldByName("Ure").AsFloat()));
        TariefEdit->setText(sys::formatFloat(positions.FieldByName("Uurtarief").AsFloat()));
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TByvoegWizForm::NaamEditChange() { AddButton->setEnabled(!NaamEdit->text().isEmpty()); }

void TByvoegWizForm::NaamListClick() { RemoveButton->setEnabled(!NaamList->selectedItems().isEmpty()); }

void TByvoegWizForm::AddButtonClick()
{
    const QString text = NaamEdit->text();
    if (text.trimmed().isEmpty())
        return;
    const NameEntry entry = parseNameEntry(text);
    if (entry.number) {
        bool inUse = false;
        try {
            TTable& employeeTable = Formdata()->Table12;
            const TablesOpenForStep open({&employeeTable});
            inUse = numberInUse(employeeTable, *entry.number);
        } catch (const std::exception& e) {
            showError(dialogs(), e);
            return;
        }
        if (inUse) {
            dialogs().warning(numberStoredAlready(*entry.number));
            // The number selected, to be typed over.
            const qsizetype start = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
            NaamEdit->setSelection(int(start), int(text.indexOf(QLatin1Char(' '), start) - start));
            NaamEdit->setFocus();
            return;
        }
    }
    new QTreeWidgetItem(NaamList, {entry.number ? QString::number(*entry.number) : QString(), entry.name});
    NaamEdit->clear();
    NaamEdit->setFocus();
}

void TByvoegWizForm::RemoveButtonClick()
{
    QTreeWidgetItem* item = NaamList->currentItem();
    if (!item || !item->isSelected())
        return;
    // An entry without a number is named by its name.
    const QString shown = item->text(0).isEmpty() ? item->text(1) : item->text(0);
    if (dialogs().yesNo(removeFromListQuestion(shown)))
        delete item;
    NaamListClick();
}

QList<NameEntry> TByvoegWizForm::Entries() const
{
    QList<NameEntry> entries;
    for (int i = 0; i < NaamList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = NaamList->topLevelItem(i);
        NameEntry e;
        if (!item->text(0).isEmpty())
            e.number = item->text(0).toInt();
        e.name = item->text(1);
        entries << e;
    }
    return entries;
}

employees::Appointment TByvoegWizForm::Appointment() const
{
    employees::Appointment a;
    a.workGroup = chosenText(WerkspanList);
    a.paye = LBSGroup->ItemIndex() == 0;
    a.uif = WVFGroup->ItemIndex() == 0;
    a.deductFormula = FormuleGroup->ItemIndex() == 0;
    a.sdl = SDLGroup->ItemIndex() == 0;
    a.language = TaalGroup->Chosen();
    a.inService = DiensDatum->date();
    readPositionPage(
        {chosenText(PosList), UreEdit->text(), TariefEdit->text(), VerlofEdit->text(), BetaalGroup->Chosen()}, a);
    return a;
}

void TByvoegWizForm::AddName()
{
    TFormdata& d = *Formdata();
    const QList<NameEntry> entries = Entries();
    try {
        const TablesOpenForStep open({&d.Table12});
        if (const auto refused = checkNameList(d.Table12, entries)) {
            tell(*refused);
            return;
        }
    } catch (const std::exception& e) {
        showError(dialogs(), e);
        return;
    }
    ProgressBar1->SetMin(0);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetStep(1);
    ProgressBar1->SetMax(int(entries.size()) - 1);
    ProgressBar1->show();
    QList<qsizetype> written;
    try {
        writeNameList(d, Appointment(), entries, [&](qsizetype index, int) {
            written << index;
            ProgressBar1->StepIt();
            dialogs().processMessages();
        });
    } catch (const std::exception& e) {
        ProgressBar1->hide();
        // Those written are stored; what is left on the list can be finished again.
        const QList<qsizetype> order = writingOrder(entries);
        const QString failed = entries[order[written.size()]].name;
        std::sort(written.begin(), written.end());
        for (auto it = written.rbegin(); it != written.rend(); ++it)
            delete NaamList->topLevelItem(int(*it));
        const QString lead = notAddedLead(failed, !written.isEmpty());
        if (dynamic_cast<const EAbort*>(&e))
            dialogs().error(lead.trimmed());
        else
            showError(dialogs(), e, lead);
        return;
    }
    ProgressBar1->hide();
    accept();
}

void TByvoegWizForm::AddEnkelNaam()
{
    TFormdata& d = *Formdata();
    const QString name = EnkelNaamEdit->text();
    try {
        const TablesOpenForStep open({&d.Table12});
        std::optional<int> number;
        if (const auto refused = checkSingleEmployee(d.Table12, name, EnkelNommerEdit->text(), number)) {
            tell(*refused);
            return;
        }
        writeSingleEmployee(d, Appointment(), name, number);
    } catch (const EAbort&) {
        dialogs().error(notAddedLead(name, false).trimmed());
        return;
    } catch (const std::exception& e) {
        showError(dialogs(), e, notAddedLead(name, false));
        return;
    }
    accept();
}
