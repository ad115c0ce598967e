/*
 * Writes a five-employee payroll into a folder and opens it in a data module, so that report tests
 * have ledgers with known contents. The constructor does the whole set-up in a fixed order: locale
 * settings, table files, rules and calculated fields, the global data module pointer, open tables,
 * then the links between them. A test moves to a paysheet with onEmployee, runs a report and
 * compares what numbers() reads from the printed document. The destructor clears the shared setup
 * cache and the global pointer, so one object at a time can be in use.
 */
#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "data/formdata.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/locale_settings.h"
#include "platform/report/document.h"
#include "platform/table/table.h"

// A small payroll of five paysheets with debt-ledger rows for items 13 and 14, open in a data
// module as the run screen has it: the employee record follows the paysheet row, the balance
// rows follow the pay item and the entries the balance row. The calculated paysheet fields
// (Bedr1..10, TotVerd, Kontver, NKleing) are given, not worked out.
//
//   nr     name                            group  paid        item 13 (Lening)      item 14
//   7      Botha, J                        A      Betaal      350.00, two entries   none
//   12     Ndlovu S                        B      Betaal nie  0.00, no entries      120.00, one
//   12345  Van der Merwe-Oosthuizen PJ     B      Betaal      1234.56, three        none
//   40     Smit A                          O'B    Betaal      no balance row        -
//   41     Jacobs K                        C      Betaal      10.00, one            -
class LedgerPayroll
{
  public:
    // Values in `company` win over the defaults below: passing {{"BWspan", "B"}} keeps "B" and
    // still gets "Z" for EWspan. The members, `locale` among them, are constructed before this
    // body changes any setting.
    explicit LedgerPayroll(const QString& folder, QVariantMap company = {}) : folder(folder)
    {
        // Expected texts contain dates and amounts, so the format is fixed here and does not
        // depend on the machine running the tests.
        sys::setShortDateFormat(QStringLiteral("yyyy/MM/dd"));
        sys::setDecimalSeparator(QLatin1Char('.'));
        const QVariantMap defaults{{"FirmaNaam", "Plaas Boerdery (Edms) Bpk"},
                                   {"Koevert", "A5 Teksstaat"},
                                   {"BPerDatum", QDate(2026, 6, 1)},
                                   {"EPerDatum", QDate(2026, 6, 30)},
                                   {"Periode", 6},
                                   {"BWspan", "A"},
                                   {"EWspan", "Z"},
                                   {"BKlok", 1},
                                   {"EKlok", 32767}};
        // Fills only the keys the caller left out. `company` was taken by value, so the caller's
        // map stays as it was.
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            if (!company.contains(it.key()))
                company[it.key()] = it.value();
        QList<PayrollBuilder::Row> items;
        // Needs exactly 20 entries, as the loop reads names[k - 1] up to k = 20. Item 13 is
        // names[12], "Lening".
        const QStringList names{"Basiese loon uurliks", "Oortyd", "Bonus, jaarliks", "", "", "", "", "", "", "Reis",
                                "Belasting", "WVF", "Lening", "Winkelrekening", "", "", "", "", "", "Pensioen"};
        for (int k = 1; k <= 20; ++k)
            items << PayrollBuilder::Row{{"No", k}, {"Beskrywing", names[k - 1]}};
        // Names are spelt differently here and in the paysheets ("Botha J" against "Botha, J"), so
        // a printed name shows which table it came from. The optional fields are left out in
        // varying combinations; employee 41 has none of them.
        const QList<PayrollBuilder::Row> employees{
            {{"Nommer", 7}, {"Van & voorletters", "Botha J"}, {"Magneetnr", "U-0007"},
             {"Tipe rekening", "Lopende rekening"}, {"Verw13", "LN-7"}},
            {{"Nommer", 12}, {"Van & voorletters", "Ndlovu S"}, {"Verw13", "LN-12"}},
            {{"Nommer", 12345}, {"Van & voorletters", "Van der Merwe-Oosthuizen PJ"}, {"Magneetnr", "U-12345"},
             {"Tipe rekening", "Spaarrekening"}, {"Verw13", "LN-12345"}},
            {{"Nommer", 40}, {"Van & voorletters", "Smit A"}, {"Tipe rekening", "Smart Card"}},
            {{"Nommer", 41}, {"Van & voorletters", "Jacobs K"}}};
        // The rows are in neither number nor group order: 12345 comes before 40, and "O'B" before
        // "C". The quote in that group name tests any filter text built from it.
        const QList<PayrollBuilder::Row> sheets{
            {{"Nommer", 7}, {"Naam", "Botha, J"}, {"Werkspan", "A"}, {"Betaal", "Betaal"}, {"Bedrag2", 12.5},
             {"Bedrag3", 50}, {"Hoev1", 160}, {"Hoev6", 2}, {"UreGewerk", 160}, {"ABeskr3", "Lening"},
             {"ABeskr10", "Pensioen"}, {"Bal1", 111}, {"Bal3", 300}, {"Bal8", 80}, {"Bal9", 999}},
            {{"Nommer", 12}, {"Naam", "Ndlovu S"}, {"Werkspan", "B"}, {"Betaal", "Betaal nie"}, {"Bedrag2", 8},
             {"Bedrag3", 20}, {"Hoev1", 100}},
            {{"Nommer", 12345}, {"Naam", "Van der Merwe-Oosthuizen PJ"}, {"Werkspan", "B"}, {"Betaal", "Betaal"},
             {"Bedrag2", 0}, {"Bedrag3", 100}, {"Hoev1", 170.5}, {"Hoev5", 3}, {"Hoev10", 1.25}, {"UreGewerk", 170.5},
             {"Bal1", 22.5}},
            {{"Nommer", 40}, {"Naam", "Smit A"}, {"Werkspan", "O'B"}, {"Betaal", "Betaal"}, {"Bedrag2", 5},
             {"Hoev1", 40}},
            {{"Nommer", 41}, {"Naam", "Jacobs K"}, {"Werkspan", "C"}, {"Betaal", "Betaal"}, {"Bedrag2", 0},
             {"Bedrag3", 0}, {"Hoev1", 20}}};
        // Bedr1..3, TotVerd, Kontver, NKleing by number.
        given = {{7, {{"Bedr1", 4000}, {"Bedr2", 150.25}, {"Bedr3", 0}, {"TotVerd", 4150.25}, {"Kontver", 4150.25},
                      {"NKleing", 4087.75}}},
                 {12, {{"Bedr1", 2500}, {"TotVerd", 2500}, {"Kontver", 2500}, {"NKleing", 2472}}},
                 {12345, {{"Bedr1", 5115}, {"Bedr3", 1000}, {"TotVerd", 6115}, {"Kontver", 6000}, {"NKleing", 5900}}},
                 {40, {{"Bedr1", 1000}, {"TotVerd", 1000}, {"Kontver", 1000}, {"NKleing", 995}}},
                 {41, {{"Bedr1", 500}, {"TotVerd", 500}, {"Kontver", 500}, {"NKleing", 500}}}};
        const QList<PayrollBuilder::Row> balances{
            {{"Klok", 7}, {"Rekening", 13}, {"Balans", 350}},
            {{"Klok", 12}, {"Rekening", 13}, {"Balans", 0}},
            {{"Klok", 12345}, {"Rekening", 13}, {"Balans", 1234.56}},
            {{"Klok", 41}, {"Rekening", 13}, {"Balans", 10}},
            {{"Klok", 12}, {"Rekening", 14}, {"Balans", 120}}};
        // Debit comes before credit in the arguments; each entry below has an amount in one and 0
        // in the other.
        const auto entry = [](int item, int klok, QDate date, const QString& ref, const QString& text, double debit,
                              double credit) {
            return PayrollBuilder::Row{{"Rekening", item}, {"Klok", klok},    {"Datum", date},   {"Verw", ref},
                                       {"Besonderhede", text}, {"Debiet", debit}, {"Krediet", credit}};
        };
        // Debits less credits of an account must equal its row in `balances`: for 7 on item 13,
        // 400 - 50 = 350; for 12345, 1500 - 200 - 65.44 = 1234.56. Change both lists together.
        const QList<PayrollBuilder::Row> entries{
            entry(13, 7, QDate(2026, 5, 2), "L100", "Lening toegestaan", 400, 0),
            entry(13, 7, QDate(2026, 5, 31), "L101", "Paaiement Mei", 0, 50),
            entry(13, 12345, QDate(2026, 1, 15), "1234567890", "Terugbetaling vir Januari", 1500, 0),
            entry(13, 12345, QDate(2026, 2, 28), "R2", "Paaiement vir die maand Februarie en Maart", 0, 200),
            entry(13, 12345, QDate(2026, 3, 31), "", "", 0, 65.44),
            entry(13, 41, QDate(2026, 6, 1), "X", "Voorskot", 10, 0),
            entry(14, 12, QDate(2026, 6, 3), "W1", "Winkel", 120, 0)};
        // The tables are built before `fd` is pointed at the folder and opens them. The merged
        // company map becomes the single row of FIRMA.DB.
        PayrollBuilder(folder)
            .table("FIRMA.DB", {company})
            .table("REKENING.DB", items)
            .table("AANSTEL.DB", employees)
            .table("BSTAAT.DB", sheets)
            .table("SKULD1.DB", balances)
            .table("SKULD2.DB", entries);
        employees::installRules(fd);
        paysheet::installRules(fd);
        // Assigned after paysheet::installRules, so this handler is the one in force when Table16
        // opens. A number missing from `given` yields an empty map and so 0 in all the fields; for
        // paysheet 7, Bedr4 to Bedr10 become 0 in the same way.
        fd.Table16.OnCalcFields = [this](TDataSet& ds) {
            const QVariantMap values = given.value(ds.FieldByName("Nommer").AsInteger());
            QStringList fields{"TotVerd", "Kontver", "NKleing"};
            for (int k = 1; k <= 10; ++k)
                fields << QStringLiteral("Bedr%1").arg(k);
            for (const QString& f : fields)
                ds.FieldByName(f).SetAsFloat(values.value(f, 0).toDouble());
        };
        fd.setDatabaseName(folder);
        // Set before the tables open, so code that reaches for the global data module during
        // opening finds this one.
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table1, &fd.Table12, &fd.Table16, &fd.Table18, &fd.Table19, &fd.Trek})
            t->Open();
        // Both calls work on tables opened just above, so they have to stay after the loop.
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        AccountSetupCache.Fill(fd.Table1);
    }
    ~LedgerPayroll()
    {
        // The tables are closed while the global pointer still names a living module; the pointer
        // is dropped last, before `fd` itself is destroyed.
        AccountSetupCache.Clear();
        fd.closeAll();
        SetFormdata(nullptr);
    }
    // A copy would be wrong: the handler on Table16 holds `this`, and the global pointer holds the
    // address of this object's `fd`.
    LedgerPayroll(const LedgerPayroll&) = delete;
    LedgerPayroll& operator=(const LedgerPayroll&) = delete;

    // The paysheet on employee `nommer`.
    void onEmployee(int nommer) { fd.Table16.Locate("Nommer", {nommer}); }
    // The numbers of the paysheet rows a report printed, in order (the first cell of each row).
    static QStringList numbers(const rpt::Document& doc)
    {
        // Repeats are kept, so an employee printed on two rows appears twice.
        QStringList out;
        for (const rpt::DataRow& r : doc.dataRows)
            out << r.cells.value(0);
        return out;
    }

    QString folder;
    // Declared before `fd`, so it outlives the table whose calculated-field handler reads it.
    QHash<int, QVariantMap> given;
    TFormdata fd;
    // As the last member it is destroyed first, but only after the destructor's body has run.
    sys::ScopedLocaleSettings locale;
};
