#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The PAYE line of every paid paysheet alone into the payment history and the debt ledger of the
// company's current period, as a tax adjustment left it, without closing the period.
namespace payrun {

inline const QString TaxDifferenceQuestion = QStringLiteral("Pos net BELASTING BEREKEN vir die gemerk BETAAL?");
inline const QString TaxDifferencePeriodQuestion =
    QStringLiteral("Die HUIDIGE betaalperiode moet gestel wees op die laaste periode wat gepos is - Is dit reg?");
inline const QString TaxDifferenceDone = QStringLiteral("Done!");

// The two files the command writes: the payment history and the debt entries.
QStringList taxDifferenceFiles(TFormdata& d);

// TFormbstaat.Posbelastingverskilleallenliknadietransaksieler1Click. After Yes to both
// questions, every paysheet in number order whose Betaal is "Betaal" and whose Bedrag1 is not 0
// gets a history row on line 11 and a debt entry, in one transaction over both files; a failure
// rolls all of it back, the tables show the files again and the error is shown. Nothing else
// changes. True after "Done!".
bool postTaxDifferences(TFormdata& d, Dialogs& dialogs);

} // namespace payrun
