/*
 * Gives table tests a scratch folder that goes away with the fixture, and short ways to describe,
 * create, fill and read back tables in it. Field and index definitions go into a create step that
 * writes the file through a TTable of its own; a test then opens that file by name with its own
 * TTable, posts rows and reads a column back in the current order. The folder is the only state
 * the steps share.
 */
#pragma once
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/table/table.h"

// A scratch folder with helpers to create tables in it.
class TableFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString folder() const { return dir.path(); }

    static TFieldDef fd(const QString& name, TFieldType type, int size = 0)
    {
        TFieldDef d;
        d.Name = name;
        d.DataType = type;
        d.Size = size;
        return d;
    }
    static TIndexDef key(const QStringList& fields, bool noCase = false)
    {
        TIndexDef d;
        d.Fields = fields;
        d.Primary = true;
        d.CaseInsensitive = noCase;
        return d;
    }
    static TIndexDef index(const QString& name, const QStringList& fields, bool noCase = false)
    {
        TIndexDef d;
        d.Name = name;
        d.Fields = fields;
        d.CaseInsensitive = noCase;
        return d;
    }

    void create(const QString& file, const QList<TFieldDef>& fields, const QList<TIndexDef>& indexes = {})
    {
        TTable t;
        t.SetDatabaseName(folder());
        t.SetTableName(file);
        t.FieldDefs = fields;
        t.IndexDefinitions = indexes;
        t.CreateTable();
    }

    // The index is chosen before Open, so the first rows read already come in its order. An empty
    // name leaves the index set earlier on t in place; it does not clear it.
    void open(TTable& t, const QString& file, const QString& index = QString())
    {
        t.SetDatabaseName(folder());
        t.SetTableName(file);
        if (!index.isEmpty())
            t.SetIndexName(index);
        t.Open();
    }

    // Employees: Nommer smallint key, Naam, Werkspan, Aktief; index "Numeries" (Aktief, Nommer).
    void createEmployees(const QString& file = "AANSTEL.DB")
    {
        // The order of the index list matters to tests that reach an index by position: the key is
        // 0 and "Numeries" is 1.
        create(file,
               {fd("Nommer", TFieldType::SmallInt), fd("Van & voorletters", TFieldType::String, 30),
                fd("Werkspan", TFieldType::String, 10), fd("Aktief", TFieldType::String, 10),
                fd("Tarief", TFieldType::Currency)},
               {key({"Nommer"}), index("Numeries", {"Aktief", "Nommer"}),
                index("Alfabeties", {"Aktief", "Van & voorletters"})});
    }

    // Needs an open table and leaves Tarief unset. When Post throws, the row is still in insert
    // and the caller has to cancel it.
    static void addEmployee(TTable& t, int nommer, const QString& naam, const QString& span = "A",
                            const QString& aktief = "Aktief")
    {
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(nommer);
        t.FieldByName("Van & voorletters").SetAsString(naam);
        t.FieldByName("Werkspan").SetAsString(span);
        t.FieldByName("Aktief").SetAsString(aktief);
        t.Post();
    }

    // The values of one field over the visible rows, from the first.
    static QStringList column(TDataSet& t, const QString& field)
    {
        // Moves the cursor and leaves it at the end, so a caller that needs a certain row must
        // find it again. A blank value comes out as an empty string.
        QStringList out;
        t.First();
        while (!t.Eof()) {
            out << t.FieldByName(field).AsString();
            t.Next();
        }
        return out;
    }
};
