#pragma once
#include <functional>

#include <QString>

// The main window's published state, which every screen and rule reads. It lives apart from the
// window so that logic without widgets (and its tests) can read and set it; the window shows it.
class TMainFormState
{
public:
    bool Eng = false;         // English user interface ("/ENG")
    bool ExitPayRoll = false; // set by the statutory dialog after duplicating the payroll

    QString Stelsel() const { return stelsel; }
    void SetStelsel(const QString& v); // the open payroll's folder name, empty when none
    QString Gebruiker() const { return gebruiker; }
    void SetGebruiker(const QString& v); // the logged-in user, empty when none

    // The window shows the new values; called only when a value really changes.
    std::function<void()> OnStelselChanged;
    std::function<void()> OnGebruikerChanged;

private:
    QString stelsel;
    QString gebruiker;
};

TMainFormState* MainForm();

// The logged-in user's level: 0 until the first login, then 1 to 5; set only by the login.
extern int AccessLevel;
