#include <QFile>

#include "platform/system/ini_file.h"
#include "platform/table/errors.h"
#include "test_files.h"
#include "users_fixture.h"

namespace {

class UsersTest : public UsersFixture
{
  protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        open(table, QStringLiteral("WAGWOORD.DB"));
    }
    void TearDown() override
    {
        table.Close();
        UsersFixture::TearDown();
    }
    bool login(const QString& typed) { return passwordLogin(table, typed, builtIn, dlg); }
    // Moves the table to a user's row by walking it.
    bool moveToUser(const QString& name)
    {
        for (table.First(); !table.Eof(); table.Next())
            if (table.FieldByName("Gebruiker").AsString() == name)
                return true;
        return false;
    }
    TTable table;
};

// ---- hashes ----

TEST_F(UsersTest, AHashDescribesItselfFitsTheFieldAndIsSaltedAnew)
{
    const QString a = hashPassword("Qom");
    const QString b = hashPassword("Qom");
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$1000$")) << a;
    EXPECT_EQ(a.split('$').size(), 4);
    EXPECT_LE(a.size(), 128);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("Qom"));
    EXPECT_TRUE(isPasswordHash(a));
    EXPECT_TRUE(passwordMatches(a, "Qom"));
    EXPECT_TRUE(passwordMatches(b, "Qom"));
    EXPECT_FALSE(passwordMatches(a, "qom"));
    EXPECT_FALSE(passwordMatches(a, "Qom "));
    EXPECT_FALSE(passwordMatches(a, ""));
}

TEST_F(UsersTest, NewHashesCostAHundredThousandIterationsUnlessSetOtherwise)
{
    EXPECT_EQ(savedIterations, 100000);
    setPasswordHashIterations(savedIterations);
    const QString h = hashPassword("tien-tekens");
    EXPECT_TRUE(h.startsWith("pbkdf2-sha256$100000$")) << h;
    EXPECT_LE(h.size(), 128);
    EXPECT_TRUE(passwordMatches(h, "tien-tekens"));
    // A hash keeps its own count when the count for new ones changes.
    setPasswordHashIterations(1000);
    EXPECT_TRUE(passwordMatches(h, "tien-tekens"));
}

