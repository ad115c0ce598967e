#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "app/forms/TFormwagw.h"
#include "app/forms/TPasswordDlg.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/ini_file.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "users_fixture.h"

namespace {

// Key presses as a user makes them.
void keyClick(QWidget* w, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}
void keyClicks(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        keyClick(w, c.toUpper().unicode(), QString(c));
}

// The data module pointed at the fixture's payroll folder, as the opening of a payroll leaves it.
class UsersFormsTest : public UsersFixture
{
  protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        SetFormdata(&data);
        data.setDatabaseName(folder());
    }
    void TearDown() override
    {
        data.closeAll();
        UsersFixture::TearDown();
    }

    // Types into the login and presses OK; the dialog's Tag.
    static int typeAndOk(TPasswordDlg& d, const QString& text)
    {
        d.Password->clear();
        keyClicks(d.Password, text);
        d.OKBtnClick();
        return d.Tag;
    }

    TFormdata data;
};

// ---- the login dialog ----

TEST_F(UsersFormsTest, TheLoginIsInEnglishWithAMaskedTenCharacterPasswordBox)
{
    MainForm()->Eng = false; // the login does not follow the language
    TPasswordDlg d;
    EXPECT_EQ(d.windowTitle(), "Security");
    EXPECT_EQ(d.Label1->text(), "Password:");
    EXPECT_EQ(d.OKBtn->text(), "OK");
    EXPECT_TRUE(d.OKBtn->isDefault());
    EXPECT_EQ(d.CancelBtn->text(), "Cancel");
    EXPECT_EQ(d.Password->maxLength(), 10);
    EXPECT_EQ(d.Password->echoMode(), QLineEdit::Password);
    keyClicks(d.Password, "tilpad-and-more");
    EXPECT_EQ(d.Password->text(), "tilpad-and");
    EXPECT_EQ(d.Password->displayText(), "##########");
    EXPECT_EQ(d.Tag, 2);
    EXPECT_TRUE(QFileInfo::exists(renderToPng(d, "TPasswordDlg.png")));
}

TEST_F(UsersFormsTest, TheLoginOpensTheUsersWhenCreatedAndClosesThemWhenFreed)
{
    {
        TPasswordDlg d;
        EXPECT_TRUE(data.Tablewagwd.Active());
    }
    EXPECT_FALSE(data.Tablewagwd.Active());
    // A screen that had them open keeps them open.
    data.Tablewagwd.Open();
    {
        TPasswordDlg d;
    }
    EXPECT_TRUE(data.Tablewagwd.Active());
}

TEST_F(UsersFormsTest, TheRightPasswordAcceptsAndSetsUserAndLevel)
{
    addUser("Anna", "abc", 3);
    TPasswordDlg d;
    EXPECT_EQ(typeAndOk(d, "abc"), 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
    EXPECT_EQ(AccessLevel, 3);
}

TEST_F(UsersFormsTest, AWrongPasswordShowsTheErrorEmptiesTheBoxAndStaysOpenForAnotherTry)
{
    addUser("Anna", "abc", 3);
    TPasswordDlg d;
    d.show();
    EXPECT_EQ(typeAndOk(d, "ABC"), 2);
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList{"Invalid password"});
    EXPECT_EQ(d.Password->text(), "");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_EQ(AccessLevel, 0);
    EXPECT_EQ(typeAndOk(d, "abc"), 1);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(UsersFormsTest, CancelAndEscapeRefuseAndLeaveUserAndLevelAsTheyWere)
{
    addUser("Anna", "abc", 3);
    MainForm()->SetGebruiker("Baas");
    AccessLevel = 5;
    {
        TPasswordDlg d;
        keyClicks(d.Password, "abc");
        d.CancelBtnClick();
        EXPECT_EQ(d.Tag, 2);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        TPasswordDlg d;
        d.show();
        keyClicks(d.Password, "abc");
        keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.Tag, 2);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(MainForm()->Gebruiker(), "Baas");
    EXPECT_EQ(AccessLevel, 5);
}

TEST_F(UsersFormsTest, TheTechnicianLogsInOnAnEmptyTableOnceTheSettingIsSet)
{
    const QString savedFolder = ProgramFolder;
    ProgramFolder = folder();
    {
        TPasswordDlg d; // no setting: off
        d.show();
        keyClicks(d.Password, "tilpad");
        keyClick(d.Password, Qt::Key_Return);
        EXPECT_EQ(d.Tag, 2);
        EXPECT_EQ(AccessLevel, 0);
    }
    TIniFile(installationSettingsFile()).WriteString("Passwords", "Technician", "tilpad");
    TPasswordDlg d;
    const int result = typeAndOk(d, "tilpad");
    ProgramFolder = savedFolder;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(MainForm()->Gebruiker(), "Velder Lone Technician");
    EXPECT_EQ(AccessLevel, 5);
    EXPECT_TRUE(users().isEmpty());
}

TEST_F(UsersFormsTest, WithTheTechnicianSettingEmptyEnterOnAnEmptyBoxIsRefused)
{
    const QString savedFolder = ProgramFolder;
    ProgramFolder = folder();
    TIniFile(installationSettingsFile()).WriteString("Passwords", "Technician", "");
    TPasswordDlg d;
    d.show();
    keyClick(d.Password, Qt::Key_Return);
    keyClicks(d.Password, "tilpad");
    keyClick(d.Password, Qt::Key_Return);
    ProgramFolder = savedFolder;
    EXPECT_EQ(d.Tag, 2);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList(2, "Invalid password"));
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_EQ(AccessLevel, 0);
}

