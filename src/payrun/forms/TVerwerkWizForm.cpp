/*
 * Leads the user through a pay run on six pages in one stack: range, levy items, choice of
 * calculations, bonus, progress and reports. The payrun functions nextMove and backMove decide
 * where a button leads; this class carries out the action a move names, shows the new page and
 * starts the calculation when the move asks for it. Fields of the company record are bound to it
 * through companySource, while the other inputs are collected by choices() and stored by
 * SaveRunSettings at each Next or Back. The widgets must exist before FormCreate, which loads the
 * stored values into them.
 */
#include "TVerwerkWizForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "output/forms/TKleingeldform.h"
#include "output/run_reports.h"
#include "payrun/paye.h"
#include "payrun/skills_settings.h"
#include "platform/report/preview_window.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/progress_form.h"

using payrun::WizardAction;
using payrun::WizardPage;

namespace {

const QString Registered = QStringLiteral("Geregistreer");

// The step captions of the "Verwerk" page, Afrikaans design and English.
struct StepCaption
{
    const char* afrikaans;
    const char* english;
};
// Indexed by the value of PayRunStep, like StepCaptions, StepBars and the on array in
// runCalculation. A step that is added or moved must change in all of them alike.
const StepCaption stepCaptions[PayRunStepCount] = {
    {"Attendance bonus", "Attendance bonusses"}, {"Leave calculation", "Leave calculation"},
    {"UIF calculation", "UIF and formulas"},     {"PAYE calculation", "PAYE"},
    {"SDL Calculation", "SDL Calculation"},      {"Rounding", "Round off"},
    {"Leave balances", "Leave balances"},
};

// The order of the calls fixes the index of each page, and showPage uses the WizardPage value as
// that index. The pages must therefore be added in the order of the enumeration.
QWidget* page(QStackedWidget* pages, const QString& name)
{
    auto* w = new QWidget(pages);
    w->setObjectName(name);
    pages->addWidget(w);
    return w;
}

// The drop-down list style restricts the field to the given items, so no free text can reach the
// company record from here.
TDBComboBox* dbCombo(TDataSource* source, const char* field, const QStringList& items, QWidget* parent)
{
    auto* c = new TDBComboBox(parent);
    c->SetItems(items);
    c->SetStyle(TDBComboBox::csDropDownList);
    c->SetDataSource(source);
    c->SetDataField(QLatin1String(field));
    return c;
}

} // namespace

TVerwerkWizForm::TVerwerkWizForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VerwerkWizForm"));
    // PrintRunReports sends its documents through this function object. It captures the dialog, so
    // it must not be called after the dialog is gone.
    preview = [this](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), this); };
    build();
    guarded([this] { FormCreate(); });
}

