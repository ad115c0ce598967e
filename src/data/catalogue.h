#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/table/field_types.h"

// Every table the system knows: its file name, fields in file order with their original types
// and sizes, its key and its indexes. Templates and test tables are made from it.
struct TableDeclaration
{
    enum class Place {
        Payroll,      // in each payroll folder (templates of them lie in the program folder)
        Program,      // shared tables in the program folder ("Data.db", "Kodes.db", ...)
        OldStructure, // structures of earlier versions, used by the data upgrade
        External,     // left by an outside program; read, never written as a template
    };
    QString FileName; // as the templates are written, e.g. "BSTAAT.DB"
    Place Location = Place::Payroll;
    TTableStructure Structure;
    QString BaseName() const; // the file name without its extension
};

// Builds one declaration: TableBuilder("WSPAN.DB").text("Werkspan", 10).index("alfabeties", {"Werkspan"}).
class TableBuilder
{
public:
    explicit TableBuilder(const QString& fileName, TableDeclaration::Place place = TableDeclaration::Place::Payroll);

    TableBuilder& text(const QString& name, int size = 0); // 0: the default of 20
    TableBuilder& smallint(const QString& name);
    TableBuilder& integer(const QString& name);
    TableBuilder& autoinc(const QString& name);
    TableBuilder& number(const QString& name); // 8-byte real
    TableBuilder& money(const QString& name);
    TableBuilder& date(const QString& name);
    TableBuilder& time(const QString& name);
    TableBuilder& dateTime(const QString& name);
    TableBuilder& logical(const QString& name);
    TableBuilder& memo(const QString& name);
    TableBuilder& graphic(const QString& name);
    TableBuilder& field(const QString& name, TFieldType type, int size = 0);

    // The primary key (unique, blank values included).
    TableBuilder& key(const QStringList& fields, bool caseInsensitive = false);
    // A named secondary index.
    TableBuilder& index(const QString& name, const QStringList& fields, bool caseInsensitive = false);
    // A secondary index known by its fields ("Klok;Rekening"); its name is the field list.
    TableBuilder& fieldIndex(const QStringList& fields);
    // The index just declared puts the rows whose text `field` holds exactly `value` first.
    TableBuilder& first(const QString& field, const QString& value);

    operator TableDeclaration() const { return decl; }
    TableDeclaration build() const { return decl; }

private:
    TableDeclaration decl;
};

namespace catalogue {

// All declarations, in a fixed order.
const QList<TableDeclaration>& all();
// By file or base name, without regard to case ("bstaat", "Bstaat.DB"); nullptr when unknown.
const TableDeclaration* find(const QString& name);
// As find, but an unknown name throws EDatabaseError naming it.
const TableDeclaration& get(const QString& name);

// Creates the table file `fileName` in `folder` from the declaration of `name` (default: fileName).
void createTable(const QString& folder, const QString& name, const QString& fileName = QString());
// Writes the template of `name` in `folder` when it is missing there (in any spelling): the
// table at its declared structure with the rows a new template starts with (the access levels,
// the twenty pay items, the day codes), whole or not at all. An existing template is never
// rewritten. True when it was written.
bool writeTemplate(const QString& folder, const QString& name);
// Writes every declared table that is missing in `folder`, except those an outside program
// leaves; returns the files written.
QStringList writeMissingTemplates(const QString& folder);
// True when the table file `fileName` of `folder` has the declared structure of `d`; a file that
// is no table throws EDatabaseError naming it.
bool hasDeclaredStructure(const QString& folder, const QString& fileName, const TableDeclaration& d);
// Copies the template of `name` in `templateFolder` (written there first when missing) to
// `fileName` in `folder`. A template at the declared structure is copied byte for byte (true);
// another one gives a new table at the declared structure holding the template's rows, field by
// field where the names agree (false). The template itself is left as it is. A template that is
// no table, or whose rows do not fit, throws EDatabaseError naming it.
bool copyTemplate(const QString& templateFolder, const QString& name, const QString& folder,
                  const QString& fileName);

} // namespace catalogue

// The paysheet's line fields (name to indicators), shared by the paysheet and its history.
void addPaysheetLines(TableBuilder& b);

// The declarations by subject, each in its own source file.
QList<TableDeclaration> payrollCoreTables();  // company, users, periods, employees, ledger
QList<TableDeclaration> paysheetTables();     // paysheet and pay items with their older structures
QList<TFieldDef> paysheetCalculatedFields(); // the paysheet's calculated fields, in the order a grid lists them
QList<TableDeclaration> employeeTables();      // employee record, its older structures and the tables beside it
QList<TableDeclaration> historyAndOutputTables(); // posting history, leave, reports, statutory, hours, clock
