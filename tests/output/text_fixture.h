#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>

#include "data/formdata.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"

// One paysheet row of a text statement: its stored fields, the calculated ones as given (not
// worked out from the lines) and its employee's.
struct TextSheet
{
    QVariantMap paysheet;
    QVariantMap calculated; // Bedr1..10, TotVerd, TotAft, Kontver, Netto, NKleing
    QVariantMap employee;   // Posbenaming, ID nommer
};

// Splits one row's fields given by name to the tables they belong to; "yyyy-MM-dd" is a date.
inline QVariant textValue(const QString& v)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (iso.match(v).hasMatch())
        return QDate::fromString(v, Qt::ISODate);
    return v;
}
inline TextSheet textSheet(const QMap<QString, QString>& fields)
{
    static const QSet<QString> employee{"Posbenaming", "ID nommer"};
    static const QSet<QString> calculated{"Bedr1", "Bedr2", "Bedr3", "Bedr4",   "Bedr5", "Bedr6",
                                          "Bedr7", "Bedr8", "Bedr9", "Bedr10", "TotVerd", "TotAft",
                                          "Kontver", "Netto", "NKleing"};
    TextSheet s;
    s.paysheet["Betaal"] = "Betaal";
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QVariantMap& to = employee.contains(it.key()) ? s.employee : calculated.contains(it.key()) ? s.calculated : s.paysheet;
        to[it.key()] = textValue(it.value());
    }
    return s;
}

// A payroll folder with the company record and the rows given, open in a data module as the run
// screen has it: the employee record follows the paysheet row. Dates show as yyyy/MM/dd, with a
// full stop for decimals.
class TextPayroll
{
  public:
    TextPayroll(const QString& folder, QVariantMap company, const QList<TextSheet>& sheets) : folder(folder)
    {
        sys::setShortDateFormat(QStringLiteral("yyyy/MM/dd"));
        sys::setDecimalSeparator(QLatin1Char('.'));
        const QVariantMap ranges{{"BWspan", ""}, {"EWspan", "~~~~"}, {"BKlok", 0}, {"EKlok", 9999}};
        for (auto it = ranges.begin(); it != ranges.end(); ++it)
            if (!company.contains(it.key()))
                company[it.key()] = it.value();
        QList<PayrollBuilder::Row> employees, rows;
        for (const TextSheet& s : sheets) {
            const int number = s.paysheet.value("Nommer").toInt();
            QVariantMap e = s.employee;
            e["Nommer"] = number;
            employees << e;
            rows << s.paysheet;
            given.insert(number, s.calculated);
        }
        PayrollBuilder(folder).table("FIRMA.DB", {company}).table("AANSTEL.DB", employees).table("BSTAAT.DB", rows);
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.Table16.OnCalcFields = [this](TDataSet& ds) {
            const QVariantMap values = given.value(ds.FieldByName("Nommer").AsInteger());
            for (auto it = values.begin(); it != values.end(); ++it)
                ds.FieldByName(it.key()).SetAsFloat(it.value().toDouble());
        };
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table16})
            t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    }
    ~TextPayroll()
    {
        fd.closeAll();
        SetFormdata(nullptr);
    }
    TextPayroll(const TextPayroll&) = delete;
    TextPayroll& operator=(const TextPayroll&) = delete;

    QString folder;
    QHash<int, QVariantMap> given;
    TFormdata fd;
    sys::ScopedLocaleSettings locale;
};
