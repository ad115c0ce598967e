/*
 * Makes a payroll folder, deletes one, or starts the copying of one for an IRP5 reconciliation.
 * createPayroll checks the wizard's values, then buildPayroll fills a hidden folder in a fixed
 * order: tables, version markers and last the first rows, because the row writers open tables that
 * the earlier steps made. The folder gets its final name only when all of that has succeeded.
 * Errors during creation or deletion travel as exceptions to the catch block of createPayroll or
 * deletePayroll, which shows them and returns false. The static lists are read by the build and
 * also handed out to callers.
 */
#include "payroll_sets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "app/users.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/payroll_copy.h"
#include "data/language.h"
#include "payrun/paye.h"
#include "platform/system/file_lookup.h"
#include "platform/system/table_files.h"
#include "platform/table/query.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace payroll_sets {

namespace {

// An entry of `folder` named `name` in any spelling.
bool entryExists(const QString& folder, const QString& name)
{
    return !sys::findNoCase(folder, name).isEmpty();
}

// Carries a readable message, stored as UTF-8, out of the helpers below. It derives from
// std::runtime_error so that the std::exception handlers of createPayroll and deletePayroll catch
// it together with errors from the table and file layers.
struct Failure : std::runtime_error
{
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Opening for writing creates the file when it is missing, and Truncate empties one that is there,
// so nothing has to be written. The file is closed when `out` goes out of scope.
void writeEmptyFile(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("Cannot write '%1': %2").arg(path, out.errorString()));
}

// A new payroll has only the user who made it, whatever users its template holds, so no
// password chosen elsewhere opens it. The creator may do everything in it.
void writeFirstUser(const QString& folder, const NewPayroll& v)
{
    TTable users;
    users.SetDatabaseName(folder);
    users.SetTableName(QStringLiteral("WAGWOORD.DB"));
    // Emptied before the append, so that the creator's record ends up as the only one, even when
    // the template came with users.
    users.EmptyTable();
    users.Open();
    users.Append();
    // Only the result of hashPassword goes into the table, never the password as typed.
    users.FieldByName(QStringLiteral("Wagwoord")).SetAsString(hashPassword(v.password));
    users.FieldByName(QStringLiteral("Gebruiker")).SetAsString(v.userName);
    users.FieldByName(QStringLiteral("Toegang")).SetAsInteger(5);
    users.Post();
    users.Close();
}

// The one company record: the wizard's values and the first period, nothing a template held.
void writeCompany(const QString& folder, const NewPayroll& v)
{
    TTable firma;
    firma.SetDatabaseName(folder);
    firma.SetTableName(QStringLiteral("FIRMA.DB"));
    firma.EmptyTable();
    firma.Open();
    firma.Append();
    // The map's keys are used directly as field names of FIRMA.DB, so a key has to match its
    // field. The dates, period number and tax year are written after this loop and therefore win
    // over entries of the same name in the map.
    for (auto it = v.company.constBegin(); it != v.company.constEnd(); ++it) {
        TField& f = firma.FieldByName(it.key());
        if (it.key() == QLatin1String("FirmaLogo")) {
            const QByteArray picture = it.value().toByteArray();
            // No picture leaves the field null instead of holding a blob of zero bytes.
            if (picture.isEmpty())
                f.Clear();
            else
                f.SetAsBlob(picture);
        } else {
            f.SetAsVariant(it.value());
        }
    }
    firma.FieldByName(QStringLiteral("BPerDatum")).SetAsDate(v.periodBegin);
    firma.FieldByName(QStringLiteral("EPerDatum")).SetAsDate(v.periodEnd);
    // The record points at the one period PERIODES.DB holds.
    firma.FieldByName(QStringLiteral("Periode")).SetAsInteger(1);
    // The wizard may have set this field in the loop above; "R.S.A." is filled in only when it is
    // still empty. This has to come before the tax year, because TaxYearOfDate is given the
    // field's text along with the period's end date.
    TField& tables = firma.FieldByName(QStringLiteral("BelastingTabelle"));
    if (tables.AsString().isEmpty())
        tables.SetAsString(QStringLiteral("R.S.A."));
    // PAYE is asked for the tax year the first period falls in, never for a year 0.
    firma.FieldByName(QStringLiteral("Belastingjaar")).SetAsFloat(TaxYearOfDate(v.periodEnd, tables.AsString()));
    // The cash rounding starts at the cent, rounded up.
    if (firma.FieldByName(QStringLiteral("Afronding")).AsString().isEmpty())
        firma.FieldByName(QStringLiteral("Afronding")).SetAsString(QStringLiteral("01c"));
    // As with "Afronding", a value from the wizard stays and only an empty field gets the default.
    if (firma.FieldByName(QStringLiteral("Afronding1")).AsString().isEmpty())
        firma.FieldByName(QStringLiteral("Afronding1")).SetAsString(QStringLiteral("Na Bo"));
    firma.Post();
    firma.Close();
}

// Adding an employee needs a position and a work group: a new payroll has one of each, which the
// clerk renames or adds to. A template that holds its own keeps them.
void writeFirstPositionAndWorkGroup(const QString& folder)
{
    // Table file and the field that holds the name of its entry. Both tables come from
    // templateTables(), so they exist by the time this runs.
    const std::pair<const char*, const char*> first[] = {{"POSNAAM.DB", "Posbenaming"}, {"WSPAN.DB", "Werkspan"}};
    for (const auto& [file, field] : first) {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(QLatin1String(file));
        t.Open();
        // This table is not emptied first, unlike those of the other writers: one row from the
        // template is enough to skip the default. Otherwise a single row named "Algemeen",
        // Afrikaans for "General", is added.
        if (t.IsEmpty()) {
            t.Append();
            t.FieldByName(QLatin1String(field)).SetAsString(QStringLiteral("Algemeen"));
            t.Post();
        }
        t.Close();
    }
}

// Leaves PERIODES.DB with one row, numbered 1. That number has to agree with the "Periode" value
// writeCompany stores, and both writers take the dates from the same two wizard fields, so the
// company record and the period match.
void writeFirstPeriod(const QString& folder, const NewPayroll& v)
{
    TTable periods;
    periods.SetDatabaseName(folder);
    periods.SetTableName(QStringLiteral("PERIODES.DB"));
    periods.EmptyTable();
    periods.Open();
    periods.Append();
    periods.FieldByName(QStringLiteral("Periodenr")).SetAsInteger(1);
    periods.FieldByName(QStringLiteral("Begindatum")).SetAsDate(v.periodBegin);
    periods.FieldByName(QStringLiteral("Einddatum")).SetAsDate(v.periodEnd);
    // Stored as the Afrikaans word for "no", not as a boolean.
    periods.FieldByName(QStringLiteral("Opdateer")).SetAsString(QStringLiteral("NEE"));
    periods.Post();
    periods.Close();
}

// Fills the empty `folder` and reports each file name as it goes. It cleans up nothing itself: an
// exception leaves the folder half filled, and the guard in createPayroll deals with that.
void buildPayroll(const QString& programFolder, const QString& folder, const NewPayroll& v, Dialogs& dialogs,
                  const CreateHooks& hooks)
{
    const QString copying = byLanguage("Copying ... ", "Kopieër ... ");
    // The status hook is optional, but pending window messages are processed either way, so the
    // window keeps repainting during the long copy. User events can be handled at that moment too,
    // which means the program's state may change between two files.
    auto status = [&](const QString& file) {
        if (hooks.showStatus)
            hooks.showStatus(copying + file);
        dialogs.processMessages();
    };
    for (const TemplateTable& t : templateTables()) {
        for (const QString& ext : t.extensions) {
            // The extension includes its dot and is joined as it stands: "KODES" with ".DB" gives
            // "KODES.DB". The status is shown before the companion check, so "KODES.PX" is
            // announced even when it is then skipped; mid(1) drops the dot for that check.
            const QString file = t.base + ext;
            status(file);
            // Our tables are single files: the original's index, memo and validity files have
            // no counterpart.
            if (sys::TableFiles::isCompanionSuffix(ext.mid(1)))
                continue;
            // What the program folder's template holds reaches every new payroll.
            catalogue::copyTemplate(programFolder, t.base, folder, file);
        }
    }
    for (const QString& file : extraTables()) {
        status(file);
        // These have no template to copy, so they are made from their declaration and take no rows
        // from the program folder.
        catalogue::createTable(folder, file);
    }
    for (const QString& marker : versionMarkers()) {
        status(marker);
        const QString source = sys::findNoCase(programFolder, marker);
        // Only a marker's presence counts; a program folder without one still gives a new
        // payroll at the current structures.
        if (source.isEmpty())
            writeEmptyFile(QDir(folder).filePath(marker));
        else
            payroll_copy::copyFile(source, QDir(folder).filePath(marker));
    }
    // The row writers come last because each opens a table that the template loop has put into
    // `folder`. The first three also empty their table, which removes the rows copied from the
    // template.
    writeFirstUser(folder, v);
    writeCompany(folder, v);
    writeFirstPeriod(folder, v);
    writeFirstPositionAndWorkGroup(folder);
}

// Deletes the files of `folder` not beginning with "."; a subfolder counts as a file that
// cannot be deleted. Throws Failure with `errorText` + path + "'".
void deleteFiles(const QString& folder, const QString& errorText)
{
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        // Skipped here, not deleted. Whoever wants to remove the folder afterwards has to deal
        // with such entries separately, as deletePayroll does for ".paradox-original".
        if (fi.fileName().startsWith(QLatin1Char('.')))
            continue;
        // The first failure ends the run; files earlier in name order are already gone by then.
        // `errorText` ends with an opening quote, so the path and the quote added here complete
        // the message.
        if (fi.isDir() || !QFile::remove(fi.filePath()))
            throw Failure(errorText + fi.filePath() + QLatin1Char('\''));
    }
}

