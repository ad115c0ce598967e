#pragma once
#include <QString>

#include "document.h"

class Dialogs;
class QPrinter;

namespace rpt {

// Prints on `printer` without a dialog. The printer takes the document's paper; a page range
// set on it (from the print dialog) is kept. Throws ReportError when printing cannot start.
void printDocument(const Document& doc, QPrinter& printer);
// Shows the print dialog first; false, with nothing printed, when the user cancels it.
bool printDocument(const Document& doc, QPrinter& printer, Dialogs& dialogs, const QString& title);
// The same on the printer the print dialog of `dialogs` sets up (the system's default printer
// when `dialogs` has none of its own, as a scripted one in tests).
bool printDocument(const Document& doc, Dialogs& dialogs, const QString& title);
QPrinter& printerFor(Dialogs& dialogs);

} // namespace rpt
