#include "leave.h"

#include "platform/table/dataset.h"

QString LeaveConsolidatedReason(bool eng)
{
    return eng ? LeaveConsolidatedReasonEnglish : LeaveConsolidatedReasonAfrikaans;
}

LeaveTotals SumLeaveRows(TDataSet& leave, int kloknr)
{
    // Sums of day counts with two decimals: long double keeps long ledgers exact to the display.
    long double accrued = 0, paid = 0, unpaid = 0, sick = 0, compassionate = 0, absent = 0;
    if (!leave.Active())
        leave.Open();
    TField& klok = leave.FieldByName(QStringLiteral("KlokNr"));
    TField& inkrement = leave.FieldByName(QStringLiteral("Inkrement"));
    TField& bv = leave.FieldByName(QStringLiteral("BV"));
    TField& ov = leave.FieldByName(QStringLiteral("OV"));
    TField& sv = leave.FieldByName(QStringLiteral("SV"));
    TField& mv = leave.FieldByName(QStringLiteral("MV"));
    TField& asv = leave.FieldByName(QStringLiteral("ASV"));
    for (leave.First(); !leave.Eof(); leave.Next()) {
        if (klok.IsNull() || klok.AsInteger() != kloknr)
            continue;
        accrued += inkrement.AsFloat();
        paid += bv.AsFloat();
        unpaid += ov.AsFloat();
        sick += sv.AsFloat();
        compassionate += mv.AsFloat();
        absent += asv.AsFloat();
    }
    return {double(accrued), double(paid), double(unpaid), double(sick), double(compassionate), double(absent)};
}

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
