// The run screen's commands that open another module's form and put the screen back in order
// after it, the leave-hours setup, the envelope messages and the tax incentive page.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "TTabbedSkuldDlg.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/appointment_refresh.h"
#include "paysheet/envelope_message.h"
#include "paysheet/run_screen_launchers.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {

TFormdata& module() { return *Formdata(); }

// A submenu of `menu` (at any depth) by its object name, made under `menu` when it is missing.
QMenu* submenu(QMenu* menu, const QString& name, const QString& title)
{
    // A submenu that is found keeps the title it has; title counts only when one is made.
    if (QMenu* found = menu->findChild<QMenu*>(name))
        return found;
    QMenu* made = menu->addMenu(title);
    made->setObjectName(name);
    return made;
}

} // namespace

void TFormbstaat::buildLaunchers(QMenu* menu)
{
    // Sets an object name as well, which the helper in buildImportMenus does not, so these actions
    // can be found by name.
    const auto item = [this](QMenu* m, const QString& caption, const char* name, std::function<void()> handler) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, handler] { guarded(handler); });
        return a;
    };
    QMenu* special =
        submenu(menu, QStringLiteral("Spesialeformulesenfunksies1"), QStringLiteral("Spesiale formules en funksies"));
    konsolideer1 = item(special, QStringLiteral("Konsolideer skuldrekeninge"), "konsolideer1",
                        [this] { konsolideer1Click(); });
    runScreenOrder(konsolideer1, 70);

    QMenu* setup = submenu(menu, QStringLiteral("Opstelling1"), QStringLiteral("Opstelling"));
    BesigtigPersoneeller1 = item(setup, QStringLiteral("Besigtig Personeell\u00eaer"), "BesigtigPersoneeller1",
                                 [this] { BesigtigPersoneeller1Click(); });
    runScreenOrder(BesigtigPersoneeller1, 20);

    QMenu* hours = submenu(menu, QStringLiteral("UreofTyeinvoervanhandstelsels1"),
                           QStringLiteral("Ure of Tye invoer van handstelsels"));
    runScreenOrder(hours->menuAction(), 130);
    Bywoning1 = item(hours, QStringLiteral("Bywoningsregister uitdrukke vir invul"), "Bywoning1",
                     [this] { Bywoning1Click(); });
    Bywoningsure1 = item(hours, QStringLiteral("Opsie1 : Invoer van bywoningsure en verlof"), "Bywoningsure1",
                         [this] { Bywoningsure1Click(); });
    Bywoning21 = item(hours, QStringLiteral("Opsie2 : Invoer bywoningstye en verlof"), "Bywoning21",
                      [this] { Bywoning21Click(); });
    // Opsie3, BiometrieseKontant1 and the button SpeedButton54 all run SpeedButton54Click, so a
    // change there affects all three.
    Opsie3 = item(hours, QStringLiteral("Opsie3 : Biometriese Quenla klok"), "Opsie3", [this] { SpeedButton54Click(); });
    // order is raised before it is passed, so the four entries get 10, 20, 30 and 40 in the order
    // of the list. A new entry put into the list moves the later ones up by itself.
    int order = 0;
    for (QAction* a : {Bywoning1, Bywoningsure1, Bywoning21, Opsie3})
        runScreenOrder(a, order += 10);

    // This normally joins the submenu made by buildImportMenus, where the piecework import already
    // has 10; the entry below takes 20.
    QMenu* basic =
        submenu(menu, QStringLiteral("Basieseloonprosedures1"), QStringLiteral("Basiese loon prosedures"));
    BiometrieseKontant1 = item(basic, QStringLiteral("Biometriese Kontant Ontvangserkenning"), "BiometrieseKontant1",
                               [this] { SpeedButton54Click(); });
    BiometrieseKontant1->setEnabled(false); // as designed
    runScreenOrder(BiometrieseKontant1, 20);
}

