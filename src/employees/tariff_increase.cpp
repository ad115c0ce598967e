/*
 * Raises tariffs by a percentage in one table and copies each result to the row of the same number
 * in the other. raiseTariffs checks the percentage, stores open edits and fixes the direction once
 * in a Raise, which then handles one row per call, for the current row or for the whole walk.
 */
#include "tariff_increase.h"

#include <cmath>

#include <QLocale>

#include "data/formdata.h"
#include "data/language.h"
#include "employees/employee_rules.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace {

// One row of the walked table raised and its counterpart given the new tariff.
struct Raise
{
    TTable& walked;
    const char* raisedField;
    TTable& other;
    const char* copiedField;
    double factor;

    // Works on the row where walked stands and moves other to its counterpart. The copy takes the
    // computed value, not one read back: 100 at 7.5 percent gives 107.5 in both.
    void operator()() const
    {
        walked.Edit();
        TField& tariff = walked.FieldByName(QLatin1String(raisedField));
        const double raised = tariff.AsFloat() * factor;
        tariff.SetAsFloat(raised);
        walked.Post();

        // Without a number or a counterpart the walked row stays raised on its own.
        const TField& n = walked.FieldByName("Nommer");
        if (n.IsNull() || !employees::gotoNumber(other, n.AsInteger()))
            return;
        other.Edit();
        other.FieldByName(QLatin1String(copiedField)).SetAsFloat(raised);
        other.Post();
    }
};

} // namespace

namespace employees {

std::optional<double> increasePercentage(const QString& text)
{
    QLocale c = QLocale::c();
    // Otherwise "1,000" would be read as one thousand.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double p = c.toDouble(text.left(20).trimmed(), &ok);
    // Words such as "inf" and "nan" can parse as numbers, but would spoil every tariff.
    if (!ok || !std::isfinite(p))
        return std::nullopt;
    return p;
}

bool raiseTariffs(TFormdata& d, Dialogs& dialogs, const QString& percentageText, bool forAll, bool onPaysheet,
                  const IncreaseProgress& progress)
{
    const std::optional<double> p = increasePercentage(percentageText);
    if (!p) {
        dialogs.error(byLanguage(PercentageNotANumberEnglish, PercentageNotANumberAfrikaans));
        return false;
    }
    // What the user typed is stored first, so a refused post cannot take it with it.
    for (TTable* t : {&d.Table12, &d.Table16}) {
        if (!t->Active())
            t->Open();
        else if (t->Editing())
            t->Post();
    }
    // A negative percentage lowers: -10 gives the factor 0.9.
    const Raise raise = onPaysheet ? Raise{d.Table16, "Tarief1", d.Table12, "Uurtarief", *p / 100 + 1}
                                   : Raise{d.Table12, "Uurtarief", d.Table16, "Tarief1", *p / 100 + 1};
    TTable& walked = raise.walked;
    if (progress.show)
        progress.show(walked.RecordCount());

    SessionTransaction tx(d.Session1);
    try {
        if (forAll) {
            for (walked.First(); !walked.Eof(); walked.Next()) {
                raise();
                if (progress.step)
                    progress.step();
            }
        } else if (!walked.IsEmpty()) {
            raise();
        }
    } catch (...) {
        // The rows raised before the refusal keep their tariffs.
        for (TTable* t : {&d.Table12, &d.Table16})
            if (t->Editing())
                t->Cancel();
        // Committed, not rolled back, to keep those rows. The half-made edit is cancelled first so
        // that it is not stored with them.
        tx.Commit();
        throw;
    }
    tx.Commit();
    if (progress.hide)
        progress.hide();
    return true;
}

} // namespace employees
