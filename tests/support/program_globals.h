#pragma once
#include <functional>

#include <QDir>
#include <QString>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"

// Every program-wide value the screens and rules read (data/globals.h, the main window's state,
// the logged-in level, the data module in use and the current directory), remembered when made
// and put back when gone, so a test sets what it needs and leaves nothing behind. A fixture holds
// one as its last member: the values come back right after its TearDown, before its payroll
// folder and data module go.
class ProgramGlobals
{
  public:
    ProgramGlobals() = default;
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;
    ~ProgramGlobals()
    {
        TMainFormState& main = *MainForm();
        // A hook a test set may hold the test's locals: gone before the values it watches change.
        main.OnStelselChanged = nullptr;
        main.OnGebruikerChanged = nullptr;
        main.Eng = eng;
        main.ExitPayRoll = exitPayRoll;
        main.SetStelsel(stelsel);
        main.SetGebruiker(gebruiker);
        main.OnStelselChanged = onStelselChanged;
        main.OnGebruikerChanged = onGebruikerChanged;
        AccessLevel = accessLevel;
        ProgramFolder = programFolder;
        VersionLabel = versionLabel;
        LedgerAccountType = ledgerAccountType;
        ShowingPostedPaysheets = showingPostedPaysheets;
        IncreaseOnPaysheet = increaseOnPaysheet;
        EmployeeFormFromPaysheet = employeeFormFromPaysheet;
        RemovingMarkedEmployees = removingMarkedEmployees;
        PeriodPosted = periodPosted;
        QuickEntryPage = quickEntryStartPage;
        ReportKind = reportKind;
        SetFormdata(formdata);
        QDir::setCurrent(currentDir);
    }

  private:
    bool eng = MainForm()->Eng;
    bool exitPayRoll = MainForm()->ExitPayRoll;
    QString stelsel = MainForm()->Stelsel();
    QString gebruiker = MainForm()->Gebruiker();
    std::function<void()> onStelselChanged = MainForm()->OnStelselChanged;
    std::function<void()> onGebruikerChanged = MainForm()->OnGebruikerChanged;
    int accessLevel = AccessLevel;
    QString programFolder = ProgramFolder;
    QString versionLabel = VersionLabel;
    int ledgerAccountType = LedgerAccountType;
    bool showingPostedPaysheets = ShowingPostedPaysheets;
    bool increaseOnPaysheet = IncreaseOnPaysheet;
    bool employeeFormFromPaysheet = EmployeeFormFromPaysheet;
    bool removingMarkedEmployees = RemovingMarkedEmployees;
    bool periodPosted = PeriodPosted;
    int quickEntryStartPage = QuickEntryPage;
    int reportKind = ReportKind;
    TFormdata* formdata = Formdata();
    QString currentDir = QDir::currentPath();
};
