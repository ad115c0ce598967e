// The employee form's lists and printouts, and the employment-equity statistics of "E&quity".
#include <QAction>
#include <QBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "employee_form_hooks.h"
#include "employees/employee_reports.h"
#include "employees/equity_statistics.h"
#include "platform/report/preview_window.h"
#include "platform/ui/dialogs.h"

namespace {

// Dereferenced without a test, so Formdata() has to exist before a report is started.
TFormdata& module() { return *Formdata(); }

// The report preview, modal over the form.
employees::ShowReport previewOver(QWidget* form)
{
    // The function keeps the bare form pointer, so it must not be called after the form is gone.
    // The handlers here pass it straight to a print call.
    return [form](const rpt::Document& doc) { rpt::showPreview(doc, dialogs(), form); };
}

using Handler = void (TFormIndiens::*)();

// In the order of employees::equityCommands().
const Handler EquityHandlers[] = {
    &TFormIndiens::OccupationalCategoriesincludingdisabilities1Click,
    &TFormIndiens::OccupationalCategorieswithdisabilitiesonly1Click,
    &TFormIndiens::OccupationalLevelsincludingdisabilities1Click,
    &TFormIndiens::OccupationalLevelswithdisabilitiesonly1Click,
    &TFormIndiens::Operational1Click,
    &TFormIndiens::Suppotive1Click,
    &TFormIndiens::Recruitsincludingdisabilities1Click,
    &TFormIndiens::Recruitswithdisabilitiesonly1Click,
    &TFormIndiens::Promotedincludingdisabilities1Click,
    &TFormIndiens::Promotedwithdisabilitiesonly1Click,
    &TFormIndiens::Terminatedincludingdisabilities1Click,
    &TFormIndiens::Terminatedwithdisabilitiesonly1Click,
    &TFormIndiens::All1Click,
    &TFormIndiens::Disabilitiesonly1Click,
    &TFormIndiens::CategoriesAll1Click,
    &TFormIndiens::Categoriesdisabilitiesonly1Click,
    &TFormIndiens::LevelsAll1Click,
    &TFormIndiens::Levelsdisabilitiesonly1Click,
};

// Compares the full tab text, case included, and returns the first match, or null when no tab has
// that title.
QWidget* pageTitled(QTabWidget* pages, const QString& title)
{
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == title)
            return pages->widget(i);
    return nullptr;
}

} // namespace

namespace employees {

// Translates a report name into the matching click handler, so a report started by name runs the
// same code as its handler. The comparison is exact; an unknown name does nothing.
void showEmployeeReport(TFormIndiens& form, const QString& report)
{
    if (report == QLatin1String("Profile"))
        form.Profile1Click();
    else if (report == QLatin1String("Tariff"))
        form.ariff1Click();
    else if (report == QLatin1String("Tariffs inactive included"))
        form.ariffsinactiveincluded1Click();
    else if (report == QLatin1String("Start and Dismissal-Summary"))
        form.StartandDismisal1Click();
}

} // namespace employees