// rmdir removes only an empty folder, which is why deleteFiles runs first in both places that call
// this.
void removeFolder(const QString& folder)
{
    if (!QDir().rmdir(folder))
        throw Failure(QStringLiteral("I/O error: the folder '%1' could not be removed").arg(folder));
}

} // namespace

// The list is built on the first call and shared by all later ones, so the returned reference
// stays valid and callers must not expect a copy of their own. The lists below work the same way.
const QStringList& bankNames()
{
    static const QStringList names = {"ABN Amro Bank",
                                      "ABSA Bank",
                                      "Bank Windhoek",
                                      "Barclays Bank PLC",
                                      "Capitec Bank",
                                      "Citibank N.A.",
                                      "Commercial Bank of Namibia LTD",
                                      "FBC Fidelity Bank",
                                      "First National Bank",
                                      "Habib Overseas Bank",
                                      "HBZ Bank",
                                      "Investec Bank",
                                      "Ithala (Standard Bank)",
                                      "Lesotho Bank LTD",
                                      "Mercantile Bank",
                                      "Nedbank and Peoples Bank",
                                      "Nedbank Lesotho Limited",
                                      "Nedbank LTD",
                                      "Nedbank LTD Inc. BOE Bank",
                                      "Peoples Bank LTD Inc. NBS",
                                      "Peoples Bank LTD Inc.",
                                      "SA Bank of Athens",
                                      "SA Post Office",
                                      "SA Reserve Bank",
                                      "Standard Bank",
                                      "Standard Bank Swaziland",
                                      "Standard Chartered Bank",
                                      "Teba Bank",
                                      "Unibank"};
    return names;
}

