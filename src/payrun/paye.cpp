#include "paye.h"

#include <algorithm>
#include <array>
#include <utility>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/ui/dialogs.h"

namespace {

const QString questionFile = QStringLiteral("Vraag.txt");
const QString answerFile = QStringLiteral("Antwoord.txt");

TaxTablesLibrary* installed = nullptr;
QList<SkippedPaye> skipped;

// The runs alive, and the folder whose spellings the current run has looked over.
int exchangeRuns = 0;
QString lookedOver;

// Releases the library however the question ends.
class LibraryInUse
{
  public:
    explicit LibraryInUse(TaxTablesLibrary& l) : lib(l) {}
    ~LibraryInUse() { lib.release(); }
    LibraryInUse(const LibraryInUse&) = delete;
    LibraryInUse& operator=(const LibraryInUse&) = delete;

  private:
    TaxTablesLibrary& lib;
};

// Before a question, in one look at the folder: no answer under any spelling, and no question
// under another spelling than the library's own.
void clearExchangeFiles(const QString& folder)
{
    const QDir dir(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString entry = it.fileName();
        const bool answer = entry.compare(answerFile, Qt::CaseInsensitive) == 0;
        const bool otherQuestion = entry != questionFile && entry.compare(questionFile, Qt::CaseInsensitive) == 0;
        if ((answer || otherQuestion) && !QFile::remove(dir.filePath(entry)))
            throw sys::SysError(QStringLiteral("Cannot delete %1").arg(QDir::toNativeSeparators(dir.filePath(entry))));
    }
}

// The PAYE step reads the row's figures before it sets its fields: they are worked out by the
// save (TCalcFieldsAtPost), not again after each field.
void postMoney(TDataSet& ds, const char* field, double value)
{
    const TCalcFieldsAtPost figures(ds);
    ds.Edit();
    ds.FieldByName(QLatin1String(field)).SetAsCurrency(value);
    ds.Post();
}

// Before a question: inside a run only the first in a folder looks it over; the answer of the
// question before is then blanked where it lies, not deleted: no file made and deleted for each
// of thousands of questions, and none emptied, which some file systems write out to the disk at
// its close. True when it was blanked: a blank answer then means the library gave none.
bool clearBeforeQuestion(const QString& folder)
{
    if (exchangeRuns > 0 && lookedOver == folder) {
        const QString answer = QDir(folder).filePath(answerFile);
        QFile file(answer);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
            if (!file.exists())
                return false;
        } else {
            const QByteArray blank(file.size(), ' ');
            if (file.write(blank) == blank.size() && file.flush())
                return true;
        }
        throw sys::SysError(QStringLiteral("Cannot delete %1").arg(QDir::toNativeSeparators(answer)));
    }
    clearExchangeFiles(folder);
    if (exchangeRuns > 0)
        lookedOver = folder;
    return false;
}

// The library files loaded during a run: each stays loaded until the run ends.
QList<TaxTablesFile*> heldFiles;

} // namespace

TaxExchangeRun::TaxExchangeRun() { ++exchangeRuns; }

TaxExchangeRun::~TaxExchangeRun()
{
    if (--exchangeRuns != 0)
        return;
    lookedOver.clear();
    const QList<TaxTablesFile*> held = std::exchange(heldFiles, {});
    for (TaxTablesFile* file : held)
        file->unload();
}

double PeriodsPerYear(const QString& betaalPeriode)
{
    static const QList<std::pair<QString, double>> periods = {
        {QStringLiteral("Jaarliks"), 1},       {QStringLiteral("Maandeliks"), 12},
        {QStringLiteral("Vier Weekliks"), 13}, {QStringLiteral("Drie Weekliks"), 17.33},
        {QStringLiteral("Twee Weekliks"), 26}, {QStringLiteral("Weekliks"), 52},
        {QStringLiteral("Daagliks"), 365},
    };
    const QString frequency = betaalPeriode.trimmed();
    for (const auto& [name, count] : periods)
        if (name == frequency)
            return count;
    return 0;
}

QString TaxTablesOperation(const QString& belastingTabelle)
{
    if (belastingTabelle == QLatin1String("R.S.A."))
        return QStringLiteral("BelastRSA");
    if (belastingTabelle == QLatin1String("Swaziland"))
        return QStringLiteral("BelastSWAZ");
    return QStringLiteral("BelastNAM");
}

QString TaxTablesLibraryPath(const QString& dataFolder)
{
    return CompanionPath(dataFolder, QStringLiteral("TaxTables"), QStringLiteral("Library"),
                         QStringLiteral("libtaxtables.so"));
}

