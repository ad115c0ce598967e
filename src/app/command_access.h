#pragma once
#include <QList>
#include <QString>

#include "data/main_command.h"
#include "platform/ui/dialogs.h"

// The access rules of the main window's commands: which levels of `AccessLevel` may use each
// command, and what a refused user sees. The main window asks before it opens a module.
//
// The hidden Afrikaans menus use the rules of the buttons they stand for ("&Open" as
// SelectPayroll, "&Sluit" and "&Close Payroll" as BackToMainMenu, "&Herbou data" as
// RebuildCorruptData, "&Nuwe" as CreatePayroll, "&Uitwis" as DeletePayroll, "Ui&tgang" as
// CloseAndExit, "&Doen Salarisse en Lone" as WageRun, "&Joernale en IRP5's" as UifDeclaration,
// "&Wagwoorde" as ChangePasswords, "&Jaarafsluiting" as YearEnd, the company setup item as
// CompanyInformation, "&Indiensneming en ontslag" as EnrolmentPersonalData).

// The caption of the command's button or menu item (for the hidden commands, the menu item).
QString commandCaption(MainCommand command);

// The `ReportKind` a report item sets (1 to 6), 0 for every other command.
int commandReportKind(MainCommand command);

// Whether `level` may use the command. Levels outside 1 to 5 may use only the open commands.
bool commandAllowed(MainCommand command, int level);

struct AccessDecision
{
    bool allowed = true;
    QString message; // empty when allowed or refused silently
    Dialogs::Kind kind = Dialogs::Kind::Information;

    bool silent() const { return !allowed && message.isEmpty(); }
};

// The decision for `level`; `eng` chooses the English text where a command has both.
AccessDecision checkAccess(MainCommand command, int level, bool eng);

// Shows a refusal's message through `dialogs` and returns whether the command may go on.
bool requestAccess(Dialogs& dialogs, MainCommand command, int level, bool eng);
// As above for the logged-in user (`AccessLevel`) and the window's language (`MainForm()->Eng`).
bool requestAccess(Dialogs& dialogs, MainCommand command);
