/*
 * Lets the user tick the pay items that count for the skills levy and enter its percentage. The
 * constructor builds the widgets, then FormCreate fills the list from the shared Table1 and
 * LoadSdlSettings puts the stored ticks on it; the destructor writes them back. Ticks and list
 * rows are matched by position and not by item number, so the settings only fit a list filled in
 * the same order.
 */
#include "TSkillsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/language.h"
#include "payrun/skills_settings.h"
#include "platform/ui/dialogs.h"

TSkillsForm::TSkillsForm(QWidget* parent) : QDialog(parent)
{
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    Label3 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = new QPushButton(this);
    BitBtn2 = new QPushButton(this);

    auto* percent = new QHBoxLayout;
    percent->addWidget(Label3);
    percent->addWidget(Edit1);
    percent->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(CheckListBox1, 1);
    layout->addLayout(percent);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    FormCreate();
}

// Runs before the base class deletes the child widgets, so the list and the percentage box can
// still be read.
TSkillsForm::~TSkillsForm() { FormDestroy(); }

void TSkillsForm::FormCreate()
{
    setWindowTitle(
        byLanguage(QStringLiteral("Skills Development"), QStringLiteral("Vaardigheidsontwikkeling Heffing")));
    Label1->setText(byLanguage(QStringLiteral("Select all accounts applicable"),
                               QStringLiteral("Merk alle rekeninge wat van toepassing is:")));
    Label2->setText(byLanguage(QStringLiteral("Account"), QStringLiteral("Rekening")));
    Label3->setText(byLanguage(QStringLiteral("Percentage"), QStringLiteral("Persentasie:")));
    BitBtn1->setText(byLanguage(QStringLiteral("Accept"), QStringLiteral("Gaan Voort")));
    BitBtn2->setText(byLanguage(QStringLiteral("Cancel"), QStringLiteral("Kanselleer")));

    TTable& items = Formdata()->Table1;
    // Kept before anything is read, because both loading and the later save need the folder, even
    // when reading the table fails.
    folder = items.DatabaseName();
    CheckListBox1->clear();
    try {
        const bool wasOpen = items.Active();
        // The table is shared with other code, so it is closed again below only if it was opened
        // here. The loop moves its current record.
        if (!wasOpen)
            items.Open();
        for (items.First(); !items.Eof(); items.Next()) {
            // Skips the item instead of ending the loop, so the table need not be sorted by
            // number: item 10 is listed, 11 is not, and a 4 after it still is.
            if (items.FieldByName(QStringLiteral("No")).AsInteger() > 10)
                continue;
            auto* row = new QListWidgetItem(items.FieldByName(QStringLiteral("Beskrywing")).AsString(), CheckListBox1);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once the item has a check state, so the flag alone would
            // not do.
            row->setCheckState(Qt::Unchecked);
        }
        if (!wasOpen)
            items.Close();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
    LoadSdlSettings();
}

// Goes no further than the shorter of list and settings. With 10 rows and 6 stored flags, the last
// four rows stay unticked.
void TSkillsForm::LoadSdlSettings()
{
    try {
        const SdlSettings s = LoadSkillsFormSdlSettings(folder);
        for (int row = 0; row < CheckListBox1->count() && row < s.rows.size(); ++row)
            CheckListBox1->item(row)->setCheckState(s.rows[row] ? Qt::Checked : Qt::Unchecked);
        Edit1->setText(s.percentage);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// Writes one flag per row in list order, at most 10. Errors are left to the caller.
void TSkillsForm::SaveSdlSettings()
{
    SdlSettings s;
    for (int row = 0; row < CheckListBox1->count() && row < 10; ++row)
        s.rows << (CheckListBox1->item(row)->checkState() == Qt::Checked);
    s.percentage = Edit1->text();
    SaveSkillsFormSdlSettings(folder, s);
}

// Called from the destructor, where an escaping exception would end the program, hence the catch
// around the save.
void TSkillsForm::FormDestroy()
{
    try {
        SaveSdlSettings();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TSkillsForm::BitBtn1Click() { accept(); }

void TSkillsForm::BitBtn2Click() { reject(); }
