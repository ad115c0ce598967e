/*
 * Adds up leave rows into six totals for an employee and stores such totals in an employee record.
 * Both summing functions read the rows through LeaveColumns into LeaveSums and round to double
 * only at the end. They open a closed dataset and leave it open, standing past its last row.
 */
#include "leave.h"

#include "platform/table/dataset.h"

QString LeaveConsolidatedReason(bool eng)
{
    return eng ? LeaveConsolidatedReasonEnglish : LeaveConsolidatedReasonAfrikaans;
}

namespace {

// Sums of day counts with two decimals: long double keeps long ledgers exact to the display.
struct LeaveSums
{
    long double accrued = 0, paid = 0, unpaid = 0, sick = 0, compassionate = 0, absent = 0;
    LeaveTotals totals() const
    {
        // The values go by position, so their order must match the fields of LeaveTotals.
        return {double(accrued), double(paid), double(unpaid), double(sick), double(compassionate), double(absent)};
    }
};

// Looks the fields up once before a walk; the references then give the values of whichever row is
// current.
struct LeaveColumns
{
    explicit LeaveColumns(TDataSet& leave)
        : klok(leave.FieldByName(QStringLiteral("KlokNr"))), inkrement(leave.FieldByName(QStringLiteral("Inkrement"))),
          bv(leave.FieldByName(QStringLiteral("BV"))), ov(leave.FieldByName(QStringLiteral("OV"))),
          sv(leave.FieldByName(QStringLiteral("SV"))), mv(leave.FieldByName(QStringLiteral("MV"))),
          asv(leave.FieldByName(QStringLiteral("ASV")))
    {
    }
    void addTo(LeaveSums& s) const
    {
        s.accrued += inkrement.AsFloat();
        s.paid += bv.AsFloat();
        s.unpaid += ov.AsFloat();
        s.sick += sv.AsFloat();
        s.compassionate += mv.AsFloat();
        s.absent += asv.AsFloat();
    }
    TField &klok, &inkrement, &bv, &ov, &sv, &mv, &asv;
};

} // namespace

LeaveTotals SumLeaveRows(TDataSet& leave, int kloknr)
{
    if (!leave.Active())
        leave.Open();
    const LeaveColumns c(leave);
    LeaveSums sums;
    for (leave.First(); !leave.Eof(); leave.Next()) {
        // A row without a number belongs to nobody and must not count for an employee, not even
        // for number 0.
        if (c.klok.IsNull() || c.klok.AsInteger() != kloknr)
            continue;
        c.addTo(sums);
    }
    return sums.totals();
}

QHash<int, LeaveTotals> SumLeaveRowsByEmployee(TDataSet& leave, const std::function<bool(TDataSet&)>& counts)
{
    if (!leave.Active())
        leave.Open();
    const LeaveColumns c(leave);
    QHash<int, LeaveSums> sums;
    for (leave.First(); !leave.Eof(); leave.Next()) {
        // An empty filter lets every numbered row count. The filter is given the dataset being
        // walked, so it must not move it.
        if (c.klok.IsNull() || (counts && !counts(leave)))
            continue;
        // The first row of a number starts its sums at zero: Inkrement 1.25 in two rows gives 2.5.
        // An employee with no counted row is missing from the result, where SumLeaveRows would
        // return zeros.
        c.addTo(sums[c.klok.AsInteger()]);
    }
    QHash<int, LeaveTotals> totals;
    totals.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        totals.insert(it.key(), it.value().totals());
    return totals;
}

// Overwrites the totals of the current record, adding nothing to the old values, so the caller
// must stand on the right employee first.
void WriteLeaveTotals(TDataSet& employee, const LeaveTotals& t)
{
    employee.Edit();
    employee.FieldByName(QStringLiteral("Verlofopgehoop")).SetAsFloat(t.accrued);
    employee.FieldByName(QStringLiteral("BV")).SetAsFloat(t.paid);
    employee.FieldByName(QStringLiteral("OV")).SetAsFloat(t.unpaid);
    employee.FieldByName(QStringLiteral("SV")).SetAsFloat(t.sick);
    employee.FieldByName(QStringLiteral("MV")).SetAsFloat(t.compassionate);
    employee.FieldByName(QStringLiteral("ASV")).SetAsFloat(t.absent);
    employee.Post();
}
