/*
 * Runs the 5000B clock form from construction to close. The constructor binds the form's two
 * tables, builds the pages and menus, and then loads the settings and opens the tables; showing
 * the form refreshes its header, dates and calendar, and closing it stores the settings and closes
 * tables. While the form is open the settings live in its controls and in Counter, written by
 * showSettings and read back by settings. The reset commands gather tables, folders and period
 * dates and pass them to the clock functions that do the work.
 */
#include "TForm5000B.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clock_form_parts.h"
#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

using namespace clockforms;

// The function is a local static, made at first use and shared by all instances of the form.
// Returning a reference lets a caller assign the header text source before a form is shown.
std::function<QString()>& TForm5000B::ClockHeader()
{
    static std::function<QString()> header;
    return header;
}

TForm5000B::TForm5000B(TFormdata& data, Dialogs& dialogs, const clocks::ClockFolders& f, QWidget* parent)
    : QDialog(parent), d(data), dlg(dialogs), folders(f)
{
    setObjectName(QStringLiteral("Form5000B"));
    setWindowTitle(QStringLiteral("5000B BIOMETRIESE KLOK"));
    Tablekdata.Name = QStringLiteral("Tablekdata");
    // Only the names are set here. The folder of each table follows in FormCreate, just before it
    // is opened.
    Tablekdata.SetTableName(QStringLiteral("Data.db"));
    Tablekdata.SetSessionName(d.Session1.SessionName());
    Tablekdata.SetIndexName(QStringLiteral("Tydorder"));
    Tableregister.Name = QStringLiteral("Tableregister");
    Tableregister.SetTableName(QStringLiteral("register2.DB"));
    Tableregister.SetSessionName(d.Session1.SessionName());
    // The index begins with No because the master link below matches that field to Nommer of the
    // current DataSource16 row. The register then follows the selected worker, with the rows in
    // date order.
    Tableregister.SetIndexFieldNames(QStringLiteral("No;Date"));
    Tableregister.SetMasterSource(&d.DataSource16);
    Tableregister.SetMasterFields(QStringLiteral("Nommer"));
    clocks::addRegister2Fields(Tableregister);

    auto* column = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    column->setMenuBar(MainMenu1);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    column->addWidget(Label1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1, 1);
    // The order matters: buildMenus needs the menu bar made above, and FormCreate writes to
    // controls that buildPages creates.
    buildPages();
    buildMenus();
    resize(1000, 680);
    FormCreate();
}

// Covers a form that is deleted without passing through done. After a normal close the closed flag
// makes this call do nothing.
TForm5000B::~TForm5000B() { runShowingErrors([this] { FormClose(); }); }

