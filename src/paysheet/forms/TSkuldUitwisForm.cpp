#include "TSkuldUitwisForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "paysheet/ledger_consolidation.h"
#include "platform/system/clock.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "data/main_state.h"

TSkuldUitwisForm::TSkuldUitwisForm(QWidget* parent)
    : QDialog(parent), work(std::make_unique<paysheet::LedgerConsolidation>(*Formdata()))
{
    setObjectName(QStringLiteral("SkuldUitwisForm"));
    setWindowTitle(QStringLiteral("Konsolideer/Verwyder Transaksies"));
    choicesSource.SetDataSet(&work->choices());
    TFormdata& d = *Formdata();
    const auto lookup = [this](const char* name, const char* field, TDataSource* list, const char* key,
                               const char* shown) {
        auto* box = new TDBLookupComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->SetDataSource(&choicesSource);
        box->SetDataField(QLatin1String(field));
        box->SetListSource(list);
        box->SetKeyField(QLatin1String(key));
        box->SetListField(QLatin1String(shown));
        box->SetDropDownRows(15);
        box->setMinimumWidth(180);
        return box;
    };
    BRekeningEdit = lookup("BRekeningEdit", "1", &d.DataSource2, "No", "No;Beskrywing");
    ERekeningEdit = lookup("ERekeningEdit", "2", &d.DataSource2, "No", "No;Beskrywing");
    BWerknemer = lookup("BWerknemer", "3", &d.DataSource16, "Nommer", "Nommer;Naam");
    EWerknemer = lookup("EWerknemer", "4", &d.DataSource16, "Nommer", "Nommer;Naam");

    const auto range = [this](const QString& caption, QWidget* from, QWidget* to) {
        auto* box = new QGroupBox(caption, this);
        auto* grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QStringLiteral("vanaf"), box), 0, 0);
        grid->addWidget(from, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("tot"), box), 1, 0);
        grid->addWidget(to, 1, 1);
        return box;
    };
    VerwyderRadio = new QRadioButton(QStringLiteral("Verwyder Transaksies"), this);
    KonsolideerRadio = new QRadioButton(QStringLiteral("Konsolideer Transaksies"), this);
    VerwyderRadio->setChecked(true);
    DatumCheck = new QCheckBox(QStringLiteral("Tot op datum"), this);
    DatumPicker = new QDateEdit(this);
    DatumPicker->setCalendarPopup(true);
    installDateTyping(*DatumPicker);
    DatumPicker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DatumPicker->setDate(sys::Clock::today());
    DatumPicker->setAutoFillBackground(true);
    GaanVoortButton = new QPushButton(QStringLiteral("Gaan Voort"), this);
    KanselleerButton = new QPushButton(QStringLiteral("Kanselleer"), this);
    // Enter writes nothing off: it is the cancel button's.
    GaanVoortButton->setAutoDefault(false);
    KanselleerButton->setDefault(true);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(DatumCheck);
    dateRow->addWidget(DatumPicker);
    dateRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GaanVoortButton);
    buttons->addWidget(KanselleerButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(range(QStringLiteral(" Rekening "), BRekeningEdit, ERekeningEdit));
    column->addWidget(range(QStringLiteral(" Werknemer "), BWerknemer, EWerknemer));
    column->addWidget(VerwyderRadio);
    column->addWidget(KonsolideerRadio);
    column->addLayout(dateRow);
    column->addLayout(buttons);

    connect(DatumCheck, &QCheckBox::toggled, this, [this] { DatumCheckClick(); });
    connect(GaanVoortButton, &QPushButton::clicked, this, [this] { GaanVoortButtonClick(); });
    connect(KanselleerButton, &QPushButton::clicked, this, [this] { reject(); });
    DatumCheckClick();
}

TSkuldUitwisForm::~TSkuldUitwisForm() = default;

void TSkuldUitwisForm::DatumCheckClick()
{
    const bool on = DatumCheck->isChecked();
    DatumPicker->setEnabled(on);
    QPalette p = DatumPicker->palette();
    p.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
    DatumPicker->setPalette(p);
}

void TSkuldUitwisForm::GaanVoortButtonClick()
{
    paysheet::LedgerCleanup cleanup;
    cleanup.shown = work->shownChoices();
    cleanup.mode = KonsolideerRadio->isChecked() ? paysheet::LedgerCleanupMode::Consolidate
                                                 : paysheet::LedgerCleanupMode::Remove;
    cleanup.upToDate = DatumCheck->isChecked();
    cleanup.date = DatumPicker->date();
    // A range that is not a number keeps the dialog open with the message. A removal writes debt
    // off: it asks once, with what it would remove; No keeps the dialog open.
    bool go = true;
    if (cleanup.mode == paysheet::LedgerCleanupMode::Remove &&
        !runShowingErrors([&] {
            const paysheet::LedgerConsolidation::Removal r = work->wouldRemove(cleanup);
            go = dialogs().yesNo(paysheet::ledgerRemovalQuestion(r.entries, r.owed, MainForm()->Eng),
                                 Dialogs::Kind::Warning);
        }))
        return;
    if (go && runShowingErrors([&] { work->run(cleanup); }))
        accept();
}