// Afrikaans names from the longest interval to the shortest, yearly down to daily. They do not go
// through byLanguage, so the text is the same in both languages.
const QStringList& payIntervals()
{
    static const QStringList names = {"Jaarliks",      "Maandeliks", "Vier Weekliks", "Drie Weekliks",
                                      "Twee Weekliks", "Weekliks",   "Daagliks"};
    return names;
}

// "R.S.A." is also the literal that writeCompany falls back on when no tax table was chosen, so
// the two spellings have to stay alike.
const QStringList& taxTables()
{
    static const QStringList names = {"R.S.A.", "Namibia", "Swaziland"};
    return names;
}

// The order here is the order of copying and of the status lines. WAGWOORD, FIRMA, PERIODES,
// POSNAAM and WSPAN must stay in the list, because the row writers open them once the copying is
// done. The case of base name and extension is kept in the name of the file that is made.
const QList<TemplateTable>& templateTables()
{
    static const QList<TemplateTable> tables = {
        {"ETImaand", {".db", ".px", ".xg0", ".yg0"}},
        {"ETI_split", {".db", ".px", ".xg0", ".yg0"}},
        {"ETIReport1", {".db", ".px", ".xg0", ".yg0"}},
        {"ETIReport", {".db", ".px", ".xg0", ".yg0"}},
        {"klokdetail", {".db", ".px", ".xg0", ".yg0"}},
        {"register", {".db", ".px", ".xg0", ".yg0"}},
        {"name", {".db", ".px", ".xg0", ".yg0"}},
        {"name1", {".db", ".px", ".xg0", ".yg0"}},
        {"name2", {".db", ".px", ".xg0", ".yg0"}},
        {"name3", {".db", ".px", ".xg0", ".yg0"}},
        {"name4", {".db", ".px", ".xg0", ".yg0"}},
        {"Fingerprints", {".DB", ".mb", ".px", ".xg0", ".yg0"}},
        {"REKON", {".DB"}},
        {"SKEPPER", {".DB", ".MB"}},
        {"KODES", {".DB", ".PX", ".XG0", ".YG0"}},
        {"TAX", {".DB", ".PX", ".XG0", ".YG0"}},
        {"TAX1", {".DB", ".PX", ".XG0", ".YG0"}},
        {"TAX2", {".DB", ".PX", ".XG0", ".YG0"}},
        {"TAX3", {".DB", ".PX", ".XG0", ".YG0"}},
        {"TAX4", {".DB", ".PX", ".XG0", ".YG0"}},
        {"POSBESK", {".DB"}},
        {"KOEVERT", {".DB"}},
        {"WAGWOORD", {".DB", ".VAL"}},
        {"TOEGANG", {".DB"}},
        {"BSTAAT", {".DB", ".PX", ".XG0", ".XG1", ".XG2", ".YG0", ".YG1", ".YG2"}},
        {"BSTAAT1", {".DB", ".PX", ".XG0", ".YG0"}},
        {"REKENING", {".DB", ".PX", ".XG0", ".YG0"}},
        {"AANSTEL", {".DB", ".PX", ".XG0", ".YG0", ".XG1", ".YG1", ".XG2", ".YG2", ".MB"}},
        {"AANSTEL1", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"POSNAAM", {".DB", ".PX", ".MB"}},
        {"GRAD", {".DB", ".PX"}},
        {"DEPT", {".DB", ".PX"}},
        {"BANK", {".DB", ".PX"}},
        {"WSPAN", {".DB", ".PX", ".XG0", ".YG0"}},
        {"DKTIPES", {".DB", ".PX", ".XG0", ".YG0"}},
        {"DKONTR", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"PERIODES", {".DB", ".PX"}},
        {"FIRMA", {".DB", ".MB"}},
        {"BOODSK", {".DB"}},
        {"AKTIWIT", {".DB", ".PX"}},
        {"VRAELYS", {".DB", ".PX", ".XG0", ".YG0"}},
        {"PLIGTE", {".DB", ".PX", ".XG0", ".YG0"}},
        {"VORDER", {".DB", ".PX", ".XG0", ".YG0"}},
        {"KURSUSSE", {".DB", ".PX", ".XG0", ".YG0"}},
        {"LEAVE", {".DB", ".PX", ".XG0", ".YG0"}},
        {"WAARSKU", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"AANPRYS", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"PERSOPM", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"JOERNAAL", {".DB"}},
        {"TRSAKSIE", {".DB", ".PX", ".XG0", ".YG0", ".XG1", ".YG1"}},
        {"EIENSLYS", {".DB", ".PX", ".XG0", ".YG0"}},
        {"EIENSKAP", {".DB", ".PX", ".XG0", ".YG0"}},
        {"PROJEKTE", {".DB", ".PX", ".XG0", ".YG0"}},
        {"REPDET1", {".DB", ".PX", ".XG0", ".YG0"}},
        {"REPDET2", {".DB", ".PX", ".XG0", ".YG0"}},
        {"PROJLYS", {".DB", ".PX", ".XG0", ".YG0"}},
        {"SKULD1", {".DB", ".PX", ".XG0", ".YG0"}},
        {"SKULD2", {".DB", ".PX", ".XG0", ".YG0"}},
        {"KLEING", {".DB"}},
        {"ATAktiw", {".DB", ".PX"}},
        {"ATProjek", {".DB", ".PX"}},
        {"MToedeel", {".DB", ".PX"}},
        {"ToeDet", {".DB", ".PX", ".XG0", ".YG0"}},
        {"DKTaal", {".DB", ".PX", ".XG0", ".YG0"}},
        {"DKPara", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"PligVer", {".DB", ".PX", ".XG0", ".YG0"}},
        {"Briewe", {".DB", ".PX", ".XG0", ".YG0", ".MB"}},
        {"PosDet", {".DB", ".PX", ".XG0", ".YG0"}},
        {"BuiteBondel", {".DB", ".PX", ".XG0", ".YG0"}},
        {"Ure", {".DB", ".PX"}},
        {"UreOpstel", {".DB"}},
        {"Bydraes", {".db", ".px"}},
        {"RegInlees", {".db", ".px", ".xg0", ".yg0"}},
        {"RegPeriode", {".db", ".px"}},
        {"RegWeek", {".db"}},
        {"Ontslag", {".db", ".px", ".xg0", ".yg0", ".MB"}},
        {"BSUre", {".db"}},
        {"Klokdetail1", {".db", ".px", ".xg0", ".yg0"}},
        {"Register1", {".db", ".px", ".xg0", ".yg0"}},
        {"UI19_schedule", {".db", ".px", ".xg0", ".yg0"}},
    };
    return tables;
}

