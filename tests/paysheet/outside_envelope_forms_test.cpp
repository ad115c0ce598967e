#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "payroll_builder.h"
#include "paysheet/forms/TBonusBerekeningForm.h"
#include "paysheet/forms/TBuiteBondelForm.h"
#include "paysheet/forms/TBydraeForm.h"
#include "paysheet/outside_batch.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using Row = PayrollBuilder::Row;

QAction* findAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = findAction(a->menu(), text))
                return inner;
    }
    return nullptr;
}

QStringList titles(const TDBGrid& grid)
{
    QStringList out;
    for (int c = 0; c < grid.ColumnCount(); ++c)
        out << grid.ColumnTitle(c);
    return out;
}

class OutsideEnvelopeForms : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        MainForm()->SetGebruiker("ANNA");
        PayrollBuilder(payroll())
            .table("WSPAN.DB", {{{"Werkspan", "Bou"}}, {{"Werkspan", "O'Brien"}}})
            .table("POSNAAM.DB", {{{"Posbenaming", "Trekker"}}})
            .table("PERIODES.DB", {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 6, 1)}, {"Einddatum", QDate(2026, 6, 30)}}});
        addPaysheet(4, "Botha J", {{"Werkspan", "O'Brien"}, {"Bal1", 350}, {"Bedrag4", 150}, {"Bedrag3", 100}});
        addPaysheet(7, "Nel K", {{"Werkspan", "Bou"}});
    }
};

} // namespace

TEST_F(OutsideEnvelopeForms, TheRunScreenOpensTheBatchAndTheBonus)
{
    TFormbstaat& s = showScreen();
    QAction* outside = findAction(s.MenuMenu, "Buite koevert transaksies");
    ASSERT_TRUE(outside);
    QAction* bonus = findAction(s.MenuMenu, "Jaarlikse bonus");
    ASSERT_TRUE(bonus);
    ASSERT_TRUE(bonus->parent());
    EXPECT_EQ(static_cast<QMenu*>(bonus->parent())->title(), "Spesiale formules en funksies");

    whenShown<TBuiteBondelForm>([&](TBuiteBondelForm& form) {
        EXPECT_EQ(form.windowTitle(), "External transactions");
        EXPECT_EQ(titles(*form.ItemGrid), QStringList{"Account"});
        EXPECT_EQ(titles(*form.LineGrid),
                  (QStringList{"No", "Name", "Date", "Debit", "Credit", "Ref", "Description"}));
        EXPECT_EQ(form.FilterNote->text(), "Name word ingetrek volgens die filter op die paneel gekies");
        EXPECT_EQ(form.WerkspanBox->count(), 2);
        EXPECT_EQ(form.PosnaamBox->itemText(0), "Trekker");
        EXPECT_EQ(formdata.Table1.Filter(), paysheet::ItemsFilter);
        renderToPng(form, "outside_envelope_batch.png");
        form.VoltooiButton->click();
    });
    outside->trigger();
    EXPECT_FALSE(formdata.Table1.Filtered());

    whenShown<TBonusBerekeningForm>([&](TBonusBerekeningForm& form) {
        EXPECT_EQ(form.windowTitle(), "Bonus Berekening");
        EXPECT_EQ(form.VanList->currentText(), form.VanList->itemText(0));
        EXPECT_EQ(form.EWerknemer->currentText(), "7 - Nel K");
        EXPECT_EQ(form.BWerknemer->currentText(), "4 - Botha J");
        EXPECT_EQ(form.EWerkspan->currentText(), "O'Brien");
        EXPECT_EQ(form.BPerList->currentText(), "1 - 2026/06/01 tot 2026/06/30");
        EXPECT_EQ(form.EPerList->currentText(), form.BPerList->currentText());
        EXPECT_EQ(form.TariefEdit->text(), "");
        renderToPng(form, "annual_bonus.png");
        form.TariefEdit->setText("abc");
        form.BitBtn2->click();
        form.BitBtn1->click();
    });
    bonus->trigger();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"'abc' is not a valid floating point value"});

    MainForm()->Eng = true;
    screen.reset();
    TFormbstaat& english = showScreen();
    EXPECT_TRUE(findAction(english.MenuMenu, "Transactions outside envelope"));
}