// Creates the datasets that the tariff, start and dismissal, and equity handlers later hand to
// their print routines, then adds the print buttons to two pages. It has to run before those
// handlers, and after HrPages and ConfidentialPages have been filled.
void TFormIndiens::buildReports()
{
    employees::createTariffList(CDS_Tarrif1);
    employees::createStartDismissal(CDS_StartDis);
    employees::createEquityDatasets(CDS_OccupatCat, CDS_OccupatCatT);

    // The two pointers are taken by reference, so the calls below set the form's members i3, i4,
    // SpeedButton13 and SpeedButton11. The cast requires the page's layout to be a box layout; the
    // row goes in at its end, and the stretch keeps the buttons to the left.
    const auto buttons = [this](QWidget* page, QPushButton*& all, QPushButton*& current, const char* allName,
                                const char* currentName) {
        all = new QPushButton(page);
        all->setObjectName(QLatin1String(allName));
        current = new QPushButton(page);
        current->setObjectName(QLatin1String(currentName));
        auto* row = new QHBoxLayout;
        row->addWidget(all);
        row->addWidget(current);
        row->addStretch(1);
        static_cast<QBoxLayout*>(page->layout())->addLayout(row);
    };
    // Found by its title, so renaming the "Ander" tab means changing this text too.
    QWidget* notes = pageTitled(HrPages, QStringLiteral("Ander"));
    buttons(notes, i3, i4, "i3", "i4");
    // Both captions go along with a setter, Afrikaans first and then English, so the button text
    // is applied through the setter and not set here directly.
    english([this](const QString& t) { i3->setText(t); }, QStringLiteral("Druk bylae van almal"),
            QStringLiteral("Print report for all"));
    english([this](const QString& t) { i4->setText(t); }, QStringLiteral("Druk bylae van huidige persoon"),
            QStringLiteral("Print report for current person"));
    buttons(ConfidentialPages.at(0), SpeedButton13, SpeedButton11, "SpeedButton13", "SpeedButton11");
    SpeedButton13->setText(QStringLiteral("Uitdruk van almal"));
    SpeedButton11->setText(QStringLiteral("Uitdruk van huidige persoon"));
    const std::pair<QPushButton*, Handler> clicks[] = {{i3, &TFormIndiens::i3Click},
                                                       {i4, &TFormIndiens::i4Click},
                                                       {SpeedButton13, &TFormIndiens::SpeedButton13Click},
                                                       {SpeedButton11, &TFormIndiens::SpeedButton11Click}};
    // The handler is copied into the slot because the clicks array is gone once this method
    // returns. guarded() wraps the call, as it does for the data tools.
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

// Adds one entry for each equity command. Commands with a submenu name are gathered under one
// submenu of that name, the rest go straight into the given menu.
void TFormIndiens::buildEquityMenu(QMenu* menu)
{
    QHash<QString, QMenu*> submenus;
    const QList<employees::EquityCommand>& commands = employees::equityCommands();
    for (int k = 0; k < commands.size(); ++k) {
        const employees::EquityCommand& c = commands[k];
        QMenu* into = menu;
        if (!c.submenu.isEmpty()) {
            // operator[] inserts a null pointer for a name not seen before, and the reference lets
            // the new submenu be stored in that slot. For two commands with the same name, the
            // first creates the submenu and the second finds it.
            QMenu*& sub = submenus[c.submenu];
            if (!sub)
                sub = menu->addMenu(c.submenu);
            into = sub;
        }
        // Command and handler are paired by position alone, so EquityHandlers needs an entry for
        // every command, in the same order. Command 6, for example, gets
        // Recruitsincludingdisabilities1Click, which in turn calls runEquity(6).
        const Handler handler = EquityHandlers[k];
        EquityItems << menuItem(into, c.caption, [this, handler] { (this->*handler)(); });
    }
}

// Common path of the equity handlers. The number is a position in equityCommands() and must lie
// within that list, since at() does not accept an index outside it.
void TFormIndiens::runEquity(int command)
{
    TFormdata& d = module();
    // Starts anew on each run, so no counts carry over from the previous statistic. The two
    // CDS_OccupatCat datasets, by contrast, belong to the form and are shared by the equity
    // commands.
    employees::EquityStatistics counts;
    employees::runEquityCommand(employees::equityCommands().at(command), d.Table12, d.TableOntslag, CDS_OccupatCat,
                                CDS_OccupatCatT, counts, previewOver(this));
}

// Differs from ariffsinactiveincluded1Click only in the flag: true here, false there. Both use
// CDS_Tarrif1, which buildReports creates.
void TFormIndiens::ariff1Click() { employees::printTariffs(module(), CDS_Tarrif1, true, previewOver(this)); }

void TFormIndiens::ariffsinactiveincluded1Click()
{
    employees::printTariffs(module(), CDS_Tarrif1, false, previewOver(this));
}

void TFormIndiens::Profile1Click() { employees::printProfile(module(), dialogs(), previewOver(this)); }

// Uses CDS_StartDis, so buildReports must have run first.
void TFormIndiens::StartandDismisal1Click()
{
    employees::printStartDismissal(module(), CDS_StartDis, dialogs(), previewOver(this));
}

// The flag chooses between everyone and the current person: i3, captioned "Print report for all",
// passes true, and i4 passes false.
void TFormIndiens::i3Click() { employees::printNotes(module(), true, previewOver(this)); }

void TFormIndiens::i4Click() { employees::printNotes(module(), false, previewOver(this)); }

// The same convention as for the notes: true for the button that prints everyone, false for the
// one that prints the current person.
void TFormIndiens::SpeedButton13Click() { employees::printWarnings(module(), true, previewOver(this)); }

void TFormIndiens::SpeedButton11Click() { employees::printWarnings(module(), false, previewOver(this)); }

// The numbers from here on are positions in equityCommands() and equal each method's own position
// in EquityHandlers. A command inserted in the middle shifts the ones after it, so the list, the
// handler table and these numbers have to change together.
void TFormIndiens::OccupationalCategoriesincludingdisabilities1Click() { runEquity(0); }
void TFormIndiens::OccupationalCategorieswithdisabilitiesonly1Click() { runEquity(1); }
void TFormIndiens::OccupationalLevelsincludingdisabilities1Click() { runEquity(2); }
void TFormIndiens::OccupationalLevelswithdisabilitiesonly1Click() { runEquity(3); }
void TFormIndiens::Operational1Click() { runEquity(4); }
void TFormIndiens::Suppotive1Click() { runEquity(5); }
void TFormIndiens::Recruitsincludingdisabilities1Click() { runEquity(6); }
void TFormIndiens::Recruitswithdisabilitiesonly1Click() { runEquity(7); }
void TFormIndiens::Promotedincludingdisabilities1Click() { runEquity(8); }
void TFormIndiens::Promotedwithdisabilitiesonly1Click() { runEquity(9); }
void TFormIndiens::Terminatedincludingdisabilities1Click() { runEquity(10); }
void TFormIndiens::Terminatedwithdisabilitiesonly1Click() { runEquity(11); }
void TFormIndiens::All1Click() { runEquity(12); }
void TFormIndiens::Disabilitiesonly1Click() { runEquity(13); }
void TFormIndiens::CategoriesAll1Click() { runEquity(14); }
void TFormIndiens::Categoriesdisabilitiesonly1Click() { runEquity(15); }
void TFormIndiens::LevelsAll1Click() { runEquity(16); }
void TFormIndiens::Levelsdisabilitiesonly1Click() { runEquity(17); }
