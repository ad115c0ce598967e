#pragma once
#include <functional>
#include <memory>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "program_globals.h"
#include "table_templates.h"
#include "test_dialogs.h"
#include "when_shown.h"

// The program as the README starts it: the program file in its build folder, the current
// directory a data folder of its own. Nothing is pointed anywhere by hand, so whatever a form or
// command finds through its defaults is found as in the real program. At the end nothing may
// have been written beside the program file.
class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        besideProgram = listing(CompanionFolder());
        QDir::setCurrent(data.path());
        startup::initProgramValues();
        ASSERT_EQ(ProgramFolder, QDir(data.path()).canonicalPath());
        ASSERT_NE(ProgramFolder, CompanionFolder());
        // The build's templates, so the start finds them all as written by an earlier start.
        test_templates::copyInto(ProgramFolder);
        startup::writeTemplates(ProgramFolder, dialogs);
        startup::installRules(formdata);
        SetFormdata(&formdata);
        MainForm()->Eng = true;
        MainForm()->SetStelsel(QString());
        MainForm()->SetGebruiker(QString());
    }
    void TearDown() override
    {
        formdata.closeAll();
        EXPECT_EQ(listing(CompanionFolder()), besideProgram) << "written beside the program file";
    }

    // Other test programs of the run share this folder as their current directory, where their
    // record locks go while they name no data folder; those files come and go on their own.
    static QStringList listing(const QString& folder)
    {
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        names.removeIf([](const QString& n) { return n.startsWith(QLatin1String("_locks.db")); });
        return names;
    }
    QString inData(const QString& name) const { return QDir(ProgramFolder).filePath(name); }

    QTemporaryDir data;
    QStringList besideProgram;
    TestDialogs dialogs;
    TFormdata formdata;
    ProgramGlobals globals;
};