void TFormbstaat::buildLeaveSetupPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    const char* texts[5] = {"Do not use the ETI Hrs Column. Leave hours are different from ETI Hrs.", "Normal Hrs",
                            "OT1 Hrs", "OT2 Hrs", "PieceWork Hrs"};
    auto* frame = new QFrame(page);
    frame->setObjectName(QStringLiteral("PieceWorkPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    PieceWorkPanel = frame;
    auto* sources = new QVBoxLayout(PieceWorkPanel);
    for (int i = 0; i < 5; ++i) {
        // The first box is the switch and sits on the page itself, because it must stay visible
        // while the panel is hidden. The other four live in the panel and vanish with it. The
        // names run from CheckBox32 to CheckBox36, and index 0 to 4 is that number less 32.
        auto* box = new QCheckBox(QString::fromUtf8(texts[i]), i == 0 ? page : PieceWorkPanel);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(32 + i));
        PieceWorkBoxes[size_t(i)] = box;
        if (i == 0)
            column->addWidget(box);
        else
            sources->addWidget(box);
        // Only the user's click stores the setup; the boxes set at creation write nothing.
        connect(box, &QCheckBox::clicked, this, [this, i] { guarded([this, i] { PieceWorkBoxClick(32 + i); }); });
    }
    // toggled also fires when code changes the box, so the panel follows a setup that is loaded as
    // well as a click. It fires only on a change, which is why the next line sets the first state
    // by hand.
    connect(PieceWorkBoxes[0], &QCheckBox::toggled, PieceWorkPanel, &QWidget::setVisible);
    PieceWorkPanel->setVisible(PieceWorkBoxes[0]->isChecked());
    column->addWidget(PieceWorkPanel);
    auto* buttons = new QHBoxLayout;
    Button5 = captioned(new QPushButton(page), QStringLiteral("Close"), QStringLiteral("Close"));
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setAutoDefault(false);
    connect(Button5, &QPushButton::clicked, this, [this] { guarded([this] { Button5Click(); }); });
    buttons->addWidget(Button5);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
}

void TFormbstaat::buildMessagesPage(QWidget* page)
{
    TFormdata& d = module();
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    MessageNavigator = new TDBNavigator(page);
    MessageNavigator->setObjectName(QStringLiteral("DBNavigator2"));
    // Navigator and grid share DataSource5, so delete, post and cancel act on the row that is
    // current in the grid.
    MessageNavigator->SetDataSource(&d.DataSource5);
    MessageNavigator->SetVisibleButtons(
        {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    left->addWidget(MessageNavigator, 0, Qt::AlignLeft);
    MessageGrid = new TDBGrid(page);
    MessageGrid->setObjectName(QStringLiteral("DBGrid2"));
    MessageGrid->SetDataSource(&d.DataSource5);
    MessageGrid->SetColumns({{QStringLiteral("Boodskap"), QStringLiteral("Boodskap"), 500}});
    // A column title is not a widget that captioned could take, so a setter for column 0 is handed
    // over with both texts.
    english([this](const QString& t) { MessageGrid->SetColumnTitle(0, t); }, QStringLiteral("Boodskap"),
            QStringLiteral("Message"));
    left->addWidget(MessageGrid, 1);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* note = captioned(new QLabel(page), QStringLiteral("Voorbeelde : Dankie vir die werk. Gelukkige verjaarsdag, ens."),
                           QStringLiteral("Example: Happy birthday"));
    note->setWordWrap(true);
    right->addWidget(note);
    BitBtn9 = captioned(new QPushButton(page), QStringLiteral("Huidige boodskap vir almal"),
                        QStringLiteral("Current message for all"));
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    BitBtn9->setAutoDefault(false);
    connect(BitBtn9, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn9Click(); }); });
    right->addWidget(BitBtn9);
    right->addStretch(1);
    row->addLayout(right);
}

void TFormbstaat::buildTaxIncentivePage(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    Button1 = new QPushButton(QStringLiteral("Read date "), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn22 = captioned(new QPushButton(page), QStringLiteral("Set"), QStringLiteral("Set"));
    BitBtn22->setObjectName(QStringLiteral("BitBtn22"));
    // Both hidden as designed: the showing runs the first, nothing offers the second.
    for (QPushButton* b : {Button1, BitBtn22}) {
        b->setAutoDefault(false);
        b->hide();
        row->addWidget(b);
    }
    // Both buttons are connected although hidden, because click() called from code still emits
    // clicked on a hidden button.
    connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(BitBtn22, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn22Click(); }); });
    row->addStretch(1);
}

void TFormbstaat::buildBiometricReceiptPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    SpeedButton54 = new QToolButton(page);
    SpeedButton54->setObjectName(QStringLiteral("SpeedButton54"));
    SpeedButton54->setText(QStringLiteral("Start with biometric clocking"));
    connect(SpeedButton54, &QToolButton::clicked, this, [this] { guarded([this] { SpeedButton54Click(); }); });
    column->addWidget(SpeedButton54, 0, Qt::AlignLeft);
    column->addStretch(1);
}

