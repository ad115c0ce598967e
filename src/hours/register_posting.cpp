#include "register_posting.h"

#include "data/formdata.h"
#include "platform/system/locale_settings.h"

namespace hours {

QString postQuestion(bool convert)
{
    return convert ? QStringLiteral("Post totals to paysheet and convert hrs to days?")
                   : QStringLiteral("Post totals to paysheet and do not convert hrs to days?");
}

RegisterOutcome postTotals(TFormdata& d, int period, bool eng, bool convert, const QString& hoursPerDay,
                           const RowLoopBar& bar, const std::function<void(const QString&)>& notify)
{
    RegisterOutcome out;
    double perDay = 1;
    if (convert) {
        bool ok = false;
        perDay = sys::strToFloat(hoursPerDay, &ok);
        if (!ok) {
            out.error = QStringLiteral("'%1' is not a valid floating point value").arg(hoursPerDay);
            return out;
        }
        if (perDay == 0) {
            out.info = HoursPerDayReplaced;
            perDay = 9;
            if (notify)
                notify(out.info);
        }
    }
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            double normal = 0, first = 0, second = 0, worked = 0;
            for (int w = 1; w <= 6; ++w) {
                normal += row.FieldByName(normalField(w)).AsFloat();
                first += row.FieldByName(firstRateField(w)).AsFloat();
                second += row.FieldByName(secondRateField(w)).AsFloat();
                worked += row.FieldByName(totalField(w)).AsFloat();
            }
            row.FieldByName(QStringLiteral("Hoev1")).SetAsFloat(convert ? normal / perDay : normal);
            row.FieldByName(QStringLiteral("Hoev2")).SetAsFloat(first);
            row.FieldByName(QStringLiteral("Hoev3")).SetAsFloat(second);
            row.FieldByName(QStringLiteral("UreGewerk")).SetAsFloat(worked);
        },
        bar);
    out.changed = true;
    return out;
}

} // namespace hours
