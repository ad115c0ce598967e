#include "evaluation_export.h"

#include <QDir>

#include "platform/report/csv.h"
#include "platform/table/table.h"

namespace employees {

namespace {

const char* const Marks[] = {"Bekwaamheid", "Kwaliteit", "Werktempo", "Netheid", "Teenwoordig", "Gedrag",
                             "Houding",     "Lojaliteit", "Fisiek",   "Geestes", "Betroubaar"};

void openTable(TTable& t, const QString& folder, const QString& name, const QString& index = QString())
{
    t.SetDatabaseName(folder);
    t.SetTableName(name);
    if (!index.isEmpty())
        t.SetIndexName(index);
    t.Open();
}

} // namespace

QStringList evaluationExportLines(const QString& payrollFolder)
{
    TTable company, sheets, people;
    openTable(company, payrollFolder, QStringLiteral("FIRMA.DB"));
    openTable(sheets, payrollFolder, QStringLiteral("BSTAAT.DB"), QStringLiteral("Numeries"));
    openTable(people, payrollFolder, QStringLiteral("AANSTEL.DB"), QStringLiteral("Numeries"));
    company.First();
    const QString fromGroup = company.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString toGroup = company.FieldByName(QStringLiteral("EWspan")).AsString();
    const int fromNo = company.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int toNo = company.FieldByName(QStringLiteral("EKlok")).AsInteger();

    QStringList lines{QStringLiteral("Nommer,Naam,Gemiddeld,Kwaliteit,Werktempo,Netheid,Teenwoordig,Gedrag,Houding,"
                                     "Lojaliteit,Fisiek,Geestes toestand,Betroubaarheid")};
    TField& nommer = sheets.FieldByName(QStringLiteral("Nommer"));
    TField& werkspan = sheets.FieldByName(QStringLiteral("Werkspan"));
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const QString group = werkspan.AsString();
        const int no = nommer.AsInteger();
        if (group < fromGroup || group > toGroup || no < fromNo || no > toNo)
            continue;
        QStringList values{QString::number(no), sheets.FieldByName(QStringLiteral("Naam")).AsString()};
        const bool found = people.FindKey({no});
        for (const char* mark : Marks) {
            TField& f = people.FieldByName(QLatin1String(mark));
            values << (found && !f.IsNull() ? QString::number(f.AsInteger()) : QString());
        }
        lines << rpt::csvLine(values);
    }
    return lines;
}

QString writeEvaluationExport(const QString& payrollFolder)
{
    const QString path = QDir(payrollFolder).filePath(EvaluationExportFile);
    rpt::writeCsvFile(path, evaluationExportLines(payrollFolder));
    return path;
}

} // namespace employees
