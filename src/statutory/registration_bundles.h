#pragma once
#include <functional>

#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The two files that register the employees with the revenue service, in the form of the
// reconciliation file but without amounts: "Bundle Registration" (named by [IRP5] LEGGER15F of
// verwerk.ini) and the older "ITReg.txt" ("Bundle Old"). Both work on the data module's tables
// as the "IRP5 / IT3(a)" page leaves them.
namespace statutory {

struct RegistrationRun
{
    QString period; // "CCYYMM"; Bundle Registration only
    bool eng = false;
    // The page's "Set correct date for bi-annual return", done first for an "08" period.
    std::function<void()> setBiAnnualDate;
    // The fault list and the file once both are written, for the two memos.
    std::function<void(const QStringList& faults, const QStringList& file)> show;
};

enum class RegistrationEnd { Declined, NoPeriod, NoStartNumber, Written };

// "Bundle Registration". The creator record's date, every certificate's number and pay periods
// per year on the employee record and Tax1.DB to Tax4.DB change in one transaction with the file
// and the fault list; a file that cannot be written throws (sys::SysError) and changes none.
RegistrationEnd writeRegistrationBundle(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder,
                                        const RegistrationRun& run);

// "Bundle Old": "ITReg.txt" after its question; the creator record's date with the file and the
// fault list. No closing message.
RegistrationEnd writeOldRegistration(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder,
                                     const RegistrationRun& run);

// The registration bundle's file name: [IRP5] LEGGER15F of the payroll's verwerk.ini.
QString registrationFileName(const QString& payrollFolder);

} // namespace statutory
