// The templates new payrolls are made from: the rows a new template starts with, and the copy of
// a template into a payroll folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "catalogue.h"
#include "recon_months.h"
#include "source_codes.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/table_files.h"
#include "platform/table/errors.h"
#include "platform/table/table.h"

namespace {

TTable& openTable(TTable& t, const QString& folder, const QString& fileName)
{
    t.SetDatabaseName(folder);
    t.SetTableName(fileName);
    t.Open();
    return t;
}

// The five access levels.
void writeAccessLevels(TTable& levels)
{
    const std::pair<int, const char*> names[] = {{1, "Betaalklerk"},
                                                 {2, "Personeelklerk"},
                                                 {3, "Betaalmeester"},
                                                 {4, "Personeelbestuurder"},
                                                 {5, "Program opsteller"}};
    for (const auto& [level, name] : names) {
        levels.Append();
        levels.FieldByName(QStringLiteral("Toegangsvlak")).SetAsInteger(level);
        levels.FieldByName(QStringLiteral("Beskrywing")).SetAsString(QString::fromUtf8(name));
        levels.Post();
    }
}

// The twenty pay items, the reserved ones named so a first paysheet has its wage, overtime,
// bonus, tax and UIF lines. Every item is paid in money, so the deductions come off the net pay;
// the wage line keeps its quantity and tariff from period to period; the earnings and the UIF carry
// the source codes the certificates read. `WVF` is the UIF percentage of an earning; item 12 holds
// the rate and the monthly earnings ceiling.
void writePayItems(TTable& items)
{
    const QMap<int, QString> reserved = {
        {1, QStringLiteral("Basiese Loon")},  {2, QStringLiteral("Normale Oortyd")},
        {3, QStringLiteral("Sondag Oortyd")}, {4, QStringLiteral("Bonus")},
        {11, QStringLiteral("Belasting")},    {12, QStringLiteral("WVF")}};
    const QMap<int, QString> codes = {{1, QStringLiteral("3601")},  {2, QStringLiteral("3607")},
                                      {3, QStringLiteral("3607")},  {4, QStringLiteral("3605")},
                                      {11, QStringLiteral("4101")}, {12, QStringLiteral("4141")}};
    for (int no = 1; no <= 20; ++no) {
        items.Append();
        items.FieldByName(QStringLiteral("No")).SetAsInteger(no);
        items.FieldByName(QStringLiteral("Beskrywing")).SetAsString(reserved.value(no));
        const int reset = no == 1 ? 1 : no == 11 || no == 12 ? 2 : 0; // 1: as the previous period
        items.FieldByName(QStringLiteral("Vaste")).SetAsInteger(reset);
        items.FieldByName(QStringLiteral("Natura")).SetAsInteger(1); // paid in money
        if (no <= 4) {
            items.FieldByName(QStringLiteral("Bel")).SetAsFloat(100);
            items.FieldByName(QStringLiteral("WVF")).SetAsFloat(1);
        }
        if (const QString code = codes.value(no); !code.isEmpty()) {
            items.FieldByName(QStringLiteral("Kode")).SetAsString(code);
            items.FieldByName(QStringLiteral("KodeBeskrywing")).SetAsString(sourceCodeDescription(code));
        }
        if (no == 12) {
            items.FieldByName(QStringLiteral("WVF")).SetAsFloat(1);
            items.FieldByName(QStringLiteral("Plafon")).SetAsFloat(17712);
        }
        items.Post();
    }
}

// The day calendar of the hours capture: one row per day code, "1M" to "8Su", in that order;
// nothing else fills it, and a day the rules cannot find counts no hours.
void writeDayCodes(TTable& days)
{
    for (int week = 1; week <= 8; ++week) {
        for (const char* day : {"M", "T", "W", "Th", "F", "S", "Su"}) {
            days.Append();
            days.FieldByName(QStringLiteral("Day")).SetAsString(QString::number(week) + QLatin1String(day));
            days.FieldByName(QStringLiteral("Holiday")).SetAsBoolean(false);
            days.Post();
        }
    }
}

// The ETI month summary: one row per calendar month, which no command adds.
void writeEtiMonths(TTable& months)
{
    const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
    for (int m = 1; m <= 12; ++m) {
        months.Append();
        months.FieldByName(QStringLiteral("Nommer")).SetAsInteger(m);
        months.FieldByName(QStringLiteral("Maand")).SetAsString(QLatin1String(names[m - 1]));
        months.Post();
    }
}

void writeDefaultRows(const QString& folder, const QString& fileName, const TableDeclaration& d)
{
    using Writer = void (*)(TTable&);
    const std::pair<const char*, Writer> defaults[] = {
        {"TOEGANG", writeAccessLevels}, {"REKENING", writePayItems}, {"BSUre", writeDayCodes},
        {"KODES", catalogue::writeSourceCodes}, {"ETImaand", writeEtiMonths},
        {"REKON", catalogue::writeReconMonths}};
    for (const auto& [base, write] : defaults) {
        if (d.BaseName().compare(QLatin1String(base), Qt::CaseInsensitive) == 0) {
            TTable t;
            write(openTable(t, folder, fileName));
        }
    }
}

// Text sizes as the engine stores them, so a declaration compares with what a file reads back.
TTableStructure normalised(TTableStructure s)
{
    for (TFieldDef& f : s.Fields)
        if (f.DataType == TFieldType::String && f.Size == 0)
            f.Size = tablevalues::DefaultStringSize;
    return s;
}

// A new table `fileName` in `folder` at the declared structure, holding the rows of `source`
// field by field where the names agree (any case); fields the source lacks stay empty and an
// auto-increment field is given by the new table.
void convertTemplate(const QString& source, const TableDeclaration& d, const QString& folder,
                     const QString& fileName)
{
    catalogue::createTable(folder, d.FileName, fileName);
    TTable from;
    from.SetReadOnly(true);
    openTable(from, QFileInfo(source).absolutePath(), QFileInfo(source).fileName());
    TTable to;
    openTable(to, folder, fileName);
    std::vector<std::pair<int, int>> pairs; // (to, from)
    for (int i = 0; i < to.FieldCount(); ++i) {
        const TField& f = to.Field(i);
        if (f.FieldKind() != TFieldKind::Data || f.DataType() == TFieldType::AutoInc)
            continue;
        if (const TField* old = from.FindField(f.FieldName()); old && old->FieldKind() == TFieldKind::Data)
            pairs.emplace_back(i, old->Index());
    }
    for (from.First(); !from.Eof(); from.Next()) {
        to.Append();
        for (const auto& [i, j] : pairs) {
            const TField& old = from.Field(j);
            TField& now = to.Field(i);
            if (old.IsNull())
                continue;
            if (old.DataType() == now.DataType())
                now.setValue(old.value());
            else
                now.SetAsVariant(old.AsVariant());
        }
        to.Post();
    }
}

} // namespace

