// The employee form's data tools: their menu entries in "Group" and "E&quity", the format panel,
// the "Country codes" button and the form's scaling.
#include <algorithm>

#include <QAction>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "TFormIndiens.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "employee_form_hooks.h"
#include "employees/employee_tools.h"
#include "platform/system/clock.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

using employees::ForAllTool;

namespace {

// Fetched anew at each use; the data module must exist by the time a tool is run.
TFormdata& module() { return *Formdata(); }

// Compares the raw action text, so a mnemonic has to be part of the title, as in "E&quity".
// Entries without a submenu are passed over, and null means that nothing matched.
QMenu* menuTitled(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace

// Inserts an entry before the given action, or at the end of the menu when that action is null.
// The handler runs inside guarded(). The new action is recorded in ToolItems and returned, so the
// caller can still give it a status tip.
QAction* TFormIndiens::toolItem(QMenu* menu, QAction* before, const QString& caption,
                                const std::function<void()>& handler)
{
    QAction* a = new QAction(caption, menu);
    menu->insertAction(before, a);
    connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
    ToolItems << a;
    return a;
}

// Needs the main menu with its "Group" menu, RemoveCommas1, ClearIDNumbers1 and the information
// panel to be in place, as it inserts around them.
void TFormIndiens::buildDataTools()
{
    QMenu* group = menuTitled(MainMenu, QStringLiteral("Group"));
    // The tool is captured by value, so each entry keeps its own ForAllTool, and runForAllTool
    // receives it on the click.
    const auto forAll = [this](QMenu* menu, QAction* before, const char* caption, ForAllTool tool) {
        return toolItem(menu, before, QString::fromUtf8(caption), [this, tool] { runForAllTool(tool); });
    };
    const auto submenu = [this](QMenu* menu, QAction* before, const QString& title) {
        auto* sub = new QMenu(title, menu);
        menu->insertMenu(before, sub);
        return sub;
    };

    // Before "Remove Commas In Name".
    toolItem(group, RemoveCommas1, QStringLiteral("Consolidate workers with same ID"), [this] { ConsolidateClick(); });
    // Each insertion lands directly before the same fixed action, so entries appear in the order
    // of these calls: "Consolidate workers with same ID" first, then this submenu.
    QMenu* addresses = submenu(group, RemoveCommas1, QStringLiteral("Copy addresses"));
    forAll(addresses, nullptr, "Work Address", ForAllTool::WorkAddress);
    forAll(addresses, nullptr, "Box or Bag Postal Address", ForAllTool::BoxOrBagAddress);
    forAll(addresses, nullptr, "Residential Address", ForAllTool::ResidentialAddress);
    forAll(addresses, nullptr, "WorkTelephone and Fax", ForAllTool::WorkTelephoneAndFax);
    forAll(addresses, nullptr, "Postal Unstructured ", ForAllTool::PostalUnstructured);
    forAll(addresses, nullptr, "Postal Physical", ForAllTool::PostalPhysical);
    forAll(addresses, nullptr, "Postal Indicator", ForAllTool::PostalIndicator);
    forAll(addresses, nullptr, "Postal Care of indicator", ForAllTool::PostalCareOf);
    forAll(group, RemoveCommas1, "Set OVER DEDUCTION  and FIXED RATE", ForAllTool::OverDeductionAndFixedRate);
    forAll(group, RemoveCommas1, "Reset Account type to \"0\" for all", ForAllTool::AccountTypeZero);
    forAll(group, RemoveCommas1, "Remove spaces in ID numbers", ForAllTool::SpacesInIdNumbers);

    // Between "Remove Commas In Name" and "Clear ID Numbers".
    QAction* clear = ClearIDNumbers1;
    forAll(group, clear, "Remove spaces and fullstops in Initials", ForAllTool::SpacesInInitials);
    forAll(group, clear, "Reset Reason code ", ForAllTool::ReasonCode);
    forAll(group, clear, "Reset Certificate to ITReg", ForAllTool::CertificateItReg);
    forAll(group, clear, "Set Nature of Person according to IDnrs and Passpnrs completed", ForAllTool::NatureOfPerson);
    QMenu* banking = submenu(group, clear, QStringLiteral("Copy Banking Details"));
    forAll(banking, nullptr, "Copy Bank Account Type", ForAllTool::BankAccountType);
    forAll(banking, nullptr, "Copy Account Holder Relationship", ForAllTool::HolderRelation);
    forAll(banking, nullptr, "Copy All Banking Details", ForAllTool::AllBankingDetails);
    forAll(banking, nullptr, "Account Holder", ForAllTool::AccountHolderFromName);
    toolItem(group, clear, QStringLiteral("Import/Export Format"), [this] { FormatClick(); });
    QMenu* exports = submenu(group, clear, QStringLiteral("Export"));
    toolItem(exports, nullptr, QStringLiteral("Export Tax numbers"),
             [this] { ExportClick(employees::EmployeeExport::TaxNumbers); });
    toolItem(exports, nullptr, QStringLiteral("Export IRP5 data"),
             [this] { ExportClick(employees::EmployeeExport::Irp5Data); });
    QMenu* imports = submenu(group, clear, QStringLiteral("Import"));
    // payrollFolder() is asked for inside the handler, so a click uses the folder in force at that
    // moment, not the one known when the menu was built.
    toolItem(imports, nullptr, QStringLiteral("Import Tax numbers"), [this] {
        employees::importRevenueTaxNumbers(module(), dialogs(), payrollFolder());
    });
    toolItem(imports, nullptr, QStringLiteral("Import IRP5 data"), [this] {
        employees::importIrp5Data(module(), dialogs(), payrollFolder(), employees::Irp5Match::Number);
    })->setStatusTip(QStringLiteral("Verify Employee no"));
    // Runs the same import as the entry above but matches on number and name instead of number
    // alone; the status tips tell the two apart for the user.
    toolItem(imports, nullptr, QStringLiteral("Import IRP5 data2"), [this] {
        employees::importIrp5Data(module(), dialogs(), payrollFolder(), employees::Irp5Match::NumberAndName);
    })->setStatusTip(QStringLiteral("Verify Employee no + Name"));
    forAll(group, clear, "Copy SIC7 code", ForAllTool::SicCode);
    forAll(group, clear, "Enter DOB from IDno", ForAllTool::BirthDatesFromId);
    forAll(group, clear, "Remove DOB - RSA ID not available", ForAllTool::RemoveBirthDatesWithoutId)
        ->setStatusTip(QStringLiteral("Remove the DOB only if a RSA ID is not available"));
    // Has to follow the entries that carry a status tip. Those without one are skipped, so their
    // tooltip stays the default, which Qt takes from the caption.
    for (QAction* a : ToolItems)
        if (!a->statusTip().isEmpty())
            a->setToolTip(a->statusTip());
    // A QMenu shows no tooltips unless told to. These two menus are the ones holding entries with
    // a status tip.
    group->setToolTipsVisible(true);
    imports->setToolTipsVisible(true);

    // The equity entry is optional: without that menu in the bar it is simply left out.
    if (QMenu* equity = menuTitled(MainMenu, QStringLiteral("E&quity")))
        toolItem(equity, nullptr, QStringLiteral("General Report"),
                 [this] { ExportClick(employees::EmployeeExport::GeneralEquity); });

    // The format text on the information panel, closed with its button.
    InfoPanel->setAutoFillBackground(true);
    QPalette info = InfoPanel->palette();
    info.setColor(QPalette::Window, QColor(255, 255, 225)); // the system's info colour
    // Window colours the panel and Base the text field, which uses the same palette below, so the
    // two look like one surface.
    info.setColor(QPalette::Base, QColor(255, 255, 225));
    InfoPanel->setPalette(info);
    InfoText = new QPlainTextEdit(InfoPanel);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    InfoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    InfoText->setPalette(info);
    InfoText->setMinimumHeight(300);
    // The panel's layout must be a QHBoxLayout that already holds the button. Inserting the text
    // at index 0 moves the button to index 1, the index whose stretch is then set to 0.
    auto* panel = static_cast<QHBoxLayout*>(InfoPanel->layout());
    panel->insertWidget(0, InfoText, 1);
    panel->setStretch(1, 0); // the text takes the width, the button stays at the right

    Button1->setText(QStringLiteral("Okay"));

    // "Country codes" beside the work country code.
    CountryCodesButton = new QPushButton(QStringLiteral("Country codes"));
    CountryCodesButton->setObjectName(QStringLiteral("CountryCodesButton"));
    connect(CountryCodesButton, &QPushButton::clicked, this, [this] { guarded([this] { CountryCodesClick(); }); });
    // The field is found by object name. Only when it sits in a form layout is the button placed
    // there.
    if (QWidget* code = findChild<QWidget*>(QStringLiteral("Field_CountryCode"))) {
        if (auto* rows = qobject_cast<QFormLayout*>(code->parentWidget()->layout())) {
            int row = -1;
            QFormLayout::ItemRole role;
            // Gives row -1 when the layout does not hold the field itself, and the button then
            // goes at the end. With the field in row 4, the button is inserted as row 5.
            rows->getWidgetPosition(code, &row, &role);
            rows->insertRow(row < 0 ? rows->rowCount() : row + 1, QString(), CountryCodesButton);
        }
    }
}

// The date is read when the tool runs, so a form left open past midnight still passes the current
// day.
void TFormIndiens::runForAllTool(ForAllTool tool)
{
    employees::runForAllTool(module(), dialogs(), tool, sys::Clock::today());
}

// Hands the consolidation a set of callbacks, so the routine reports its progress without knowing
// the form's widgets.
void TFormIndiens::ConsolidateClick()
{
    StatusLabel1->show();
    // Hides the label however the method is left, also when consolidateSameId throws.
    const sys::ScopeExit hide([this] { StatusLabel1->hide(); });
    employees::ConsolidationView view;
    // Called with the number of steps: the bar is reset to 0 before the new maximum is set, and
    // each stepProgress call then moves it on by 1.
    view.startProgress = [this](int maximum) {
        ProgressBar1->SetStep(1);
        ProgressBar1->SetPosition(0);
        ProgressBar1->SetMax(maximum);
        ProgressBar1->show();
    };
    view.stepProgress = [this] { ProgressBar1->StepIt(); };
    view.counter = [this](int position) { StatusLabel1->setText(QString::number(position)); };
    view.end = [this] { ProgressBar1->SetPosition(0); };
    employees::consolidateSameId(module(), dialogs(), view);
}

// raise() brings the panel in front of sibling widgets that might cover it.
void TFormIndiens::FormatClick()
{
    InfoText->setPlainText(employees::importExportFormatText());
    InfoPanel->show();
    InfoPanel->raise();
}

void TFormIndiens::ExportClick(employees::EmployeeExport which)
{
    employees::exportAndOpen(module(), dialogs(), which, payrollFolder(),
                             SpreadsheetProgram(ProgramFolder));
}

void TFormIndiens::CountryCodesClick()
{
    const QString file = employees::countryCodesFile(ProgramFolder);
    // Checked first, so that a missing file gives a message naming its path instead of an attempt
    // to open it.
    if (!QFile::exists(file)) {
        dialogs().information(QStringLiteral("The file \"%1\" was not found.").arg(file));
        return;
    }
    // openPage is a replaceable callback and may be unset; the click then has no effect.
    if (openPage)
        openPage(file);
}

// Enlarges or shrinks the form by ten percent of its present size. Steps build on each other and
// do not cancel out: 100 goes up to 110, and back down to 99.
void employees::scaleEmployeeForm(TFormIndiens& form, bool increase)
{
    const int m = increase ? 110 : 90;
    constexpr int d = 100;
    // findChildren searches the whole tree below the form but leaves out the form itself, so it is
    // put in front. The fonts list is filled in the same order and shares its indexes.
    QList<QWidget*> all = form.findChildren<QWidget*>();
    all.prepend(&form);
    // The fonts as they are now, before a parent's new font reaches the children.
    QList<QFont> fonts;
    for (QWidget* w : all)
        fonts << w->font();
    for (qsizetype i = 0; i < all.size(); ++i) {
        QWidget* w = all.at(i);
        QFont f = fonts.at(i);
        // A QFont has its size either in points or in pixels, and the other value is -1. Pixel
        // sizes are whole numbers, so the lower bound matters: 1 * 90 / 100 gives 0, which
        // setPixelSize does not accept.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * m / d);
        else if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, f.pixelSize() * m / d));
        w->setFont(f);
        // A minimum of 0 by 0 means none was set, and it is left alone.
        const QSize min = w->minimumSize();
        if (min.width() > 0 || min.height() > 0)
            w->setMinimumSize(min * m / d);
        // QWIDGETSIZE_MAX stands for "no limit" and must stay exactly that, so width and height
        // are judged separately. A widget fixed at 70 wide has 70 as both minimum and maximum, and
        // both become 77.
        const QSize max = w->maximumSize();
        if (max.width() < QWIDGETSIZE_MAX || max.height() < QWIDGETSIZE_MAX)
            w->setMaximumSize(max.width() < QWIDGETSIZE_MAX ? max.width() * m / d : QWIDGETSIZE_MAX,
                              max.height() < QWIDGETSIZE_MAX ? max.height() * m / d : QWIDGETSIZE_MAX);
    }
    // Comes last because resize() is held within the form's minimum and maximum, which the loop
    // has just scaled. 800 by 600 becomes 880 by 660.
    form.resize(form.size() * m / d);
}
