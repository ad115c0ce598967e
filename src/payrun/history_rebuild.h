#pragma once
#include <QString>

#include "payrun/posting.h"

class Dialogs;
class TFormdata;

// The payment history of one posted period written again from its paysheet history, behind the
// support access code.
namespace payrun {

inline const QString SupportCodePrompt = QStringLiteral("Please submit authorization code");
inline const QString RebuildCodeCaption = QStringLiteral("Authorization Code");
inline const QString InvalidSupportCode = QStringLiteral("Invalid code!");
inline const QString RebuildAccepted = QStringLiteral("Code accepted and updating of this period wil commence");
inline const QString RebuildQuestion =
    QStringLiteral("The selected period should have been deleted prior this operation to prevent double entries "
                   "- are you sure to proceed?");
inline const QString RebuildDone = QStringLiteral("Update complete");

// Asks the support access code masked under `caption`; false after the error "Invalid code!" when another
// text is typed, false without a word when the box is cancelled.
bool supportCodeAccepted(Dialogs& dialogs, const QString& caption);

// TFormbstaat.RebuildHistoryfromPaysheets1Click over the period that is current in the period
// list (Table6) and its paysheet history (Table3): after the code and Yes to the question, lines
// 1 to 25 of every paid history row (line 24 is the monthly ETI posting's) as the posting forms
// them, with the period's number and end date, the rebuild's mark and the user, the age from the
// employee record as it is now; all in one transaction, rolled back whole on a failure, which is
// shown. Only the payment history is written. True after "Update complete". The bar's show, step
// and hide are used.
bool rebuildHistory(TFormdata& d, Dialogs& dialogs, const PostingProgress& progress = {});

} // namespace payrun
