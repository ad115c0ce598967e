/*
 * Moves print choices between three places: the payroll folder's INI file, a one-record options
 * dataset and the company record. The INI functions open the file anew on each call, so nothing is
 * cached here between reading and writing. The dataset is built by resetOptionsRecord, which
 * fillOptionsRecord calls itself when the dataset is not yet open. storePeriodDates stands apart
 * and copies a period's dates into the company table.
 */
#include "print_options.h"

#include "data/formdata.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/table/client_dataset.h"

namespace {

const QString Text = QStringLiteral("TEKSSTAAT");
const QString A4 = QStringLiteral("A4STAAT");
const QString PayGroup = QStringLiteral("BETAALGROEP");

// The payroll folder's file in whatever spelling it has.
QString iniPath(const QString& payrollFolder)
{
    return sys::resolveNoCase(payrollFolder, QStringLiteral("VERWERK.INI"));
}

// Spaces around the number are accepted, so " 12 " gives 12, while "12a" and an empty box throw.
// The message quotes the text as typed, untrimmed.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

TFieldDef field(const char* name, TFieldType type)
{
    TFieldDef f;
    f.Name = QLatin1String(name);
    f.DataType = type;
    return f;
}

} // namespace

namespace output {

PrintOptionSettings readPrintOptions(const QString& payrollFolder)
{
    const TIniFile ini(iniPath(payrollFolder));
    PrintOptionSettings s;
    s.directToPrinter = ini.ReadBool(Text, QStringLiteral("METODE"), false);
    s.a5Balances = ini.ReadBool(Text, QStringLiteral("BALANSE"), false);
    s.deleteSignature = ini.ReadBool(A4, QStringLiteral("SIGNATURE"), false);
    // The one Boolean here that defaults to true. The fallbacks repeat the initialisers of
    // PrintOptionSettings, so a changed default has to be changed in both places.
    s.deleteNetOnTop = ini.ReadBool(Text, QStringLiteral("DELNETTO"), true);
    s.noTaxUifToDate = ini.ReadBool(Text, QStringLiteral("JTD"), false);
    s.twoOnA4Spacing = ini.ReadString(Text, QStringLiteral("2OPA4"), QStringLiteral("22"));
    return s;
}

void writePrintOptions(const QString& payrollFolder, const PrintOptionSettings& s, const PayGroupChoice& g)
{
    TIniFile ini(iniPath(payrollFolder));
    ini.WriteBool(Text, QStringLiteral("METODE"), s.directToPrinter);
    ini.WriteBool(Text, QStringLiteral("BALANSE"), s.a5Balances);
    ini.WriteBool(A4, QStringLiteral("SIGNATURE"), s.deleteSignature);
    ini.WriteBool(Text, QStringLiteral("DELNETTO"), s.deleteNetOnTop);
    ini.WriteBool(Text, QStringLiteral("JTD"), s.noTaxUifToDate);
    ini.WriteString(Text, QStringLiteral("2OPA4"), s.twoOnA4Spacing);
    ini.WriteBool(PayGroup, QStringLiteral("GEBRUIK"), g.use);
    // The limits are saved as text without going through wholeNumber, which is applied when the
    // options record is filled.
    ini.WriteString(PayGroup, QStringLiteral("BEGIN"), g.begin);
    ini.WriteString(PayGroup, QStringLiteral("EIND"), g.end);
}

void resetOptionsRecord(TClientDataSet& options)
{
    // The dataset is closed before its field list is replaced, and CreateDataSet then builds it
    // from the new list.
    options.Close();
    options.FieldDefs = {field("Een", TFieldType::Boolean),         field("Twee", TFieldType::Boolean),
                         field("Drie", TFieldType::Boolean),        field("Fier", TFieldType::Boolean),
                         field("BeginBetaalGroep", TFieldType::Integer), field("EindBetaalGroep", TFieldType::Integer)};
    options.CreateDataSet();
}

// Without pay groups the boxes are not parsed, so leftover text in them cannot throw.
void fillOptionsRecord(TClientDataSet& options, const OptionFlags& flags, const PayGroupChoice& g)
{
    if (!options.Active())
        resetOptionsRecord(options);
    // The numbers first: a box that is no whole number leaves the record as it was.
    const int begin = g.use ? wholeNumber(g.begin) : -9999;
    const int end = g.use ? wholeNumber(g.end) : 9999;
    // Editing the existing record on later calls keeps the dataset at one record.
    if (options.IsEmpty())
        options.Append();
    else
        options.Edit();
    options.FieldByName(QStringLiteral("BeginBetaalGroep")).SetAsInteger(begin);
    options.FieldByName(QStringLiteral("EindBetaalGroep")).SetAsInteger(end);
    options.FieldByName(QStringLiteral("Een")).SetAsBoolean(flags.een);
    options.FieldByName(QStringLiteral("Twee")).SetAsBoolean(flags.twee);
    options.FieldByName(QStringLiteral("Drie")).SetAsBoolean(flags.drie);
    options.FieldByName(QStringLiteral("Fier")).SetAsBoolean(flags.fier);
    options.Post();
}

void storePeriodDates(TFormdata& d, int period)
{
    TTable& company = d.Tablemagt;
    TTable& periods = d.Table6;
    for (TTable* t : {&company, &periods})
        if (!t->Active())
            t->Open();
    // Locate also moves Table6 to the period found, which is where the two dates are read from. An
    // unknown period leaves the company's dates as they were.
    if (periods.Locate(QStringLiteral("Periodenr"), {period})) {
        if (!company.Editing())
            company.Edit();
        company.FieldByName(QStringLiteral("BPerDatum")).SetAsDateTime(periods.FieldByName(QStringLiteral("Begindatum")).AsDateTime());
        company.FieldByName(QStringLiteral("EPerDatum")).SetAsDateTime(periods.FieldByName(QStringLiteral("Einddatum")).AsDateTime());
        company.Post();
    }
    // Reached with an open edit when the period was not found but the company record was already
    // being edited.
    if (company.Editing())
        company.Post();
}

} // namespace output
