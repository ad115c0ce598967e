#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "fake_tax_tables.h"
#include "payrun/forms/TFormherstel.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "data/globals.h"
#include "platform/ui/render.h"
#include "tax_adjustment_fixture.h"

namespace {

using Row = TaxAdjustmentPayroll::Row;

std::map<QString, TaxAdjustmentPayroll::Rows> payrollOfTwo()
{
    std::map<QString, TaxAdjustmentPayroll::Rows> t;
    t["FIRMA.DB"] = {Row{{"BPeriode", 1}, {"EPeriode", 2}, {"Periode", 2}, {"BetaalPeriode", "Maandeliks"},
                         {"BelastingTabelle", "R.S.A."}, {"Belastingjaar", 2026}, {"BWspan", "A"}, {"EWspan", "Z"},
                         {"BKlok", 1}, {"EKlok", 99}}};
    t["PERIODES.DB"] = {Row{{"Periodenr", 1}, {"Begindatum", QDate(2025, 3, 1)}, {"Einddatum", QDate(2025, 3, 31)}},
                        Row{{"Periodenr", 2}, {"Begindatum", QDate(2025, 4, 1)}, {"Einddatum", QDate(2025, 4, 30)}}};
    for (int no : {1, 2}) {
        t["AANSTEL.DB"] << Row{{"Nommer", no}, {"LBS", "Geregistreer"}, {"Ouderdom1", 40.0}};
        t["BSTAAT.DB"] << Row{{"Nommer", no}, {"Naam", QStringLiteral("Werker %1").arg(no)}, {"Werkspan", "Boord"},
                              {"Betaal", "Betaal"}, {"LBS", "Geregistreer"}, {"Hoev1", 1}, {"Tarief1", 8000}};
    }
    t["Ontslag.db"] = {Row{{"Nommer", 1}, {"Indiensdatum", QDate(2019, 5, 1)}, {"Ontslagdatum", QDate(2021, 2, 28)}},
                       Row{{"Nommer", 1}, {"Indiensdatum", QDate(2022, 6, 1)}},
                       Row{{"Nommer", 2}, {"Indiensdatum", QDate(2024, 1, 1)}}};
    return t;
}

TEST(TaxAdjustmentForm, ItsControlsOverTheCompanyThePaysheetsAndTheEmploymentPeriods)
{
    TaxAdjustmentPayroll payroll(payrollOfTwo());
    payroll.fd.TableOntslag.Close();
    TFormherstel f;
    f.resize(1000, 720);
    renderToPng(f, "tax_adjustment.png");
    EXPECT_EQ(f.windowTitle(), "BELASTING AANPASSING / BELASTING KOMPENSASIE");
    EXPECT_TRUE(payroll.fd.TableOntslag.Active());
    EXPECT_EQ(f.GroupBox1->title(), "Belasting Kompensasie");
    EXPECT_EQ(f.BPeriode->DataField(), "BPeriode");
    EXPECT_EQ(f.EPeriode->DataField(), "EPeriode");
    EXPECT_EQ(f.BPeriode->DropDownRows(), 15);
    EXPECT_EQ(f.BPeriode->ListField(), "Periodenr;Begindatum;Einddatum");
    EXPECT_EQ(f.Tabelle->Items(), (QStringList{"R.S.A.", "Namibia", "Swaziland"}));
    const QStringList years = f.Belastingjaar->Items();
    EXPECT_EQ(years.first(), "2016");
    EXPECT_EQ(years.last(), QString::number(TaxTablesLastYear(ProgramFolder)));
    EXPECT_EQ(f.BetaalPeriode->Items().size(), 7);
    EXPECT_EQ(f.SpeedButton9->text(), "BEREKEN");
    EXPECT_EQ(f.SpeedButton9->toolTip(), "Vir gebruik om huidige periode in ag te neem");
    EXPECT_EQ(f.SpeedButton1->text(), "BEREKEN");
    EXPECT_TRUE(f.SpeedButton1->toolTip().isEmpty());
    EXPECT_FALSE(f.Button1->isEnabled());
    EXPECT_TRUE(f.Warning->text().startsWith("Waarskuwing : Vir BELASTING AANPASSING om korrek te werk"));
    EXPECT_EQ(f.NaamText->text(), "Werker 1");
    EXPECT_EQ(f.DBGrid1->dataModel().rowCount(), 2); // the first employee's periods
    EXPECT_EQ(f.BitBtn1->text(), "Terug");
    EXPECT_TRUE(f.Memo1->isReadOnly());
    EXPECT_TRUE(f.Memo2->isReadOnly());
}

TEST(TaxAdjustmentForm, ARunEnablesTheReportWhichShowsAndTerugGoesBackToTheFirstPaysheet)
{
    TaxAdjustmentPayroll payroll(payrollOfTwo());
    const ScopedDialogs useDialogs(payroll.dialogs);
    FakeTaxTables library;
    library.answer = QByteArray("700");
    const ScopedTaxTables useLibrary(library);
    TFormherstel f;

    payroll.dialogs.expect(Dialogs::Kind::Confirmation, "Bepaal belasting tekorte/oorskotte ?", Dialogs::Answer::No);
    f.SpeedButton1->click();
    EXPECT_FALSE(f.Button1->isEnabled());

    payroll.dialogs.expect(Dialogs::Kind::Confirmation, "Doen belasting aanpassing ?", Dialogs::Answer::Yes);
    f.SpeedButton9->click();
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_EQ(payroll.dialogs.texts().last(), "Done");
    EXPECT_EQ(payroll.paye(), (std::map<int, double>{{1, 700}, {2, 700}}));

    f.Memo2->setPlainText("old");
    f.Button1->click();
    const QStringList shown = f.Memo2->toPlainText().split('\n');
    EXPECT_EQ(shown.first(), QString(118, '*'));
    EXPECT_EQ(shown.value(1), "1 / Werker 1");
    renderToPng(f, "tax_adjustment_after_run.png");

    EXPECT_EQ(payroll.fd.Table16.FieldByName("Nommer").AsInteger(), 2);
    f.BitBtn1->click();
    EXPECT_EQ(payroll.fd.Table16.FieldByName("Nommer").AsInteger(), 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

} // namespace