namespace {
int toolsYear(const QString& dataFolder, const QString& key, int fallback)
{
    const QString tools = sys::findNoCase(dataFolder, QStringLiteral("Tools.ini"));
    return tools.isEmpty() ? fallback : TIniFile(tools).ReadInteger(QStringLiteral("TaxTables"), key, fallback);
}
} // namespace

int TaxTablesFirstYear(const QString& dataFolder) { return toolsYear(dataFolder, QStringLiteral("FirstYear"), 2022); }

int TaxTablesLastYear(const QString& dataFolder)
{
    return std::max(toolsYear(dataFolder, QStringLiteral("LastYear"), 2026), TaxTablesFirstYear(dataFolder));
}

int TaxYearOfDate(const QDate& date, const QString& belastingTabelle)
{
    if (!date.isValid())
        return 0;
    const int firstMonth = belastingTabelle == QLatin1String("Swaziland") ? 7 : 3;
    return date.month() >= firstMonth ? date.year() + 1 : date.year();
}

namespace {
QString heldYears(int firstHeld, int lastHeld)
{
    return firstHeld == lastHeld ? QString::number(firstHeld)
                                 : QStringLiteral("%1 - %2").arg(firstHeld).arg(lastHeld);
}
} // namespace

QString MissingTaxYearError(int taxYear, int firstHeld, int lastHeld, bool eng)
{
    if (taxYear == 0)
        return eng ? QStringLiteral("No tax year is set for this payroll (\"Belasting Jaar\"). The tax tables "
                                    "hold the tax years %1.")
                         .arg(heldYears(firstHeld, lastHeld))
                   : QStringLiteral("Geen belastingjaar is vir hierdie loonstelsel gestel nie (\"Belasting Jaar\"). "
                                    "Die belastingtabelle het die belastingjare %1.")
                         .arg(heldYears(firstHeld, lastHeld));
    return eng ? QStringLiteral("The tax tables do not hold the tax year %1; they hold the tax years %2.")
                     .arg(taxYear)
                     .arg(heldYears(firstHeld, lastHeld))
               : QStringLiteral("Die belastingtabelle het nie die belastingjaar %1 nie; hulle het die belastingjare %2.")
                     .arg(taxYear)
                     .arg(heldYears(firstHeld, lastHeld));
}

QString MissingTaxYearQuestion(int taxYear, int firstHeld, int lastHeld, bool eng)
{
    const QString fact = MissingTaxYearError(taxYear, firstHeld, lastHeld, eng);
    return fact + QStringLiteral("\n\n") +
           (eng ? QStringLiteral("Calculate the PAYE of this pay run with the tables of %1?").arg(lastHeld)
                : QStringLiteral("Bereken die LBS van hierdie verwerking met die tabelle van %1?").arg(lastHeld));
}

struct TaxTablesFile::Handle
{
    QLibrary library;
};

TaxTablesFile::TaxTablesFile(const QString& p) : path(p) {}

TaxTablesFile::~TaxTablesFile()
{
    heldFiles.removeAll(this);
    unload();
}

bool TaxTablesFile::load()
{
    if (handle)
        return true;
    const QString file = path.isEmpty() ? TaxTablesLibraryPath(ProgramFolder) : path;
    // Only ever an absolute path: a bare name would be looked up in the search path.
    if (!QFileInfo(file).isAbsolute() || !QFileInfo::exists(file)) {
        error = QStringLiteral("%1 not found").arg(QDir::toNativeSeparators(file));
        return false;
    }
    auto* h = new Handle;
    h->library.setFileName(QFileInfo(file).absoluteFilePath());
    if (!h->library.load()) {
        error = h->library.errorString();
        delete h;
        return false;
    }
    handle = h;
    error.clear();
    return true;
}

void TaxTablesFile::call(const QString& operation)
{
    using Operation = void (*)();
    auto fn = handle ? reinterpret_cast<Operation>(handle->library.resolve(operation.toLatin1().constData()))
                     : nullptr;
    if (!fn)
        throw sys::SysError(QStringLiteral("The tax-table library has no operation %1").arg(operation));
    fn();
}

void TaxTablesFile::release()
{
    // A run asks thousands of questions: the library is loaded once for all of them.
    if (handle && exchangeRuns > 0) {
        if (!heldFiles.contains(this))
            heldFiles.append(this);
        return;
    }
    unload();
}

void TaxTablesFile::unload()
{
    if (!handle)
        return;
    handle->library.unload();
    delete handle;
    handle = nullptr;
}

TaxTablesLibrary& taxTables()
{
    static TaxTablesFile fromSetting;
    return installed ? *installed : fromSetting;
}

void setTaxTables(TaxTablesLibrary* library) { installed = library; }

ScopedTaxTables::ScopedTaxTables(TaxTablesLibrary& library) : previous(installed) { installed = &library; }

ScopedTaxTables::~ScopedTaxTables() { installed = previous; }