TEST_F(UsersTest, OnlyAWellFormedHashIsTakenAsOne)
{
    const QString good = hashPassword("abc");
    const QStringList parts = good.split('$');
    QString otherDigest = parts[3];
    otherDigest[0] = otherDigest[0] == 'A' ? 'B' : 'A';
    const struct
    {
        QString stored;
        bool hash;
    } cases[] = {
        {good, true},
        {"abc", false},
        {"", false},
        {"pbkdf2-sha256$abc", false},
        {QStringList{"md5", parts[1], parts[2], parts[3]}.join('$'), false},
        {QStringList{parts[0], "0", parts[2], parts[3]}.join('$'), false},
        {QStringList{parts[0], "99999999999", parts[2], parts[3]}.join('$'), false},
        {QStringList{parts[0], parts[1], "***", parts[3]}.join('$'), false},
        {QStringList{parts[0], parts[1], parts[2], "c2hvcnQ="}.join('$'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPasswordHash(c.stored), c.hash) << c.stored;
    // A changed digest is still a hash, but of no password typed.
    const QString tampered = QStringList{parts[0], parts[1], parts[2], otherDigest}.join('$');
    EXPECT_TRUE(isPasswordHash(tampered));
    EXPECT_FALSE(passwordMatches(tampered, "abc"));
}

TEST_F(UsersTest, PlainPasswordsOfOlderVersionsCompareExactly)
{
    const struct
    {
        QString stored, typed;
        bool match;
    } cases[] = {
        {"abc", "abc", true}, {"abc", "ABC", false}, {"abc", "abc ", false}, {"abc", "ab", false},
        {"", "", true},       {"", "x", false},      {"Qöm", "Qöm", true},   {"Qöm", "Qom", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(passwordMatches(c.stored, c.typed), c.match) << c.stored << " / " << c.typed;
        EXPECT_EQ(sameSecret(c.stored, c.typed), c.match) << c.stored << " / " << c.typed;
    }
}

// ---- settings ----

// The technician login with no setting, an empty one and a set one.
TEST_F(UsersTest, TheTechnicianLoginIsOffUntilItsSettingIsSet)
{
    const QString ini = dir.filePath("Installation.ini");
    const struct
    {
        const char* file; // nullptr: no file
        QString technician;
    } cases[] = {
        {nullptr, ""},
        {"[Other]\r\nKey=1\r\n", ""},
        {"[Passwords]\r\nDefaultUser=Qom\r\n", ""},
        {"[Passwords]\r\nTechnician=\r\n", ""},
        {"[Passwords]\r\nTechnician=Herstel77\r\n", "Herstel77"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        QFile::remove(ini);
        if (c.file)
            putBytes(ini, c.file);
        const BuiltInPasswords p = readBuiltInPasswords(ini);
        EXPECT_EQ(p.Technician, c.technician);
        EXPECT_EQ(p.DefaultUser, "Qom");
        EXPECT_EQ(p.technicianLoginOn(), !c.technician.isEmpty());
        MainForm()->SetGebruiker(QString());
        AccessLevel = 0;
        for (const QString typed : {"tilpad", "", "Herstel77"}) {
            const bool in = passwordLogin(table, typed, p, dlg);
            EXPECT_EQ(in, !c.technician.isEmpty() && typed == c.technician) << typed.toStdString();
            EXPECT_EQ(MainForm()->Gebruiker(), in ? "Velder Lone Technician" : "") << typed.toStdString();
            EXPECT_EQ(AccessLevel, in ? 5 : 0);
        }
    }
    EXPECT_TRUE(installationSettingsFile().endsWith("/Installation.ini"));
}

TEST_F(UsersTest, AnEmptyTechnicianSettingTurnsThatLoginOffAndRefusesTheEmptyPassword)
{
    addUser("Anna", "abc", 3);
    for (const QString setting : {"", "   "}) {
        SCOPED_TRACE(setting.toStdString());
        const QString ini = dir.filePath("Installation.ini");
        TIniFile(ini).WriteString("Passwords", "Technician", setting);
        const BuiltInPasswords off = readBuiltInPasswords(ini);
        EXPECT_FALSE(off.technicianLoginOn());
        for (const QString typed : {"", "   ", "tilpad"}) {
            EXPECT_FALSE(findLoginUser(table, typed, off).has_value()) << typed.toStdString();
            EXPECT_FALSE(passwordLogin(table, typed, off, dlg)) << typed.toStdString();
        }
        EXPECT_EQ(MainForm()->Gebruiker(), "");
        EXPECT_EQ(AccessLevel, 0);
        EXPECT_TRUE(passwordLogin(table, "abc", off, dlg)); // the users still get in
        EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
        MainForm()->SetGebruiker(QString());
        AccessLevel = 0;
    }
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList(6, "Invalid password"));
}

TEST_F(UsersTest, AnUnreadableInstallationFileIsShownAndKeepsTheTechnicianOut)
{
    const QString ini = dir.filePath("Installation.ini");
    const QByteArray utf16 = QByteArray("\xFF\xFE") +
                             QByteArray::fromRawData(reinterpret_cast<const char*>(u"[Passwords]\r\n"), 26);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(utf16);
    f.close();

    const BuiltInPasswords p = loadBuiltInPasswords(dlg, ini);
    EXPECT_FALSE(p.technicianLoginOn());
    EXPECT_EQ(p.DefaultUser, "Qom");
    const QStringList errors = dlg.texts(Dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Unable to read " + ini)) << errors[0].toStdString();
    EXPECT_FALSE(passwordLogin(table, "tilpad", p, dlg));
}

// ---- login ----

TEST_F(UsersTest, TheTechnicianPasswordLogsInOnAnEmptyTableWithoutTouchingIt)
{
    ASSERT_TRUE(login("tilpad"));
    EXPECT_EQ(MainForm()->Gebruiker(), "Velder Lone Technician");
    EXPECT_EQ(AccessLevel, 5);
    EXPECT_TRUE(users().isEmpty());
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(UsersTest, ThePasswordAlonePicksTheUserCapitalsIncluded)
{
    addUser("Anna", "abc", 3);
    addUser("Ben", "Abc", 1);
    addUser("Piet", "ou", 2, Stored::Plain);
    addUser("Lien", "Lien-5", 5);
    const struct
    {
        QString typed;
        QString user; // empty: refused
        int level;
    } cases[] = {
        {"abc", "Anna", 3},    {"Abc", "Ben", 1},
        {"ABC", "", 0},        {"abc ", "", 0},
        {"ou", "Piet", 2},     {"OU", "", 0},
        {"Lien-5", "Lien", 5}, {"", "", 0},
        {"Tilpad", "", 0},     {"tilpad", "Velder Lone Technician", 5},
    };
    for (const auto& c : cases) {
        MainForm()->SetGebruiker("Vorige");
        AccessLevel = 4;
        const auto found = findLoginUser(table, c.typed, builtIn);
        ASSERT_EQ(found.has_value(), !c.user.isEmpty()) << c.typed;
        if (found) {
            EXPECT_EQ(found->Name, c.user) << c.typed;
            EXPECT_EQ(found->Level, c.level) << c.typed;
        }
        EXPECT_EQ(login(c.typed), !c.user.isEmpty()) << c.typed;
        EXPECT_EQ(MainForm()->Gebruiker(), c.user.isEmpty() ? "Vorige" : c.user) << c.typed;
        EXPECT_EQ(AccessLevel, c.user.isEmpty() ? 4 : c.level) << c.typed;
    }
}

TEST_F(UsersTest, AWrongPasswordIsRefusedInTheUsersLanguageAndChangesNothing)
{
    addUser("Anna", "abc", 3);
    MainForm()->SetGebruiker("Anna");
    AccessLevel = 3;

    EXPECT_FALSE(login("xyz"));
    MainForm()->Eng = false;
    EXPECT_FALSE(login("xyz"));
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), (QStringList{"Invalid password", "Ongeldige wagwoord"}));
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
    EXPECT_EQ(AccessLevel, 3);
    // Without limit: the right one still gets in.
    EXPECT_TRUE(login("abc"));
}

TEST_F(UsersTest, AnAcceptedLoginShowsTheUserBeforeTheLevelChanges)
{
    addUser("Anna", "abc", 3);
    AccessLevel = 5;
    int levelWhenShown = -1;
    MainForm()->OnGebruikerChanged = [&] { levelWhenShown = AccessLevel; };
    ASSERT_TRUE(login("abc"));
    EXPECT_EQ(levelWhenShown, 5);
    EXPECT_EQ(AccessLevel, 3);
    EXPECT_EQ(dlg.processMessagesCalls(), 1);
}

TEST_F(UsersTest, APlainPasswordOfAnOlderVersionLogsInAndIsHashedAtThatLogin)
{
    addUser("Anna", "abc", 3, Stored::Plain);
    addUser("Ben", "oud", 1, Stored::Plain);
    ASSERT_TRUE(login("abc"));
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");

    const QString stored = storedPassword("Anna");
    EXPECT_TRUE(isPasswordHash(stored)) << stored;
    EXPECT_TRUE(passwordMatches(stored, "abc"));
    EXPECT_EQ(storedPassword("Ben"), "oud"); // only the row that logged in
    EXPECT_EQ(users(), (QStringList{"Anna/3", "Ben/1"}));

    MainForm()->SetGebruiker(QString());
    EXPECT_TRUE(login("abc"));
    EXPECT_EQ(MainForm()->Gebruiker(), "Anna");
}

TEST_F(UsersTest, APlainRowThatCannotBeRewrittenStillLogsIn)
{
    addUser("Anna", "abc", 3, Stored::Plain);
    TTable readOnly;
    readOnly.SetReadOnly(true);
    open(readOnly, "WAGWOORD.DB");
    ASSERT_TRUE(passwordLogin(readOnly, "abc", builtIn, dlg));
    EXPECT_EQ(AccessLevel, 3);
    EXPECT_EQ(readOnly.State(), TDataSetState::Browse);
    EXPECT_EQ(storedPassword("Anna"), "abc");
}

TEST_F(UsersTest, OfTwoUsersWithTheSamePasswordTheFirstInTableOrderWins)
{
    for (Stored how : {Stored::Plain, Stored::Hashed}) {
        table.EmptyTable();
        table.Refresh();
        addUser("Klerk", "same", 1, how);
        addUser("Baas", "same", 5, how);
        ASSERT_TRUE(login("same"));
        EXPECT_EQ(MainForm()->Gebruiker(), "Klerk");
        EXPECT_EQ(AccessLevel, 1);
        ASSERT_TRUE(login("same")); // also once the first is hashed
        EXPECT_EQ(MainForm()->Gebruiker(), "Klerk");
    }
}

TEST_F(UsersTest, AnEmptyTableRefusesEverythingButTheTechnician)
{
    for (const QString typed : {"", "Qom", "abc"})
        EXPECT_FALSE(login(typed)) << typed;
    EXPECT_EQ(AccessLevel, 0);
    EXPECT_TRUE(login("tilpad"));
}

TEST_F(UsersTest, TheHintCountsOnlyTheDefaultPasswordExactly)
{
    EXPECT_FALSE(defaultPasswordInUse(table, builtIn));
    addUser("Anna", "qom", 3);
    addUser("Ben", "Qom1", 3, Stored::Plain);
    EXPECT_FALSE(defaultPasswordInUse(table, builtIn));
    addUser("Oud", "Qom", 5, Stored::Plain);
    table.First();
    table.Next();
    EXPECT_TRUE(defaultPasswordInUse(table, builtIn));
    EXPECT_EQ(table.FieldByName("Gebruiker").AsString(), "Ben"); // the row a screen shows stays
    table.EmptyTable();
    table.Refresh();
    addUser("Nuut", "Qom", 5);
    EXPECT_TRUE(defaultPasswordInUse(table, builtIn));
    BuiltInPasswords other;
    other.DefaultUser = "Ander";
    EXPECT_FALSE(defaultPasswordInUse(table, other));
}

// ---- the user dialog's rules ----

TEST_F(UsersTest, ANewPasswordIsStoredAsAHashWhenNoOtherUserHasIt)
{
    addUser("Anna", "abc", 3);
    addUser("Oud", "oud", 2, Stored::Plain);
    table.BeforePost = [this](TDataSet& ds) { protectPasswordBeforePost(ds, dlg); };

    table.Append();
    table.FieldByName("Gebruiker").SetAsString("Ben");
    table.FieldByName("Wagwoord").SetAsString("nuut");
    table.FieldByName("Toegang").SetAsInteger(1);
    table.Post();
    EXPECT_TRUE(dlg.texts().isEmpty());
    EXPECT_TRUE(isPasswordHash(storedPassword("Ben")));
    EXPECT_TRUE(passwordMatches(storedPassword("Ben"), "nuut"));

    // Changing only the name keeps the hash as it is.
    const QString annaHash = storedPassword("Anna");
    ASSERT_TRUE(moveToUser("Anna"));
    table.Edit();
    table.FieldByName("Gebruiker").SetAsString("Annie");
    table.Post();
    EXPECT_EQ(storedPassword("Annie"), annaHash);

    // A row of an older version is hashed when it is saved.
    ASSERT_TRUE(moveToUser("Oud"));
    table.Edit();
    table.FieldByName("Toegang").SetAsInteger(4);
    table.Post();
    EXPECT_TRUE(passwordMatches(storedPassword("Oud"), "oud"));
    EXPECT_TRUE(isPasswordHash(storedPassword("Oud")));

    // A user may keep his own password when it is typed again.
    ASSERT_TRUE(moveToUser("Ben"));
    table.Edit();
    table.FieldByName("Wagwoord").SetAsString("nuut");
    table.Post();
    EXPECT_TRUE(passwordMatches(storedPassword("Ben"), "nuut"));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(UsersTest, APasswordAnotherUserHasIsRefusedAndTheRowStaysInEdit)
{
    addUser("Anna", "abc", 3);
    addUser("Oud", "oud", 2, Stored::Plain);
    addUser("Ben", "ben", 1);
    table.BeforePost = [this](TDataSet& ds) { protectPasswordBeforePost(ds, dlg); };
    const QString refusal =
        "This password is already in use by another user. Every user needs a password of his own.";

    const struct
    {
        const char* user; // empty: a new row
        const char* password;
    } cases[] = {{"", "abc"}, {"", "oud"}, {"Ben", "abc"}, {"Ben", "oud"}};
    for (const auto& c : cases) {
        if (*c.user) {
            ASSERT_TRUE(moveToUser(c.user));
            table.Edit();
        } else {
            table.Append();
            table.FieldByName("Gebruiker").SetAsString("Nuut");
        }
        table.FieldByName("Wagwoord").SetAsString(c.password);
        EXPECT_THROW(table.Post(), EAbort) << c.user << " " << c.password;
        EXPECT_NE(table.State(), TDataSetState::Browse);
        EXPECT_EQ(table.FieldByName("Wagwoord").AsString(), c.password);
        table.Cancel();
    }
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList(std::size(cases), refusal));
    EXPECT_EQ(users(), (QStringList{"Anna/3", "Oud/2", "Ben/1"}));
    EXPECT_TRUE(passwordMatches(storedPassword("Ben"), "ben"));
}

TEST_F(UsersTest, LeavingWithoutALevel5UserAddsGebruiker5WithTheDefaultPassword)
{
    addUser("Anna", "abc", 3);
    addUser("Ben", "ben", 4);
    BuiltInPasswords settings;
    settings.DefaultUser = "Begin1";
    EXPECT_TRUE(ensureLevel5User(table, settings));
    EXPECT_EQ(users(), (QStringList{"Anna/3", "Ben/4", "Gebruiker5/5"}));
    const QString stored = storedPassword("Gebruiker5");
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(passwordMatches(stored, "Begin1"));

    EXPECT_FALSE(ensureLevel5User(table, settings)); // one is enough
    EXPECT_EQ(users().size(), 3);
}

TEST_F(UsersTest, AnEmptyTableGetsGebruiker5WhoCanThenLogIn)
{
    EXPECT_TRUE(ensureLevel5User(table, builtIn));
    EXPECT_EQ(users(), QStringList{"Gebruiker5/5"});
    ASSERT_TRUE(login("Qom"));
    EXPECT_EQ(MainForm()->Gebruiker(), "Gebruiker5");
    EXPECT_EQ(AccessLevel, 5);
}

TEST_F(UsersTest, LeavingTheUserDialogAsksTheLoginAfterTheLevel5UserIsThere)
{
    addUser("Anna", "abc", 3);
    QStringList seen;
    const auto login = [&](bool answer) {
        return [&, answer] {
            seen = users();
            return answer;
        };
    };
    EXPECT_FALSE(leaveUserDialog(table, builtIn, login(false)));
    EXPECT_EQ(seen, (QStringList{"Anna/3", "Gebruiker5/5"}));
    EXPECT_TRUE(leaveUserDialog(table, builtIn, login(true)));
    EXPECT_EQ(seen, (QStringList{"Anna/3", "Gebruiker5/5"}));
}

TEST_F(UsersTest, APendingEditIsPostedAndAnUntouchedNewRowDropped)
{
    addUser("Anna", "abc", 3);
    table.Append();
    finishPendingEdit(table);
    EXPECT_EQ(table.State(), TDataSetState::Browse);
    EXPECT_EQ(users(), QStringList{"Anna/3"});

    table.Append();
    table.FieldByName("Gebruiker").SetAsString("Ben");
    table.FieldByName("Toegang").SetAsInteger(2);
    finishPendingEdit(table);
    table.First();
    table.Edit();
    table.FieldByName("Toegang").SetAsInteger(5);
    finishPendingEdit(table);
    EXPECT_EQ(users(), (QStringList{"Anna/5", "Ben/2"}));
}

} // namespace
