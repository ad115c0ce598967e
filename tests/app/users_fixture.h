#pragma once
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/users.h"
#include "data/catalogue.h"
#include "data/main_state.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "test_dialogs.h"

// A payroll folder with empty WAGWOORD.DB and TOEGANG.DB (the five levels), cheap hashes, and
// no user logged in.
class UsersFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedIterations = passwordHashIterations();
        setPasswordHashIterations(1000);
        catalogue::createTable(folder(), QStringLiteral("WAGWOORD.DB"));
        catalogue::createTable(folder(), QStringLiteral("TOEGANG.DB"));
        TTable levels;
        open(levels, QStringLiteral("TOEGANG.DB"));
        const QStringList names = {"Betaalklerk", "Personeelklerk", "Betaalmeester", "Personeelbestuurder",
                                   "Program opsteller"};
        for (int level = 1; level <= 5; ++level) {
            levels.Append();
            levels.FieldByName("Toegangsvlak").SetAsInteger(level);
            levels.FieldByName("Beskrywing").SetAsString(names[level - 1]);
            levels.Post();
        }
        MainForm()->Eng = true;
        MainForm()->SetGebruiker(QString());
        AccessLevel = 0;
    }
    void TearDown() override { setPasswordHashIterations(savedIterations); }

    QString folder() const { return dir.path(); }

    void open(TTable& t, const QString& file) const
    {
        t.SetDatabaseName(folder());
        t.SetTableName(file);
        t.Open();
    }

    // A user row as an older version wrote it (plain password) or as this one does (hashed).
    enum class Stored { Plain, Hashed };
    void addUser(const QString& name, const QString& password, int level, Stored how = Stored::Hashed)
    {
        TTable t;
        open(t, QStringLiteral("WAGWOORD.DB"));
        t.Append();
        t.FieldByName("Gebruiker").SetAsString(name);
        t.FieldByName("Wagwoord").SetAsString(how == Stored::Hashed ? hashPassword(password) : password);
        t.FieldByName("Toegang").SetAsInteger(level);
        t.Post();
    }

    // "name/level" of every user, in the table's order.
    QStringList users() const
    {
        TTable t;
        open(t, QStringLiteral("WAGWOORD.DB"));
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Gebruiker").AsString() + "/" + t.FieldByName("Toegang").AsString();
        return out;
    }

    // The stored password of a user, as the file holds it.
    QString storedPassword(const QString& name) const
    {
        TTable t;
        open(t, QStringLiteral("WAGWOORD.DB"));
        return t.Locate("Gebruiker", {name}) ? t.FieldByName("Wagwoord").AsString()
                                             : QStringLiteral("<none>");
    }

    QTemporaryDir dir;
    TestDialogs dlg;
    BuiltInPasswords builtIn{QStringLiteral("tilpad")}; // an installation that set the technician's
    int savedIterations = 0;
    ProgramGlobals globals;
};
