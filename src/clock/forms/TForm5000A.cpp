/*
 * Builds the dialog of the first clock form and ties its buttons and menu items to the reset and
 * rebuild functions of `clocks`. The constructor makes the controls, after which FormCreate loads
 * the stored settings into them and opens tables; FormShow dates the day calendar when the program
 * shows the form. From then on the controls hold the settings, except the counter, and settings()
 * gathers them again at closing. FormClose is reached from done and from the destructor and does
 * its work once, guarded by `closed`.
 */
#include "TForm5000A.h"

#include <map>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "clock/clock_tables.h"
#include "clock_form_parts.h"
#include "data/formdata.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

using namespace clockforms;

// `data` and `dialogs` are kept as references and must outlive the form; the folders are copied.
// An exception from FormCreate leaves the constructor, and the destructor then does not run, so
// half-loaded controls are not stored over the saved settings.
TForm5000A::TForm5000A(TFormdata& data, Dialogs& dialogs, const clocks::ClockFolders& f, QWidget* parent)
    : QDialog(parent), d(data), dlg(dialogs), folders(f)
{
    setObjectName(QStringLiteral("Form5000A"));
    setWindowTitle(QStringLiteral("5000A BIOMETRIC CLOCK DOWNLOAD"));
    Tablekdata.Name = QStringLiteral("Tablekdata");
    Tablekdata.SetTableName(QStringLiteral("Data.db"));
    // The table joins the data module's session by name. Its folder is still unset here:
    // FormCreate gives it just before Open.
    Tablekdata.SetSessionName(d.Session1.SessionName());
    Tablekdata.SetIndexName(QStringLiteral("Tydorder"));
    auto* column = new QVBoxLayout(this);
    MainMenu1 = new QMenuBar(this);
    column->setMenuBar(MainMenu1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    column->addWidget(ProgressBar1);
    // The control pointers are null until buildPages has run, and FormCreate writes through them
    // in showSettings, so it has to come last.
    buildPages();
    buildMenus();
    resize(1000, 680);
    FormCreate();
}

// Serves a form deleted without passing through done; after done this does nothing. A destructor
// is noexcept, so an exception escaping it would end the program, hence runShowingErrors. The
// child widgets are deleted later, by the base class, so settings() can still read them here.
TForm5000A::~TForm5000A() { runShowingErrors([this] { FormClose(); }); }

// Only makes and places controls; their values come later from showSettings and FormShow.
// Procedure has to stay the first page, because FormShow selects page 0.
void TForm5000A::buildPages()
{
    // Procedure
    auto* procedure = page(PageControl1, "Procedure");
    auto* steps = new QVBoxLayout(procedure);
    BitBtn4 = button(procedure, "BitBtn4", "Reset all data", [this] { guarded([this] { BitBtn4Click(); }); });
    BitBtn6 = button(procedure, "BitBtn6", "Reset current worker without warning",
                     [this] { guarded([this] { BitBtn6Click(); }); });
    BitBtn5 = button(procedure, "BitBtn5", "Reset all", [this] { guarded([this] { BitBtn5Click(); }); });
    Button3 = button(procedure, "Button3", "Reset Spoed ure", [this] { guarded([this] { Button3Click(); }); });
    steps->addWidget(BitBtn4);
    // An explicit setVisible(false) keeps a button hidden when its parent is shown, and the layout
    // gives it no room. The handlers of BitBtn6 and BitBtn5 are still reached from the Attendance
    // menu; Button3's has no menu item.
    for (QPushButton* hidden : {BitBtn6, BitBtn5, Button3}) {
        steps->addWidget(hidden);
        hidden->setVisible(false);
    }
    steps->addStretch(1);

    // Clock Data
    auto* clockData = page(PageControl1, "Clock Data");
    auto* clockColumn = new QVBoxLayout(clockData);
    DBGrid1 = grid(clockData, "DBGrid1", DSkdata, {});
    clockColumn->addWidget(DBGrid1, 1);
    auto* row = new QHBoxLayout;
    auto* slotsBox = new QGroupBox(QStringLiteral("TIME SLOTS"), clockData);
    auto* slotGrid = new QGridLayout(slotsBox);
    DateTimePicker3 = timePicker(slotsBox, "DateTimePicker3");
    DateTimePicker4 = timePicker(slotsBox, "DateTimePicker4");
    DateTimePicker7 = timePicker(slotsBox, "DateTimePicker7");
    DateTimePicker8 = timePicker(slotsBox, "DateTimePicker8");
    DateTimePicker5 = timePicker(slotsBox, "DateTimePicker5");
    DateTimePicker6 = timePicker(slotsBox, "DateTimePicker6");
    DateTimePicker9 = timePicker(slotsBox, "DateTimePicker9");
    DateTimePicker10 = timePicker(slotsBox, "DateTimePicker10");
    // The picker numbers do not follow the rows: 3-4 and 7-8 are IN, 5-6 and 9-10 are OUT. Each
    // row is one slot from left to right, so the second IN row is DateTimePicker7 to
    // DateTimePicker8, which settings() keeps as V_IN[2] and V_IN[3].
    const struct { const char* caption; QTimeEdit* from; QTimeEdit* to; } pairs[] = {
        {"IN", DateTimePicker3, DateTimePicker4},
        {"IN", DateTimePicker7, DateTimePicker8},
        {"OUT", DateTimePicker5, DateTimePicker6},
        {"OUT", DateTimePicker9, DateTimePicker10}};
    int r = 0;
    for (const auto& p : pairs) {
        slotGrid->addWidget(new QLabel(QLatin1String(p.caption), slotsBox), r, 0);
        slotGrid->addWidget(p.from, r, 1);
        slotGrid->addWidget(p.to, r, 2);
        ++r;
    }
    row->addWidget(slotsBox);
    auto* dates = new QFormLayout;
    DateTimePicker1 = dateTimePicker(clockData, "DateTimePicker1");
    DateTimePicker2 = dateTimePicker(clockData, "DateTimePicker2");
    Edit3 = edit(clockData, "Edit3");
    dates->addRow(QStringLiteral("From"), DateTimePicker1);
    dates->addRow(QStringLiteral("To"), DateTimePicker2);
    dates->addRow(QStringLiteral("Counter"), Edit3);
    row->addLayout(dates);
    row->addStretch(1);
    clockColumn->addLayout(row);

    // Pay Period
    auto* period = page(PageControl1, "Pay Period");
    auto* periodRow = new QHBoxLayout(period);
    auto* periodForm = new QFormLayout;
    Edit4 = edit(period, "Edit4");
    Edit5 = edit(period, "Edit5");
    DateTimePicker11 = timePicker(period, "DateTimePicker11");
    DateTimePicker12 = timePicker(period, "DateTimePicker12");
    ComboBox4 = combo(period, "ComboBox4", {"No", "Yes"});
    periodForm->addRow(QStringLiteral("Unpaid lunch and teabreaks - time in minutes"), Edit4);
    auto* exceeds = new QHBoxLayout;
    exceeds->addWidget(Edit5);
    exceeds->addWidget(new QLabel(QStringLiteral("hours"), period));
    periodForm->addRow(QStringLiteral("Deduct lunch only if a working day exceeds"), exceeds);
    periodForm->addRow(QStringLiteral("Normal Starting Time"), DateTimePicker11);
    periodForm->addRow(QStringLiteral("Normal Closing Time"), DateTimePicker12);
    periodForm->addRow(QStringLiteral("Does the employee clock out for lunch?"), ComboBox4);
    periodRow->addLayout(periodForm);
    DBGrid5 = calendarGrid(period, d.DSUre, ClockPeriodStart, ClockPeriodEnd);
    periodRow->addWidget(DBGrid5, 1);

    // Attendance
    auto* attendance = page(PageControl1, "Attendance");
    auto* attendanceColumn = new QVBoxLayout(attendance);
    auto* lists = new QHBoxLayout;
    DBGrid2 = attendanceList(attendance, d.DataSource16);
    DBGrid3 = grid(attendance, "DBGrid3", d.DSRegister, registerColumns());
    DBGrid3->SetReadOnly(true);
    lists->addWidget(DBGrid2, 1);
    lists->addWidget(DBGrid3, 2);
    attendanceColumn->addLayout(lists, 1);
    auto* printRow = new QHBoxLayout;
    // The index is the week number less one: FormShow's index 0 selects week 1.
    ComboBox2 = combo(attendance, "ComboBox2", {"1", "2", "3", "4", "5"});
    printRow->addWidget(new QLabel(QStringLiteral("Weeknr to print"), attendance));
    printRow->addWidget(ComboBox2);
    printRow->addStretch(1);
    attendanceColumn->addLayout(printRow);

    // Detail
    auto* detail = page(PageControl1, "Detail");
    auto* detailColumn = new QVBoxLayout(detail);
    DBGrid4 = grid(detail, "DBGrid4", d.SKlokdetail, {});
    detailColumn->addWidget(DBGrid4);

    // General Setup
    auto* general = page(PageControl1, "General Setup");
    auto* generalForm = new QFormLayout(general);
    Edit8 = edit(general, "Edit8");
    Edit6 = edit(general, "Edit6");
    Edit14 = edit(general, "Edit14");
    Edit16 = edit(general, "Edit16");
    CheckBox9 = new QCheckBox(QStringLiteral("Keep holiday hours separate"), general);
    CheckBox9->setObjectName(QStringLiteral("CheckBox9"));
    // The settings hold the index, not the account: index 0 is no account, 1 is account 3 and 8 is
    // account 10. Inserting or reordering items would change the meaning of settings already
    // stored.
    ComboBox3 = combo(general, "ComboBox3", {"", "3", "4", "5", "6", "7", "8", "9", "10"});
    Label30 = new QLabel(QStringLiteral("Select Holiday account"), general);
    Label30->setObjectName(QStringLiteral("Label30"));
    generalForm->addRow(QStringLiteral("Conversion factor (Convert clock hours to days in Payslips)"), Edit8);
    generalForm->addRow(QString(), new QLabel(QStringLiteral("The factor is 1 if the Payslip pays in hours"), general));
    generalForm->addRow(QStringLiteral("Fullhours before overtime"), Edit6);
    generalForm->addRow(QString(), new QLabel(QStringLiteral("45 per week : 90 per fortnight : 195 per month"), general));
    generalForm->addRow(QStringLiteral("Time for removal of Double Clockings"), Edit14);
    generalForm->addRow(QStringLiteral("Clock allowance time in minutes"), Edit16);
    generalForm->addRow(CheckBox9);
    generalForm->addRow(Label30, ComboBox3);
    // `clicked` and `activated` fire on the user's action only, not on setChecked or
    // setCurrentIndex. Loading the settings therefore raises no account 3 message, but it does not
    // update the holiday controls either, so FormCreate calls CheckBox9Click itself.
    connect(CheckBox9, &QCheckBox::clicked, this, [this] { CheckBox9Click(); });
    connect(ComboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });

    // Mobile Setup
    auto* mobile = page(PageControl1, "Mobile Setup");
    auto* mobileForm = new QFormLayout(mobile);
    Edit11 = edit(mobile, "Edit11");
    Edit12 = edit(mobile, "Edit12");
    Edit13 = edit(mobile, "Edit13");
    mobileForm->addRow(QStringLiteral("Authorised download Filename"), Edit11);
    mobileForm->addRow(QStringLiteral("Reference Latitude :"), Edit12);
    mobileForm->addRow(QStringLiteral("Reference Longitude :"), Edit13);

    // Piecework
    auto* piecework = page(PageControl1, "Piecework");
    auto* pieceForm = new QFormLayout(piecework);
    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
    const char* kinds[] = {"Break-Out", "Break-In", "OT-Out", "OT-In"};
    // The order is that of STUKW: i = 0 makes CheckBox1, "Break-Out", kept in STUKW[0].
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QCheckBox(QStringLiteral("Use"), piecework);
        (*boxes[i])->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        pieceForm->addRow(QLatin1String(kinds[i]), *boxes[i]);
    }
}

