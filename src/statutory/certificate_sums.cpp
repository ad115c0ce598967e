/*
 * Turns the payroll's payment history into amounts per source code and settles an employee's
 * certificate type. historyByEmployee reads the history of the whole payroll into groups,
 * employeeCodeSums adds one employee's groups into a CodeAmounts, and roundForCertificate then
 * changes that array in place. taxPeriodRefusal reads the stored tax period, and
 * setCertificateType writes to the employee record it is given, which must already be in edit. No
 * state is kept here between calls.
 */
#include "statutory/certificate_sums.h"

#include <algorithm>

#include <QDate>
#include <QSet>

#include "data/formdata.h"
#include "platform/table/query.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "data/history_lines.h"
#include "statutory/certificate_lines.h"

namespace statutory {

namespace {

// Prepares the query without opening it, so the caller can still add to it. The text must hold %1,
// which becomes the history table's name.
void openHistoryQuery(TQuery& q, TFormdata& d, const QString& sql)
{
    q.SetDatabaseName(d.Table21.DatabaseName());
    q.SetSessionName(d.Session1.SessionName());
    q.SQL << sql.arg(d.Table21.TableName());
}

} // namespace

QHash<int, std::vector<HistoryGroup>> historyByEmployee(TFormdata& d)
{
    QHash<int, std::vector<HistoryGroup>> out;
    // Summed per employee and line along the history's own order, with no sorting; a line that
    // holds more than one code for an employee (an item whose code changed) is read again below.
    QSet<std::pair<int, int>> mixed;
    // Each line once, in the order found; the position in this list numbers the parameters line0,
    // line1 and so on of the second read.
    QList<int> mixedLines;
    {
        TQuery q;
        // COUNT(Kode) skips rows without a code while COUNT(*) counts them, so comparing NK with N
        // shows whether some rows lack one. TOTAL gives 0 instead of null when there are no
        // amounts to add.
        openHistoryQuery(q, d,
                         QStringLiteral("SELECT Klok, Rekening, MIN(Kode) AS K1, MAX(Kode) AS K2, COUNT(Kode) AS NK, "
                                        "TOTAL(Debiet) AS D, TOTAL(Krediet) AS C, COUNT(*) AS N FROM {%1} "
                                        "WHERE Klok IS NOT NULL GROUP BY Klok, Rekening"));
        q.Open();
        const TField& klok = q.FieldByName(QStringLiteral("Klok"));
        const TField& rekening = q.FieldByName(QStringLiteral("Rekening"));
        const TField& lowest = q.FieldByName(QStringLiteral("K1"));
        const TField& highest = q.FieldByName(QStringLiteral("K2"));
        const TField& coded = q.FieldByName(QStringLiteral("NK"));
        const TField& debit = q.FieldByName(QStringLiteral("D"));
        const TField& credit = q.FieldByName(QStringLiteral("C"));
        const TField& rows = q.FieldByName(QStringLiteral("N"));
        for (q.First(); !q.Eof(); q.Next()) {
            const int n = rows.AsInteger();
            const int withCode = coded.AsInteger();
            if (withCode == 0)
                continue; // no code: nothing counts, and nothing is said
            const QString code = lowest.AsString();
            // Equal lowest and highest codes mean a single code, and withCode == n means that no
            // row lacks it. With 12 rows of which 11 carry 3601, the sums would include the
            // uncoded row's amount, so the group is read again split by code.
            if (withCode == n && code == highest.AsString()) {
                out[klok.AsInteger()].push_back({rekening.AsInteger(), code, debit.AsFloat(), credit.AsFloat(), n});
            } else {
                mixed.insert({klok.AsInteger(), rekening.AsInteger()});
                if (!mixedLines.contains(rekening.AsInteger()))
                    mixedLines << rekening.AsInteger();
            }
        }
    }
    if (!mixed.isEmpty()) {
        QStringList marks;
        TQuery q;
        for (qsizetype i = 0; i < mixedLines.size(); ++i) {
            marks << QStringLiteral(":line%1").arg(i);
            q.SetParam(QStringLiteral("line%1").arg(i), mixedLines[i]);
        }
        openHistoryQuery(q, d,
                         QStringLiteral("SELECT Klok, Rekening, Kode, TOTAL(Debiet) AS D, TOTAL(Krediet) AS C, "
                                        "COUNT(*) AS N FROM {%1} WHERE Klok IS NOT NULL AND Rekening IN (") +
                             marks.join(QStringLiteral(", ")) + QStringLiteral(") GROUP BY Klok, Rekening, Kode"));
        q.Open();
        const TField& klok = q.FieldByName(QStringLiteral("Klok"));
        const TField& rekening = q.FieldByName(QStringLiteral("Rekening"));
        const TField& kode = q.FieldByName(QStringLiteral("Kode"));
        const TField& debit = q.FieldByName(QStringLiteral("D"));
        const TField& credit = q.FieldByName(QStringLiteral("C"));
        const TField& rows = q.FieldByName(QStringLiteral("N"));
        for (q.First(); !q.Eof(); q.Next())
            if (mixed.contains({klok.AsInteger(), rekening.AsInteger()}))
                out[klok.AsInteger()].push_back(
                    {rekening.AsInteger(), kode.AsString(), debit.AsFloat(), credit.AsFloat(), rows.AsInteger()});
    }
    // Each employee's groups by line and code, as the history's order by employee and line has them.
    for (std::vector<HistoryGroup>& groups : out)
        std::sort(groups.begin(), groups.end(), [](const HistoryGroup& a, const HistoryGroup& b) {
            // Codes compare as text, so "10" sorts before "9" within a line.
            return a.line != b.line ? a.line < b.line : a.code < b.code;
        });
    return out;
}

CodeAmounts employeeCodeSums(const std::vector<HistoryGroup>& history, Dialogs& dialogs,
                             const std::function<void(const QString& code)>& outOfRange)
{
    CodeAmounts sums;
    for (const HistoryGroup& g : history) {
        if (g.code.isEmpty())
            continue;
        bool ok = false;
        const int code = g.code.toInt(&ok);
        if (!ok) {
            for (int i = 0; i < g.rows; ++i)
                dialogs.warning(QStringLiteral("Kode is ongeldig (") + g.code + QStringLiteral(")"));
            continue;
        }
        // CodeAmounts does not check its index, so this test also keeps a code such as 10000 from
        // reaching past the end of the array.
        if (code < FirstCode || code > LastCode) {
            for (int i = 0; i < g.rows; ++i)
                outOfRange(g.code);
            continue;
        }
        // Added, not assigned, because several lines can carry the same code. The group's total
        // debit and credit go in as if they were one row.
        sums[code] += history::rowValue(g.line, g.debit, g.credit);
    }
    return sums;
}

QString taxPeriodRefusal(TFormdata& d)
{
    const QDate first = d.Table45.FieldByName(QStringLiteral("FindatumEerste")).AsDate();
    const QDate last = d.Table45.FieldByName(QStringLiteral("FindatumLaaste")).AsDate();
    const QDate floor(2000, 1, 1);
    // One bad date is enough to refuse. The floor itself is refused too: 1 January 2000 fails and
    // 2 January 2000 passes.
    if (!first.isValid() || !last.isValid() || first <= floor || last <= floor)
        return QStringLiteral("Finansiële jaar se datum nie reg op bladsy SKEPPER INFO nie. Stel eers reg.");
    return {};
}

// Call this once per set of sums: 4141 is doubled on the way, so a second call would double it
// again. A sum of 1234.567 becomes 1234 under 3601 but 1234.57 under 4102.
void roundForCertificate(CodeAmounts& amounts)
{
    for (int c = FirstCode; c <= LastCode; ++c)
        if (amounts[c] != 0)
            amounts[c] = certificateAmount(c, amounts[c]);
}

bool setCertificateType(TDataSet& employee, double tax)
{
    TField& reason = employee.FieldByName(QStringLiteral("RedeKode"));
    TField& type = employee.FieldByName(QStringLiteral("Certificate"));
    if (tax > 0) {
        reason.SetAsString(QStringLiteral("00 - Nie van toepassing"));
        type.SetAsString(QStringLiteral("IRP5"));
        return true;
    }
    const QString held = reason.AsString();
    // Leaves before anything is written, so the record keeps its fields when the answer is false.
    if (held.trimmed().isEmpty())
        return false;
    // Only a reason beginning with "00" is replaced, since it is the one set above for an employee
    // with tax. Any other reason passes with true and leaves the type as it was.
    if (held.left(2) == QLatin1String("00")) {
        reason.SetAsString(QStringLiteral("02 - Vergoeding is minder as belastingdrempel"));
        type.SetAsString(QStringLiteral("IT3(a)"));
    }
    return true;
}

} // namespace statutory
