#pragma once
#include <map>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "program_globals.h"
#include "statutory/reconciliation_file.h"
#include "statutory/returns_dialog.h"
#include "table_templates.h"
#include "test_dialogs.h"

// A payroll for the reconciliation file: the build's templates, the company record, the creator
// record and the rows of the other tables as a test or a case gives them, open in a data module
// as the "IRP5 / IT3(a)" page leaves it.
class ReconciliationPayroll
{
  public:
    using Row = std::map<QString, QString>; // field to value as text, "" for none
    using Rows = QList<Row>;

    // `build` false: the folder as it is.
    explicit ReconciliationPayroll(const QString& root, bool build = true) : root(root)
    {
        if (build) {
            test_templates::copyInto(folder());
            catalogue::createTable(root, "KODES.DB", "Kodes.db");
        }
        formdata.setDatabaseName(folder());
        SetFormdata(&formdata);
    }
    ~ReconciliationPayroll() { close(); }

    QString folder() const { return QDir(root).filePath("Plaas"); }

    // The one row of FIRMA.DB or Skepper.db given these values.
    void single(const QString& table, const Row& values)
    {
        TTable t;
        openTable(t, table);
        t.IsEmpty() ? t.Append() : t.Edit();
        set(t, values);
        t.Post();
    }
    // `rows` in place of the table's rows.
    void rows(const QString& table, const Rows& rows)
    {
        TTable t;
        openTable(t, table);
        t.EmptyTable();
        for (const Row& r : rows) {
            t.Append();
            set(t, r);
            t.Post();
        }
    }

    void open()
    {
        formdata.Tablemagt.Open();
        statutory::openForShowing(formdata, own, root, folder());
        statutory::employeesFollowPaysheet(formdata);
        opened = true;
    }
    void close()
    {
        if (opened)
            statutory::closeForClosing(formdata, own);
        opened = false;
        formdata.closeAll();
    }

    statutory::ReconciliationEnd run(const QString& period, const QString& minimumWage = "2000.00",
                                     const QString& fileName = "IRP5.23F")
    {
        statutory::ReconciliationRun r;
        r.period = period;
        r.fileName = fileName;
        r.minimumWage = minimumWage;
        r.eng = MainForm()->Eng;
        r.setBiAnnualDate = [this] { ++biAnnualDates; };
        r.show = [this](const QStringList& f, const QStringList& file) {
            shownFaults = f;
            shownFile = file;
        };
        return statutory::writeReconciliationFile(formdata, dialogs, folder(), r);
    }

    QByteArray file(const QString& name) const
    {
        QFile f(QDir(folder()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Field `field` of every row of a table, in table order, as text.
    QStringList column(const QString& table, const QString& field) const
    {
        TTable t;
        const_cast<ReconciliationPayroll*>(this)->openTable(t, table);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(field).AsString();
        return out;
    }

    sys::ScopedLocaleSettings locale;
    TestDialogs dialogs;
    TFormdata formdata;
    statutory::DialogTables own;
    int biAnnualDates = 0;
    QStringList shownFaults;
    QStringList shownFile;

  private:
    void openTable(TTable& t, const QString& table)
    {
        t.SetDatabaseName(folder());
        t.SetTableName(table);
        t.Open();
    }
    static void set(TTable& t, const Row& values)
    {
        for (const auto& [name, value] : values) {
            TField& f = t.FieldByName(name);
            if (value.isEmpty() && f.DataType() != TFieldType::String) {
                f.Clear();
                continue;
            }
            switch (f.DataType()) {
            case TFieldType::Date: f.SetAsDate(QDate::fromString(value, Qt::ISODate)); break;
            case TFieldType::Boolean: f.SetAsBoolean(value == "true"); break;
            case TFieldType::SmallInt:
            case TFieldType::Integer: f.SetAsInteger(value.toInt()); break;
            case TFieldType::Float:
            case TFieldType::Currency: f.SetAsFloat(value.toDouble()); break;
            default: f.SetAsString(value);
            }
        }
    }

    QString root;
    bool opened = false;
};

// A case's table: blocks of "Field=value" lines, one block per row, blocks apart by an empty line.
inline ReconciliationPayroll::Rows readRows(const QString& path)
{
    ReconciliationPayroll::Rows rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    ReconciliationPayroll::Row row;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString l = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (l.isEmpty()) {
            if (!row.empty())
                rows << row;
            row.clear();
            continue;
        }
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        row[l.left(eq)] = l.mid(eq + 1);
    }
    if (!row.empty())
        rows << row;
    return rows;
}