// Each marker named here is put into every new payroll, copied or as an empty file, and is also
// reported by templateFileNames().
const QStringList& versionMarkers()
{
    static const QStringList markers = {"Ver2014.txt",   "Ver2014n.txt", "Ver2015h.txt", "Ver2015i.txt",
                                        "Ver2015ii.txt", "Ver2015r.txt", "Ver2015u.txt", "Ver2016g.txt",
                                        "Ver2016i.txt",  "Ver2019.txt"};
    return markers;
}

// Joins every base with every extension, so "TAX" alone yields TAX.DB, TAX.PX, TAX.XG0 and
// TAX.YG0. Companion files that buildPayroll announces but skips are therefore included, while the
// extra tables are not.
QStringList templateFileNames()
{
    QStringList names;
    for (const TemplateTable& t : templateTables())
        for (const QString& ext : t.extensions)
            names << t.base + ext;
    return names + versionMarkers();
}

// Full file names, unlike the base names above, because each is a single file handed to
// catalogue::createTable as it stands.
const QStringList& extraTables()
{
    static const QStringList names = {"Vakansie.DB", "SkofUre.DB",  "Klokdata.db", "Klokstel.db",
                                      "Klokops.db",  "Klokdops.db", "Data1.db"};
    return names;
}

bool createPayroll(const QString& programFolder, const NewPayroll& v, Dialogs& dialogs,
                   const CreateHooks& hooks)
{
    // Both checks come before the open payroll is closed, so a typing mistake costs the user
    // nothing. The comparison is case-sensitive.
    if (v.password != v.repetition) {
        dialogs.information(QStringLiteral("Wagwoorde is nie dieselfde nie - stel eers reg!"));
        return false;
    }
    // Any entry counts as a clash, a plain file as well as a folder, and spelling is ignored: with
    // "Acme" present, "ACME" is refused. An invalid name is rejected before the folder is
    // searched.
    if (!isValidPayrollName(v.name) || entryExists(programFolder, v.name)) {
        dialogs.error(byLanguage("The name of the new company is invalid or already exists",
                                 "Die naam van die nuwe stelsel is ongeldig of bestaan reeds"));
        return false;
    }
    // From here on the earlier payroll is closed, and it stays closed when the build fails.
    if (hooks.closePayroll)
        hooks.closePayroll();

    const QString target = QDir(programFolder).filePath(v.name);
    // Hidden while it is built, so no list offers a half-made payroll.
    const QString building = QDir(programFolder).filePath(QStringLiteral(".new-") + v.name);
    try {
        if (QFileInfo::exists(building))
            QDir(building).removeRecursively(); // left by an interrupted run
        // mkdir also fails when the folder still exists, so remains that could not be cleared
        // above end in this error instead of being mixed into the new payroll.
        if (!QDir().mkdir(building))
            throw Failure(QStringLiteral("Cannot make the folder '%1'").arg(building));
        // Declared after mkdir, so it covers only a folder made by this call. Until release() it
        // removes that folder when an exception leaves the block.
        payroll_copy::FolderGuard guard(building);
        buildPayroll(programFolder, building, v, dialogs, hooks);
        // The name is checked again because the build takes time and processes window messages, so
        // it may have been taken meanwhile. On a case-sensitive file system rename alone would
        // accept a name that differs only in case.
        if (entryExists(programFolder, v.name) || !QDir().rename(building, target))
            throw Failure(QStringLiteral("Cannot rename '%1' to '%2'").arg(building, target));
        // The finished folder now has its final name, so there is nothing left for the guard to
        // remove.
        guard.release();
    } catch (const std::exception& e) {
        // Cleared before the error is shown, so that no "Copying ..." text stands behind the
        // dialog.
        if (hooks.showStatus)
            hooks.showStatus(QString());
        showError(dialogs, e,
                  byLanguage("The new company could not be created: ",
                             "Die nuwe stelsel kon nie geskep word nie: "));
        return false;
    }
    // Second call of the same hook in a successful run, so it has to cope with being called when
    // no payroll is open.
    if (hooks.closePayroll)
        hooks.closePayroll();
    if (hooks.showStatus)
        hooks.showStatus(QString());
    dialogs.information(
        byLanguage("New company has successfully been created", "Nuwe stelsel is suksesvol geskep"));
    return true;
}