// ---- The leave-hours setup

void TFormbstaat::storePieceWorkSetup()
{
    // The folder is taken once, so the setup is written to and loaded from the same place.
    const QString folder = payrollFolder();
    std::array<bool, 5> boxes{};
    for (size_t i = 0; i < 5; ++i)
        boxes[i] = PieceWorkBoxes[i]->isChecked();
    // The order matters: the boxes are written, the sources are loaded from what was written, and
    // only then is the paysheet refreshed. A refresh before the load would work the leave hours
    // out with the old sources.
    paysheet::writePieceWorkBoxes(folder, boxes);
    LoadLeaveHoursSources(folder);
    TTable& sheet = module().Table16;
    // A closed paysheet needs nothing, as it reads its rows afresh when opened. In an open one, a
    // row being edited is posted first so that the refresh does not meet unsaved changes.
    if (sheet.Active()) {
        if (sheet.Editing())
            sheet.Post();
        sheet.Refresh(); // every row's leave hours worked out again
    }
}

// box is the number in the object name, 32 to 36. Only 32 touches the panel, but a click on any of
// the five stores the whole setup.
void TFormbstaat::PieceWorkBoxClick(int box)
{
    if (box == 32)
        PieceWorkPanel->setVisible(PieceWorkBoxes[0]->isChecked());
    storePieceWorkSetup();
}

void TFormbstaat::Button5Click()
{
    Panel1->hide();
    // Closing stores the setup again even when no box was clicked, so it also posts and refreshes
    // an open paysheet.
    storePieceWorkSetup();
}

// ---- The envelope messages and the tax incentive page

void TFormbstaat::BitBtn9Click()
{
    paysheet::giveMessageToAll(module(), dialogs(),
                               {[this](int maximum) { startProgress(maximum); },
                                [this] {
                                    ProgressBar1->StepIt();
                                    // Messages are handled only when the position is a multiple of
                                    // 100, which keeps a long run quick. With steps of one, a run
                                    // over 250 rows does so at 100 and 200.
                                    if (ProgressBar1->Position() % 100 == 0)
                                        dialogs().processMessages();
                                },
                                [this] { ProgressBar1->hide(); }});
}

void TFormbstaat::Button1Click() { paysheet::refreshAppointmentDates(module()); }

void TFormbstaat::BitBtn22Click() { paysheet::setEtiByAge(module(), dialogs()); }

// ---- Launchers

void TFormbstaat::konsolideer1Click()
{
    // LedgerAccountType keeps what the last command gave it.
    if (TabbedSkuldDlg)
        TabbedSkuldDlg->exec();
}

void TFormbstaat::BesigtigPersoneeller1Click()
{
    TFormdata& d = module();
    // Set before the dialog is run, so the employee form can already see it while opening.
    EmployeeFormFromPaysheet = true;
    d.Table9.Open();
    d.Table10.Open();
    // Closes both tables on every way out, including an exception from the dialog. As it runs at
    // the end of the method, they are still open during takePositionAndGender.
    const sys::ScopeExit closeLists([&] {
        d.Table9.Close();
        d.Table10.Close();
    });
    runDialog(RunScreenDialog::EmployeeForm);
    // Runs whatever way the dialog was closed, since its result is not looked at.
    paysheet::takePositionAndGender(d);
}

void TFormbstaat::Bywoning1Click()
{
    // The four tables below are checked once the dialog is done, and those found closed are opened
    // again for the run screen. A table that is still open is left alone and keeps its current
    // row.
    runDialog(RunScreenDialog::AttendanceRegisterPrints);
    TFormdata& d = module();
    for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16, &d.Table4})
        if (!t->Active())
            t->Open();
}

void TFormbstaat::Bywoningsure1Click()
{
    runDialog(RunScreenDialog::WeeklyHours);
}

void TFormbstaat::Bywoning21Click()
{
    runDialog(RunScreenDialog::AttendanceRegister);
}

// Passes both the program folder and the payroll folder; no table of the data module is handed
// over.
void TFormbstaat::SpeedButton54Click() { paysheet::startClocking(ProgramFolder, payrollFolder(), dialogs()); }
