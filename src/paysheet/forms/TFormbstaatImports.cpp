/*
 * Builds the run screen's menus for clock data, the Velder Boer export and the piecework imports,
 * and sends each command on to its work. A command either calls a paysheet function with the data
 * module and the dialogs, or opens a form of its own. Every entry goes through one local helper,
 * which wraps its handler in guarded. buildImportMenus must run before buildLaunchers: it adds the
 * basic wage submenu without looking for an existing one, while buildLaunchers looks for it by
 * name and joins it.
 */
#include "TFormbstaat.h"
#include "TFormImportFormat.h"
#include "TFormVelderBoerPiecework.h"

#include <QMenu>

#include "data/formdata.h"
#include "paysheet/paysheet_imports.h"
#include "paysheet/piecework_exchange.h"
#include "platform/ui/dialogs.h"

namespace {
TFormdata& module() { return *Formdata(); }
} // namespace

void TFormbstaat::buildImportMenus(QMenu* menu)
{
    // The handler is captured by value because it runs long after this builder has returned. The
    // action is handed back so that a caller can also give it a place with runScreenOrder.
    const auto item = [this](QMenu* m, const QString& caption, std::function<void()> handler) {
        QAction* a = m->addAction(caption);
        connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return a;
    };
    ClockDataProcessing1 = menu->addMenu(QStringLiteral("Clock data processing"));
    ClockDataProcessing1->setObjectName(QStringLiteral("ClockDataProcessing1")); // the clock forms join it
    runScreenOrder(ClockDataProcessing1->menuAction(), 70);
    QMenu* imports = ClockDataProcessing1->addMenu(QStringLiteral("Import"));
    item(imports, QStringLiteral("Format of Imports"), [this] { ekslerFormat1Click(); });
    item(imports, QStringLiteral("Import Earnings"), [this] { eksler1Click(); });
    item(imports, QStringLiteral("Import Deductions"), [this] { ImportDeductions1Click(); });
    item(imports, QStringLiteral("Special Import"), [this] { SpecialImport1Click(); });
    QMenu* weeks = ClockDataProcessing1->addMenu(QStringLiteral("TOL3000 + MT3 + MT4"));
    // week is captured by value, so each entry keeps its own number: the third is captioned "Ure
    // vanaf Week3" and passes 3 to importWeekHours.
    for (int week = 1; week <= 5; ++week)
        item(weeks, QStringLiteral("Ure vanaf Week%1").arg(week), [this, week] { UrevanafWeekClick(week); });

    runScreenOrder(item(menu, QStringLiteral("Velder Boer"), [this] { VelderBoer1Click(); }), 80);
    Basieseloonprosedures1 = menu->addMenu(QStringLiteral("Basiese loon prosedures"));
    // The payslip commands join this submenu by its name.
    Basieseloonprosedures1->setObjectName(QStringLiteral("Basieseloonprosedures1"));
    runScreenOrder(Basieseloonprosedures1->menuAction(), 90);
    QMenu* pieceWork = Basieseloonprosedures1->addMenu(QStringLiteral("VelderBoer PieceWork Import"));
    // The numbers inside this submenu are separate from those of the main menu; buildLaunchers
    // gives its own entry here 20.
    runScreenOrder(pieceWork->menuAction(), 10);
    item(pieceWork, QStringLiteral("Import From File"), [this] { ImportFromFile1Click(); });
    item(pieceWork, QStringLiteral("Import From Cloud"), [this] { ImportFromCloud1Click(); });
}

void TFormbstaat::ekslerFormat1Click()
{
    // The form lives on the stack: exec holds the handler until the user closes it, and it is
    // destroyed on return.
    TFormImportFormat form(this);
    form.exec();
}

void TFormbstaat::eksler1Click() { paysheet::importEarnings(module(), dialogs()); }

void TFormbstaat::ImportDeductions1Click() { paysheet::importDeductions(module(), dialogs()); }

void TFormbstaat::SpecialImport1Click() { paysheet::importSpecial(module(), dialogs()); }

void TFormbstaat::UrevanafWeekClick(int week) { paysheet::importWeekHours(module(), dialogs(), week); }

void TFormbstaat::VelderBoer1Click() { paysheet::exportForVelderBoer(module(), dialogs(), payrollFolder()); }

void TFormbstaat::ImportFromFile1Click() { paysheet::importPieceWorkFile(module(), dialogs()); }

void TFormbstaat::ImportFromCloud1Click()
{
    TFormVelderBoerPiecework form(this);
    form.exec();
}
