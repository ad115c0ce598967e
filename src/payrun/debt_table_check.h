#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TBatchMove;
class TFormdata;
class TTable;

// The debt-entry table SKULD2.DB of the payroll, checked before the posting appends to it and
// rebuilt when it is damaged: a copy of the damaged table is kept as SKULD3.DB and every entry
// that can still be read goes into a fresh table from the empty template.
namespace payrun {

inline const QString DebtTableDamaged = QStringLiteral(
    "Foute op SKULD2.DB l\u00eaer gevind. Velder Lone gaan die fout outomaties probeer herstel");
inline const QString DebtTableRepaired = QStringLiteral("Die fout is suksesvol herstel");
// The rebuilt table lacks `count` entries that the damaged one still holds in SKULD3.DB.
QString debtEntriesLeftOut(int count, bool eng);

// Copies one file to another byte for byte, the destination whole or not at all. A missing source
// or a copy that cannot be written throws sys::SysError naming the file.
void KopieerSkuldLeer(const QString& source, const QString& destination);

enum class DebtTableCheck {
    Sound,        // the table takes a record and passes the quick check
    Rebuilt,      // every readable entry is in the rebuilt table
    RebuiltShort, // some entries are only in the damaged copy
    NotDone,      // the check or the rebuild failed with the message shown; nothing was replaced
};

// TFormbstaat.Button6Click, through the screen's own table `screenTable` (in the main window's
// session) and its batch move: the data module's REKENING.DB, SKULD1.DB and SKULD2.DB tables are
// closed, the payroll's "Skuld2.db" is checked (tablecheck::checkTable), and only a damaged table
// is rebuilt; the three tables are opened again on every way out (a failure shows its message). The rebuild
// shows the two messages, overwrites "SKULD3" with the damaged table, fills a new table from the template of
// `programFolder` (made from the catalogue when it is missing) in one transaction beside the old one and puts
// it in place only when that is complete. Any failure shows its message and leaves the payroll's SKULD2.DB as
// it was. `hourglass` shows the busy pointer while it rebuilds.
DebtTableCheck checkDebtTable(TFormdata& d, TTable& screenTable, TBatchMove& batchMove,
                              const QString& programFolder, const QString& payrollFolder, Dialogs& dialogs,
                              const std::function<void(bool busy)>& hourglass = {});

} // namespace payrun
