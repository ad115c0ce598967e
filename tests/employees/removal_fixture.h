#pragma once
#include <map>
#include <utility>

#include "data/main_state.h"
#include "new_employee_fixture.h"

// Four employees: 3 "Botha P" (active), 5 "SWANEPOEL K" (inactive) and 7 "Jordaan P" (active),
// each with rows in every table keyed on the number, and 9 "Anker J" with none; two posted
// periods; pay items 1 and 11, while the ledger also holds balances of item 15, no longer set up.
class RemovalFixture : public NewEmployeeFixture
{
  protected:
    // Every table that holds rows of an employee, with the field holding the number.
    static inline const std::pair<const char*, const char*> employeeTables[] = {
        {"AANSTEL.DB", "Nommer"},   {"AANSTEL1.DB", "Kloknr"},  {"BSTAAT.DB", "Nommer"},
        {"Bstaat1.DB", "Nommer"},   {"LEAVE.DB", "KlokNr"},     {"Briewe.DB", "No"},
        {"PLIGTE.DB", "KlokNr"},    {"PligVer.DB", "No"},       {"KURSUSSE.DB", "KlokNr"},
        {"VORDER.DB", "KlokNr"},    {"SKULD1.DB", "Klok"},      {"SKULD2.DB", "Klok"},
        {"WAARSKU.DB", "KlokNr"},   {"AANPRYS.DB", "KlokNr"},   {"PERSOPM.DB", "KlokNr"},
        {"EIENSKAP.DB", "Persoon"}, {"PROJEKTE.DB", "Persoon"}, {"Trsaksie.DB", "Klok"},
        {"Ontslag.db", "Nommer"},   {"fingerprints.db", "No"},  {"TAX.DB", "Nommer"},
        {"ETI_split.db", "Klok"},   {"ETIReport.db", "No"},
        {"ETIReport1.db", "No"},    {"JOERNAAL.DB", "Klok"},    {"BuiteBondel.DB", "Nommer"},
        {"ToeDet.DB", "Persoon"},   {"Klokops.db", "Nommer"},   {"Klokdops.db", "Nommer"},
        {"RegInlees.db", "No"},     {"Ure.DB", "No"},           {"REPDET1.DB", "Nommer"},
        {"REPDET2.DB", "Nommer"},   {"register.db", "No"},      {"klokdetail.db", "No"},
    };

    void SetUp() override
    {
        NewEmployeeFixture::SetUp();
        AccessLevel = 5;
        {
            TTable periods;
            open(periods, "PERIODES.DB");
            periods.EmptyTable();
        }
        add("PERIODES.DB", {{{"Periodenr", 1}, {"Opdateer", "JA"}}, {{"Periodenr", 2}, {"Opdateer", "JA"}}});
        add("AANSTEL.DB", {person(3, "Botha P", "Aktief"), person(5, "SWANEPOEL K", "Onaktief"),
                           person(7, "Jordaan P", "Aktief"), person(9, "Anker J", "Aktief")});
        for (int n : {3, 5, 7})
            giveRecords(n);
    }
    static Row person(int n, const char* name, const char* active)
    {
        return {{"Nommer", n},
                {"Van & voorletters", name},
                {"Aktief", active},
                {"Magneetnr", QString::number(n)}};
    }

    // Rows of employee `n` in every table but the employee record: paysheet history in both
    // periods, ledger balances of a current and a removed item with their entries, a project
    // with two qualities, and so on.
    void giveRecords(int n)
    {
        add("BSTAAT.DB", {{{"Nommer", n}, {"Naam", "Werknemer"}}});
        add("Bstaat1.DB", {{{"Periode", 1}, {"Nommer", n}}, {{"Periode", 2}, {"Nommer", n}}});
        add("Trsaksie.DB", {{{"Klok", n}, {"Rekening", 1}, {"Periode", 1}, {"Krediet", 500}},
                            {{"Klok", n}, {"Rekening", 11}, {"Periode", 2}, {"Debiet", 40}}});
        add("SKULD1.DB", {{{"Klok", n}, {"Rekening", 11}, {"Balans", 100}},
                          {{"Klok", n}, {"Rekening", 15}, {"Balans", 50}}});
        add("SKULD2.DB", {{{"Klok", n}, {"Rekening", 11}, {"Debiet", 100}},
                          {{"Klok", n}, {"Rekening", 15}, {"Debiet", 50}}});
        add("PROJEKTE.DB", {{{"Persoon", n}, {"Projek", "Veiligheid"}}});
        add("EIENSKAP.DB", {{{"Persoon", n}, {"Projek", "Veiligheid"}, {"Eienskap", "Netheid"}},
                            {{"Persoon", n}, {"Projek", "Veiligheid"}, {"Eienskap", "Stiptelikheid"}}});
        for (const char* file :
             {"LEAVE.DB", "PLIGTE.DB", "KURSUSSE.DB", "VORDER.DB", "WAARSKU.DB", "AANPRYS.DB", "PERSOPM.DB"})
            add(file, {{{"KlokNr", n}}});
        for (const char* file : {"Briewe.DB", "PligVer.DB", "fingerprints.db", "register.db", "klokdetail.db",
                                 "ETIReport.db", "ETIReport1.db", "RegInlees.db", "Ure.DB"})
            add(file, {{{"No", n}}});
        for (const char* file : {"TAX.DB", "BuiteBondel.DB", "Klokops.db", "Klokdops.db",
                                 "REPDET1.DB", "REPDET2.DB"})
            add(file, {{{"Nommer", n}}});
        for (const char* file : {"ETI_split.db", "JOERNAAL.DB"})
            add(file, {{{"Klok", n}}});
        add("ToeDet.DB", {{{"Persoon", n}}});
        add("Ontslag.db", {{{"Nommer", n}, {"Indiensdatum", QDate(2020, 3, 1)}}});
        add("AANSTEL1.DB", {{{"Kloknr", n}, {"Onderwerp", "Nota"}}});
    }

    // The tables holding rows of employee `n`, in the order of employeeTables.
    QStringList tablesHolding(int n)
    {
        QStringList out;
        for (const auto& [file, field] : employeeTables) {
            TTable t;
            open(t, QLatin1String(file));
            TField& f = t.FieldByName(QLatin1String(field));
            for (t.First(); !t.Eof(); t.Next())
                if (!f.IsNull() && f.AsInteger() == n) {
                    out << QLatin1String(file);
                    break;
                }
        }
        return out;
    }
    static QStringList allTables()
    {
        QStringList out;
        for (const auto& [file, field] : employeeTables)
            out << QLatin1String(file);
        return out;
    }
    // Every employee table's numbers, sorted: unchanged when nothing was removed.
    std::map<QString, QStringList> numbersEverywhere()
    {
        std::map<QString, QStringList> all;
        for (const auto& [file, field] : employeeTables)
            all[QLatin1String(file)] = rows(QLatin1String(file), {QLatin1String(field)});
        return all;
    }

    // Table12 open on "SNumeries", as the search dialog keeps it, standing on employee `n`.
    void standOn(int n)
    {
        TTable& employees = formdata.Table12;
        employees.SetIndexName(QStringLiteral("SNumeries"));
        if (!employees.Active())
            employees.Open();
        employees.Refresh();
        ASSERT_TRUE(employees.Locate("Nommer", {n})) << n;
    }
    int current() { return formdata.Table12.FieldByName("Nommer").AsInteger(); }
};