double AskTaxTables(double amount, double age, double periodsPerYear, int taxYear)
{
    TaxTablesLibrary& lib = taxTables();
    if (!lib.load())
        throw sys::SysError(lib.errorString());
    LibraryInUse inUse(lib);
    return RoundToCents(ExchangeTaxQuestion(
        lib, Formdata()->Tablemagt.FieldByName(QStringLiteral("BelastingTabelle")).AsString(), amount, age,
        periodsPerYear, taxYear));
}

double ExchangeTaxQuestion(TaxTablesLibrary& lib, const QString& belastingTabelle, double amount, double age,
                           double periodsPerYear, int taxYear)
{
    const QString folder = QDir::currentPath();
    // An answer left by an earlier question must never pass for this one, and the library
    // looks for the question under its own spelling only: no other spelling may stay behind.
    const bool emptied = clearBeforeQuestion(folder);

    // The library reads the question at once, in this process: it goes over the last one's file,
    // with no new file and no wait for the disk for each of a run's thousands of questions.
    sys::writeTextFileInPlace(QDir(folder).filePath(questionFile),
                              {sys::formatFloat(amount), sys::formatFloat(age), sys::formatFloat(periodsPerYear),
                               QString::number(taxYear)});
    lib.call(TaxTablesOperation(belastingTabelle));

    const QString answer = QDir(folder).filePath(answerFile);
    const QStringList lines = sys::readTextLines(answer);
    if (emptied && lines.join(QString()).trimmed().isEmpty())
        throw sys::SysError(
            QStringLiteral("Unable to read %1: the library gave no answer").arg(QDir::toNativeSeparators(answer)));
    const QString first = lines.value(0);
    bool ok = false;
    double tax = sys::strToFloat(first, &ok);
    if (!ok && sys::decimalSeparator() != QLatin1Char('.')) {
        // A question of whole numbers shows the library no separator; it then answers with a point.
        sys::LocaleSettings point = sys::localeSettings();
        point.decimalSeparator = QLatin1Char('.');
        const sys::ScopedLocaleSettings withPoint(point);
        tax = sys::strToFloat(first, &ok);
    }
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid floating point value").arg(first));
    // The library notes an answer it could not give from the tables asked for (another year's
    // tables, no periods): such a figure is never taken as the tax.
    if (const QString note = lines.value(1).trimmed(); !note.isEmpty())
        throw sys::SysError(QStringLiteral("The tax-table library: %1").arg(note));
    return tax;
}

MedicalAidTreatment medicalAidTreatment(int taxYear, double age)
{
    if (taxYear >= 2015 || age < 65)
        return MedicalAidTreatment::Credit;
    return MedicalAidTreatment::OffTaxableAmount;
}

PayeBasis payeBasis(TFormdata& d, double age, int taxYear)
{
    return payeBasis(d, d.Table16, age, taxYear);
}

PayeBasis payeBasis(TFormdata& d, TDataSet& sheet, double age, int taxYear)
{
    const MedicalAidTreatment medical = medicalAidTreatment(taxYear, age);
    // The numbered fields, named once: index k is line or item k.
    static const auto names = [] {
        struct
        {
            std::array<QString, 21> bedr, bedrag, kode;
        } n;
        for (int k = 1; k <= 20; ++k) {
            n.bedr[size_t(k)] = QStringLiteral("Bedr%1").arg(k);
            n.bedrag[size_t(k)] = QStringLiteral("Bedrag%1").arg(k);
            n.kode[size_t(k)] = QStringLiteral("Kode%1").arg(k);
        }
        return n;
    }();
    PayeBasis basis;
    TTable& items = d.Table1;
    items.First();
    TField& itemNo = items.FieldByName(QStringLiteral("No"));
    TField& itemTaxable = items.FieldByName(QStringLiteral("Bel"));
    for (; !items.Eof(); items.Next()) {
        const int no = itemNo.AsInteger();
        const double bel = itemTaxable.AsFloat();
        if (no >= 1 && no <= 10) {
            basis.taxable += bel * sheet.FieldByName(names.bedr[size_t(no)]).AsFloat() / 100;
        } else if (no >= 11 && no <= 20) {
            const double amount = sheet.FieldByName(names.bedrag[size_t(no - 10)]).AsFloat();
            if (sheet.FieldByName(names.kode[size_t(no)]).AsString() != QLatin1String("4005"))
                basis.taxable -= bel * amount / 100;
            else if (medical == MedicalAidTreatment::OffTaxableAmount)
                basis.taxable -= amount;
            else
                basis.credit = sheet.FieldByName(QStringLiteral("Medcapped")).AsFloat();
        }
    }
    return basis;
}

