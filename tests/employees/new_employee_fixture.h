/*
 * Prepares a small payroll on disk and gives tests the means to run code inside the employee form
 * and to read the outcome back as text. SetUp empties the base files, writes their rows and then
 * fills the shared pay item cache from them, in that order. A test adds its own employees, works
 * inside withEmployeeTables and compares the strings from rows or rowsOf. The cache and the
 * message flag outlive a test, so TearDown resets them.
 */
#pragma once
#include <algorithm>
#include <functional>

#include <QDate>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/enrolment.h"
#include "employees/paysheet_rows.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "qt_printers.h"

// A payroll with two work groups, two positions with their duties and two pay items, every
// rule installed as the program does, for appointing new employees.
class NewEmployeeFixture : public PayrollFolderFixture
{
  protected:
    using Row = PayrollBuilder::Row;

    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // The flag outlives a test, and while it is true createPaysheetRow throws EAbort.
        EmployeeFormFromPaysheet = false;
        SetFormdata(&formdata);
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        for (const char* file : {"REKENING.DB", "WSPAN.DB", "POSNAAM.DB", "PosDet.DB", "AANSTEL.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        // "Span B" is added before "Span A", and the duties of "Drywer" have one of "Skoonmaker"
        // between them. A list in name order, or one with both duties, therefore cannot come from
        // reading neighbouring rows as added.
        PayrollBuilder(payroll())
            .table("REKENING.DB", {{{"No", 1}, {"Beskrywing", "Basiese Loon"}, {"Vaste", 1}},
                                   {{"No", 11}, {"Beskrywing", "Belasting"}, {"Vaste", 3}}})
            .table("WSPAN.DB", {{{"Werkspan", "Span B"}}, {{"Werkspan", "Span A"}}})
            .table("POSNAAM.DB", {{{"Posbenaming", "Drywer"}, {"Ure", 160}, {"Uurtarief", 55.5}, {"Voordele", "Behuising"}},
                                  {{"Posbenaming", "Skoonmaker"}, {"Ure", 40}, {"Uurtarief", 30}}})
            .table("PosDet.DB", {{{"Posnaam", "Drywer"}, {"Plig", "Bestuur die trok"}},
                                 {{"Posnaam", "Skoonmaker"}, {"Plig", "Vee die vloer"}},
                                 {{"Posnaam", "Drywer"}, {"Plig", "Hou die logboek"}}});
        formdata.Table1.Open();
        // The cache is filled from the open table, so this has to follow the writing of the pay
        // items.
        AccountSetupCache.Fill(formdata.Table1);
        formdata.Table1.Close();
    }
    void TearDown() override
    {
        employees::PaysheetMessagesAllowed = false;
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    void add(const char* file, const QList<Row>& rows) { PayrollBuilder(payroll()).table(file, rows); }
    void employeesNumbered(const QList<int>& numbers)
    {
        QList<Row> rows;
        for (int n : numbers)
            rows << Row{{"Nommer", n}, {"Van & voorletters", QStringLiteral("Werknemer %1").arg(n)}, {"Aktief", "Aktief"}};
        add("AANSTEL.DB", rows);
    }

    // `body` runs over the tables the employee form has open, the employee table on "SNumeries"
    // as the form switches it before the wizard opens.
    void withEmployeeTables(const std::function<void()>& body)
    {
        employees::runEmployeeForm(formdata, [&] {
            // Switched inside the callback, because the form's tables are open only while
            // runEmployeeForm runs it.
            formdata.Table12.SetIndexName(QStringLiteral("SNumeries"));
            body();
        });
    }

    static QString cell(const TField& f)
    {
        // A null and an empty text both give an empty string. Floats print with six significant
        // digits, so 55.5 stays "55.5" and 160.0 becomes "160".
        if (f.IsNull())
            return QString();
        switch (f.DataType()) {
        case TFieldType::Date:
            return f.AsDate().toString(Qt::ISODate);
        case TFieldType::Float:
        case TFieldType::Currency:
            return QString::number(f.AsFloat());
        default:
            return f.AsString();
        }
    }
    // One text per row of a file, its fields joined by "|", sorted.
    QStringList rows(const QString& file, const QStringList& fields)
    {
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << cell(t.FieldByName(f));
            out << cells.join('|');
        }
        // The order is that of text, not of numbers: "10|x" comes before "1|x", because "|" sorts
        // after the digits.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The rows of the file whose first field named is `nommer`.
    QStringList rowsOf(int nommer, const QString& file, const QStringList& fields)
    {
        QStringList out;
        // The number field has to be the first one named. The whole first part is compared, so 1
        // does not match 10.
        for (const QString& r : rows(file, fields))
            if (r.section('|', 0, 0) == QString::number(nommer))
                out << r;
        return out;
    }
};