void TForm5000A::buildMenus()
{
    // The inner lambda captures `run` by value, which copies the function. The parameter refers to
    // a temporary that is gone once item() returns, long before the menu item is chosen.
    const auto item = [this](QMenu* menu, const char* caption, const std::function<void()>& run) {
        QAction* a = menu->addAction(QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
        return a;
    };
    QMenu* clockMenu = MainMenu1->addMenu(QStringLiteral("Clock data"));
    item(clockMenu, "&Reset all data", [this] { BitBtn4Click(); });
    QMenu* attendanceMenu = MainMenu1->addMenu(QStringLiteral("Attendance"));
    item(attendanceMenu, "Reset attendance register of current person - NO WARNING", [this] { BitBtn6Click(); });
    item(attendanceMenu, "Reset attendance register of all", [this] { BitBtn5Click(); });
}

// Buttons, menu items, FormShow and done go through here, because Qt does not support exceptions
// thrown out of a handler into its event loop.
void TForm5000A::guarded(const std::function<void()>& run) { runShowingErrors(run); }

// The mirror of showSettings: a setting added to one must be added to the other, or closing the
// form stores its default over the saved value. Texts are taken as typed, empty or not numeric
// included; nothing is checked here.
clocks::ClockSettings TForm5000A::settings() const
{
    clocks::ClockSettings s;
    s.DEELTAL = Edit8->text();
    s.ETETEE = Edit4->text();
    s.MINURE = Edit5->text();
    s.VOLURE = Edit6->text();
    s.DOUBLE = Edit14->text();
    s.HOLIDAY = CheckBox9->isChecked();
    s.HOLIDAYACC = ComboBox3->currentIndex();
    s.ALLOWINCE = Edit16->text();
    s.STARTINGTIME = DateTimePicker11->time();
    s.CLOSINGTIME = DateTimePicker12->time();
    s.CLOCKLUNCH = ComboBox4->currentIndex();
    // Four times make two slots, from and to in turn. The order must match the arrays in
    // showSettings, otherwise the times change places at each load and store.
    const QTimeEdit* in[] = {DateTimePicker3, DateTimePicker4, DateTimePicker7, DateTimePicker8};
    const QTimeEdit* out[] = {DateTimePicker5, DateTimePicker6, DateTimePicker9, DateTimePicker10};
    for (int i = 0; i < 4; ++i) {
        s.V_IN[i] = in[i]->time();
        s.V_UIT[i] = out[i]->time();
    }
    s.FILENAME = Edit11->text();
    s.LATITUDE = Edit12->text();
    s.LONGITUDE = Edit13->text();
    const QCheckBox* use[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (int i = 0; i < 4; ++i)
        s.STUKW[i] = use[i]->isChecked();
    // Taken from the member, not from the text of Edit3: with Counter at 7 and "9" in the box, 7
    // is stored. Code that changes the counter must set Counter and then refresh the box.
    s.TELLER = Counter;
    return s;
}

// Sets values only. The visibility of the holiday account is left to CheckBox9Click, which the
// caller runs afterwards.
void TForm5000A::showSettings(const clocks::ClockSettings& s)
{
    Edit8->setText(s.DEELTAL);
    Edit4->setText(s.ETETEE);
    Edit5->setText(s.MINURE);
    Edit6->setText(s.VOLURE);
    Edit11->setText(s.FILENAME);
    Edit12->setText(s.LATITUDE);
    Edit13->setText(s.LONGITUDE);
    Edit14->setText(s.DOUBLE);
    CheckBox9->setChecked(s.HOLIDAY);
    ComboBox3->setCurrentIndex(s.HOLIDAYACC);
    Edit16->setText(s.ALLOWINCE);
    DateTimePicker11->setTime(s.STARTINGTIME);
    DateTimePicker12->setTime(s.CLOSINGTIME);
    ComboBox4->setCurrentIndex(s.CLOCKLUNCH);
    QTimeEdit* in[] = {DateTimePicker3, DateTimePicker4, DateTimePicker7, DateTimePicker8};
    QTimeEdit* out[] = {DateTimePicker5, DateTimePicker6, DateTimePicker9, DateTimePicker10};
    // QDateTimeEdit ignores an invalid QTime, so such a slot leaves its picker at the time it
    // already showed.
    for (int i = 0; i < 4; ++i) {
        in[i]->setTime(s.V_IN[i]);
        out[i]->setTime(s.V_UIT[i]);
    }
    QCheckBox* use[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (int i = 0; i < 4; ++i)
        use[i]->setChecked(s.STUKW[i]);
    Counter = s.TELLER;
    Edit3->setText(QString::number(Counter));
}

// Runs once, from the constructor and outside guarded, so a failure to load or open reaches
// whoever creates the form.
void TForm5000A::FormCreate()
{
    clocks::ClockSettings s;
    clocks::loadClockSettings(folders, clocks::ClockForm::A, s);
    showSettings(s);
    d.Tableklokdetail.Open();
    d.TableRegister.Open();
    Tablekdata.SetDatabaseName(folders.programFolder);
    Tablekdata.Open();
    d.Tablemagt.Open();
    d.Table6.Open();
    // Both tables must be open by now, as the dates are worked out from them. Until this call the
    // period's start and end are null dates, and registerTables hands them on to the register
    // rebuild.
    clocks::refreshClockPeriod(d.Tablemagt, d.Table6, ClockPeriodStart, ClockPeriodEnd);
    // Needed because setChecked in showSettings did not trigger the click handler.
    CheckBox9Click();
}

void TForm5000A::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window.
    // Skipping it keeps the user's From and To times and current page.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TForm5000A::FormShow()
{
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    DateTimePicker2->setDateTime(QDateTime::currentDateTime());
    ComboBox2->setCurrentIndex(0);
    // The calendar table must be open before it is dated. Tablemagt, the other argument, has been
    // open since FormCreate.
    d.TableBSUre.Open();
    clocks::dateClockCalendar(d.TableBSUre, d.Tablemagt);
    PageControl1->setCurrentIndex(0);
}

// QDialog brings accept, reject, Escape and the close box here, so one override covers them. The
// closing work is done first, while the dialog is still up; an error handled by guarded does not
// stop the dialog from closing.
void TForm5000A::done(int result)
{
    guarded([this] { FormClose(); });
    QDialog::done(result);
}

void TForm5000A::FormClose()
{
    if (closed)
        return;
    // Set before the work, so that an exception below does not make the destructor store and close
    // a second time. It never goes back to false: a form object serves one opening and closing.
    closed = true;
    clocks::storeClockSettings(folders, clocks::ClockForm::A, settings());
    d.Tableklokdetail.Close();
    Tablekdata.Close();
    d.TableBSUre.Close();
    d.TableRegister.Close();
}

// Works from the present state of both controls rather than from the event, so it can be called at
// any time. FormCreate and ComboBox3Change use it as their refresh too.
void TForm5000A::CheckBox9Click()
{
    showHolidayAccount(*DBGrid2, CheckBox9->isChecked(), ComboBox3->currentIndex());
    Label30->setVisible(CheckBox9->isChecked());
    ComboBox3->setVisible(CheckBox9->isChecked());
}

void TForm5000A::ComboBox3Change()
{
    // Index 1 is the item "3". The message only informs: the choice stands and is applied below.
    if (ComboBox3->currentIndex() == 1)
        dlg.information(QStringLiteral("There must be no Sunday hours worked when choosing account 3."));
    CheckBox9Click();
}

// Columns 0 and 1 are the calendar's `Day` and `Date`; the flag is inverted because the grid takes
// read-only, not editable.
void TForm5000A::setCalendarEditable(bool editable)
{
    DBGrid5->SetColumnReadOnly(0, !editable);
    DBGrid5->SetColumnReadOnly(1, !editable);
}

clocks::RegisterTables TForm5000A::registerTables()
{
    // Filled by position: session, paysheet, register, clock detail, calendar. The four tables
    // share one member type, so the compiler would accept register and detail exchanged. The
    // tables are references but the dates are copies, so the bundle is made anew for each command
    // and not kept.
    return {d.Session1, d.Table16, d.TableRegister, d.Tableklokdetail, d.TableBSUre, ClockPeriodStart, ClockPeriodEnd};
}

clocks::Progress TForm5000A::progress()
{
    return [this](int position, int maximum) {
        // The maximum goes first because QProgressBar ignores a value outside its range: at the
        // default maximum of 100, position 150 of 300 would be dropped. The function holds `this`
        // and must not outlive the form.
        ProgressBar1->setMaximum(maximum);
        ProgressBar1->setValue(position);
    };
}

void TForm5000A::BitBtn4Click()
{
    // Also filled by position: three tables, two folders, register name, template name and support
    // number. `announce` is left out and so stays true, which gives this form the bar back at 0
    // and "Done". The result is ignored, as nothing remains to be done here after a No.
    clocks::resetClockTables({Tablekdata, d.Tableklokdetail, d.TableRegister, folders.programFolder,
                              folders.payrollFolder, QStringLiteral("Register"), QStringLiteral("Register1"),
                              clocks::supportPhone(folders.programFolder)},
                             dlg, progress());
}

// Covers every listed employee and asks first, unlike BitBtn6Click.
void TForm5000A::BitBtn5Click() { clocks::rebuildAllRegisters(registerTables(), dlg, progress()); }

// Acts at once on the row that is current in Table16, so the cursor position decides whose clock
// detail and register rows are deleted.
void TForm5000A::BitBtn6Click() { clocks::rebuildRegister(registerTables()); }

// Empties the paysheet rows' day grids only; register and clock detail rows are not passed in and
// stay as they are.
void TForm5000A::Button3Click()
{
    ProgressBar1->setVisible(true);
    clocks::emptyAllClockDayGrids(d.Session1, d.Table16, dlg, progress());
}
