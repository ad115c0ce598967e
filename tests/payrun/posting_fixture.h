#pragma once
#include "data/globals.h"
#include "pay_run_fixture.h"
#include "payrun/posting.h"
#include "test_dialogs.h"

// The pay run's payroll (employees 7 and 8, paid, the employee record following the paysheet)
// with the tables a posting writes, the company in period 1 of a monthly payroll, January
// 2025, and a user of level 5 logged in as "Klerk".
class Posting : public PayRun
{
  public:
    void SetUp() override
    {
        PayRun::SetUp();
        for (const char* table : {"PERIODES.DB", "TRSAKSIE.DB", "SKULD2.DB", "BSTAAT1.DB"})
            catalogue::createTable(folder, QLatin1String(table));
        fd.Table6.Open();
        company(1, QDate(2025, 1, 1), QDate(2025, 1, 31), QStringLiteral("Maandeliks"));
        period(1, QDate(2025, 1, 1), QDate(2025, 1, 31));
        MainForm()->SetGebruiker(QStringLiteral("Klerk"));
        AccessLevel = 5;
        PeriodPosted = false;
    }
    void company(int periode, const QDate& begin, const QDate& end, const QString& interval)
    {
        set(fd.Tablemagt, {{"Periode", periode},
                           {"BPerDatum", begin},
                           {"EPerDatum", end},
                           {"BetaalPeriode", interval},
                           {"Afronding", "01c"}});
    }
    void period(int nr, const QDate& begin, const QDate& end, const QString& opdateer = QStringLiteral("NEE"))
    {
        fd.Table6.Append();
        fd.Table6.FieldByName("Periodenr").SetAsInteger(nr);
        fd.Table6.FieldByName("Begindatum").SetAsDate(begin);
        fd.Table6.FieldByName("Einddatum").SetAsDate(end);
        fd.Table6.FieldByName("Opdateer").SetAsString(opdateer);
        fd.Table6.Post();
    }

    // The posting with Yes to the last warning and, when `repeat`, to the repeat question.
    bool post(TestDialogs& dialogs, bool repeat = false, const payrun::PostingProgress& progress = {})
    {
        dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
        if (repeat) {
            dialogs.expect(Dialogs::Kind::Information, "already been updated", Dialogs::Answer::Ok);
            dialogs.expect(Dialogs::Kind::Information, "already been updated", Dialogs::Answer::Yes);
        }
        MainForm()->Eng = true;
        const bool posted = payrun::postPeriod(fd, dialogs, progress);
        MainForm()->Eng = false;
        return posted;
    }

    // For readable failures: one line per row.
    static std::string text(const QStringList& lines) { return lines.join('\n').toStdString(); }

    // The rows of a table file as another program reads them: the named fields, "|" between,
    // dates as yyyy-mm-dd.
    QStringList rows(const QString& file, const QStringList& fields) const
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(file);
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString& f : fields) {
                TField& field = t.FieldByName(f);
                values << (field.DataType() == TFieldType::Date && !field.IsNull()
                               ? field.AsDate().toString(Qt::ISODate)
                               : field.AsString());
            }
            out << values.join('|');
        }
        return out;
    }
    // Every field of every row of the tables a posting writes, for "nothing changed".
    QStringList everything() const
    {
        QStringList out;
        for (const char* file : {"BSTAAT.DB", "FIRMA.DB", "PERIODES.DB", "REKENING.DB", "TRSAKSIE.DB",
                                 "SKULD2.DB", "LEAVE.DB", "BSTAAT1.DB", "AANSTEL.DB"}) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QLatin1String(file));
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList values;
                for (int k = 0; k < t.FieldCount(); ++k)
                    values << t.Field(k).AsString();
                out << QLatin1String(file) + ": " + values.join('|');
            }
        }
        return out;
    }

    const QStringList historyFields{"Klok",       "Rekening", "Periode", "Datum",    "Verwysing",
                                    "Beskrywing", "Hoev",     "Tarief",  "Debiet",   "Krediet",
                                    "Bygewerk",   "Kode",     "Ind",     "Klaringno"};
    const QStringList ledgerFields{"Klok",   "Rekening", "Datum",  "Verw",    "Besonderhede",
                                   "Debiet", "Krediet",  "Balans", "Bygewerk"};
};