void TForm5000B::buildPages()
{
    // Turns a handler into a function that runs it under runShowingErrors. The handler is copied
    // in, because the button keeps the result after this method has returned.
    const auto guarded = [](std::function<void()> run) { return [run] { runShowingErrors(run); }; };
    // Clock Data
    auto* clockData = page(PageControl1, "Clock Data");
    auto* clockColumn = new QVBoxLayout(clockData);
    DBGrid1 = grid(clockData, "DBGrid1", DSkdata, {});
    clockColumn->addWidget(DBGrid1, 1);
    auto* dates = new QFormLayout;
    DateTimePicker1 = dateTimePicker(clockData, "DateTimePicker1");
    DateTimePicker2 = dateTimePicker(clockData, "DateTimePicker2");
    Edit3 = edit(clockData, "Edit3");
    dates->addRow(QStringLiteral("Vanaf"), DateTimePicker1);
    dates->addRow(QStringLiteral("Tot"), DateTimePicker2);
    dates->addRow(QStringLiteral("Counter"), Edit3);
    clockColumn->addLayout(dates);
    BitBtn4 = button(clockData, "BitBtn4", "Reset all data", guarded([this] { BitBtn4Click(); }));
    clockColumn->addWidget(BitBtn4, 0, Qt::AlignLeft);

    // Setup
    auto* setup = page(PageControl1, "Setup");
    auto* setupRow = new QHBoxLayout(setup);
    auto* setupColumn = new QVBoxLayout;
    auto* form = new QFormLayout;
    Edit8 = edit(setup, "Edit8");
    Edit4 = edit(setup, "Edit4");
    Edit5 = edit(setup, "Edit5");
    Edit6 = edit(setup, "Edit6");
    form->addRow(QStringLiteral("Conversion factor (normal hrs per day)"), Edit8);
    form->addRow(QStringLiteral("Unpaid lunch and teabreaks - time in minutes"), Edit4);
    form->addRow(QStringLiteral("Deduct lunch only if a working day exceeds"), Edit5);
    form->addRow(QStringLiteral("Fullhours before overtime"), Edit6);
    setupColumn->addLayout(form);
    auto* window = new QGroupBox(QStringLiteral("WINDOW"), setup);
    auto* slotGrid = new QGridLayout(window);
    DateTimePicker3 = timePicker(window, "DateTimePicker3");
    DateTimePicker4 = timePicker(window, "DateTimePicker4");
    DateTimePicker5 = timePicker(window, "DateTimePicker5");
    DateTimePicker6 = timePicker(window, "DateTimePicker6");
    slotGrid->addWidget(new QLabel(QStringLiteral("IN"), window), 0, 0);
    slotGrid->addWidget(DateTimePicker3, 0, 1);
    slotGrid->addWidget(DateTimePicker4, 0, 2);
    slotGrid->addWidget(new QLabel(QStringLiteral("OUT"), window), 1, 0);
    slotGrid->addWidget(DateTimePicker5, 1, 1);
    slotGrid->addWidget(DateTimePicker6, 1, 2);
    setupColumn->addWidget(window);
    setupColumn->addStretch(1);
    setupRow->addLayout(setupColumn);
    // The grid keeps references to the two period dates and reads them at each paint. They are
    // still null here and are set later, in FormCreate.
    DBGrid5 = calendarGrid(setup, d.DSUre, ClockPeriodStart, ClockPeriodEnd);
    setupRow->addWidget(DBGrid5, 1);

    // Attendance
    auto* attendance = page(PageControl1, "Attendance");
    auto* attendanceColumn = new QVBoxLayout(attendance);
    auto* lists = new QHBoxLayout;
    DBGrid2 = attendanceList(attendance, d.DataSource16);
    DBGrid3 = grid(attendance, "DBGrid3", DSregister, register2Columns());
    lists->addWidget(DBGrid2, 1);
    lists->addWidget(DBGrid3, 2);
    attendanceColumn->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    ComboBox2 = combo(attendance, "ComboBox2", {"1", "2", "3", "4", "5"});
    bottom->addWidget(new QLabel(QStringLiteral("Weeknr to print"), attendance));
    bottom->addWidget(ComboBox2);
    // These are addresses of the member pointers, so the loop can fill the four fields themselves.
    // The order ties each label to a setting: Break-Out is CheckBox1 and STUKW[0], OT-In is
    // CheckBox4 and STUKW[3].
    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
    const char* kinds[] = {"Break-Out", "Break-In", "OT-Out", "OT-In"};
    for (int i = 0; i < 4; ++i) {
        bottom->addWidget(new QLabel(QLatin1String(kinds[i]), attendance));
        *boxes[i] = new QCheckBox(QStringLiteral("Use"), attendance);
        (*boxes[i])->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        bottom->addWidget(*boxes[i]);
    }
    bottom->addStretch(1);
    BitBtn6 = button(attendance, "BitBtn6", "Reset current worker without warning", guarded([this] { BitBtn6Click(); }));
    BitBtn5 = button(attendance, "BitBtn5", "Reset all", guarded([this] { BitBtn5Click(); }));
    // With both buttons hidden, the commands are reached from the Attendance menu, which calls the
    // same handlers.
    BitBtn6->setVisible(false);
    BitBtn5->setVisible(false);
    bottom->addWidget(BitBtn6);
    bottom->addWidget(BitBtn5);
    attendanceColumn->addLayout(bottom);
    ProgressBar1 = new QProgressBar(attendance);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    attendanceColumn->addWidget(ProgressBar1);

    // Detail
    auto* detail = page(PageControl1, "Detail");
    auto* detailColumn = new QVBoxLayout(detail);
    DBGrid4 = grid(detail, "DBGrid4", d.SKlokdetail, {});
    detailColumn->addWidget(DBGrid4);
}

