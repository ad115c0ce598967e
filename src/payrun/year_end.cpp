/*
 * Makes the payroll for a new year as a new folder beside the old one. YearEndRun::run asks its
 * questions, builds the set in a hidden folder, copies files by the plan, restarts the period
 * tables, carries the debt entries over and renames the folder as the last step. A failure on the
 * way removes the hidden folder, and the old payroll stays the open one. The lists at the end
 * decide which files are copied and whether they come from the old payroll or from the program
 * folder's templates.
 */
#include "year_end.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/payroll_names.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/table_files.h"
#include "platform/system/text_file.h"
#include "platform/table/batch_move.h"
#include "platform/table/errors.h"
#include "platform/table/table.h"
#include "platform/table/table_copy.h"
#include "platform/ui/dialogs.h"

namespace payrun {

namespace {

// The name with each ending.
QStringList endings(const QString& name, const QStringList& more)
{
    // The name itself comes first, then its base with each ending: "Tydweek.db" with ".px" gives
    // "Tydweek.db" and "Tydweek.px".
    QStringList files{name};
    const QString base = QFileInfo(name).completeBaseName();
    for (const QString& e : more)
        files << base + e;
    return files;
}

QStringList four(const QString& base)
{
    return endings(base + QStringLiteral(".DB"), {".px", ".xg0", ".yg0"});
}

QString joined(const QString& folder, const QString& file)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + file);
}

void ensureOpen(TTable& t)
{
    if (!t.Active())
        t.Open();
}

