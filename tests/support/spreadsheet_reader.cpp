#include "spreadsheet_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const char* const Reader = R"(
import csv, json, sys
raw = open(sys.argv[1], 'rb').read()
text = raw[3:].decode('utf-8') if raw.startswith(b'\xef\xbb\xbf') else raw.decode('cp1252', 'replace')
import io
rows = list(csv.reader(io.StringIO(text, newline='')))
sys.stdout.write(json.dumps(rows))
)";

} // namespace

QList<QStringList> spreadsheetRows(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(VL_PYTHON), {QStringLiteral("-c"), QString::fromLatin1(Reader), path});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "the csv reader failed on " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

bool isFormulaCell(const QString& cell)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)*$"));
    return !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.at(0)) && !number.match(cell).hasMatch();
}