TEST_F(UsersFormsTest, AConfirmationWithALevel1PasswordLowersTheLevelAndChangesTheUserShown)
{
    addUser("Baas", "baas", 5);
    addUser("Klerk", "klerk", 1);
    QStringList shown;
    MainForm()->OnGebruikerChanged = [&] { shown << MainForm()->Gebruiker(); };
    {
        TPasswordDlg d;
        ASSERT_EQ(typeAndOk(d, "baas"), 1);
    }
    EXPECT_EQ(AccessLevel, 5);
    // Later a screen asks for a confirmation, and the clerk types his own password.
    {
        TPasswordDlg confirm;
        ASSERT_EQ(typeAndOk(confirm, "klerk"), 1);
    }
    EXPECT_EQ(AccessLevel, 1);
    EXPECT_EQ(shown, (QStringList{"Baas", "Klerk"}));
}

TEST_F(UsersFormsTest, TheHintShowsWhileAUserHasTheInitialPasswordAndNeverThePassword)
{
    addUser("Gebruiker5", "Qom", 5);
    addUser("Anna", "abc", 3);
    {
        TPasswordDlg d;
        EXPECT_TRUE(d.HintLabel->isHidden()); // decided when shown
        d.show();
        EXPECT_FALSE(d.HintLabel->isHidden());
        EXPECT_TRUE(d.HintLabel->text().contains("initial password")) << d.HintLabel->text();
        EXPECT_FALSE(d.HintLabel->text().contains("Qom"));
        EXPECT_TRUE(QFileInfo::exists(renderToPng(d, "TPasswordDlg-hint.png")));
        d.hide();
    }
    // Gebruiker5 chooses a password of his own.
    TTable t;
    open(t, "WAGWOORD.DB");
    ASSERT_TRUE(t.Locate("Gebruiker", {"Gebruiker5"}));
    t.Edit();
    t.FieldByName("Wagwoord").SetAsString(hashPassword("Eie-een"));
    t.Post();
    TPasswordDlg d;
    d.show();
    EXPECT_TRUE(d.HintLabel->isHidden());
}

// ---- the user dialog ----

class UserDialogTest : public UsersFormsTest
{
  protected:
    // The login the user dialog asks on OK: the real dialog, typed into or cancelled.
    std::function<bool()> loginTyping(TFormwagw& f, std::optional<QString> typed)
    {
        return [this, &f, typed] {
            ++logins;
            TPasswordDlg d(&f);
            if (typed)
                typeAndOk(d, *typed);
            else
                d.CancelBtnClick();
            return d.Tag == 1;
        };
    }
    QString cell(TFormwagw& f, int row, int column)
    {
        const QModelIndex i = f.DBGrid1->model()->index(row, column);
        auto* delegate = qobject_cast<QStyledItemDelegate*>(f.DBGrid1->itemDelegateForIndex(i));
        return delegate->displayText(i.data(), QLocale());
    }
    int logins = 0;
    int closed = 0;
};

