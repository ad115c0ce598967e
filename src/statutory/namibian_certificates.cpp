/*
 * Fills the Namibian certificate amounts from the posted history in one pass over the paysheets.
 * Each selected employee's history is summed by code and rounded, the employee record gets its
 * certificate type, and the amounts with their totals go into that employee's row of TableNam. The
 * loop counts on the employee and certificate tables following the current paysheet row. The
 * second period check and the writes stand inside one transaction, and an exit before the commit
 * rolls it back.
 */
#include "statutory/namibian_certificates.h"

#include <QDate>
#include <QSet>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/scope_exit.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "statutory/certificate_sums.h"

namespace statutory {

void processNamibianCertificates(TFormdata& d, Dialogs& dialogs, const std::function<void()>& beforeTransaction)
{
    if (!dialogs.yesNo(QStringLiteral("Generate Namibia IRP5s ?")))
        return;
    TTable& firma = d.Tablemagt;
    TTable& paysheet = d.Table16;
    TTable& employee = d.Table12;
    TTable& row = d.TableNam;

    PostPending({&firma, &d.Table45});
    firma.Refresh();
    d.Table45.Refresh();
    if (const QString refused = taxPeriodRefusal(d); !refused.isEmpty()) {
        dialogs.information(refused);
        return;
    }
    if (beforeTransaction)
        beforeTransaction();

    // The creator record held for the run and checked again as another clerk may have left it.
    TSession& session = d.Session1;
    session.StartTransaction({firma.FilePath(), d.Table45.FilePath()});
    bool done = false;
    // Runs on each way out, also on an exception. The InTransaction test is needed because the
    // refused path below has already rolled back by itself.
    sys::ScopeExit undo([&] {
        if (!done && session.InTransaction())
            session.Rollback();
        paysheet.First();
    });
    firma.Refresh();
    d.Table45.Refresh();
    if (const QString refused = taxPeriodRefusal(d); !refused.isEmpty()) {
        session.Rollback();
        dialogs.information(refused);
        return;
    }

    QSet<QString> held;
    for (d.Table43.First(); !d.Table43.Eof(); d.Table43.Next())
        held.insert(d.Table43.FieldByName(QStringLiteral("Kode")).AsString());

    const QString firstGroup = firma.FieldByName(QStringLiteral("BWspan")).AsString();
    const QString lastGroup = firma.FieldByName(QStringLiteral("EWspan")).AsString();
    const int firstNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();

    const QHash<int, std::vector<HistoryGroup>> history = historyByEmployee(d);
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        const QString group = paysheet.FieldByName(QStringLiteral("Werkspan")).AsString();
        const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        if (group < firstGroup || group > lastGroup || no < firstNo || no > lastNo)
            continue;
        // A code out of range cannot be on the certificate; there is no fault list here.
        CodeAmounts a = employeeCodeSums(history.value(no), dialogs, [](const QString&) {});
        // Must come before the totals: income and deductions then add up the same rounded amounts
        // that the row shows.
        roundForCertificate(a);
        double income = 0;
        // 3699 is the total itself, so it stays out of its own sum.
        for (int c = 3601; c <= 3999; ++c)
            if (c != 3699)
                income += a[c];
        // Tax may stand under 4101 or 4102 in the history; the certificate has it all as 4101.
        const double tax = RoundToCents(a[4101] + a[4102]);
        const double deductions = RoundToCents(a[4472] + a[4473] + a[4474] + a[4475] + tax);

        if (!employee.IsEmpty()) {
            employee.Edit();
            setCertificateType(employee, tax);
            employee.Post();
        }

        // Tax counts as one amount for both codes: 100 under 4101 and -100 under 4102 give 0 and
        // no line for tax. The loop therefore skips both codes and stops at the first other amount
        // whose code Table43 holds.
        bool anyLine = tax != 0 && (held.contains(QStringLiteral("4101")) || held.contains(QStringLiteral("4102")));
        for (int c = FirstCode; c <= LastCode && !anyLine; ++c)
            anyLine = c != 4101 && c != 4102 && a[c] != 0 && held.contains(QString::number(c));
        if (!anyLine)
            continue;
        // Empl is set on a new row only; an existing row is edited in place, which leaves its
        // other fields alone.
        if (row.IsEmpty()) {
            row.Append();
            row.FieldByName(QStringLiteral("Empl")).SetAsInteger(no);
        } else {
            row.First();
            row.Edit();
        }
        for (int c : {3601, 3606, 3805, 3602, 3603, 3604, 3605, 3816, 3701, 3713, 3607})
            row.FieldByName(QStringLiteral("C%1").arg(c)).SetAsCurrency(a[c]);
        row.FieldByName(QStringLiteral("T3699")).SetAsCurrency(income);
        for (int c : {4472, 4473, 4475, 4474})
            row.FieldByName(QStringLiteral("D%1").arg(c)).SetAsCurrency(a[c]);
        row.FieldByName(QStringLiteral("T4497")).SetAsCurrency(deductions);
        row.FieldByName(QStringLiteral("D4101")).SetAsCurrency(tax);
        row.Post();
    }
    // done is set after the commit, so a commit that throws still reaches the rollback.
    session.Commit();
    done = true;
}

} // namespace statutory
