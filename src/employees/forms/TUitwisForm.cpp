/*
 * Builds the dialog that removes the current employee and runs the removal. The constructor
 * creates the controls, connects the list and the timer, and then calls FormCreate, which sets the
 * texts and ticks the groups. Each change of a tick passes through CheckListBox1ClickCheck, which
 * keeps the personal file unticked while another group is. BitBtn1Click hands the ticks to
 * employees::removeCurrentEmployee, whose progress comes back through showStep, and closes the
 * dialog only after a removal that succeeded.
 */
#include "TUitwisForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "employee_form_hooks.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

namespace {

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

TDBEdit* readOnlyField(const QString& field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->SetDataSource(&Formdata()->DataSource12);
    e->SetDataField(field);
    e->SetReadOnly(true);
    return e;
}

} // namespace

TUitwisForm::TUitwisForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UitwisForm"));
    auto* column = new QVBoxLayout(this);

    Label1 = wrapped(QString(), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    Label2 = wrapped(QString(), this);
    Label3 = wrapped(QString(), this);
    column->addWidget(Label1);
    column->addWidget(Label2);
    column->addWidget(Label3);

    GroupBox1 = new QGroupBox(this);
    auto* employee = new QHBoxLayout(GroupBox1);
    DBEdit1 = readOnlyField(QStringLiteral("Nommer"), GroupBox1);
    DBEdit1->setMaximumWidth(70);
    DBEdit2 = readOnlyField(QStringLiteral("Van & voorletters"), GroupBox1);
    employee->addWidget(DBEdit1);
    employee->addWidget(DBEdit2, 1);
    column->addWidget(GroupBox1);

    auto* middle = new QHBoxLayout;
    CheckListBox1 = new QTreeWidget(this);
    CheckListBox1->setColumnCount(1);
    CheckListBox1->setRootIsDecorated(false);
    CheckListBox1->header()->setSectionsClickable(false);
    // An item's place in the list is its group number, used by Checked, SetChecked and Groups. The
    // captions must therefore come in the order of the groups, with at least RemovalGroupCount of
    // them.
    for (const QString& caption : employees::removalGroupCaptions()) {
        auto* item = new QTreeWidgetItem(CheckListBox1, {caption});
        // Shown ticked or not; only the program changes the ticks.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Qt draws a check box only for an item that has been given a check state, so even an
        // unticked one needs this call.
        item->setCheckState(0, Qt::Unchecked);
    }
    // Connected only after the list is filled, since setting a check state emits itemChanged. Were
    // it connected earlier, the first item's state would make the handler ask for item 1, which
    // does not exist yet.
    connect(CheckListBox1, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { CheckListBox1ClickCheck(item); });
    middle->addWidget(CheckListBox1, 1);

    auto* side = new QVBoxLayout;
    Panel1 = new QLabel(this);
    Panel1->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the Window colour that Timer1Timer switches.
    Panel1->setAutoFillBackground(true);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setMinimumSize(150, 40);
    Panel1->setFont(bold);
    BitBtn1 = new QPushButton(this);
    BitBtn2 = new QPushButton(this);
    side->addWidget(Panel1);
    side->addSpacing(12);
    side->addWidget(BitBtn1);
    side->addWidget(BitBtn2);
    side->addStretch(1);
    middle->addLayout(side);
    column->addLayout(middle, 1);

    Label4 = wrapped(
        QStringLiteral("Register en klokdetail nie hierbo ingesluit nie aangesien die leggers outomaties "
                       "gereset word tydens download"),
        this);
    Label5 = new QLabel(this);
    Label5->hide();
    column->addWidget(Label4);
    column->addWidget(Label5);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
    // Colours the panel at once instead of after the first 400 ms. blinkOn goes from false to
    // true, giving red on white; the next tick gives white on red, so a full blink takes 800 ms.
    Timer1Timer();
    resize(600, 470);
    FormCreate();
}