TEST_F(UserDialogTest, TheUserDialogShowsTheGridTheNavigatorAndTheLevelLookUpInEnglish)
{
    addUser("Baas", "baas", 5);
    addUser("Klerk", "klerk", 1);
    TFormwagw f;
    EXPECT_EQ(f.windowTitle(), "User access levels");
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(data.Tablewagwd.Active());
    EXPECT_TRUE(data.Tabletoegangd.Active());
    ASSERT_EQ(f.DBGrid1->ColumnCount(), 3);
    EXPECT_EQ(f.DBGrid1->ColumnTitle(0), "User");
    EXPECT_EQ(f.DBGrid1->ColumnTitle(1), "Password");
    EXPECT_EQ(f.DBGrid1->ColumnTitle(2), "Access");
    EXPECT_EQ(cell(f, 1, 0), "Klerk");
    EXPECT_EQ(cell(f, 1, 2), "1");
    EXPECT_EQ(
        f.DBNavigator1->VisibleButtons(),
        (QList<TDBNavigator::Button>{TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                     TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                     TDBNavigator::nbPost, TDBNavigator::nbCancel}));
    EXPECT_EQ(f.Label1->text(), "Zoom to access levels");
    EXPECT_EQ(f.DBLookupComboBox1->ListField(), "Toegangsvlak;Beskrywing");
    EXPECT_EQ(f.DBLookupComboBox1->KeyField(), "Toegangsvlak");
    EXPECT_EQ(f.DBLookupComboBox1->DataField(), "Toegang");
    EXPECT_EQ(f.OKBtn->text(), "OK");
    EXPECT_TRUE(f.Memo1->isHidden());
    EXPECT_TRUE(QFileInfo::exists(renderToPng(f, "TFormwagw.png")));
}

TEST_F(UserDialogTest, TheLookUpSetsTheLevelFromTheLevelsTable)
{
    addUser("Klerk", "klerk", 1);
    TFormwagw f;
    // The list shows level and name; choosing "Betaalmeester" stores level 3.
    DataSetModel& list = f.DBLookupComboBox1->listDataModel();
    ASSERT_EQ(list.rowCount(), 5);
    EXPECT_EQ(list.index(2, 0).data().toString(), "3");
    EXPECT_EQ(list.index(2, 1).data().toString(), "Betaalmeester");
    f.DBLookupComboBox1->Choose(2);
    data.Tablewagwd.Post();
    EXPECT_EQ(users(), QStringList{"Klerk/3"});
}

TEST_F(UserDialogTest, StoredPasswordsShowMaskedAndANewOneIsTypedIntoAnEmptyHiddenEditor)
{
    addUser("Baas", "baas", 5);
    addUser("Oud", "oud", 2, Stored::Plain);
    TFormwagw f;
    f.show(); // the grid writes what a visible editor holds
    const QString hash = storedPassword("Baas");
    EXPECT_EQ(cell(f, 0, 1), "########");
    EXPECT_EQ(cell(f, 1, 1), "########");
    EXPECT_FALSE(cell(f, 0, 1).contains(hash));

    // A new password for the clerk, typed into the grid and posted.
    data.Tablewagwd.Last();
    const QModelIndex i = f.DBGrid1->model()->index(1, 1);
    f.DBGrid1->setCurrentIndex(i);
    f.DBGrid1->edit(i);
    auto* editor = f.DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor->maxLength(), 10);
    keyClicks(editor, "nuwe");
    EXPECT_EQ(editor->displayText(), "####");
    EXPECT_EQ(data.Tablewagwd.State(), TDataSetState::Edit);
    f.DBNavigator1->BtnClick(TDBNavigator::nbPost);
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_TRUE(passwordMatches(storedPassword("Oud"), "nuwe"));
    EXPECT_TRUE(isPasswordHash(storedPassword("Oud")));
    EXPECT_EQ(storedPassword("Baas"), hash);
}

TEST_F(UserDialogTest, AnEditorLeftEmptyKeepsTheStoredPassword)
{
    addUser("Baas", "baas", 5);
    TFormwagw f;
    const QString hash = storedPassword("Baas");
    const QModelIndex i = f.DBGrid1->model()->index(0, 1);
    f.DBGrid1->setCurrentIndex(i);
    f.DBGrid1->edit(i);
    auto* editor = f.DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    f.DBGrid1->itemDelegateForIndex(i)->setModelData(editor, f.DBGrid1->model(), i);
    EXPECT_EQ(data.Tablewagwd.State(), TDataSetState::Browse);
    EXPECT_EQ(storedPassword("Baas"), hash);
}

