#pragma once
#include <QString>

#include "platform/report/document.h"

// The confidential notes of all employees (PERSOPM.DB), printed from the notes page: per
// employee, in number order, the dated notes of one kind.
namespace employees {

inline const QString PrintAllQuestion = QStringLiteral("Druk almal uit ?");

enum class NoteKind {
    Unacceptable, // "Debiete": performance unacceptable or poor
    Good,         // "Krediete": what counts in the employee's favour
};

// The report's title in the user's language.
QString notesReportTitle(NoteKind kind);

// Laid out from the payroll folder's AANSTEL.DB and PERSOPM.DB; employees without a note of the
// kind are left out.
rpt::Document notesReport(const QString& payrollFolder, NoteKind kind);

} // namespace employees
