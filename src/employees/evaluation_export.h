#pragma once
#include <QString>
#include <QStringList>

// The evaluation marks of the paysheets' employees as a CSV file for a spreadsheet, from the
// run screen's evaluation page.
namespace employees {

inline const QString EvaluationExportFile = QStringLiteral("Evaluasie.csv");

// The file's lines: the header, then for each paysheet row (BSTAAT.DB, by employee number) whose
// Werkspan lies between the company's BWspan and EWspan (as text) and whose Nommer lies between
// BKlok and EKlok, bounds included: number, name and the employee's eleven marks, whole or empty.
// The third column keeps its heading "Gemiddeld" over Bekwaamheid, as readers of the file know it.
QStringList evaluationExportLines(const QString& payrollFolder);

// Writes "Evaluasie.csv" in the payroll folder whole (Windows-1252, CR LF) and returns its path.
QString writeEvaluationExport(const QString& payrollFolder);

} // namespace employees
