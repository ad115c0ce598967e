#pragma once
#include <QList>
#include <QString>

// "skills.ini" of a payroll, in the folder of its pay-item table: which pay items make up the
// leviable amount of the skills levy ([REKENINGE] REK0 .. REK19, row n being pay item n + 1:
// earnings add, deductions subtract) and the levy percentage ([ALGEMEEN] PERSENTASIE, as typed).
QString SkillsIniPath(const QString& payItemFolder);

struct SdlSettings
{
    QList<bool> rows;   // row n = pay item n + 1
    QString percentage; // as typed; not always a number
};

// The pay-run wizard's "Skills" page: 20 rows. The earnings default to checked; item 11 (PAYE)
// is never read and starts unchecked; the other deductions default to unchecked.
SdlSettings LoadWizardSdlSettings(const QString& payItemFolder);
// Writes REK0 .. REK19 from the 20 rows and PERSENTASIE.
void SaveWizardSdlSettings(const QString& payItemFolder, const SdlSettings& settings);

// The skills levy dialog: the ten earning rows, unchecked by default.
SdlSettings LoadSkillsFormSdlSettings(const QString& payItemFolder);
// Writes REK0 .. REK9 from the rows given (at most ten) and PERSENTASIE; the deductions stay as they are.
void SaveSkillsFormSdlSettings(const QString& payItemFolder, const SdlSettings& settings);

// The percentage the levy is computed with: the text in the user's number format, 0 when it is not a number.
double SdlPercentage(const QString& text);
