/*
 * Builds table declarations, gathers them into one list and looks them up by name. TableBuilder
 * adds fields and indexes to a declaration in the order of the calls, which becomes the order in
 * the structure. The list and its name index are each made once, on first use, and then only read,
 * so references and pointers handed out stay valid while the program runs. createTable turns a
 * declaration into a file.
 */
#include "catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/table/errors.h"
#include "platform/table/table.h"

QString TableDeclaration::BaseName() const
{
    // Only the last dot counts: "BSTAAT.DB" gives "BSTAAT", and a name without a dot comes back
    // whole.
    const int dot = FileName.lastIndexOf('.');
    return dot < 0 ? FileName : FileName.left(dot);
}

TableBuilder::TableBuilder(const QString& fileName, TableDeclaration::Place place)
{
    decl.FileName = fileName;
    decl.Location = place;
}

TableBuilder& TableBuilder::field(const QString& name, TFieldType type, int size)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    // Only text has a default size; for other types a size of 0 is stored as it is.
    d.Size = type == TFieldType::String && size == 0 ? tablevalues::DefaultStringSize : size;
    decl.Structure.Fields << d;
    return *this;
}

TableBuilder& TableBuilder::text(const QString& name, int size) { return field(name, TFieldType::String, size); }
TableBuilder& TableBuilder::smallint(const QString& name) { return field(name, TFieldType::SmallInt); }
TableBuilder& TableBuilder::integer(const QString& name) { return field(name, TFieldType::Integer); }
TableBuilder& TableBuilder::autoinc(const QString& name) { return field(name, TFieldType::AutoInc); }
TableBuilder& TableBuilder::number(const QString& name) { return field(name, TFieldType::Float); }
TableBuilder& TableBuilder::money(const QString& name) { return field(name, TFieldType::Currency); }
TableBuilder& TableBuilder::date(const QString& name) { return field(name, TFieldType::Date); }
TableBuilder& TableBuilder::time(const QString& name) { return field(name, TFieldType::Time); }
TableBuilder& TableBuilder::dateTime(const QString& name) { return field(name, TFieldType::DateTime); }
TableBuilder& TableBuilder::logical(const QString& name) { return field(name, TFieldType::Boolean); }
TableBuilder& TableBuilder::memo(const QString& name) { return field(name, TFieldType::Memo); }
TableBuilder& TableBuilder::graphic(const QString& name) { return field(name, TFieldType::Graphic); }

TableBuilder& TableBuilder::key(const QStringList& fields, bool caseInsensitive)
{
    // The key goes into the same list as the secondary indexes, without a name and marked by
    // `Primary`.
    TIndexDef d;
    d.Fields = fields;
    d.Primary = true;
    d.CaseInsensitive = caseInsensitive;
    decl.Structure.Indexes << d;
    return *this;
}

TableBuilder& TableBuilder::index(const QString& name, const QStringList& fields, bool caseInsensitive)
{
    TIndexDef d;
    d.Name = name;
    d.Fields = fields;
    d.CaseInsensitive = caseInsensitive;
    decl.Structure.Indexes << d;
    return *this;
}

TableBuilder& TableBuilder::fieldIndex(const QStringList& fields) { return index(fields.join(';'), fields); }

TableBuilder& TableBuilder::first(const QString& field, const QString& value)
{
    // Changes the last entry of the list, so it must directly follow the key or index it belongs
    // to; with none declared there is no last entry to take.
    TIndexDef& d = decl.Structure.Indexes.last();
    d.LeadField = field;
    d.LeadValue = value;
    return *this;
}

namespace catalogue {

const QList<TableDeclaration>& all()
{
    static const QList<TableDeclaration> tables = [] {
        QList<TableDeclaration> t = payrollCoreTables();
        t += paysheetTables();
        t += employeeTables();
        t += historyAndOutputTables();
        // The empty copies that resetting the clock data lays over the live clock tables have
        // their structures by definition.
        const std::pair<const char*, const char*> copies[] = {
            {"Data.db", "Data1.db"}, {"klokdetail.db", "Klokdetail1.db"}, {"register.db", "Register1.db"}};
        for (const auto& [original, copy] : copies) {
            // An original that is not in the list is passed over silently, leaving its copy
            // undeclared.
            for (int i = 0; i < t.size(); ++i) {
                if (t[i].FileName.compare(QLatin1String(original), Qt::CaseInsensitive) == 0) {
                    // Copied out before appending, because the list may move its elements when it
                    // grows. The copy keeps the original's place, fields and indexes; only the
                    // file name differs.
                    TableDeclaration d = t[i];
                    d.FileName = QLatin1String(copy);
                    t << d;
                    break;
                }
            }
        }
        return t;
    }();
    return tables;
}

const TableDeclaration* find(const QString& name)
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        const auto& t = all();
        // Base names must differ by more than case or extension: a later insert under the same key
        // replaces the earlier one, which could then no longer be found.
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].BaseName().toLower(), i);
        return h;
    }();
    // Backslashes become slashes so that a Windows path is split on any platform:
    // "C:\Pay\Bstaat.DB" is looked up as "bstaat".
    QString base = QFileInfo(QString(name).replace('\\', '/')).fileName();
    if (base.contains('.'))
        base = base.left(base.lastIndexOf('.'));
    auto it = byName.constFind(base.toLower());
    return it == byName.constEnd() ? nullptr : &all()[it.value()];
}

const TableDeclaration& get(const QString& name)
{
    if (const TableDeclaration* d = find(name))
        return *d;
    throw EDatabaseError(QStringLiteral("No table is declared as %1").arg(name));
}

void createTable(const QString& folder, const QString& name, const QString& fileName)
{
    // An unknown name throws here, before any table is set up.
    const TableDeclaration& d = get(name);
    TTable t;
    t.SetDatabaseName(folder);
    // Without a file name the declared spelling is used, so "bstaat" creates "BSTAAT.DB".
    t.SetTableName(fileName.isEmpty() ? d.FileName : fileName);
    // Fields and indexes have to be in place before CreateTable, which makes the file from them.
    t.FieldDefs = d.Structure.Fields;
    t.IndexDefinitions = d.Structure.Indexes;
    t.CreateTable();
}

} // namespace catalogue
