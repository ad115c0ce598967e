#include <QFile>
#include <QTextStream>

#include "fake_tax_tables.h"
#include "golden.h"
#include "tax_adjustment_fixture.h"

namespace {

using payrun::TaxAdjustmentRun;
using Row = TaxAdjustmentPayroll::Row;
using Rows = TaxAdjustmentPayroll::Rows;

// A library whose tax is 18% of the amount asked, whatever the year: the cases of tax years that
// our build of the tables does not hold, and an answer one can work out by hand.
class FlatRateTables : public TaxTablesLibrary
{
  public:
    bool load() override { return true; }
    QString errorString() const override { return {}; }
    void call(const QString&) override
    {
        QFile q(QStringLiteral("Vraag.txt"));
        const double amount = q.open(QIODevice::ReadOnly) ? q.readLine().trimmed().toDouble() : 0;
        QFile a(QStringLiteral("Antwoord.txt"));
        if (a.open(QIODevice::WriteOnly))
            a.write(QByteArray::number(amount * 0.18, 'f', 6) + "\r\n");
    }
    void release() override {}
};

// The rows of a case file: a header line of field names, then one line per row; an empty value
// is an empty field.
Rows readCsv(const QString& path)
{
    Rows rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = lines.value(0).trimmed().split(QLatin1Char(','));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList values = lines[i].trimmed().split(QLatin1Char(','));
        Row r;
        for (qsizetype c = 0; c < header.size(); ++c)
            if (!values.value(c).isEmpty())
                r.insert(header[c], values[c]);
        rows << r;
    }
    return rows;
}

const std::map<QString, QString> caseTables = {
    {"firma.csv", "FIRMA.DB"},     {"periodes.csv", "PERIODES.DB"}, {"rekening.csv", "REKENING.DB"},
    {"aanstel.csv", "AANSTEL.DB"}, {"bstaat.csv", "BSTAAT.DB"},     {"ontslag.csv", "Ontslag.db"},
    {"trsaksie.csv", "TRSAKSIE.DB"},
};

std::map<QString, Rows> readCase(const QDir& c)
{
    std::map<QString, Rows> tables;
    for (const auto& [file, table] : caseTables)
        tables[table] = readCsv(c.filePath(file));
    for (Row& r : tables["AANSTEL.DB"])
        r["Ouderdom1"] = r.value("Ouderdom1").toDouble();
    return tables;
}

QByteArray payeCsv(const std::map<int, double>& paye)
{
    QByteArray out = "Nommer,Bedrag1\r\n";
    for (const auto& [no, amount] : paye)
        out += QByteArray::number(no) + ',' + QByteArray::number(amount, 'f', 4) + "\r\n";
    return out;
}

// A case: its tables, run.txt (the run, "current" or "history", and "flat18" for the flat-rate
// library instead of our build of the tables). It gives the report, every paysheet's PAYE line
// afterwards and the messages shown.
const bool registered = golden::registerCases("tax_adjustment", [](const QDir& c) {
    const QStringList run = QString::fromUtf8(fileBytes(c.filePath("run.txt"))).trimmed().split(',');
    TaxAdjustmentPayroll payroll(readCase(c));
    TaxTablesFile ours(QStringLiteral(TAXTABLES_LIBRARY));
    FlatRateTables flat;
    TaxTablesLibrary& library = run.contains("flat18") ? static_cast<TaxTablesLibrary&>(flat) : ours;
    const TaxAdjustmentRun kind = run.value(0) == "history" ? TaxAdjustmentRun::HistoryOnly : TaxAdjustmentRun::CurrentPeriod;
    EXPECT_TRUE(payroll.run(kind, library));
    return golden::Files{{"Aanpassing.txt", payroll.report()},
                         {"paysheets.csv", payeCsv(payroll.paye())},
                         {"messages.txt", payroll.dialogs.texts().join('\n').toUtf8() + '\n'}};
});

} // namespace