QStringList deletableEntries(const QString& programFolder)
{
    QStringList names;
    for (const QFileInfo& fi :
         QDir(programFolder)
             .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDir::Name)) {
        const QString name = fi.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // A folder is offered whatever its name, such as "Acme.old"; a file only when its name has
        // no dot, so "NOTES" is listed and "setup.txt" is not. The check above already hides a
        // ".new-" folder that is still being built.
        if (fi.isDir() || !name.contains(QLatin1Char('.')))
            names << name;
    }
    return names;
}

bool deletePayroll(const QString& programFolder, const QString& name, Dialogs& dialogs,
                   const std::function<bool(const QString& folder)>& login)
{
    // The name is joined to `programFolder` below, so it must be one plain entry: a separator or
    // ".." would lead to another folder, and an empty name or "." to the program folder itself.
    // Such names are refused without a message.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == "." || name == "..")
        return false;
    if (dialogs.message(Dialogs::Kind::Warning, "Delete '" + name + "' permanently?",
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    const QString folder = QDir(programFolder).filePath(name);
    const bool opg = name.toUpper() == QLatin1String("OPG");
    // Without a login function the deletion is refused, just as after a failed login. The question
    // comes first, so a user who answers no is not asked for a password.
    if (!opg && !(login && login(folder)))
        return false;
    try {
        // Ends with an opening quote on purpose: the path and a closing quote are added where the
        // error is thrown.
        const QString english = QStringLiteral("An error accurred while attempting to delete '");
        if (opg) {
            const QString work = sys::findNoCase(programFolder, QStringLiteral("opg"));
            // Goes one level down: the files of each subfolder are deleted, then the subfolder
            // itself. A folder nested deeper makes deleteFiles throw.
            for (const QFileInfo& sub :
                 QDir(work).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
                deleteFiles(sub.filePath(), english);
                removeFolder(sub.filePath());
            }
        }
        // The original tables the data upgrade kept go with the payroll.
        for (const char* pdf : {"PDFPayslips", "PDFKlokDetail", ".paradox-original"}) {
            // These have to go before deleteFiles, which stops at any ordinary subfolder and skips
            // names that begin with a dot; a remaining ".paradox-original" would keep rmdir from
            // removing the payroll folder. A missing subfolder is passed over.
            const QString sub = sys::findNoCase(folder, QString::fromLatin1(pdf));
            if (!sub.isEmpty() && QFileInfo(sub).isDir() && !QDir(sub).removeRecursively())
                throw Failure(english + sub + QLatin1Char('\''));
        }
        // Nothing is restored when a later step fails: what was deleted up to then stays deleted,
        // and the user sees the entry that stopped it.
        deleteFiles(folder, byLanguage(english, QStringLiteral("Daar was 'n fout met die uitwis van '")));
        removeFolder(folder);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    dialogs.information("'" + name + "' was successfully deleted");
    return true;
}

QString duplicatePayroll(TFormdata& data, const QString& programFolder, const QString& payroll,
                         Dialogs& dialogs, const std::function<void(const QString& entry)>& copied)
{
    if (!dialogs.yesNo(QStringLiteral("Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?")))
        return {};
    QString suffix;
    // February is asked only after a no to August. A no to both returns an empty string with
    // nothing copied.
    if (dialogs.yesNo(QStringLiteral("Make Duplicate Payroll for End of August?")))
        suffix = QStringLiteral("_IRP5AUG");
    else if (dialogs.yesNo(QStringLiteral("Make Duplicate Payroll for End of February?")))
        suffix = QStringLiteral("_IRP5FEB");
    else
        return {};
    return payroll_copy::duplicatePayroll(data, programFolder, payroll, suffix, dialogs, copied).folder;
}

} // namespace payroll_sets
