#pragma once
#include <algorithm>

#include <QDate>
#include <QList>
#include <QString>

class TDataSet;
class TFormdata;

// PAYE of one period through the outside tax-table library: the question goes to the library in
// "Vraag.txt" of the current folder (the payroll folder), the answer comes back in "Antwoord.txt".

// Periods in a year by FIRMA.BetaalPeriode; 0 for a frequency it does not know.
double PeriodsPerYear(const QString& betaalPeriode);

// The library's operation for FIRMA.BelastingTabelle: "BelastRSA", "BelastSWAZ" or "BelastNAM".
QString TaxTablesOperation(const QString& belastingTabelle);

// The outside tax-table library.
class TaxTablesLibrary
{
  public:
    virtual ~TaxTablesLibrary() = default;
    // False when it cannot be loaded; errorString() then says why.
    virtual bool load() = 0;
    virtual QString errorString() const = 0;
    // Runs one operation without arguments; throws sys::SysError when the library lacks it.
    virtual void call(const QString& operation) = 0;
    virtual void release() = 0;
};

// "Tools.ini" of `dataFolder`, [TaxTables] Library: the library file. By default
// "libtaxtables.so" beside the program file; a relative setting is taken from that folder too,
// never from the current folder, which is the payroll folder and may be shared.
QString TaxTablesLibraryPath(const QString& dataFolder);

// The latest tax year the installed library holds: "Tools.ini" of `dataFolder`, [TaxTables]
// LastYear, default 2026 (the latest published tables it carries); never before its first year.
int TaxTablesLastYear(const QString& dataFolder);
// The first tax year it holds: [TaxTables] FirstYear, default 2022.
int TaxTablesFirstYear(const QString& dataFolder);

// The tax year a period falls in: South Africa and Namibia count the year by the February it ends
// in (1 March to the end of February), Swaziland by the June (1 July to 30 June).
int TaxYearOfDate(const QDate& date, const QString& belastingTabelle);

// A payroll's tax year that the library does not hold (0 when none is set): the message that names
// it and the years held, ending in the question whether this run may use the latest held year.
QString MissingTaxYearQuestion(int taxYear, int firstHeld, int lastHeld, bool eng);
// The same fact as an error, for a run that was not given another year.
QString MissingTaxYearError(int taxYear, int firstHeld, int lastHeld, bool eng);

// The library loaded from a file. An empty path means TaxTablesLibraryPath of the running program,
// read afresh at every load.
class TaxTablesFile : public TaxTablesLibrary
{
  public:
    explicit TaxTablesFile(const QString& path = QString());
    ~TaxTablesFile() override;
    bool load() override;
    QString errorString() const override { return error; }
    void call(const QString& operation) override;
    // Inside a TaxExchangeRun the library stays loaded until the run ends.
    void release() override;

  private:
    friend class TaxExchangeRun;
    void unload();
    struct Handle;
    QString path;
    QString error;
    Handle* handle = nullptr;
};

// The library the pay run asks: the one installed, else the file named by the setting.
TaxTablesLibrary& taxTables();
void setTaxTables(TaxTablesLibrary* library);

// Installs a library for its lifetime and puts back the one installed before.
class ScopedTaxTables
{
  public:
    explicit ScopedTaxTables(TaxTablesLibrary& library);
    ~ScopedTaxTables();
    ScopedTaxTables(const ScopedTaxTables&) = delete;
    ScopedTaxTables& operator=(const ScopedTaxTables&) = delete;

  private:
    TaxTablesLibrary* previous;
};

// One question: the tax of one period on `amount`, rounded by RoundToCents, from the tables that
// FIRMA.BelastingTabelle chooses. Throws sys::SysError when the library cannot be loaded, a file
// cannot be written or read, the answer is not a number, or the library notes that it answered
// from other tables than those asked for.
double AskTaxTables(double amount, double age, double periodsPerYear, int taxYear);
// The exchange of one question with a library already loaded, as AskTaxTables makes it, the
// answer as the library gave it, unrounded; `belastingTabelle` chooses the operation. Throws as
// AskTaxTables does, except for the loading.
double ExchangeTaxQuestion(TaxTablesLibrary& library, const QString& belastingTabelle, double amount, double age,
                           double periodsPerYear, int taxYear);

// While it lives, the questions asked look over the folder for their files under other spellings
// at the first question in a folder only; each later one there just replaces the answer file. For
// a run of thousands of questions, during which nothing else writes the exchange files.
class TaxExchangeRun
{
  public:
    TaxExchangeRun();
    ~TaxExchangeRun();
    TaxExchangeRun(const TaxExchangeRun&) = delete;
    TaxExchangeRun& operator=(const TaxExchangeRun&) = delete;
};

// How a medical aid line (code "4005") counts towards PAYE. From the 2015 tax year contributions
// never lower the taxable amount, at any age, and the medical scheme fees tax credit (the
// paysheet's Medcapped, once however many such lines) comes off the tax; before then the
// contributions of an employee of 65 or more came off the taxable amount in full, without the
// credit. Every calculation of PAYE asks this.
enum class MedicalAidTreatment { Credit, OffTaxableAmount };
MedicalAidTreatment medicalAidTreatment(int taxYear, double age);

// What the PAYE of the current paysheet row (Table16) is worked out from, over the pay items
// (Table1): the taxable amount, and the medical credit that comes off the tax (the paysheet's
// Medcapped once when a deduction coded "4005" gets the credit, else 0). The pay run and the
// single-person calculation both work from this.
struct PayeBasis
{
    double taxable = 0;
    double credit = 0;
};
PayeBasis payeBasis(TFormdata& d, double age, int taxYear);
// The same for another paysheet-shaped row, such as a row of the paysheet history.
PayeBasis payeBasis(TFormdata& d, TDataSet& sheet, double age, int taxYear);

// The credit can take the tax down to nothing, never below; what it took is the credit given.
inline double taxAfterMedicalCredit(double tax, double credit) { return std::max(tax - credit, 0.0); }
inline double creditGiven(double tax, double credit) { return std::max(std::min(credit, tax), 0.0); }

// The medical tax credit the current paysheet row's PAYE was given (history line 23): the smaller
// of its credit and the tax before it; 0 without PAYE or without a credit. The tax before the
// credit is asked of the tax tables only when no tax was left; throws sys::SysError when they
// cannot be loaded then.
double MedicalCreditGiven(TFormdata& d, double age);
// The same for another paysheet-shaped row, such as a row of the paysheet history.
double MedicalCreditGiven(TFormdata& d, TDataSet& sheet, double age);

// The PAYE step of the pay calculation on the current paysheet row (Table16), with the employee
// record (Table12) following it, the pay items (Table1) and the company (Tablemagt). `taxYear` 0
// is the company's Belastingjaar; another is the year the clerk chose for this run.
void CalcPaye(int taxYear = 0);

// Employees whose PAYE was skipped because the library could not be loaded, since the last report.
struct SkippedPaye
{
    int Nommer = 0;
    QString Naam;
    QString reason;
};
QList<SkippedPaye> SkippedPayeList();
void ClearSkippedPaye();
// Tells the user once which employees got no PAYE and why, and forgets them; nothing when none.
void ReportSkippedPaye();
