/*
 * Gathers fault lines in memory and writes them to FOUTE.TXT in one go, through finish() or,
 * failing that, the destructor.
 */
#include "fault_list.h"


#include "data/language.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"

namespace statutory {

bool FaultsFound = false;

FaultList::FaultList(const QString& payrollFolder, bool eng) : folder(payrollFolder), eng(eng) {}

FaultList::~FaultList()
{
    if (written)
        return;
    // An exception may not leave a destructor, so a failed write goes unnoticed here; finish()
    // passes it on.
    try {
        finish();
    } catch (...) {
    }
}

void FaultList::add(const QString& line) { faults << line; }

void FaultList::add(const QString& english, const QString& afrikaans) { faults << byLanguage(eng, english, afrikaans); }

void FaultList::finish()
{
    // Set before writing, so the destructor does not retry a write that threw.
    written = true;
    sys::writeTextFile(faultListPath(folder), faults);
}

QString faultListPath(const QString& payrollFolder)
{
    return sys::resolveNoCase(payrollFolder, QStringLiteral("FOUTE.TXT"));
}

QStringList readFaultList(const QString& payrollFolder)
{
    const QString path = sys::findNoCase(payrollFolder, QStringLiteral("foute.txt"));
    // No file reads as no faults.
    if (path.isEmpty())
        return {};
    return sys::readTextLines(path);
}

bool showsFaultList(FaultListShown rule, bool faultsFound)
{
    return rule == FaultListShown::Always || faultsFound;
}

} // namespace statutory
