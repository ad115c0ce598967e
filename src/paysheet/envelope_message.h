#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

namespace paysheet {

inline const QString MessageForAllQuestion = QStringLiteral("Gee vir alle persone die huidige boodskap?");

// The screen's progress bar during the message for all: shown at 0 of the number of rows,
// stepped once a row, hidden at the end however it ends.
struct MessageProgress
{
    std::function<void(int maximum)> show;
    std::function<void()> step;
    std::function<void()> hide;
};

// "Huidige boodskap vir almal": the `Boodskap` of the current row of BOODSK.DB (`Table5`; the
// empty text when the list is empty) into every paysheet row's `Koevert_boodskap`, after the
// question. The rows keep a copy: later changes to the list leave them. False when the user
// said No.
bool giveMessageToAll(TFormdata& d, Dialogs& dialogs, const MessageProgress& progress = {});

} // namespace paysheet