void TUitwisForm::FormCreate()
{
    const bool eng = MainForm()->Eng;
    setWindowTitle(byLanguage(eng, QStringLiteral("Remove employees"), QStringLiteral("Werknemer uitwis")));
    Label1->setText(
        byLanguage(eng, QStringLiteral("Do not use this option to dismiss an employee. See DISMISSAL PAGE."),
                   QStringLiteral("Moenie hierdie opsie gebruik om 'n persoon te ontslaan nie.")));
    Label2->setText(byLanguage(
        eng,
        QStringLiteral(
            "Remove employees after year end on the new year set for those who are not in service."),
        QStringLiteral(
            "Hierdie opsie verwyder alle info van die betrokke persoon en behoort net gebruik te word na "
            "jaarafsluiting op die nuwe jaar se loonstelsel SLEGS indien die persoon nie meer indiens is "
            "nie.")));
    Label3->setText(byLanguage(
        eng,
        QStringLiteral(
            "Before removal , make sure the person's records is available on the previous year set."),
        QStringLiteral(
            "Die persoon se info moet dus nog beskikbaar wees op die vorige jaar se loonstelsel.")));
    GroupBox1->setTitle(byLanguage(eng, QStringLiteral("Employee"), QStringLiteral("Werknemer")));
    CheckListBox1->setHeaderLabels({byLanguage(eng, QStringLiteral("Files"), QStringLiteral("Le\u00ears"))});
    BitBtn1->setText(byLanguage(eng, QStringLiteral("Remove"), QStringLiteral("Verwyder")));
    BitBtn2->setText(byLanguage(eng, QStringLiteral("Cancel"), QStringLiteral("Kanselleer")));
    Panel1->setText(byLanguage(eng, QStringLiteral("WARNING"), QStringLiteral("WAARSKUWING")));
    // From the last to the first: the personal file is ticked once every other group is.
    for (int i = employees::RemovalGroupCount - 1; i >= 0; --i)
        SetChecked(i, true);
}

// The index must be that of an existing item. The change fires CheckListBox1ClickCheck, so ticking
// the personal file has no lasting effect while another group is unticked.
void TUitwisForm::SetChecked(int index, bool checked)
{
    CheckListBox1->topLevelItem(index)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool TUitwisForm::Checked(int index) const
{
    return CheckListBox1->topLevelItem(index)->checkState(0) == Qt::Checked;
}

employees::RemovalGroups TUitwisForm::Groups() const
{
    employees::RemovalGroups groups{};
    for (int i = 0; i < employees::RemovalGroupCount; ++i)
        groups[size_t(i)] = Checked(i);
    return groups;
}

// Looks for the first unticked group from 1 on and, if there is one, takes the tick off the
// personal file. It never sets a tick: had FormCreate started at 0, that tick would be removed at
// once, as group 1 is still unticked, and would not come back.
void TUitwisForm::CheckListBox1ClickCheck(QTreeWidgetItem*)
{
    for (int i = 1; i < employees::RemovalGroupCount; ++i)
        if (!Checked(i)) {
            // Removing the tick calls this handler again from within; the inner call finds the
            // personal file already unticked and returns.
            if (Checked(employees::PersonalFileGroup))
                SetChecked(employees::PersonalFileGroup, false);
            return;
        }
}

void TUitwisForm::Timer1Timer()
{
    blinkOn = !blinkOn;
    QPalette p = Panel1->palette();
    p.setColor(QPalette::WindowText, blinkOn ? QColor(Qt::red) : QColor(Qt::white));
    p.setColor(QPalette::Window, blinkOn ? QColor(Qt::white) : QColor(Qt::red));
    Panel1->setPalette(p);
}

void TUitwisForm::showStep(const QString& step)
{
    Label5->setText(step);
    Label5->show();
    // Both conditions are needed: the flag may be set without a label to write to, and a label may
    // be present outside a run over marked employees.
    if (RemovingMarkedEmployees && SearchProgress) {
        SearchProgress->setText(step);
        SearchProgress->show();
    }
}

void TUitwisForm::hideSteps()
{
    Label5->hide();
    if (SearchProgress)
        SearchProgress->hide();
}

employees::RemovalOutcome TUitwisForm::BitBtn1Click()
{
    const employees::RemovalOutcome outcome = employees::removeCurrentEmployee(
        *Formdata(), dialogs(), Groups(), [this](const QString& step) { showStep(step); });
    // The step labels are hidden whatever the outcome. With any outcome but Removed the dialog
    // stays open, and the caller learns the result from the return value.
    hideSteps();
    if (outcome == employees::RemovalOutcome::Removed)
        close();
    return outcome;
}

void employees::showEmployeeRemoval(TFormIndiens& form)
{
    // The flag is shared with the search dialog's run, so it is cleared before the employee form
    // removes a single person.
    RemovingMarkedEmployees = false;
    TUitwisForm dialog(&form);
    dialog.exec();
}