TEST_F(UserDialogTest, APasswordAnotherUserHasIsRefusedOnPost)
{
    addUser("Baas", "baas", 5);
    TFormwagw f;
    f.DBNavigator1->BtnClick(TDBNavigator::nbInsert);
    data.Tablewagwd.FieldByName("Gebruiker").SetAsString("Klerk");
    data.Tablewagwd.FieldByName("Wagwoord").SetAsString("baas");
    data.Tablewagwd.FieldByName("Toegang").SetAsInteger(1);
    f.DBNavigator1->BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(
        dlg.texts(Dialogs::Kind::Error),
        QStringList{
            "This password is already in use by another user. Every user needs a password of his own."});
    EXPECT_EQ(data.Tablewagwd.State(), TDataSetState::Insert);
    EXPECT_EQ(users(), QStringList{"Baas/5"});

    // OK does not leave while the row is refused, and asks no login.
    f.Login = loginTyping(f, QStringLiteral("baas"));
    f.ClosePayroll = [this] { ++closed; };
    f.OKBtnClick();
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 2);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(f.result(), 0);
    data.Tablewagwd.FieldByName("Wagwoord").SetAsString("klerk");
    f.OKBtnClick();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(users(), (QStringList{"Baas/5", "Klerk/1"}));
    EXPECT_EQ(closed, 0);
}

TEST_F(UserDialogTest, TheHelpButtonTogglesTheHelpTextOverTheGrid)
{
    TFormwagw f;
    f.HelpBtnClick();
    EXPECT_FALSE(f.Memo1->isHidden());
    EXPECT_TRUE(f.Memo1->isReadOnly());
    const QString help = f.Memo1->toPlainText();
    for (const char* name : {"Program opsteller", "Personeelbestuurder", "Betaalmeester", "Personeelklerk",
                             "Betaalklerk", "\"Gebruiker5\"", "no two users may share a password"})
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(help.contains("Qom"));
    EXPECT_TRUE(QFileInfo::exists(renderToPng(f, "TFormwagw-help.png")));
    f.HelpBtnClick();
    EXPECT_TRUE(f.Memo1->isHidden());
}

TEST_F(UserDialogTest, OnlyOkLeaves)
{
    addUser("Baas", "baas", 5);
    TFormwagw f;
    f.show();
    EXPECT_FALSE(f.close());
    keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.Login = loginTyping(f, QStringLiteral("baas"));
    f.OKBtnClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(MainForm()->Gebruiker(), "Baas");
    EXPECT_EQ(AccessLevel, 5);
}

TEST_F(UserDialogTest, DeletingTheLastLevel5UserAndOkAddsGebruiker5ThenCancellingTheLoginClosesThePayroll)
{
    addUser("Baas", "baas", 5);
    addUser("Klerk", "klerk", 1);
    MainForm()->SetGebruiker("Baas");
    AccessLevel = 5;
    TFormwagw f;
    f.Login = loginTyping(f, std::nullopt);
    f.ClosePayroll = [this] { ++closed; };
    data.Tablewagwd.First();
    dlg.expect(Dialogs::Kind::Confirmation, "Delete record?", Dialogs::Answer::Ok);
    f.DBNavigator1->BtnClick(TDBNavigator::nbDelete);
    EXPECT_EQ(users(), QStringList{"Klerk/1"});

    f.OKBtnClick();
    EXPECT_EQ(users(), (QStringList{"Klerk/1", "Gebruiker5/5"}));
    EXPECT_TRUE(passwordMatches(storedPassword("Gebruiker5"), "Qom"));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(AccessLevel, 5); // a refused login changes no level
}

TEST_F(UserDialogTest, AfterOkTheNewGebruiker5LogsInWithTheDefaultPassword)
{
    addUser("Klerk", "klerk", 1);
    TFormwagw f;
    f.Login = loginTyping(f, QStringLiteral("Qom"));
    f.ClosePayroll = [this] { ++closed; };
    f.OKBtnClick();
    EXPECT_EQ(MainForm()->Gebruiker(), "Gebruiker5");
    EXPECT_EQ(AccessLevel, 5);
    EXPECT_EQ(closed, 0);
}

TEST_F(UserDialogTest, OkPostsTheRowInEditAndDropsAnUntouchedNewRow)
{
    addUser("Baas", "baas", 5);
    TFormwagw f;
    f.Login = loginTyping(f, QStringLiteral("baas"));
    f.DBNavigator1->BtnClick(TDBNavigator::nbInsert);
    f.OKBtnClick();
    EXPECT_EQ(users(), QStringList{"Baas/5"});
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(UserDialogTest, TheUserDialogClosesItsTablesAndPutsTheRuleBackWhenFreed)
{
    {
        TFormwagw f;
        EXPECT_TRUE(bool(data.Tablewagwd.BeforePost));
    }
    EXPECT_FALSE(data.Tablewagwd.Active());
    EXPECT_FALSE(data.Tabletoegangd.Active());
    EXPECT_FALSE(bool(data.Tablewagwd.BeforePost));
}

} // namespace