void TForm5000B::buildMenus()
{
    const auto item = [this](QMenu* menu, const char* caption, const std::function<void()>& run) {
        connect(menu->addAction(QLatin1String(caption)), &QAction::triggered, this, [run] { runShowingErrors(run); });
    };
    QMenu* clockMenu = MainMenu1->addMenu(QStringLiteral("Clock data"));
    clockMenu->setObjectName(QStringLiteral("Clock_data_menu"));
    item(clockMenu, "&Reset all data", [this] { BitBtn4Click(); });
    QMenu* attendanceMenu = MainMenu1->addMenu(QStringLiteral("Attendance"));
    attendanceMenu->setObjectName(QStringLiteral("Attendance_menu"));
    item(attendanceMenu, "Reset attendance register of current person - NO WARNING", [this] { BitBtn6Click(); });
    item(attendanceMenu, "Reset attendance register of all", [this] { BitBtn5Click(); });
}

// The base arrives by value, so the caller's settings stay unchanged while the controls' values
// are laid over the copy. The four text boxes are passed on as text, without being parsed.
clocks::ClockSettings TForm5000B::settings(clocks::ClockSettings s) const
{
    s.DEELTAL = Edit8->text();
    s.ETETEE = Edit4->text();
    s.MINURE = Edit5->text();
    s.VOLURE = Edit6->text();
    // Index 0 is the left picker and index 1 the right one, in the IN row for V_IN and the OUT row
    // for V_UIT. showSettings must keep the same pairs, or the times would change places between a
    // store and the next load.
    s.V_IN[0] = DateTimePicker3->time();
    s.V_IN[1] = DateTimePicker4->time();
    s.V_UIT[0] = DateTimePicker5->time();
    s.V_UIT[1] = DateTimePicker6->time();
    const QCheckBox* use[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (int i = 0; i < 4; ++i)
        s.STUKW[i] = use[i]->isChecked();
    // Taken from Counter and not from the text of Edit3, which only displays it.
    s.TELLER = Counter;
    return s;
}

// The mirror of settings: a field added to one has to be added to the other, or its value is lost
// between loading and storing.
void TForm5000B::showSettings(const clocks::ClockSettings& s)
{
    Edit8->setText(s.DEELTAL);
    Edit4->setText(s.ETETEE);
    Edit5->setText(s.MINURE);
    Edit6->setText(s.VOLURE);
    DateTimePicker3->setTime(s.V_IN[0]);
    DateTimePicker4->setTime(s.V_IN[1]);
    DateTimePicker5->setTime(s.V_UIT[0]);
    DateTimePicker6->setTime(s.V_UIT[1]);
    QCheckBox* use[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (int i = 0; i < 4; ++i)
        use[i]->setChecked(s.STUKW[i]);
    Counter = s.TELLER;
    Edit3->setText(QString::number(Counter));
}

// Runs once, as the last step of the constructor, and is not wrapped in runShowingErrors. An
// exception thrown here therefore leaves the constructor, and no form comes into being.
void TForm5000B::FormCreate()
{
    clocks::ClockSettings s;
    clocks::loadClockSettings(folders, clocks::ClockForm::B, s);
    showSettings(s);
    dlg.information(QStringLiteral("1"));
    d.Tableklokdetail.Open();
    dlg.information(QStringLiteral("2"));
    // The register lies in the payroll folder and the clock data in the program folder. Each
    // folder has to be set before its table is opened.
    Tableregister.SetDatabaseName(folders.payrollFolder);
    Tableregister.Open();
    dlg.information(QStringLiteral("3"));
    Tablekdata.SetDatabaseName(folders.programFolder);
    Tablekdata.Open();
    d.Tablemagt.Open();
    d.Table6.Open();
    // Comes last because it works on the two tables opened just above. The period dates it is
    // given are the ones the calendar grid marks and the register rebuilds use.
    clocks::refreshClockPeriod(d.Tablemagt, d.Table6, ClockPeriodStart, ClockPeriodEnd);
}

void TForm5000B::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Skipping it keeps the dates and the week the user has chosen, which FormShow would
    // reset.
    if (!event->spontaneous())
        runShowingErrors([this] { FormShow(); });
}

void TForm5000B::FormShow()
{
    // The first call fetches the function and the second runs it. Without the test an empty
    // function would throw; with it the label just keeps its text.
    if (ClockHeader())
        Label1->setText(ClockHeader()());
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    DateTimePicker2->setDateTime(QDateTime::currentDateTime());
    ComboBox2->setCurrentIndex(0);
    // Has to be open before dateClockCalendar works on it in the next step.
    d.TableBSUre.Open();
    clocks::dateClockCalendar(d.TableBSUre, d.Tablemagt);
}

// Accepting, rejecting and the close box of a QDialog all end up here, so each of them stores the
// settings before the dialog is dismissed.
void TForm5000B::done(int result)
{
    runShowingErrors([this] { FormClose(); });
    QDialog::done(result);
}

void TForm5000B::FormClose()
{
    if (closed)
        return;
    // Set before the work starts, so a close that fails part way is not tried again by the
    // destructor.
    closed = true;
    clocks::storeClockSettings(folders, clocks::ClockForm::B, settings());
    d.Tableklokdetail.Close();
    Tablekdata.Close();
    d.TableBSUre.Close();
    Tableregister.Close();
}

void TForm5000B::setCalendarEditable(bool editable)
{
    // Columns 0 and 1 are Day and Date in the list that calendarGrid builds, where both start as
    // read-only. Reordering that list changes what is unlocked here.
    DBGrid5->SetColumnReadOnly(0, !editable);
    DBGrid5->SetColumnReadOnly(1, !editable);
}

// The braces fill the structure by position, so the order must match its declaration. It is built
// anew for each command and so carries the period dates of that moment.
clocks::RegisterTables TForm5000B::registerTables()
{
    return {d.Session1, d.Table16, Tableregister, d.Tableklokdetail, d.TableBSUre, ClockPeriodStart, ClockPeriodEnd};
}

clocks::Progress TForm5000B::progress()
{
    // The callback captures the form and must not be called once the form is gone. The maximum
    // goes first because QProgressBar ignores a value outside its range: with a maximum of 100,
    // position 180 of 250 would be dropped if it were set before the new maximum.
    return [this](int position, int maximum) {
        ProgressBar1->setMaximum(maximum);
        ProgressBar1->setValue(position);
    };
}

void TForm5000B::BitBtn4Click()
{
    // The values are matched to the structure by position. The two folders are those from which
    // FormCreate opens Tablekdata and Tableregister.
    clocks::ClockReset r{Tablekdata,
                         d.Tableklokdetail,
                         Tableregister,
                         folders.programFolder,
                         folders.payrollFolder,
                         QStringLiteral("Register2"),
                         QStringLiteral("Register3"),
                         clocks::supportPhone(folders.programFolder)};
    r.announce = false;
    clocks::resetClockTables(r, dlg, progress());
}

void TForm5000B::BitBtn5Click() { clocks::rebuildAllRegisters(registerTables(), dlg, progress()); }

// No dialogs and no progress are passed, unlike in BitBtn5Click, which fits the caption's promise
// of no warning.
void TForm5000B::BitBtn6Click() { clocks::rebuildRegister(registerTables()); }
