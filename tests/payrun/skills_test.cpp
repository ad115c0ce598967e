#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>

#include "payroll_fixture.h"
#include "payrun/forms/TSkillsForm.h"
#include "payrun/skills_settings.h"
#include "platform/system/ini_file.h"
#include "test_dialogs.h"

namespace {

QList<bool> rows(std::initializer_list<int> checked, int count)
{
    QList<bool> out(count, false);
    for (int r : checked)
        out[r] = true;
    return out;
}

} // namespace

using SkillsTest = PayrollFixture;

TEST_F(SkillsTest, APayrollWithoutSkillsIniStartsFromTheDefaults)
{
    const SdlSettings wizard = LoadWizardSdlSettings(folder);
    EXPECT_EQ(wizard.rows, rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 20));
    EXPECT_EQ(wizard.percentage, "1");
    const SdlSettings form = LoadSkillsFormSdlSettings(folder);
    EXPECT_EQ(form.rows, rows({}, 10));
    EXPECT_EQ(form.percentage, "1");
    EXPECT_FALSE(fileExists("skills.ini"));
}

TEST_F(SkillsTest, TheWizardKeepsItsChoicesButNeverRereadsThePayeItem)
{
    SaveWizardSdlSettings(folder, {rows({0, 2, 10, 13}, 20), QStringLiteral("1,5")});
    const TIniFile ini(QDir(folder).filePath("skills.ini"));
    EXPECT_EQ(ini.ReadString("REKENINGE", "REK10", ""), "1");
    EXPECT_EQ(ini.ReadString("REKENINGE", "REK1", ""), "0");
    EXPECT_EQ(ini.ReadString("ALGEMEEN", "PERSENTASIE", ""), "1,5");

    const SdlSettings again = LoadWizardSdlSettings(folder);
    EXPECT_EQ(again.rows, rows({0, 2, 13}, 20));
    EXPECT_EQ(again.percentage, "1,5");
    EXPECT_EQ(LoadSkillsFormSdlSettings(folder).rows, rows({0, 2}, 10));
}

TEST_F(SkillsTest, APercentageThatIsNotANumberIsKeptAsTypedAndLeviesNothing)
{
    SaveWizardSdlSettings(folder, {rows({}, 20), QStringLiteral("een")});
    EXPECT_EQ(LoadWizardSdlSettings(folder).percentage, "een");
    EXPECT_EQ(SdlPercentage("een"), 0);
    EXPECT_EQ(SdlPercentage("1.5"), 1.5);
}

TEST_F(SkillsTest, TheDialogListsTheEarningItemsAndSavesHoweverItCloses)
{
    SaveWizardSdlSettings(folder, {rows({1, 15}, 20), QStringLiteral("2")});
    for (bool eng : {false, true}) {
        SCOPED_TRACE(eng);
        MainForm()->Eng = eng;
        TestDialogs shown;
        auto* form = new TSkillsForm;
        EXPECT_EQ(form->windowTitle(), eng ? "Skills Development" : "Vaardigheidsontwikkeling Heffing");
        EXPECT_EQ(form->Label1->text(), eng ? "Select all accounts applicable" : "Merk alle rekeninge wat van toepassing is:");
        EXPECT_EQ(form->Label2->text(), eng ? "Account" : "Rekening");
        EXPECT_EQ(form->Label3->text(), eng ? "Percentage" : "Persentasie:");
        EXPECT_EQ(form->BitBtn1->text(), eng ? "Accept" : "Gaan Voort");
        EXPECT_EQ(form->BitBtn2->text(), eng ? "Cancel" : "Kanselleer");
        ASSERT_EQ(form->CheckListBox1->count(), 10);
        EXPECT_EQ(form->CheckListBox1->item(9)->text(), "Item 10");
        EXPECT_EQ(form->CheckListBox1->item(1)->checkState(), eng ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(form->CheckListBox1->item(0)->checkState(), eng ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(form->Edit1->text(), eng ? "3" : "2");

        // The first round checks item 1 instead of item 2 and cancels; the second accepts.
        form->CheckListBox1->item(0)->setCheckState(eng ? Qt::Unchecked : Qt::Checked);
        form->CheckListBox1->item(1)->setCheckState(eng ? Qt::Checked : Qt::Unchecked);
        form->Edit1->setText(eng ? "4" : "3");
        (eng ? form->BitBtn1 : form->BitBtn2)->click();
        EXPECT_FALSE(form->isVisible());
        delete form;
        EXPECT_TRUE(shown.messages().isEmpty());
    }
    const TIniFile ini(QDir(folder).filePath("skills.ini"));
    EXPECT_EQ(LoadSkillsFormSdlSettings(folder).rows, rows({1}, 10));
    EXPECT_EQ(ini.ReadString("ALGEMEEN", "PERSENTASIE", ""), "4");
    EXPECT_EQ(ini.ReadString("REKENINGE", "REK15", ""), "1"); // the deductions stay as they were
}

TEST_F(SkillsTest, TheDialogStartsWithNothingCheckedWithoutSkillsIni)
{
    TestDialogs shown;
    TSkillsForm form;
    ASSERT_EQ(form.CheckListBox1->count(), 10);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(form.CheckListBox1->item(row)->checkState(), Qt::Unchecked) << row;
    EXPECT_EQ(form.Edit1->text(), "1");
}