namespace catalogue {

bool hasDeclaredStructure(const QString& folder, const QString& fileName, const TableDeclaration& d)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(fileName);
    return normalised(t.ReadStructure()) == normalised(d.Structure);
}

bool writeTemplate(const QString& folder, const QString& name)
{
    const TableDeclaration& d = get(name);
    if (!sys::findNoCase(folder, d.FileName).isEmpty())
        return false;
    // Built under a name no list offers and renamed when complete, so a template is never
    // found half written.
    const QString building = QStringLiteral(".new-") + d.FileName;
    sys::TableFiles::deleteFamily(folder, building); // left by an interrupted run
    try {
        createTable(folder, d.FileName, building);
        writeDefaultRows(folder, building, d);
    } catch (...) {
        sys::TableFiles::deleteFamily(folder, building);
        throw;
    }
    const QString from = QDir(folder).filePath(building);
    if (!QFile::rename(from, QDir(folder).filePath(d.FileName))) {
        sys::TableFiles::deleteFamily(folder, building);
        throw EDatabaseError(QStringLiteral("Cannot create %1")
                                 .arg(QDir::toNativeSeparators(QDir(folder).filePath(d.FileName))));
    }
    return true;
}

QStringList writeMissingTemplates(const QString& folder)
{
    QStringList written;
    for (const TableDeclaration& d : all()) {
        if (d.Location == TableDeclaration::Place::External)
            continue;
        if (writeTemplate(folder, d.FileName))
            written << d.FileName;
    }
    return written;
}

bool copyTemplate(const QString& templateFolder, const QString& name, const QString& folder,
                  const QString& fileName)
{
    const TableDeclaration& d = get(name);
    writeTemplate(templateFolder, d.FileName);
    const QString source = sys::findNoCase(templateFolder, d.FileName);
    if (hasDeclaredStructure(templateFolder, QFileInfo(source).fileName(), d)) {
        try {
            sys::TableFiles::copyFamily(templateFolder, QFileInfo(source).fileName(), folder, fileName);
        } catch (const sys::SysError& e) {
            throw EDatabaseError(e.message());
        }
        return true;
    }
    try {
        convertTemplate(source, d, folder, fileName);
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("The template %1 cannot be brought to the current structure: %2")
                                 .arg(QDir::toNativeSeparators(source), QString::fromStdString(e.what())));
    }
    return false;
}

} // namespace catalogue