// FormDestroy reads the skills list, which still exists at this point because the base class
// deletes the children later. An exception must not leave a destructor, so it is reported here.
TVerwerkWizForm::~TVerwerkWizForm()
{
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Button clicks, loading and the first show pass through here, because an exception must not
// travel from a slot into the Qt event loop.
void TVerwerkWizForm::guarded(const std::function<void()>& action) { runShowingErrors(action); }

void TVerwerkWizForm::build()
{
    setWindowTitle(QStringLiteral("Verwerk"));
    TFormdata* d = Formdata();
    // The data controls below receive the bare pointer; ownership stays with this member.
    companySource = std::make_unique<TDataSource>(&d->Tablemagt);

    auto* root = new QVBoxLayout(this);
    PageTitle = new QLabel(this);
    PageTitle->setObjectName(QStringLiteral("PageTitle"));
    QFont big = PageTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    PageTitle->setFont(big);
    root->addWidget(PageTitle);
    PageText = new QLabel(this);
    PageText->setWordWrap(true);
    root->addWidget(PageText);
    Pages = new QStackedWidget(this);
    root->addWidget(Pages, 1);

    // "Opsies"
    {
        QWidget* w = page(Pages, QStringLiteral("Opsies"));
        auto* form = new QFormLayout(w);
        BeginEmployee = new QComboBox(w);
        EndEmployee = new QComboBox(w);
        BeginWorkGroup = new QComboBox(w);
        EndWorkGroup = new QComboBox(w);
        for (QComboBox* c : {BeginEmployee, EndEmployee, BeginWorkGroup, EndWorkGroup})
            c->setMinimumWidth(260);
        BeginEmployee->setObjectName(QStringLiteral("BeginEmployee"));
        EndEmployee->setObjectName(QStringLiteral("EndEmployee"));
        BeginWorkGroup->setObjectName(QStringLiteral("BeginWorkGroup"));
        EndWorkGroup->setObjectName(QStringLiteral("EndWorkGroup"));
        form->addRow(QStringLiteral("Begin werknemernommer"), BeginEmployee);
        form->addRow(QStringLiteral("Eind werknemernommer"), EndEmployee);
        form->addRow(QStringLiteral("Begin werkspan"), BeginWorkGroup);
        form->addRow(QStringLiteral("Eind werkspan"), EndWorkGroup);
        AfrondingCombo = dbCombo(companySource.get(), "Afronding",
                                 {"01c", "05c", "10c", "50c", "R1", "R5", "R10"}, w);
        KleingeldCombo = dbCombo(companySource.get(), "Kleingeld_grootste", {"R10", "R20", "R50", "R100", "R200"}, w);
        Afronding1Edit = dbEdit(companySource.get(), QStringLiteral("Afronding1"), w);
        // The direction of rounding is only displayed here; the two boxes above it can be changed.
        Afronding1Edit->setReadOnly(true);
        form->addRow(QStringLiteral("Rond af tot die naaste :"), AfrondingCombo);
        form->addRow(QStringLiteral("Grootste kleingeld"), KleingeldCombo);
        form->addRow(QStringLiteral("Rigting van afronding"), Afronding1Edit);
    }
    // "Skills"
    {
        QWidget* w = page(Pages, QStringLiteral("Skills"));
        auto* box = new QVBoxLayout(w);
        auto* percent = new QHBoxLayout;
        percent->addWidget(new QLabel(QStringLiteral("Skills %"), w));
        SkillsPercentEdit = new QLineEdit(w);
        SkillsPercentEdit->setObjectName(QStringLiteral("SkillsPercentEdit"));
        SkillsPercentEdit->setMaximumWidth(100);
        percent->addWidget(SkillsPercentEdit);
        percent->addStretch();
        box->addLayout(percent);
        box->addWidget(new QLabel(QStringLiteral("Select the accounts  that are liable to SDL"), w));
        auto* note = new QLabel(QStringLiteral("The selected income will add to the leviable amount while the selected "
                                               "deductions will be subtracted reducing the leviable amount."),
                                w);
        note->setWordWrap(true);
        box->addWidget(note);
        SkillsList = new QListWidget(w);
        SkillsList->setObjectName(QStringLiteral("SkillsList"));
        box->addWidget(SkillsList, 1);
    }
    // "Keuse"
    {
        QWidget* w = page(Pages, QStringLiteral("Keuse"));
        auto* columns = new QHBoxLayout(w);
        auto* box = new QVBoxLayout;
        columns->addLayout(box, 1);
        BonusCheck = new QCheckBox(QStringLiteral("Attendance bonus calculations"), w);
        box->addWidget(BonusCheck);
        auto* hours = new QHBoxLayout;
        CheckBox1 = new QCheckBox(QStringLiteral("One hour leave for every "), w);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        // The 17 stands only until LoadRunSettings puts the stored factor in its place.
        LeaveFactorEdit = new QLineEdit(QStringLiteral("17"), w);
        LeaveFactorEdit->setMaximumWidth(60);
        hours->addWidget(CheckBox1);
        hours->addWidget(LeaveFactorEdit);
        hours->addWidget(new QLabel(QStringLiteral("hours worked"), w));
        hours->addStretch();
        box->addLayout(hours);
        // Holds the conversion controls in one widget, so that they appear and vanish together
        // with the choice of leave from hours.
        LeavePanel = new QWidget(w);
        auto* panel = new QHBoxLayout(LeavePanel);
        panel->setContentsMargins(24, 0, 0, 0);
        CheckBox2 = new QCheckBox(QStringLiteral("Convert HOURS leave to DAYS leave"), LeavePanel);
        CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
        HoursPerDayEdit = new QLineEdit(LeavePanel);
        HoursPerDayEdit->setMaximumWidth(60);
        panel->addWidget(CheckBox2);
        panel->addWidget(new QLabel(QStringLiteral("Hours per day--->"), LeavePanel));
        panel->addWidget(HoursPerDayEdit);
        panel->addStretch();
        box->addWidget(LeavePanel);
        CheckBox4 = new QCheckBox(QStringLiteral("Leave earned equals Leave Increment"), w);
        CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
        box->addWidget(CheckBox4);
        UifCheck = new QCheckBox(QStringLiteral("UIF + special functions"), w);
        PayeCheck = new QCheckBox(QStringLiteral("PAYE"), w);
        // The user cannot change this box. Its state comes from ApplyRunSelection, and choices()
        // reads it like the others.
        RoundingCheck = new QCheckBox(QStringLiteral("Afronding na onder DO NOT USE"), w);
        RoundingCheck->setEnabled(false);
        LeaveBalancesCheck = new QCheckBox(QStringLiteral("Berekening van verlofbalanse"), w);
        // Ticked and locked; nothing in this class clears it, so choices() reports the leave
        // balances as wanted.
        LeaveBalancesCheck->setChecked(true);
        LeaveBalancesCheck->setEnabled(false);
        for (QCheckBox* c : {UifCheck, PayeCheck, RoundingCheck, LeaveBalancesCheck})
            box->addWidget(c);
        box->addStretch();

        auto* companyBox = new QGroupBox(w);
        auto* form = new QFormLayout(companyBox);
        TablesCombo = dbCombo(companySource.get(), "BelastingTabelle", {"R.S.A.", "Namibia", "Swaziland"}, companyBox);
        QStringList years;
        // Offers just the years for which tax tables are held, both ends included: tables from
        // 2015 to 2020 give six entries. If the last year lies before the first, the list is
        // empty.
        for (int y = TaxTablesFirstYear(ProgramFolder); y <= TaxTablesLastYear(ProgramFolder); ++y)
            years << QString::number(y);
        TaxYearCombo = dbCombo(companySource.get(), "Belastingjaar", years, companyBox);
        TaxYearNote = new QLabel(companyBox);
        TaxYearNote->setObjectName(QStringLiteral("TaxYearNote"));
        TaxYearNote->setWordWrap(true);
        TaxYearNote->setStyleSheet(QStringLiteral("color: #b00000"));
        PeriodCombo = dbCombo(companySource.get(), "BetaalPeriode",
                              {"Jaarliks", "Maandeliks", "Vier Weekliks", "Drie Weekliks", "Twee Weekliks",
                               "Weekliks", "Daagliks"},
                              companyBox);
        form->addRow(QStringLiteral("Tabelle"), TablesCombo);
        form->addRow(QStringLiteral("Belasting Jaar"), TaxYearCombo);
        form->addRow(TaxYearNote);
        form->addRow(QStringLiteral("Periode"), PeriodCombo);
        CompanyNavigator = new TDBNavigator(companyBox);
        CompanyNavigator->SetDataSource(companySource.get());
        CompanyNavigator->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPost, TDBNavigator::nbCancel});
        CompanyNavigator->setFixedHeight(30);
        form->addRow(CompanyNavigator);
        auto* right = new QVBoxLayout;
        right->addWidget(companyBox);
        right->addStretch();
        columns->addLayout(right);
    }
    // "Bonus"
    {
        QWidget* w = page(Pages, QStringLiteral("Bonus"));
        auto* box = new QVBoxLayout(w);
        BonusGroup = new QGroupBox(QStringLiteral(" Bereken bonus volgens: "), w);
        BonusGroup->setObjectName(QStringLiteral("BonusGroup"));
        auto* formulas = new QVBoxLayout(BonusGroup);
        // Both radio buttons share one parent, which makes them exclude each other in Qt. That is
        // why choices() need only look at the percentage one.
        FixedFormula = new QRadioButton(QStringLiteral("Hoeveelheid x Vaste bedrag"), BonusGroup);
        PercentageFormula = new QRadioButton(QStringLiteral("Hoeveelheid x Persentasie van Tarief"), BonusGroup);
        formulas->addWidget(FixedFormula);
        formulas->addWidget(PercentageFormula);
        box->addWidget(BonusGroup);
        PayLaterCheck = new QCheckBox(QStringLiteral("Bereken bonus nou, maar betaal later"), w);
        box->addWidget(PayLaterCheck);
        auto* form = new QFormLayout;
        MinimumQuantity = new QSpinBox(w);
        // A QSpinBox runs from 0 to 99 by default and setValue clamps to its range, so a stored
        // 150 would turn into 99 without this. The percentage box below needs the wide range for
        // the same reason.
        MinimumQuantity->setRange(-999999, 999999);
        form->addRow(QStringLiteral("Minimum Hoeveelheid"), MinimumQuantity);
        auto* fixed = new QHBoxLayout;
        FixedAmountR = new QLabel(QStringLiteral("R"), w);
        FixedAmountEdit = new QLineEdit(w);
        FixedAmountEdit->setMaximumWidth(120);
        fixed->addWidget(FixedAmountR);
        fixed->addWidget(FixedAmountEdit);
        fixed->addStretch();
        FixedAmountLabel = new QLabel(QStringLiteral("Vaste bedrag"), w);
        form->addRow(FixedAmountLabel, fixed);
        PercentageSpin = new QSpinBox(w);
        PercentageSpin->setRange(-999999, 999999);
        PercentageLabel = new QLabel(QStringLiteral("Persentasie"), w);
        form->addRow(PercentageLabel, PercentageSpin);
        box->addLayout(form);
        IgnoreFixedCheck = new QCheckBox(QStringLiteral("Ignoreer vaste bedrag"), w);
        box->addWidget(IgnoreFixedCheck);
        box->addStretch();
    }
    // "Verwerk"
    {
        QWidget* w = page(Pages, QStringLiteral("Verwerk"));
        auto* form = new QFormLayout(w);
        for (int s = 0; s < PayRunStepCount; ++s) {
            StepCaptions[size_t(s)] = new QLabel(QLatin1String(stepCaptions[s].afrikaans), w);
            StepBars[size_t(s)] = new TProgressBar(w);
            StepBars[size_t(s)]->setMinimumWidth(320);
            form->addRow(StepCaptions[size_t(s)], StepBars[size_t(s)]);
        }
    }
    // "Verslae"
    {
        QWidget* w = page(Pages, QStringLiteral("Verslae"));
        auto* box = new QVBoxLayout(w);
        KleingeldCheck = new QCheckBox(QStringLiteral("Kleingeld"), w);
        OpsommingCheck = new QCheckBox(QStringLiteral("Opsomming"), w);
        KleingeldCheck->setEnabled(false);
        OpsommingCheck->setEnabled(false);
        box->addWidget(KleingeldCheck);
        box->addWidget(OpsommingCheck);
        PaymentListsGroup = new QGroupBox(QStringLiteral(" Betalingslyste "), w);
        auto* lists = new QVBoxLayout(PaymentListsGroup);
        EWalletCheck = new QCheckBox(QStringLiteral("eWallet"), PaymentListsGroup);
        KontantlysCheck = new QCheckBox(QStringLiteral("Kontantlys"), PaymentListsGroup);
        KontantlysCheck->setEnabled(false);
        OorplasingslysCheck = new QCheckBox(QStringLiteral("Oorplasingslys"), PaymentListsGroup);
        TjeklysCheck = new QCheckBox(QStringLiteral("Tjeklys"), PaymentListsGroup);
        for (QCheckBox* c : {EWalletCheck, KontantlysCheck, OorplasingslysCheck, TjeklysCheck})
            lists->addWidget(c);
        box->addWidget(PaymentListsGroup);
        box->addStretch();
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BackButton = new QPushButton(QStringLiteral("< Vorige"), this);
    NextButton = new QPushButton(QStringLiteral("Volgende >"), this);
    CancelButton = new QPushButton(QStringLiteral("Kanselleer"), this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    NextButton->setObjectName(QStringLiteral("NextButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Makes the Enter key press Next.
    NextButton->setDefault(true);
    for (QPushButton* b : {BackButton, NextButton, CancelButton})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(NextButton, &QPushButton::clicked, this, [this] { guarded([this] { NextButtonClick(); }); });
    connect(BackButton, &QPushButton::clicked, this, [this] { guarded([this] { BackButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { guarded([this] { CancelButtonClick(); }); });
    // The clicked signal comes from the user's action and not from setChecked. The two leave boxes
    // can therefore untick each other in their handlers without calling each other in turn.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(CheckBox4, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    // The toggled signal also reacts to setChecked. Changing the formula switches both buttons and
    // so calls the handler twice, with the same end result, as it works from the current state
    // alone.
    connect(FixedFormula, &QRadioButton::toggled, this, [this] { BonusGroupClick(); });
    connect(PercentageFormula, &QRadioButton::toggled, this, [this] { BonusGroupClick(); });
    connect(KleingeldCheck, &QCheckBox::clicked, this, [this] { KleingeldCheckClick(); });
    connect(TaxYearCombo, &QComboBox::currentIndexChanged, this, [this] { showTaxYearNote(); });
    resize(760, 520);
}

// Fills the wizard in a fixed order: the tables are opened before LoadRunSettings lists the
// employees and work groups, and the skills rows are made before their stored ticks are applied.
void TVerwerkWizForm::FormCreate()
{
    TFormdata* d = Formdata();
    // The run settings belong to the folder of Table16 and the levy settings to that of Table1.
    // Both are remembered so that saving goes to the place loading came from.
    payrollFolder = d->Table16.DatabaseName();
    payItemFolder = d->Table1.DatabaseName();
    state = {};
    // Shown before the tables are opened, so the first page has its title and button captions even
    // if opening fails.
    showPage(state);
    // Opens only what is still closed. The wizard does not close these tables again when it ends.
    for (TTable* t : {&d->Tablemagt, &d->Table1, &d->Table12, &d->Table16, &d->Table26, &d->Table34})
        if (!t->Active())
            t->Open();
    LoadRunSettings();
    if (MainForm()->Eng)
        ToEng();
    SkillsList->clear();
    TTable& items = d->Table1;
    for (items.First(); !items.Eof(); items.Next()) {
        const int no = items.FieldByName(QStringLiteral("No")).AsInteger();
        // Items 1 to 20 are listed; 0 and 21 are passed over. The loop goes on after them, so the
        // table need not be in number order.
        if (no < 1 || no > 20)
            continue;
        auto* row = new QListWidgetItem(items.FieldByName(QStringLiteral("Beskrywing")).AsString(), SkillsList);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
    }
    const SdlSettings sdl = LoadWizardSdlSettings(payItemFolder);
    SkillsPercentEdit->setText(sdl.percentage);
    // The stored flags are matched to the rows by position. Where there are fewer flags than rows
    // the default applies: with 12 flags and 20 rows, rows 12 to 19, counted from 0, stay
    // unticked.
    for (int r = 0; r < SkillsList->count(); ++r)
        SkillsList->item(r)->setCheckState(sdl.rows.value(r, false) ? Qt::Checked : Qt::Unchecked);
}

// Lists the employees and work groups first and selects afterwards, because the stored selections
// are positions in those lists. Apart from the formula buttons, the boxes set here do not trigger
// their click handlers, so the dependent states are set by hand at the end.
void TVerwerkWizForm::LoadRunSettings()
{
    TFormdata* d = Formdata();
    // Shown while the two lists are read from the tables, and deleted before the combo boxes are
    // filled.
    auto* status = new TProgressForm(this);
    status->FormCreate();
    status->show();
    const QStringList employees = payrun::employeeEntries(d->Table16);
    const QStringList groups = payrun::workGroupEntries(*d);
    delete status;
    BeginEmployee->clear();
    EndEmployee->clear();
    BeginEmployee->addItems(employees);
    EndEmployee->addItems(employees);
    BeginWorkGroup->clear();
    EndWorkGroup->clear();
    BeginWorkGroup->addItems(groups);
    EndWorkGroup->addItems(groups);

    // The selections are kept as positions and not as employee numbers, hence the list sizes in
    // the call.
    const payrun::RunSettings s = payrun::readRunSettings(payrollFolder, int(employees.size()), int(groups.size()));
    BeginEmployee->setCurrentIndex(s.beginEmployee);
    EndEmployee->setCurrentIndex(s.endEmployee);
    BeginWorkGroup->setCurrentIndex(s.beginWorkGroup);
    EndWorkGroup->setCurrentIndex(s.endWorkGroup);
    const PayRunChoices& c = s.choices;
    BonusCheck->setChecked(c.attendanceBonus);
    CheckBox1->setChecked(c.leaveFromHours);
    CheckBox4->setChecked(c.leaveFromIncrement);
    // Locked for now; FormShow unlocks it when neither of the two leave methods is ticked.
    CheckBox4->setEnabled(false);
    CheckBox2->setChecked(c.convertToDays);
    HoursPerDayEdit->setText(c.hoursPerDay);
    LeaveFactorEdit->setText(c.leaveFactor);
    (c.bonusFormula == 1 ? PercentageFormula : FixedFormula)->setChecked(true);
    PayLaterCheck->setChecked(c.payLater);
    // The quantity is stored as text. toInt gives 0 for text that is not a number, so the box then
    // shows 0. The percentage below is treated the same way.
    MinimumQuantity->setValue(c.minimumQuantity.toInt());
    FixedAmountEdit->setText(c.fixedAmount);
    PercentageSpin->setValue(c.bonusPercentage.toInt());
    KleingeldCheck->setChecked(s.coinAnalysis);
    OpsommingCheck->setChecked(s.summary);
    KontantlysCheck->setChecked(s.cashList);
    EWalletCheck->setChecked(s.eWalletList);
    OorplasingslysCheck->setChecked(s.transferLists);
    // Needed because setChecked above sent no clicked signal, and so neither CheckBox1Click nor
    // CheckBox2Click has run.
    LeavePanel->setVisible(c.leaveFromHours);
    HoursPerDayEdit->setEnabled(c.convertToDays);
    // Called directly as well, since a formula button that already had the wanted state sends no
    // toggled signal.
    BonusGroupClick();
}

// Takes a fresh snapshot of the boxes on each call, so a change to the returned copy does not
// reach the screen. The tax year is not filled in here; runCalculation sets it when the user
// agrees to other tables.
PayRunChoices TVerwerkWizForm::choices() const
{
    PayRunChoices c;
    c.attendanceBonus = BonusCheck->isChecked();
    c.leaveFromHours = CheckBox1->isChecked();
    c.convertToDays = CheckBox2->isChecked();
    c.leaveFromIncrement = CheckBox4->isChecked();
    c.uif = UifCheck->isChecked();
    c.paye = PayeCheck->isChecked();
    c.roundingDown = RoundingCheck->isChecked();
    c.leaveBalances = LeaveBalancesCheck->isChecked();
    c.bonusFormula = PercentageFormula->isChecked() ? 1 : 0;
    // The up-downs' boxes as typed: a box being edited may hold what is no number yet.
    c.minimumQuantity = MinimumQuantity->text();
    c.fixedAmount = FixedAmountEdit->text();
    c.bonusPercentage = PercentageSpin->text();
    c.ignoreFixedAmount = IgnoreFixedCheck->isChecked();
    c.payLater = PayLaterCheck->isChecked();
    c.hoursPerDay = HoursPerDayEdit->text();
    c.leaveFactor = LeaveFactorEdit->text();
    c.sdl.percentage = SkillsPercentEdit->text();
    // One flag per row in list order, the same matching by position as FormCreate uses when it
    // loads them.
    for (int r = 0; r < SkillsList->count(); ++r)
        c.sdl.rows << (SkillsList->item(r)->checkState() == Qt::Checked);
    return c;
}

// Called at the start of each Next and Back, so the input is kept even when the step is then
// refused or fails. Cancel does not call it, so changes made since the last of those steps are not
// stored by this method.
void TVerwerkWizForm::SaveRunSettings()
{
    payrun::RunSettings s;
    s.beginEmployee = BeginEmployee->currentIndex();
    s.endEmployee = EndEmployee->currentIndex();
    s.beginWorkGroup = BeginWorkGroup->currentIndex();
    s.endWorkGroup = EndWorkGroup->currentIndex();
    s.choices = choices();
    s.coinAnalysis = KleingeldCheck->isChecked();
    s.summary = OpsommingCheck->isChecked();
    s.eWalletList = EWalletCheck->isChecked();
    s.chequeList = TjeklysCheck->isChecked();
    s.cashList = KontantlysCheck->isChecked();
    s.transferLists = OorplasingslysCheck->isChecked();
    payrun::writeRunSettings(payrollFolder, s);
}

void TVerwerkWizForm::ToEng()
{
    setWindowTitle(QStringLiteral("Process"));
    BackButton->setText(QStringLiteral("< Back"));
    NextButton->setText(QStringLiteral("Next >"));
    CancelButton->setText(QStringLiteral("Cancel"));
    // Finds the caption through the form layout of the field's parent. The field must sit directly
    // in that layout; with another kind of layout, or a row without a label, nothing is changed.
    const auto relabel = [](QWidget* field, const QString& caption) {
        if (auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout()))
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
                label->setText(caption);
    };
    relabel(BeginEmployee, QStringLiteral("Start with employee"));
    relabel(EndEmployee, QStringLiteral("End with employee"));
    relabel(BeginWorkGroup, QStringLiteral("Start with work group"));
    relabel(EndWorkGroup, QStringLiteral("End with work group"));
    BonusCheck->setText(QStringLiteral("Attendance bonus"));
    UifCheck->setText(QStringLiteral("UIF calculation"));
    PayeCheck->setText(QStringLiteral("PAYE calculation"));
    RoundingCheck->setText(QStringLiteral("Rounding off"));
    LeaveBalancesCheck->setText(QStringLiteral("Leave balances"));
    BonusGroup->setTitle(QStringLiteral(" Bonus formula "));
    FixedFormula->setText(QStringLiteral("Quantity x Fixed amount"));
    PercentageFormula->setText(QStringLiteral("Quantity x Percentage of tariff"));
    PayLaterCheck->setText(QStringLiteral("Calculate bonusses now, but pay later"));
    relabel(MinimumQuantity, QStringLiteral("Minimum quantity"));
    FixedAmountLabel->setText(QStringLiteral("Fixed Amount"));
    PercentageLabel->setText(QStringLiteral("Percentage"));
    // Uses the same index as build did, so each English caption lands beside the bar of its own
    // step.
    for (int s = 0; s < PayRunStepCount; ++s)
        StepCaptions[size_t(s)]->setText(QLatin1String(stepCaptions[s].english));
    KleingeldCheck->setText(QStringLiteral("Coin analysis"));
    OpsommingCheck->setText(QStringLiteral("Summary"));
    PaymentListsGroup->setTitle(QStringLiteral(" Payment lists "));
    KontantlysCheck->setText(QStringLiteral("Cash list"));
    OorplasingslysCheck->setText(QStringLiteral("Transmission list"));
    // Done last because showPage chooses its text by language and gives Next the caption that fits
    // the page, replacing the general one set above.
    showPage(state);
}

void TVerwerkWizForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Leaving them out keeps FormShow from resetting the boxes each time.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

// Applies the rule that the two leave methods exclude each other to the values just loaded, for
// which no click handler has run. Leave from hours is tested first and so wins if both were stored
// as ticked.
void TVerwerkWizForm::FormShow()
{
    showTaxYearNote();
    if (CheckBox1->isChecked()) {
        CheckBox4->setEnabled(false);
    } else if (CheckBox4->isChecked()) {
        CheckBox1->setEnabled(false);
        LeavePanel->setVisible(false);
    } else {
        CheckBox4->setEnabled(true);
    }
}

// Runs however the wizard ends, so the levy percentage and ticks are saved after Cancel too,
// unlike the run settings.
void TVerwerkWizForm::FormDestroy()
{
    TFormdata* d = Formdata();
    // Without the data module there is no table to restore, and the levy settings are not written
    // either.
    if (!d)
        return;
    // Table16 is shared, and a filter left on it would hide records from the code that uses it
    // next.
    d->Table16.SetFiltered(false);
    d->Table16.SetFilter(QString());
    SdlSettings sdl;
    sdl.percentage = SkillsPercentEdit->text();
    for (int r = 0; r < SkillsList->count(); ++r)
        sdl.rows << (SkillsList->item(r)->checkState() == Qt::Checked);
    // An empty folder means there is no place to save to.
    if (!payItemFolder.isEmpty())
        SaveWizardSdlSettings(payItemFolder, sdl);
}

bool TVerwerkWizForm::bonusChosen() const { return BonusCheck->isChecked(); }

// After FormCreate this is the only place where state changes, so page, title, text and buttons
// always belong to the same state.
void TVerwerkWizForm::showPage(const payrun::WizardState& to)
{
    const bool eng = MainForm()->Eng;
    state = to;
    Pages->setCurrentIndex(int(to.page));
    PageTitle->setText(payrun::pageName(to.page));
    // Stays empty for pages that have no text of their own. Outside English only the calculation
    // page has one, so the label is cleared when that page is left.
    QString text;
    if (eng) {
        switch (to.page) {
        case WizardPage::Keuse:
            text = QStringLiteral("The following calculations are going to be performed.  Ensure that everything you "
                                  "want calculated is checked and click on 'Next'");
            break;
        case WizardPage::Bonus:
            text = QStringLiteral("Enter the following information regarding attendance bonusses and click on 'Next'");
            break;
        case WizardPage::Verwerk: text = QStringLiteral("Velder Lone is busy with the following calculations"); break;
        case WizardPage::Verslae:
            text = QStringLiteral("Select the reports you wish to print from the following list: and click on 'Next'");
            break;
        default: break;
        }
    } else if (to.page == WizardPage::Verwerk) {
        text = QStringLiteral("Velder Lone is now busy calculating");
    }
    PageText->setText(text);
    NextButton->setText(payrun::nextCaption(to, eng));
    BackButton->setEnabled(payrun::backEnabled(to));
}

// Saves the input, asks for the next move and carries out its action before the page changes.
// Returning early from the switch keeps the user on the current page with the state untouched,
// which is how a refused step works.
void TVerwerkWizForm::NextButtonClick()
{
    SaveRunSettings();
    const payrun::WizardMove move = payrun::nextMove(state, bonusChosen());
    TFormdata* d = Formdata();
    switch (move.action) {
    case WizardAction::Close: accept(); return;
    case WizardAction::LeaveOptions:
        // The ranges are stored as the full texts of the chosen entries, and then the selection is
        // applied, which sets the calculation boxes the user meets later.
        payrun::storeRanges(*d, BeginEmployee->currentText(), EndEmployee->currentText(), BeginWorkGroup->currentText(),
                            EndWorkGroup->currentText());
        ApplyRunSelection();
        break;
    case WizardAction::CheckBonus: {
        // An empty text means the bonus choices are accepted; any other text is the reason for
        // refusal and is shown as it is.
        const QString refused = BonusChoicesError(choices(), MainForm()->Eng);
        if (!refused.isEmpty()) {
            dialogs().message(Dialogs::Kind::Error, refused);
            return;
        }
        break;
    }
    case WizardAction::PrintReports:
        // False means that the cash breakdown failed, so the wizard remains where it is.
        if (!PrintRunReports())
            return;
        break;
    case WizardAction::None: break;
    }
    showPage(move.to);
    // The page is switched first, because the calculation holds up this method until it ends and
    // its progress bars must be visible by then.
    if (move.run)
        runCalculation();
}

// Uses only the target of the move and no action, so going back checks and applies nothing.
// Whether a bonus is chosen is passed on here too, as it is for Next.
void TVerwerkWizForm::BackButtonClick()
{
    SaveRunSettings();
    showPage(payrun::backMove(state, bonusChosen()).to);
}

void TVerwerkWizForm::CancelButtonClick()
{
    const QString question = byLanguage(QStringLiteral("Are you sure you want to cancel the process wizard ?"),
                                        QStringLiteral("Is u seker u wil die verwerking verlaat ?"));
    // Every answer except No leaves the wizard.
    if (dialogs().message(Dialogs::Kind::Confirmation, question, Dialogs::Buttons::YesNo) != Dialogs::Answer::No) {
        // Set before the dialog is rejected, so that a later call of reject() does not ask again.
        // The qualified call goes straight to the base class and past the override below.
        closing = true;
        QDialog::reject();
    }
}

// Qt routes the close box and Escape through this method. While the question has not been
// confirmed the base class is not called, and that keeps the dialog open after a No.
void TVerwerkWizForm::reject()
{
    // The close box and Escape ask as Cancel does.
    if (closing)
        QDialog::reject();
    else
        guarded([this] { CancelButtonClick(); });
}

// Ticking leave from hours clears and locks the increment method and shows the conversion panel;
// unticking it unlocks the other box but does not tick it.
void TVerwerkWizForm::CheckBox1Click()
{
    LeavePanel->setVisible(CheckBox1->isChecked());
    CheckBox4->setEnabled(!CheckBox1->isChecked());
    if (CheckBox1->isChecked())
        CheckBox4->setChecked(false);
}

// The mirror image of CheckBox1Click. The panel is hidden here by hand, because unticking the box
// in code sends no clicked signal.
void TVerwerkWizForm::CheckBox4Click()
{
    CheckBox1->setEnabled(!CheckBox4->isChecked());
    if (CheckBox4->isChecked()) {
        CheckBox1->setChecked(false);
        LeavePanel->setVisible(false);
    }
}

void TVerwerkWizForm::CheckBox2Click() { HoursPerDayEdit->setEnabled(CheckBox2->isChecked()); }

void TVerwerkWizForm::BonusGroupClick()
{
    // With neither button chosen the fixed amount counts as the formula, just as choices() then
    // reports 0.
    const bool fixed = !PercentageFormula->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{FixedAmountLabel, FixedAmountEdit, FixedAmountR})
        w->setEnabled(fixed);
    for (QWidget* w : std::initializer_list<QWidget*>{PercentageLabel, PercentageSpin})
        w->setEnabled(!fixed);
}

// The summary is dropped when the coin analysis is unticked. Ticking the analysis again does not
// bring it back.
void TVerwerkWizForm::KleingeldCheckClick()
{
    if (!KleingeldCheck->isChecked())
        OpsommingCheck->setChecked(false);
}

// Employees are passed by what employeeOfEntry takes from the list entry, work groups by their
// whole text. Afterwards three boxes are set from c, so the page shows what the call left in it,
// and the next choices() reads the same values.
void TVerwerkWizForm::ApplyRunSelection()
{
    PayRunChoices c = choices();
    TFormdata* d = Formdata();
    payrun::ApplyRunSelection(*d, c, payrun::employeeOfEntry(BeginEmployee->currentText()),
                              payrun::employeeOfEntry(EndEmployee->currentText()), BeginWorkGroup->currentText(),
                              EndWorkGroup->currentText());
    UifCheck->setChecked(c.uif);
    PayeCheck->setChecked(c.paye);
    RoundingCheck->setChecked(c.roundingDown);
}

// Shows the note only while the year lies outside the tables, both ends counting as inside: with
// tables from 2015 to 2020, 2020 hides it and 2022 shows it.
void TVerwerkWizForm::showTaxYearNote()
{
    TTable& company = Formdata()->Tablemagt;
    // The combo box lists only held years, so a stored year without tables may leave it with no
    // selection. The year is then read from the company record, rounded from a floating value, or
    // taken as 0 when that table is closed.
    const int year = TaxYearCombo->currentIndex() >= 0 ? TaxYearCombo->currentText().toInt()
                     : company.Active() ? qRound(company.FieldByName(QStringLiteral("Belastingjaar")).AsFloat())
                                        : 0;
    const int first = TaxTablesFirstYear(ProgramFolder);
    const int last = TaxTablesLastYear(ProgramFolder);
    const bool held = year >= first && year <= last;
    TaxYearNote->setText(held ? QString() : MissingTaxYearError(year, first, last, MainForm()->Eng));
    TaxYearNote->setVisible(!held);
}

// Settles the tax year first, then locks the buttons, runs the steps and unlocks the buttons
// again. It works on one snapshot of the choices, so the boxes are not read again during the run.
void TVerwerkWizForm::runCalculation()
{
    PayRunChoices c = choices();
    // The year matters only to PAYE, so a run without it goes ahead even for a year that has no
    // tables.
    if (c.paye) {
        // A year the tables do not hold is never answered with another year's tables unasked.
        const int year = RunTaxYear(*Formdata(), c);
        const int first = TaxTablesFirstYear(ProgramFolder);
        const int last = TaxTablesLastYear(ProgramFolder);
        // With tables from 2015 to 2020, a run for 2022 asks first and on a yes uses 2020. A run
        // for 2012 gets 2020 as well, as the last year is taken on either side. On a no the method
        // ends before a button is locked or a run is counted.
        if (year < first || year > last) {
            if (!dialogs().yesNo(MissingTaxYearQuestion(year, first, last, MainForm()->Eng), Dialogs::Kind::Warning))
                return;
            c.taxYear = last;
        }
    }
    // In the order of PayRunStep. Leave calculation and SDL have no box of their own and count as
    // on. The array only dims the captions; the calculation itself goes by c.
    const bool on[PayRunStepCount] = {c.attendanceBonus, true, c.uif, c.paye, true, c.roundingDown, c.leaveBalances};
    for (int s = 0; s < PayRunStepCount; ++s)
        StepCaptions[size_t(s)]->setEnabled(on[s]);
    // The progress callback handles waiting events during the run, so a click on one of these
    // buttons could otherwise start a second run or leave the page halfway.
    for (QPushButton* b : {BackButton, NextButton, CancelButton})
        b->setEnabled(false);
    // Lets the dimmed captions and locked buttons be painted before the long work begins.
    dialogs().processMessages();
    ++runCount;
    ClearSkippedPaye();
    // The first function prepares the bar of a step for the number of units it will report, the
    // second moves it on by one. A step announced with 40 is full after 40 calls. Each call also
    // lets the window repaint.
    const PayRunProgress progress{
        [this](PayRunStep s, int maximum) {
            TProgressBar* bar = StepBars[size_t(s)];
            bar->SetMin(0);
            bar->SetMax(maximum);
            bar->SetStep(1);
            bar->SetPosition(0);
        },
        [this](PayRunStep s) {
            StepBars[size_t(s)]->StepIt();
            dialogs().processMessages();
        }};
    // The lines below must run after a failure too, or the buttons would stay locked, so an
    // exception must not get past this call.
    guarded([&] { RunPayCalculation(*Formdata(), c, progress); });
    // Comes after the run whether or not it failed, and pairs with the clearing before it, so that
    // nothing from an earlier run is reported.
    ReportSkippedPaye();
    for (QPushButton* b : {NextButton, CancelButton})
        b->setEnabled(true);
    // Back follows the rule of the current page instead of simply being switched on.
    BackButton->setEnabled(payrun::backEnabled(state));
}

// Previews the ticked reports one after another in a fixed order, starting with the coin analysis.
// The result tells NextButtonClick whether it may go on, and with nothing ticked it is true.
bool TVerwerkWizForm::PrintRunReports()
{
    TFormdata* d = Formdata();
    // A breakdown that failed has told the user why; the reports stop there.
    if (KleingeldCheck->isChecked() && !showCashBreakdown(this, [&] { preview(output::coinAnalysisReport(*d)); }))
        return false;
    if (OpsommingCheck->isChecked())
        preview(output::periodSummaryReport(*d));
    if (EWalletCheck->isChecked())
        preview(output::paymentListReport(*d, output::PaymentList::EWallet));
    if (TjeklysCheck->isChecked())
        preview(output::paymentListReport(*d, output::PaymentList::Cheque));
    if (KontantlysCheck->isChecked())
        preview(output::paymentListReport(*d, output::PaymentList::Cash));
    // The transfer lists can be several documents, and each gets its own preview; an empty result
    // shows none.
    if (OorplasingslysCheck->isChecked())
        for (const rpt::Document& doc : output::transferListReports(*d))
            preview(doc);
    return true;
}
