/*
 * Builds a printable report of one kind of employee note. The employee table drives the report,
 * and the notes table follows its current row through a data source, filtered to notes with text
 * in the chosen memo field. A set of employee numbers gathered beforehand decides which employees
 * are printed at all. The layout runs before the function returns, while the tables, the set and
 * the links between them still exist.
 */
#include "notes_report.h"

#include <QSet>

#include "data/language.h"
#include "platform/report/report.h"
#include "platform/table/table.h"

namespace employees {

QString notesReportTitle(NoteKind kind)
{
    return kind == NoteKind::Unacceptable
               ? byLanguage(QStringLiteral("Notes about unacceptable behavious"),
                            QStringLiteral("Aantekeninge oor onaanvaarbare gedrag"))
               : byLanguage(QStringLiteral("Notes about good behaviour"), QStringLiteral("Aantekeninge oor goeie gedrag"));
}

rpt::Document notesReport(const QString& payrollFolder, NoteKind kind)
{
    // The same memo field feeds the set, the filter and the printed text; if they differed, an
    // employee could get a heading with no notes under it.
    const QString memo = kind == NoteKind::Unacceptable ? QStringLiteral("Debiete") : QStringLiteral("Krediete");
    TTable people;
    people.SetDatabaseName(payrollFolder);
    people.SetTableName(QStringLiteral("AANSTEL.DB"));
    people.SetIndexName(QStringLiteral("SNumeries"));
    people.Open();
    TDataSource peopleSource(&people);
    // Who has a note of the kind, read once: the employee band prints only for them.
    QSet<int> withNotes;
    {
        // A separate table, neither linked nor filtered, because the notes table below shows only
        // the rows of the current employee.
        TTable all;
        all.SetDatabaseName(payrollFolder);
        all.SetTableName(QStringLiteral("PERSOPM.DB"));
        all.Open();
        for (all.First(); !all.Eof(); all.Next())
            if (!all.FieldByName(memo).AsString().trimmed().isEmpty())
                withNotes.insert(all.FieldByName(QStringLiteral("KlokNr")).AsInteger());
    }
    TTable notes;
    notes.SetDatabaseName(payrollFolder);
    notes.SetTableName(QStringLiteral("PERSOPM.DB"));
    notes.SetIndexFieldNames(QStringLiteral("KlokNr"));
    // The link matches KlokNr to the current employee's Nommer, so moving through the people
    // changes which notes are visible.
    notes.SetMasterSource(&peopleSource);
    notes.SetMasterFields(QStringLiteral("Nommer"));
    // The test is the one used for the set above: a memo holding only spaces counts as empty. The
    // field name is captured by value, so the filter does not depend on the local variable.
    notes.OnFilterRecord = [memo](TDataSet& ds, bool& accept) {
        accept = !ds.FieldByName(memo).AsString().trimmed().isEmpty();
    };
    notes.SetFiltered(true);
    notes.Open();

    rpt::Report report;
    report.title = notesReportTitle(kind);
    // The bands share a right edge at 180: the date ends at 140 + 40, the note text at 32 + 148
    // and the page number at 150 + 30.
    rpt::Band& title = report.addReportTitle(14);
    title.addText(QRectF(0, 0, 180, 8), report.title).setBold().setFontSize(14);
    title.addText(QRectF(140, 8, 40, 5), QStringLiteral("[Date]")).setAlignment(Qt::AlignRight);
    rpt::Band& person = report.addMasterData(&people, 8);
    person.addField(QRectF(0, 2, 20, 5), QStringLiteral("Nommer")).setBold();
    person.addField(QRectF(22, 2, 150, 5), QStringLiteral("Van & voorletters")).setBold();
    // Captures locals by reference, which holds only because the callback is used during the
    // layout call below and the report does not outlive this function.
    person.beforePrint = [&people, &withNotes](rpt::Band& band) {
        band.visible = withNotes.contains(people.FieldByName(QStringLiteral("Nommer")).AsInteger());
    };
    rpt::Band& note = report.addDetailData(person, notes, 6);
    note.addField(QRectF(6, 0, 24, 5), QStringLiteral("Datum"));
    note.addMemo(QRectF(32, 0, 148, 5), notes, memo);
    rpt::Band& footer = report.addPageFooter(8);
    footer.addText(QRectF(150, 2, 30, 5), QStringLiteral("[Page#]")).setAlignment(Qt::AlignRight);
    return report.layout();
}

} // namespace employees