TEST_F(OutsideEnvelopeForms, TheBatchFormsPanelAndItsLeaveQuestion)
{
    showScreen();
    PayrollBuilder(payroll()).table("BuiteBondel.DB", {{{"RekeningNo", 15}, {"Nommer", 4}, {"Debiet", 10}}});
    auto form = std::make_unique<TBuiteBondelForm>(screen.get());
    form->show();
    form->WerkspanBox->setCurrentText("O'Brien");
    form->WerkspanCheck->click();
    EXPECT_EQ(formdata.Table16.Filter(), "(Werkspan = 'O''Brien')");
    EXPECT_EQ(formdata.Table16.RecordCount(), 1);
    form->BetaalGrpCheck->click(); // an empty pay group is no number either
    form->BetaalGrpEdit->setText("12a");
    emit form->BetaalGrpEdit->editingFinished();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
              (QStringList{"'' is not a valid integer value", "'12a' is not a valid integer value"}));
    EXPECT_EQ(formdata.Table16.Filter(), "(Werkspan = 'O''Brien')");
    form->BetaalGrpEdit->setText("0");
    emit form->BetaalGrpEdit->editingFinished();
    EXPECT_EQ(formdata.Table16.Filter(), "(Werkspan = 'O''Brien')AND(BetaalGrp = 0)");
    for (QCheckBox* box : {form->WerkspanCheck, form->BetaalGrpCheck})
        box->click();
    EXPECT_FALSE(formdata.Table16.Filtered());

    const QString leave = "Daar bestaan nog inskrywings onder 'n rekening - Verlaat ?";
    dialogs.expect(Dialogs::Kind::Warning, leave, Dialogs::Answer::No);
    form->VoltooiButton->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 20);
    dialogs.expect(Dialogs::Kind::Warning, leave, Dialogs::Answer::Yes);
    form->VoltooiButton->click();
    EXPECT_FALSE(form->isVisible());
    form.reset();
    EXPECT_EQ(formdata.Table16.IndexName(), "Numeries");
}

TEST_F(OutsideEnvelopeForms, ThePostingFromTheForm)
{
    showScreen();
    TBuiteBondelForm form(screen.get());
    form.show();
    ASSERT_TRUE(formdata.Table1.Locate("No", {13}));
    dialogs.expect(Dialogs::Kind::Confirmation, "with balances", Dialogs::Answer::Yes);
    form.BitBtn4->click();
    EXPECT_EQ(form.batch().lines().RecordCount(), 2);
    form.batch().lines().First();
    EXPECT_EQ(form.batch().lines().FieldByName("Naam").AsString(), "Botha J");
    EXPECT_EQ(form.batch().lines().FieldByName("Krediet").AsCurrency(), 350);
    renderToPng(form, "outside_envelope_lines.png");
    dialogs.expect(Dialogs::Kind::Confirmation, "Post entries to current account ?", Dialogs::Answer::Yes);
    form.BitBtn1->click();
    EXPECT_TRUE(form.batch().lines().IsEmpty());
    EXPECT_EQ(paysheetColumn("Bal1"), (QStringList{"4:0", "7:0"}));
    TTable ledger;
    open(ledger, "SKULD2.DB");
    ASSERT_EQ(ledger.RecordCount(), 1) << "the 0/0 line of employee 7 writes nothing";
    EXPECT_EQ(ledger.FieldByName("Krediet").AsCurrency(), 350);
    EXPECT_EQ(ledger.FieldByName("Bygewerk").AsString(), "ANNA");
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(OutsideEnvelopeForms, TheContributionsFormPreviewsItsReport)
{
    setTable("FIRMA.DB", "EWspan", "Z");
    setTable("FIRMA.DB", "EKlok", 100);
    setTable("FIRMA.DB", "FirmaNaam", "Plaas Boerdery");
    PayrollBuilder(payroll()).table("Bydraes.db", {{{"Beskrywing", "Pensioen"}, {"Werkgewer Rekening", 14},
                                                    {"Werknemer Rekening", 13}}});
    showScreen();
    {
        TBydraeForm form(screen.get());
        EXPECT_TRUE(formdata.BydraeTable.Active());
        EXPECT_EQ(form.windowTitle(), "Contributions");
        EXPECT_EQ(titles(*form.Grid), (QStringList{"Description", "Employer", "Employee"}));
        EXPECT_EQ(form.PrintButton->text(), "Print Contribution Report");
        form.show();
        renderToPng(form, "contributions.png");
        QStringList texts;
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
            texts = preview.document().texts(0);
            renderToPng(preview, "contributions_report.png");
            preview.close();
        });
        form.PrintButton->click();
        for (const char* t : {"EMPLOYER AND EMPLOYEE CONTRIBUTIONS", "Plaas Boerdery", "Pensioen", "R 150", "R 100",
                              "R 250", "NUMBER OF CONTRIBUTORS"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    }
    EXPECT_FALSE(formdata.BydraeTable.Active());
}
