/*
 * Builds the report of notes on employees for each kind of note and compares the texts of its
 * first page. Three employees and three notes are written to the files first, and the report reads
 * them from the payroll folder. The language is taken from the main form when a report is made, so
 * the test switches it between the two.
 */
#include <QDate>

#include "data/main_state.h"
#include "employees/notes_report.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"

namespace {

class NotesReport : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // Reset here because the test below leaves the main form in English.
        MainForm()->Eng = false;
        for (const auto& [number, name] : {std::pair{2, "Botha B"}, std::pair{1, "Adams A"}, std::pair{3, "Cele C"}}) {
            TTable t;
            open(t, "AANSTEL.DB");
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(number);
            t.FieldByName("Van & voorletters").SetAsString(name);
            t.Post();
        }
        addNote(2, QDate(2026, 3, 1), "Laat vir werk", "");
        addNote(1, QDate(2026, 2, 1), "", "Hulp met die oes");
        // This note has both texts, so it appears in both reports, each time with the text of that
        // kind alone.
        addNote(2, QDate(2026, 4, 9), "Weer laat", "Goeie werk");
    }
    void addNote(int number, const QDate& date, const QString& poor, const QString& good)
    {
        TTable t;
        open(t, "PERSOPM.DB");
        t.Append();
        t.FieldByName("KlokNr").SetAsInteger(number);
        t.FieldByName("Datum").SetAsDate(date);
        t.FieldByName("Debiete").SetAsString(poor);
        t.FieldByName("Krediete").SetAsString(good);
        t.Post();
    }
    // Fixes the date printed under the title; as a member it lasts for the whole test.
    sys::FixedClock clock{QDate(2026, 6, 15)};
};

TEST_F(NotesReport, EachKindListsOnlyTheEmployeesWithSuchNotes)
{
    const rpt::Document poor = employees::notesReport(payroll(), employees::NoteKind::Unacceptable);
    EXPECT_EQ(poor.texts(0), (QStringList{"Aantekeninge oor onaanvaarbare gedrag", "2026/06/15", "2", "Botha B",
                                          "2026/03/01", "Laat vir werk", "2026/04/09", "Weer laat", "1"}));
    MainForm()->Eng = true;
    const rpt::Document good = employees::notesReport(payroll(), employees::NoteKind::Good);
    EXPECT_EQ(good.texts(0), (QStringList{"Notes about good behaviour", "2026/06/15", "1", "Adams A", "2026/02/01",
                                          "Hulp met die oes", "2", "Botha B", "2026/04/09", "Goeie werk", "1"}));
}

} // namespace