namespace {

int companyTaxYear(TFormdata& d)
{
    return qRound(d.Tablemagt.FieldByName(QStringLiteral("Belastingjaar")).AsFloat());
}

} // namespace

void CalcPaye(int runTaxYear)
{
    TFormdata* d = Formdata();
    TTable& sheet = d->Table16;
    const bool formulaLine = sheet.FieldByName(QStringLiteral("A_Vas1")).AsInteger() == 2;

    if (sheet.FieldByName(QStringLiteral("LBS")).AsString() != QLatin1String("Geregistreer")) {
        postMoney(sheet, "BelasbareBedr", 0);
        if (formulaLine)
            postMoney(sheet, "Bedrag1", 0);
        return;
    }

    TTable& company = d->Tablemagt;
    const double periods = PeriodsPerYear(company.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    // The age of the paysheet's own employee, wherever the employee record stood.
    TTable* employee =
        paysheet::employeeRecordOf(d->Table12, sheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
    const double age = employee ? employee->FieldByName(QStringLiteral("Ouderdom1")).AsFloat() : 0;
    const int taxYear = runTaxYear != 0 ? runTaxYear : companyTaxYear(*d);
    const PayeBasis basis = payeBasis(*d, age, taxYear);

    TaxTablesLibrary& lib = taxTables();
    if (!lib.load()) {
        skipped.append({sheet.FieldByName(QStringLiteral("Nommer")).AsInteger(),
                        sheet.FieldByName(QStringLiteral("Naam")).AsString(), lib.errorString()});
        return;
    }
    LibraryInUse inUse(lib);
    const double tax = AskTaxTables(basis.taxable, age, periods, taxYear);

    if (formulaLine) {
        const TCalcFieldsAtPost figures(sheet);
        sheet.Edit();
        sheet.FieldByName(QStringLiteral("Bedrag1")).SetAsCurrency(taxAfterMedicalCredit(tax, basis.credit));
        sheet.FieldByName(QStringLiteral("BelasbareBedr")).SetAsCurrency(RoundToCents(basis.taxable));
        sheet.Post();
    } else {
        postMoney(sheet, "BelasbareBedr", 0);
    }
}

double MedicalCreditGiven(TFormdata& d, double age)
{
    return MedicalCreditGiven(d, d.Table16, age);
}

double MedicalCreditGiven(TFormdata& d, TDataSet& sheet, double age)
{
    const double credit = sheet.FieldByName(QStringLiteral("Medcapped")).AsFloat();
    if (credit <= 0 || sheet.FieldByName(QStringLiteral("LBS")).AsString() != QLatin1String("Geregistreer"))
        return 0;
    // A year the tables do not hold was run with the latest they hold, the only year the pay run
    // goes on with then.
    int taxYear = companyTaxYear(d);
    if (taxYear < TaxTablesFirstYear(ProgramFolder) || taxYear > TaxTablesLastYear(ProgramFolder))
        taxYear = TaxTablesLastYear(ProgramFolder);
    const PayeBasis basis = payeBasis(d, sheet, age, taxYear);
    if (basis.credit <= 0)
        return 0;
    // Tax left after the credit: the credit was smaller than the tax and came off in full.
    if (sheet.FieldByName(QStringLiteral("Bedrag1")).AsFloat() > 0)
        return basis.credit;
    TaxTablesLibrary& lib = taxTables();
    if (!lib.load())
        throw sys::SysError(QStringLiteral("The medical tax credit given to employee %1 cannot be worked out: %2")
                                .arg(sheet.FieldByName(QStringLiteral("Nommer")).AsInteger())
                                .arg(lib.errorString()));
    LibraryInUse inUse(lib);
    const double periods = PeriodsPerYear(d.Tablemagt.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    return creditGiven(AskTaxTables(basis.taxable, age, periods, taxYear), basis.credit);
}

QList<SkippedPaye> SkippedPayeList() { return skipped; }

void ClearSkippedPaye() { skipped.clear(); }

void ReportSkippedPaye()
{
    if (skipped.isEmpty())
        return;
    QStringList reasons;
    QStringList employees;
    for (const SkippedPaye& s : std::as_const(skipped)) {
        if (!reasons.contains(s.reason))
            reasons << s.reason;
        employees << QStringLiteral("%1  %2").arg(s.Nommer).arg(s.Naam);
    }
    skipped.clear();
    const QString text = byLanguage(
        QStringLiteral(
            "No PAYE was calculated for these employees: the tax tables could not be loaded (%1)."),
        QStringLiteral("Geen LBS is vir hierdie werknemers bereken nie: die belastingtabelle kon nie "
                       "gelaai word nie (%1)."));
    dialogs().warning(text.arg(reasons.join(QStringLiteral("; "))) + QStringLiteral("\n\n") +
                      employees.join(QLatin1Char('\n')));
}
