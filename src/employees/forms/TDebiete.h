#pragma once
#include "employees/notes_report.h"

// The report forms of the confidential notes: each lays out one kind of note of every employee.
class TNotesReportForm
{
  public:
    explicit TNotesReportForm(employees::NoteKind kind) : Kind(kind) {}
    const employees::NoteKind Kind;
    rpt::Document report(const QString& payrollFolder) const { return employees::notesReport(payrollFolder, Kind); }
};

class TDebiete : public TNotesReportForm
{
  public:
    TDebiete() : TNotesReportForm(employees::NoteKind::Unacceptable) {}
};

class TKrediete : public TNotesReportForm
{
  public:
    TKrediete() : TNotesReportForm(employees::NoteKind::Good) {}
};