// A table of ours rather than some other file that happens to end in ".db".
bool isTableFile(const QString& path)
{
    QFile f(path);
    // An SQLite file starts with this text of 15 characters and a zero byte. The length is given
    // so that the zero is compared as well; a shorter file gives fewer bytes and does not match.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// One object serves one run. It keeps references to the request and the hooks, so both must
// outlive it. run() sets the folder paths before the helpers use them, and askDates leaves `begin`
// and `end` for startPeriods.
class YearEndRun
{
  public:
    YearEndRun(TFormdata& d, const YearEndRequest& r, Dialogs& dialogs, const YearEndHooks& hooks)
        : d(d), r(r), dialogs(dialogs), hooks(hooks)
    {
    }

    YearEndOutcome run();

  private:
    bool askDates();
    void build();
    void copy(const YearEndCopy& c);
    void emptyTable(const QString& file);
    void startPeriods();
    void firstPeriodInCompany();
    void carryLedger();
    void progress(const QString& what)
    {
        if (hooks.progress)
            hooks.progress(what);
        // The copying runs in one call, so the window's messages are handled between steps to keep
        // the screen alive.
        dialogs.processMessages();
    }
    // Records a file of the plan that was not there, both in the log file and in the outcome for
    // the caller. It is a note, not a failure.
    void log(const QString& path)
    {
        sys::appendTextLine(logPath, path);
        outcome.notInUse << path;
    }

    TFormdata& d;
    const YearEndRequest& r;
    Dialogs& dialogs;
    const YearEndHooks& hooks;
    QString oldFolder;
    QString building;
    QString logPath;
    QDate begin;
    QDate end;
    YearEndOutcome outcome;
};

// Brings the company's period dates in line with the current period's row, keeps them for the new
// set and asks whether they are right. The update of the old company is posted before the
// question, so it stands even if the answer is No.
bool YearEndRun::askDates()
{
    TTable& company = d.Tablemagt;
    TTable& periods = d.Table6;
    ensureOpen(company);
    ensureOpen(periods);
    company.First();
    // If the current period has no row, the company keeps the dates it had and the question shows
    // those.
    if (periods.Locate(QStringLiteral("Periodenr"), {company.FieldByName(QStringLiteral("Periode")).AsInteger()})) {
        company.Edit();
        company.FieldByName(QStringLiteral("BPerDatum"))
            .SetAsDateTime(periods.FieldByName(QStringLiteral("Begindatum")).AsDateTime());
        company.FieldByName(QStringLiteral("EPerDatum"))
            .SetAsDateTime(periods.FieldByName(QStringLiteral("Einddatum")).AsDateTime());
        company.Post();
    }
    TField& b = company.FieldByName(QStringLiteral("BPerDatum"));
    TField& e = company.FieldByName(QStringLiteral("EPerDatum"));
    // The dates are taken here, while the company table is open; it is closed before the question
    // is shown.
    begin = b.AsDate();
    end = e.AsDate();
    const QString format = sys::shortDateFormat();
    const QString question = yearEndDatesQuestion(b.AsDateTime().date().toString(format),
                                                  e.AsDateTime().date().toString(format));
    company.Close();
    periods.Close();
    return dialogs.message(Dialogs::Kind::Warning, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

// Chooses one of three ways: a template table through the catalogue, a table in SQLite form
// through copyTableFile, and anything else as a plain file. Names in the old folder are looked up
// without regard to case for the table copy.
void YearEndRun::copy(const YearEndCopy& c)
{
    progress(c.file);
    const QString from = c.fromTemplate ? r.programFolder : oldFolder;
    const QString source = joined(from, c.file);
    const QString suffix = QFileInfo(c.file).suffix();
    // Companion files of a template do not take this way; they go on to the plain copy below, with
    // the program folder as their source.
    if (c.fromTemplate && !sys::TableFiles::isCompanionSuffix(suffix)) {
        // A template missing in the program folder is written there first, as for a new payroll.
        catalogue::copyTemplate(r.programFolder, QFileInfo(c.file).completeBaseName(), building, c.file);
        return;
    }
    const QString found = sys::findNoCase(from, c.file);
    if (!found.isEmpty() && suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 && isTableFile(found)) {
        // The file may already be in the new folder with other capitals. Its existing name is then
        // used, so a file system that tells case apart does not end up with two copies.
        const QString existing = sys::findNoCase(building, c.file);
        tablecopy::copyTableFile(found, existing.isEmpty() ? QDir(building).filePath(c.file) : existing);
        return;
    }
    const sys::TableFiles::CopyResult result =
        sys::TableFiles::copyMember(from + QLatin1Char('/') + c.file, QDir(building).filePath(c.file));
    // A missing source is logged and the run goes on, since many payrolls lack some of the listed
    // files. A copy that fails throws, and run() then removes the whole new folder.
    if (result.status == sys::TableFiles::CopyResult::SourceMissing)
        log(source);
    else if (result.status == sys::TableFiles::CopyResult::Failed)
        throw sys::SysError(result.error);
}

void YearEndRun::emptyTable(const QString& file)
{
    progress(file);
    TTable t;
    // The folder is the one being built, so the old payroll's table of the same name keeps its
    // rows.
    t.SetDatabaseName(building);
    t.SetTableName(file);
    t.EmptyTable();
}

// Leaves the new period table with a single row, number 1, not yet updated, carrying the dates
// confirmed in askDates. A date that was empty there stays empty here.
void YearEndRun::startPeriods()
{
    progress(QStringLiteral("PERIODES.DB"));
    TTable periods;
    periods.SetDatabaseName(building);
    periods.SetTableName(QStringLiteral("PERIODES.DB"));
    periods.EmptyTable();
    periods.Open();
    periods.Append();
    periods.FieldByName(QStringLiteral("Periodenr")).SetAsInteger(1);
    periods.FieldByName(QStringLiteral("Opdateer")).SetAsString(QStringLiteral("NEE"));
    if (begin.isValid())
        periods.FieldByName(QStringLiteral("Begindatum")).SetAsDate(begin);
    if (end.isValid())
        periods.FieldByName(QStringLiteral("Einddatum")).SetAsDate(end);
    periods.Post();
    periods.Close();
}

// FIRMA.DB is copied from the old payroll and still has its period number. It is set to 1 to match
// the one row that startPeriods made; a company table without a row is left alone.
void YearEndRun::firstPeriodInCompany()
{
    progress(QStringLiteral("FIRMA.DB"));
    TTable company;
    company.SetDatabaseName(building);
    company.SetTableName(QStringLiteral("FIRMA.DB"));
    company.Open();
    company.First();
    if (!company.IsEmpty()) {
        company.Edit();
        company.FieldByName(QStringLiteral("Periode")).SetAsInteger(1);
        company.Post();
    }
    company.Close();
}

// SKULD2.DB comes from a template, so the old payroll's entries are appended to it row by row.
// This must follow the copying, which puts the destination table in place.
void YearEndRun::carryLedger()
{
    progress(QStringLiteral("SKULD2.DB"));
    TTable from;
    from.SetDatabaseName(oldFolder);
    from.SetTableName(QStringLiteral("Skuld2.DB"));
    TTable to;
    to.SetDatabaseName(building);
    to.SetTableName(QStringLiteral("SKULD2.DB"));
    from.Open();
    to.Open();
    TBatchMove move;
    move.Source = &from;
    move.Destination = &to;
    move.Mode = TBatchMode::Append;
    move.OnProgress = [this](int) { progress(QStringLiteral("SKULD2.DB")); };
    move.Execute();
    to.Close();
    from.Close();
}

// Makes the empty hidden folder. An unfit or taken name, or a folder that cannot be made, is
// thrown as invalid_argument, which run() turns into its message about the name.
void YearEndRun::build()
{
    if (!payroll_sets::isValidPayrollName(r.newName) || !sys::findNoCase(r.programFolder, r.newName).isEmpty())
        throw std::invalid_argument("name");
    // Hidden while it is built, as a new payroll is: no list offers a half-made set.
    if (QFileInfo::exists(building))
        QDir(building).removeRecursively(); // left by an interrupted run
    if (!QDir().mkdir(building))
        throw std::invalid_argument("name");
}

// Each No, and a refused name, returns before the log is emptied or a folder made, with `done`
// still false. The steps after the copying rely on the copied files and so keep their place.
YearEndOutcome YearEndRun::run()
{
    if (!dialogs.yesNo(YearEndQuestion, Dialogs::Kind::Warning))
        return outcome;
    if (!askDates())
        return outcome;
    if (const QString refusal = yearEndNameRefusal(r.newName, r.eng); !refusal.isEmpty()) {
        dialogs.information(refusal);
        return outcome;
    }
    if (!dialogs.yesNo(YearEndLastWarning, Dialogs::Kind::Warning))
        return outcome;

    oldFolder = QDir(r.programFolder).filePath(r.payroll);
    // Lies in the same folder as the target, so the last step is a rename and not a second copy.
    building = QDir(r.programFolder).filePath(QStringLiteral(".new-") + r.newName);
    const QString target = QDir(r.programFolder).filePath(r.newName);
    logPath = QDir(oldFolder).filePath(YearEndLogFile);
    {
        // The log is emptied before anything is built, and the year end does not start if it
        // cannot be written. An existing log may have other capitals in its name; logPath takes
        // the name actually opened.
        QFile log(sys::resolveNoCase(oldFolder, YearEndLogFile));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            dialogs.error(QStringLiteral("Cannot write '%1': %2").arg(QDir::toNativeSeparators(log.fileName()),
                                                                     log.errorString()));
            return outcome;
        }
        logPath = log.fileName();
    }
    outcome.logWritten = true;
    // The hooks are optional, so each is tested before it is called.
    if (hooks.hourglass)
        hooks.hourglass(true);
    // Tells a failure in build, when the data module's tables were not yet closed by this run,
    // from a later one, after which they must be opened again.
    bool folderMade = false;
    QString failure;
    try {
        try {
            build();
            folderMade = true;
        } catch (const std::invalid_argument&) {
            failure = YearEndNameInvalid;
        }
        if (folderMade) {
            // The tables are closed before their files are copied, so none is open on a file being
            // read.
            d.closeAll();
            for (const YearEndCopy& c : yearEndCopyPlan(oldFolder))
                copy(c);
            ensureOpen(d.Tablewagwd);
            ensureOpen(d.Tabletoegangd);
            // Emptied although it comes from a template, so that rows a template may hold stay out
            // of the new year. The same goes for the two tables emptied further down.
            emptyTable(QStringLiteral("Bstaat1.DB"));
            startPeriods();
            firstPeriodInCompany();
            emptyTable(QStringLiteral("Trsaksie.DB"));
            emptyTable(QStringLiteral("MToedeel.DB"));
            carryLedger();
            // The name is looked up a second time because a folder with it may have appeared
            // during the copying. The rename makes the finished set visible in one step, and
            // `done` is set only after it.
            if (!sys::findNoCase(r.programFolder, r.newName).isEmpty() || !QDir().rename(building, target))
                throw sys::SysError(QStringLiteral("Cannot rename '%1' to '%2'")
                                        .arg(QDir::toNativeSeparators(building), QDir::toNativeSeparators(target)));
            outcome.done = true;
        }
    } catch (const std::exception& e) {
        // Covers every failure after the folder was made, a failed rename included, so no
        // half-made set is left behind by this run.
        QDir(building).removeRecursively();
        failure = QStringLiteral("The year end was stopped and no new company was made: ") +
                  QString::fromStdString(e.what());
    }
    // The messages come with the normal pointer.
    if (hooks.hourglass)
        hooks.hourglass(false);
    // A null text means that nothing failed; both ways of failing set it.
    if (!failure.isNull())
        dialogs.error(failure);
    if (folderMade) {
        // The old set stays the open payroll.
        for (TTable* t : {&d.Tablemagt, &d.Tablewagwd, &d.Tabletoegangd}) {
            // Each table has its own try, so one that cannot be opened does not keep the others
            // closed.
            try {
                ensureOpen(*t);
            } catch (const std::exception& e) {
                showError(dialogs, e);
            }
        }
    }
    if (outcome.done) {
        dialogs.information(yearEndDoneMessage(r.newName));
        dialogs.information(yearEndClearBalancesMessage(r.newName, r.payroll));
    }
    return outcome;
}

} // namespace

QString yearEndDatesQuestion(const QString& begin, const QString& end)
{
    return QStringLiteral("Your next pay period will be from ") + begin + QStringLiteral(" to ") + end +
           QStringLiteral(". If not so, first correct or update the last period. Proceed with Year End?");
}

QString yearEndDoneMessage(const QString& newName)
{
    return QStringLiteral("Year End Done - In the future you must work on ") + newName;
}

QString yearEndClearBalancesMessage(const QString& newName, const QString& oldName)
{
    return QStringLiteral("You can now clear balances on payslips and transactions of debt accounts - See ") +
           QStringLiteral("\"Wages/Special functions/Consol/Accounts page/Remove and Consolidate button\"") +
           QStringLiteral(" - TO BE DONE ON ") + newName + QStringLiteral(" .You are currently in ") + oldName +
           QStringLiteral(".");
}

// An empty answer means that the name may be used. Length is tested before the characters, so a
// name with both faults is told about its length. The language matters for the empty name alone.
QString yearEndNameRefusal(const QString& name, bool eng)
{
    if (name.isEmpty())
        return eng ? YearEndNameEmpty : YearEndNameEmptyAfr;
    if (name.size() > payroll_sets::MaxNameLength)
        return YearEndNameTooLong;
    // The space is in the list too, so "Pay 2025" and "Pay-2025" are both refused. The other
    // characters must also pass the general rule for payroll names.
    static const QString listed = QStringLiteral("., /\\-\";:");
    for (const QChar c : name)
        if (listed.contains(c) || !payroll_sets::isNameCharacter(c))
            return YearEndNameIncorrect;
    return {};
}

// Files that a payroll may or may not have. The first name is the one looked for in the old
// folder; when it is there, the whole group is copied. The list is built once, so the reference
// returned stays valid.
const QList<YearEndGroup>& yearEndOptionalGroups()
{
    static const QList<YearEndGroup> groups = [] {
        // The tested file need not be in its group: ETIReport.db alone decides for the ETImaand
        // and ETIReport1 files as well as its own.
        QList<YearEndGroup> g = {
            {"ETI_split.db", four("ETI_split")}, {"ETIReport.db", four("ETImaand")},
            {"ETIReport.db", four("ETIReport1")}, {"ETIReport.db", four("ETIReport")},
            {"Klokdetail.db", four("Klokdetail")}, {"Register.db", four("Register")},
            {"Name.db", four("Name")},           {"NDetail.db", four("NDetail")},
            {"Dae.db", four("Dae")},             {"skofte.db", four("skofte")},
            {"opsies.db", {"Opsies.DB"}},
        };
        // Each of these files stands for itself: it is copied when it is present.
        for (const char* marker : {"Ver2014.txt", "Ver2014n.txt", "Ver2015h.txt", "Ver2015i.txt", "Ver2015ii.txt",
                                   "Ver2015r.txt", "Ver2015u.txt", "Ver2016g.txt", "Ver2016i.txt", "Ver2019.txt"})
            g.append(YearEndGroup{QLatin1String(marker), {QLatin1String(marker)}});
        for (const char* base : {"Name1", "NDetail1", "Dae1", "Name2", "NDetail2", "Dae2", "Name3", "NDetail3",
                                 "Dae3", "Name4", "NDetail4", "Dae4"})
            g.append(YearEndGroup{QLatin1String(base) + QStringLiteral(".db"), four(QLatin1String(base))});
        g.append(YearEndGroup{"BGroep.txt", {"BGroep.txt"}});
        g.append(YearEndGroup{"Tyddata.db", endings("Tyddata.db", {".px", ".xg0", ".yg0"})});
        g.append(YearEndGroup{"Tydweek.db", endings("Tydweek.db", {".px"})});
        g.append(YearEndGroup{"Tydrep.db", {"Tydrep.db"}});
        for (const char* ini : {"Verwerk.ini", "Reset.ini", "Begindag.ini", "skills.ini"})
            g.append(YearEndGroup{QLatin1String(ini), {QLatin1String(ini)}});
        g.append(YearEndGroup{"UI19_schedule.db", endings("UI19_schedule.db", {".px", ".xg0", ".yg0"})});
        return g;
    }();
    return groups;
}

// Files every year end tries to copy, whether present or not; a missing one ends up in the log.
// `old` takes them from the old payroll, `templ` from the program folder.
const QList<YearEndCopy>& yearEndCopies()
{
    static const QList<YearEndCopy> copies = [] {
        QList<YearEndCopy> c;
        const auto old = [&c](const QString& name, const QStringList& more = {}) {
            for (const QString& f : endings(name, more))
                c.append(YearEndCopy{f, false});
        };
        const auto templ = [&c](const QString& name, const QStringList& more) {
            for (const QString& f : endings(name, more))
                c.append(YearEndCopy{f, true});
        };
        const QStringList idx = {".PX", ".XG0", ".YG0"};
        const QStringList idxMemo = {".PX", ".XG0", ".YG0", ".MB"};
        old("fingerprints.DB", {".mb", ".px", ".xg0", ".yg0"});
        old("REKON.DB");
        old("SKEPPER.DB", {".MB"});
        old("KODES.DB", idx);
        for (const char* tax : {"TAX.DB", "TAX1.DB", "TAX2.DB", "TAX3.DB", "TAX4.DB"})
            old(QLatin1String(tax), idx);
        old("KOEVERT.DB");
        old("POSBESK.DB");
        old("WAGWOORD.DB", {".VAL"});
        old("TOEGANG.DB");
        old("BSTAAT.DB", {".PX", ".XG0", ".XG1", ".XG2", ".YG0", ".YG1", ".YG2"});
        // Five tables come from templates: this one, PERIODES, TRSAKSIE, SKULD2 and MToedeel. They
        // are the same five that run() empties or fills afterwards, so a table moved between `old`
        // and `templ` needs a look at those steps too.
        templ("BSTAAT1.DB", idx);
        old("REKENING.DB", idx);
        old("AANSTEL.DB", {".PX", ".XG0", ".YG0", ".XG1", ".YG1", ".XG2", ".YG2", ".MB"});
        old("AANSTEL1.DB", idxMemo);
        old("POSNAAM.DB", {".MB", ".PX"});
        old("GRAD.DB", {".PX"});
        old("DEPT.DB", {".PX"});
        old("BANK.DB", {".PX"});
        old("WSPAN.DB", idx);
        old("DKTIPES.DB", idx);
        old("DKONTR.DB", idxMemo);
        templ("PERIODES.DB", {".PX"});
        old("FIRMA.DB", {".MB"});
        old("BOODSK.DB");
        old("AKTIWIT.DB", {".PX"});
        for (const char* t : {"VRAELYS.DB", "PLIGTE.DB", "VORDER.DB", "KURSUSSE.DB", "LEAVE.DB"})
            old(QLatin1String(t), idx);
        for (const char* t : {"WAARSKU.DB", "AANPRYS.DB", "PERSOPM.DB"})
            old(QLatin1String(t), idxMemo);
        old("JOERNAAL.DB");
        templ("TRSAKSIE.DB", {".PX", ".XG0", ".YG0", ".XG1", ".YG1"});
        for (const char* t : {"EIENSLYS.DB", "EIENSKAP.DB", "PROJEKTE.DB", "REPDET1.DB", "REPDET2.DB", "PROJLYS.DB",
                              "SKULD1.DB"})
            old(QLatin1String(t), idx);
        templ("SKULD2.DB", idx);
        old("KLEING.DB");
        old("BSURE.DB");
        old("ATAktiw.DB", {".PX"});
        old("ATProjek.DB", {".PX"});
        templ("MToedeel.DB", {".PX"});
        old("ToeDet.DB", idx);
        old("DKTaal.DB", idx);
        old("DKPara.DB", idxMemo);
        old("PligVer.DB", idx);
        old("Briewe.DB", idxMemo);
        old("PosDet.DB", idx);
        old("BuiteBondel.DB", idx);
        old("Ure.DB", {".PX"});
        old("UreOpstel.DB");
        old("Bydraes.db", {".px"});
        old("RegInlees.db", {".px", ".xg0", ".yg0"});
        old("RegPeriode.db", {".px"});
        old("RegWeek.db");
        old("Ontslag.db", {".px", ".xg0", ".yg0", ".MB"});
        old("Register1.db", {".px", ".xg0", ".yg0"});
        old("Klokdetail1.db", {".px", ".xg0", ".yg0"});
        return c;
    }();
    return copies;
}

// The optional groups come first, then the fixed list. With Tydweek.db in the old folder the plan
// gains Tydweek.db and Tydweek.px; without it neither is planned, so neither is logged as missing.
QList<YearEndCopy> yearEndCopyPlan(const QString& oldFolder)
{
    QList<YearEndCopy> plan;
    for (const YearEndGroup& g : yearEndOptionalGroups())
        if (!sys::findNoCase(oldFolder, g.testFile).isEmpty())
            for (const QString& f : g.files)
                plan.append(YearEndCopy{f, false});
    return plan + yearEndCopies();
}

YearEndOutcome runYearEnd(TFormdata& d, const YearEndRequest& request, Dialogs& dialogs, const YearEndHooks& hooks)
{
    return YearEndRun(d, request, dialogs, hooks).run();
}

} // namespace payrun
