#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "payrun/forms/TVerwerkWizForm.h"
#include "payrun/process_command.h"
#include "platform/ui/progress_form.h"
#include "run_screen_fixture.h"
#include "when_shown.h"

namespace {

using RunScreenProcess = RunScreenForm;

TEST_F(RunScreenProcess, TheWizardOpensOverTheMinimizedScreenWhichComesBackAfter)
{
    addEmployee(1, "Plukker", "Manlik");
    addPaysheet(1, "A Botha", {{"Werkspan", "Plukkers"}, {"LBS", "Geregistreer"}});
    TFormbstaat& s = showScreen();
    dialogs.expect(Dialogs::Kind::Warning, payrun::ProcessTariffQuestion, Dialogs::Answer::No);
    dialogs.expect(Dialogs::Kind::Confirmation, "Is u seker u wil die verwerking verlaat", Dialogs::Answer::Yes);
    bool minimized = false;
    whenShown<TVerwerkWizForm>([&](TVerwerkWizForm& w) {
        minimized = s.isMinimized();
        w.CancelButton->click();
    });
    s.VERWERKPROCESS1->trigger();
    EXPECT_TRUE(minimized);
    EXPECT_FALSE(s.isMinimized());
    EXPECT_TRUE(s.ProgressBar1->isHidden());
    EXPECT_TRUE(s.Label97->isHidden());
    TTable employee;
    open(employee, "AANSTEL.DB");
    EXPECT_EQ(employee.FieldByName("LBS").AsString(), "Geregistreer");
}

TEST_F(RunScreenProcess, NegativePayKeepsTheWizardClosed)
{
    addPaysheet(1, "A Botha", {{"Bedrag5", 10}});
    setTable("REKENING.DB", "Natura", 1, 15);
    setTable("FIRMA.DB", "Afronding", "01c");
    TFormbstaat& s = showScreen();
    ASSERT_DOUBLE_EQ(formdata.Table16.FieldByName("NKleing").AsFloat(), -10);
    dialogs.expect(Dialogs::Kind::Warning, payrun::ProcessTariffQuestion, Dialogs::Answer::No);
    s.Verwerk1->trigger();
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"Daar bestaan negatiewe uitbetalings - Stel eers reg"});
    EXPECT_FALSE(s.isMinimized());
}

} // namespace
