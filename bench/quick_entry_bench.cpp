// The quick-entry form over 5,000 paysheet rows and their employees: opened over the prepared run
// screen's tables, a work-group filter set and cleared (each renumbers the rows inside it) and
// closed (which renumbers every row), all under two seconds. Reports the best of three and checks
// the sequence numbers the close leaves.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench_check.h"
#include "bench_payroll.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "hours/forms/TSpoedForm.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen.h"
#include "platform/table/session.h"
#include "platform/ui/scripted_dialogs.h"

namespace {


const int kRows = bench::size(5'000, 100);
constexpr qint64 kAllowedMs = 2'000;

void addRows(const QString& payroll)
{
    bench::setCompany(payroll, {{"BPerDatum", QDate(2026, 6, 1)}, {"EPerDatum", QDate(2026, 6, 30)}});
    bench::Rows employees, sheets;
    for (int no = kRows; no >= 1; --no) {
        const char* group = no % 3 ? "Span A" : "Span B";
        employees.append({{"Nommer", no}, {"Werkspan", group}, {"Geslag", no % 2 ? "Manlik" : "Vroulik"}});
        sheets.append({{"Nommer", no}, {"Naam", QStringLiteral("Werker %1").arg(no)}, {"Werkspan", group}, {"Tarief1", 25.5}});
    }
    bench::buildPayroll(payroll, {{"AANSTEL.DB", employees}, {"BSTAAT.DB", sheets}});
}


// Every row numbered by its place in number order.
bool numberedInOrder(TFormdata& fd)
{
    TTable& sheet = fd.Table16;
    int expected = 0;
    for (sheet.First(); !sheet.Eof(); sheet.Next())
        if (sheet.FieldByName("Volgnr").AsInteger() != ++expected)
            return false;
    return expected == kRows;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString payroll = QDir(dir.path()).filePath(QStringLiteral("Plaas"));
    QDir().mkpath(payroll);
    catalogue::writeMissingTemplates(payroll);
    catalogue::createTable(dir.path(), QStringLiteral("KODES.DB"), QStringLiteral("Kodes.db"));
    addRows(payroll);

    ProgramFolder = dir.path();
    MainForm()->SetStelsel(QStringLiteral("Plaas"));
    AccessLevel = 5;
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    TFormdata fd;
    employees::installRules(fd);
    paysheet::installRules(fd);
    fd.setDatabaseName(payroll);
    SetFormdata(&fd);
    if (!paysheet::preparePayrollRun(fd, dialogs, paysheet::RunScreen::ClockDownload, dir.path()))
        return 2;

    qint64 best = -1;
    bool right = true;
    for (int round = 0; round < 3; ++round) {
        QuickEntryPage = 1;
        QElapsedTimer timer;
        timer.start();
        {
            TSpoedForm form(nullptr, fd);
            form.ComboBox4->setCurrentText(QStringLiteral("Span A"));
            form.CheckBox1->click();
            form.CheckBox1->click();
            form.done(0);
        }
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
        right = right && numberedInOrder(fd) && !fd.Table16.Filtered();
    }
    paysheet::finishPayrollRun(fd);
    std::printf("quick-entry form opened, filtered, cleared and closed over %d rows: %lld ms (best of 3, allowed %lld): %s%s\n",
                kRows, static_cast<long long>(best), static_cast<long long>(kAllowedMs),
                best < kAllowedMs ? "ok" : "TOO SLOW", right ? "" : ", ROWS WRONG");
    SetFormdata(nullptr);
    setDialogs(nullptr);
    if (!right)
        return 3;
    return bench::inTime(best < kAllowedMs) ? 0 : 1;
}
