#include "employee_tools.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <QHash>
#include <QSet>

#include "data/formdata.h"
#include "data/language.h"
#include "employees/employee_removal.h"
#include "employees/renumbering.h"
#include "platform/report/csv.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_codec.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace employees {

namespace {

const QString Nommer = QStringLiteral("Nommer");
const QString IdNommer = QStringLiteral("ID nommer");

void point(TTable& t, TFormdata& d, const QString& file)
{
    t.SetDatabaseName(d.Table12.DatabaseName());
    t.SetTableName(file);
    t.SetSessionName(d.Session1.SessionName());
}

std::vector<TBookmark> visibleRows(TTable& t)
{
    std::vector<TBookmark> rows;
    const int count = t.RecordCount();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(t.BookmarkAt(i));
    return rows;
}

// Every visible employee in the table's order, in one transaction: `change` returns false to
// leave a row untouched. A failure rolls every row back and is shown naming the employee.
template <class Change> bool changeEveryEmployee(TFormdata& d, Dialogs& dialogs, Change change)
{
    TTable& t = d.Table12;
    int nommer = 0;
    t.DisableControls();
    const sys::ScopeExit enable([&] { t.EnableControls(); });
    try {
        SessionTransaction tx(d.Session1);
        const std::vector<TBookmark> rows = visibleRows(t);
        t.LockRows(rows);
        for (TBookmark row : rows) {
            if (!t.BookmarkValid(row))
                continue;
            t.GotoBookmark(row);
            nommer = t.FieldByName(Nommer).AsInteger();
            t.Edit();
            if (change(t))
                t.Post();
            else
                t.Cancel();
        }
        tx.Commit();
        return true;
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e,
                  byLanguage(QStringLiteral("Stopped at employee %1; no employee was changed.\n"),
                             QStringLiteral("Gestop by werknemer %1; geen werknemer is verander nie.\n"))
                      .arg(nommer));
    }
    return false;
}

struct ToolInfo
{
    ForAllTool tool;
    const char* question;
    QStringList copied; // the current employee's fields copied to everyone
};

const QList<ToolInfo>& toolTable()
{
    static const QList<ToolInfo> tools = {
        {ForAllTool::WorkAddress,
         "Copy work address of current employee to all employees?",
         {"BusUnitnr", "BusComplex", "BusStreetnr", "BusStreet", "BusSuburb", "BusPostal", "BusCity", "CountryCode"}},
        {ForAllTool::BoxOrBagAddress,
         "Copy postal address of current employee to all employees?",
         {"BoxOrBag", "Poskode", "CCodePostal", "PostalisBag", "Postal3251", "Postal3280", "POBranch", "PostalBoxNo"}},
        {ForAllTool::ResidentialAddress,
         "Copy residential address of current employee to all employees?",
         {"ResUnitnr", "ResComplex", "ResStreetnr", "ResStreet", "ResSuburb", "ResPostal", "ResCity", "CCodeRes"}},
        {ForAllTool::WorkTelephoneAndFax, "Copy work telephone and fax of current employee to all employees?",
         {"Werktel", "Fax"}},
        {ForAllTool::PostalUnstructured,
         "Copy Unstructured postal address of current employee to all employees?",
         {"Posadreslyn1", "Posadreslyn2", "Posadreslyn3", "Posadreslyn4", "Poskode", "CCodePostal"}},
        {ForAllTool::PostalPhysical,
         "Copy Physical postal address of current employee to all employees?",
         {"Posadreslyn1", "Posadreslyn2", "Posadreslyn3", "Posadreslyn4", "PoskodeRes", "CCodePostal",
          "PostalUnitNo", "PostalComplex", "CCodeStreet"}},
        {ForAllTool::PostalIndicator, "Copy postal address indicator of current employee to all employees?",
         {"Postal3218"}},
        {ForAllTool::PostalCareOf, "Copy postal address CARE OF indicator of current employee to all employees?",
         {"PostalisCO", "CareOfPerson"}},
        {ForAllTool::OverDeductionAndFixedRate, "Set OVER DEDUCTION and FIXED RATE to NO for all?", {}},
        {ForAllTool::AccountTypeZero, "Set Account types to 0 for all?", {}},
        {ForAllTool::SpacesInIdNumbers, "Remove spaces in IDnr?", {}},
        {ForAllTool::SpacesInInitials, "Remove spaces in Initials?", {}},
        {ForAllTool::ReasonCode, "Set reason code to 00 for all?", {}},
        {ForAllTool::CertificateItReg, "Set certificate type to ITReg for all?", {}},
        {ForAllTool::NatureOfPerson, "Set Nature of Person according to completed IDnrs/Passpnrs for all?", {}},
        {ForAllTool::BankAccountType, "Copy bank account type of current employee to all employees?",
         {"AccountType"}},
        {ForAllTool::HolderRelation, "Copy bank holder relationship of current employee to all employees?",
         {"HolderRelation"}},
        {ForAllTool::AllBankingDetails,
         "Copy banking details of current employee to all employees?",
         {"HolderRelation", "AccountType", "AccountHolder", "Branchname", "Bankrekeningnr", "Taknommer", "Bank"}},
        {ForAllTool::AccountHolderFromName, "Copy Initials and surname to account holder?", {}},
        {ForAllTool::SicCode, "Copy current SIC code to all other workers?", {"SIC"}},
        {ForAllTool::BirthDatesFromId,
         "Enter DOB from ID number + ignore empty ID fields. Remove spaces in ID first. An option to do that is "
         "available. ?",
         {}},
        {ForAllTool::RemoveBirthDatesWithoutId, "Remove the DOB if no RSA ID is available. ?", {}},
    };
    return tools;
}

const ToolInfo& infoOf(ForAllTool tool)
{
    for (const ToolInfo& t : toolTable())
        if (t.tool == tool)
            return t;
    throw std::logic_error("unknown employee tool");
}

void setText(TTable& t, const char* field, const QString& value) { t.FieldByName(QLatin1String(field)).SetAsString(value); }

QString text(TTable& t, const char* field) { return t.FieldByName(QLatin1String(field)).AsString(); }

} // namespace

QString forAllQuestion(ForAllTool tool) { return QString::fromUtf8(infoOf(tool).question); }

QDate birthDateFromId(const QString& idNumber, QDate today, bool* valid)
{
    if (valid)
        *valid = true;
    if (idNumber.size() != 13)
        return {};
    bool yearOk = false, monthOk = false, dayOk = false;
    const int yy = idNumber.mid(0, 2).toInt(&yearOk);
    const int month = idNumber.mid(2, 2).toInt(&monthOk);
    const int day = idNumber.mid(4, 2).toInt(&dayOk);
    const int century = today.year() - 2000 < yy ? 1900 : 2000;
    const QDate date(century + yy, month, day);
    // Digits only: "1 0203" is no date even where toInt would read it.
    bool digits = true;
    for (int i = 0; i < 6; ++i)
        digits = digits && idNumber.at(i).isDigit();
    if (!digits || !yearOk || !monthOk || !dayOk || !date.isValid()) {
        if (valid)
            *valid = false;
        return {};
    }
    return date;
}

bool runForAllTool(TFormdata& d, Dialogs& dialogs, ForAllTool tool, QDate today)
{
    const ToolInfo& info = infoOf(tool);
    if (!dialogs.yesNo(QString::fromUtf8(info.question), Dialogs::Kind::Information))
        return false;
    TTable& employees = d.Table12;
    if (!employees.Active() || employees.IsEmpty())
        return false;
    // The current employee's values, taken before any row changes.
    QList<Value> source;
    for (const QString& f : info.copied)
        source << employees.FieldByName(f).value();

    return changeEveryEmployee(d, dialogs, [&](TTable& t) {
        switch (tool) {
        case ForAllTool::OverDeductionAndFixedRate:
            setText(t, "Ooraftrekking", QStringLiteral("Nee"));
            setText(t, "Vastekoers", QStringLiteral("Nee"));
            break;
        case ForAllTool::AccountTypeZero:
            t.FieldByName("AccountType").SetAsInteger(0);
            break;
        case ForAllTool::SpacesInIdNumbers:
            setText(t, "ID nommer", text(t, "ID nommer").remove(QLatin1Char(' ')));
            break;
        case ForAllTool::SpacesInInitials:
            setText(t, "Voorletters", text(t, "Voorletters").remove(QLatin1Char(' ')).remove(QLatin1Char('.')));
            break;
        case ForAllTool::ReasonCode:
            setText(t, "RedeKode", QStringLiteral("00 - Not applicable"));
            break;
        case ForAllTool::CertificateItReg:
            setText(t, "Certificate", QStringLiteral("ITREG"));
            break;
        case ForAllTool::NatureOfPerson: {
            const bool numbered = !text(t, "ID nommer").trimmed().isEmpty() || !text(t, "Paspoortno").trimmed().isEmpty();
            setText(t, "AardPersoon", numbered ? QStringLiteral("A = Individual with an identity or passport number")
                                               : QStringLiteral("B = Individual without an identity or passport number"));
            break;
        }
        case ForAllTool::AccountHolderFromName:
            setText(t, "AccountHolder", text(t, "Voorletters") + QLatin1Char(' ') + text(t, "Handelsnaam"));
            break;
        case ForAllTool::BirthDatesFromId: {
            const QString id = text(t, "ID nommer");
            bool valid = true;
            const QDate born = birthDateFromId(id, today, &valid);
            if (!valid)
                throw EDatabaseError(QStringLiteral("'%1' is not a valid date (identity number %2)").arg(id.left(6), id));
            if (born.isValid())
                t.FieldByName("Geboortedatum").SetAsDate(born);
            break;
        }
        case ForAllTool::RemoveBirthDatesWithoutId:
            if (!text(t, "ID nommer").isEmpty())
                return false;
            t.FieldByName("Geboortedatum").Clear();
            break;
        default:
            for (qsizetype i = 0; i < info.copied.size(); ++i)
                t.FieldByName(info.copied.at(i)).setValue(source.at(i));
            break;
        }
        return true;
    });
}

// ---- employees captured twice ----

namespace {

struct Listed
{
    int nommer = 0;
    QString id;
};

QList<Listed> employeesByNumber(TFormdata& d)
{
    TTable all;
    point(all, d, d.Table12.TableName());
    all.SetIndexName(QStringLiteral("SNumeries"));
    all.Open();
    const sys::ScopeExit close([&] { all.Close(); });
    TField& nommer = all.FieldByName(Nommer);
    TField& id = all.FieldByName(IdNommer);
    QList<Listed> out;
    for (all.First(); !all.Eof(); all.Next())
        out.push_back({nommer.AsInteger(), id.AsString().left(20)});
    return out;
}

// Who holds a paysheet row, and which items each holds ledger balances of.
struct Holdings
{
    QSet<int> paysheets;
    QHash<int, QSet<int>> balances;
};

Holdings holdings(TFormdata& d)
{
    Holdings h;
    {
        TTable t;
        point(t, d, QStringLiteral("BSTAAT.DB"));
        t.Open();
        const sys::ScopeExit close([&] { t.Close(); });
        TField& n = t.FieldByName(Nommer);
        for (t.First(); !t.Eof(); t.Next())
            if (!n.IsNull())
                h.paysheets.insert(n.AsInteger());
    }
    TTable t;
    point(t, d, QStringLiteral("SKULD1.DB"));
    t.Open();
    const sys::ScopeExit close([&] { t.Close(); });
    TField& klok = t.FieldByName("Klok");
    TField& item = t.FieldByName("Rekening");
    for (t.First(); !t.Eof(); t.Next())
        if (!klok.IsNull())
            h.balances[klok.AsInteger()].insert(item.AsInteger());
    return h;
}

// Whether the duplicate's rows can join the keeper's; when they can, the holdings follow.
bool mayJoin(Holdings& h, int duplicate, int keeper)
{
    if (h.paysheets.contains(duplicate) && h.paysheets.contains(keeper))
        return false;
    const QSet<int> items = h.balances.value(duplicate);
    if (items.intersects(h.balances.value(keeper)))
        return false;
    if (h.paysheets.remove(duplicate))
        h.paysheets.insert(keeper);
    if (!items.isEmpty()) {
        h.balances[keeper].unite(items);
        h.balances.remove(duplicate);
    }
    return true;
}

} // namespace

ConsolidationResult consolidateSameId(TFormdata& d, Dialogs& dialogs, const ConsolidationView& view)
{
    if (!dialogs.yesNo(QStringLiteral("The maximum employee number must not exceed 9999 to prevent key violation "
                                      "errors. Please consult Velder Lone support before using this option - "
                                      "proceed?"),
                       Dialogs::Kind::Warning) ||
        !dialogs.yesNo(QStringLiteral("Did you verify use of this option and made a backup?"), Dialogs::Kind::Warning))
        return {};

    TTable& employees = d.Table12;
    const sys::ScopeExit usualOrder([&] {
        try {
            employees.SetIndexName(QStringLiteral("Numeries"));
        } catch (...) {
        }
        if (view.end)
            view.end();
    });
    QList<Listed> all;
    Holdings held;
    try {
        // Every employee must be found by number, the inactive ones too.
        employees.SetFiltered(false);
        employees.SetIndexName(QStringLiteral("SNumeries"));
        all = employeesByNumber(d);
        held = holdings(d);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return {};
    }
    if (view.startProgress)
        view.startProgress(int(all.size()));
    if (all.size() > MaxEmployeesToConsolidate) {
        dialogs.error(byLanguage(QStringLiteral("There are %1 employees; at most %2 can be consolidated. Nothing was "
                                                "changed."),
                                 QStringLiteral("Daar is %1 werknemers; hoogstens %2 kan saamgevoeg word. Niks is "
                                                "verander nie."))
                          .arg(all.size())
                          .arg(MaxEmployeesToConsolidate));
        return {};
    }

    // The employees of each identity number, in number order; the first one keeps the employee.
    QHash<QString, QList<int>> byId;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!all.at(i).id.isEmpty())
            byId[all.at(i).id].append(int(i));
    ConsolidationResult result;
    QList<int> positions; // of each moved duplicate in number order, for the counter
    int next = FirstMovedNumber;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (view.stepProgress)
            view.stepProgress();
        const Listed& keeper = all.at(i);
        if (keeper.id.isEmpty())
            continue;
        const QList<int>& same = byId.value(keeper.id);
        if (same.size() < 2 || same.first() != i)
            continue;
        for (qsizetype k = 1; k < same.size(); ++k) {
            const int duplicate = all.at(same.at(k)).nommer;
            if (mayJoin(held, duplicate, keeper.nommer)) {
                result.moved.push_back({duplicate, keeper.nommer, next++});
                positions.push_back(same.at(k) + 1);
            } else
                result.untouched.push_back({duplicate, keeper.nommer, 0});
        }
    }

    int at = 0;
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    try {
        SessionTransaction tx(d.Session1);
        EmployeeRecordMover mover(d);
        for (qsizetype i = 0; i < result.moved.size(); ++i) {
            const ConsolidationResult::Move& m = result.moved.at(i);
            at = m.from;
            if (view.counter)
                view.counter(positions.at(i));
            dialogs.processMessages();
            if (!employees.FindKey({m.from}))
                continue;
            mover.move(m.from, m.keeper);
            employees.Edit();
            employees.FieldByName(Nommer).SetAsInteger(m.to);
            employees.FieldByName("Krimrekord").SetAsString(QStringLiteral("Verskuif na ") + QString::number(m.keeper));
            employees.FieldByName("Aktief").SetAsString(QStringLiteral("Aktief"));
            employees.Post();
        }
        tx.Commit();
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e,
                  byLanguage(QStringLiteral("Consolidation stopped at employee %1; no employee was changed.\n"),
                             QStringLiteral("Samevoeging het gestop by werknemer %1; geen werknemer is verander "
                                            "nie.\n"))
                      .arg(at));
        return {};
    }

    QString message = ConsolidatedMessage;
    if (!result.untouched.isEmpty()) {
        QStringList names;
        for (const ConsolidationResult::Move& m : result.untouched)
            names << QStringLiteral("%1 (ID %2)").arg(m.from).arg(m.keeper);
        message += byLanguage(QStringLiteral("\n\nNot consolidated, as both have a paysheet row or a balance on the "
                                             "same item (number and the keeper's number): "),
                              QStringLiteral("\n\nNie saamgevoeg nie, want albei het 'n betaalstaatry of 'n balans "
                                             "op dieselfde rekening (nommer en die bewaarder se nommer): ")) +
                   names.join(QStringLiteral(", "));
    }
    dialogs.information(message);
    return result;
}

// ---- the files ----

namespace {

const QStringList Irp5Fields = {"Van & voorletters", "Handelsnaam", "Volle voorname", "Voorletters",
                                "Huwelikstatus",     "Geslag",      "Geboortedatum",  "ID nommer",
                                "Paspoortno",        "AardPersoon", "Belasting nr",   "Bank",
                                "Taknommer",         "Bankrekeningnr", "AccountType", "AccountHolder",
                                "Branchname",        "HolderRelation"};

// The tax number is a floating-point field that holds a whole number.
QString taxNumberText(const TField& f)
{
    if (f.IsNull())
        return QString();
    return QString::number(static_cast<qint64>(std::llround(f.AsFloat())));
}

QString fieldText(TTable& t, const QString& field)
{
    TField& f = t.FieldByName(field);
    return field == QLatin1String("Belasting nr") ? taxNumberText(f) : f.AsString();
}

// Walks every visible employee, the cursor put back where it was.
template <class Each> void eachEmployee(TTable& t, Each each)
{
    const TBookmark start = t.GetBookmark();
    t.DisableControls();
    const sys::ScopeExit restore([&] {
        if (start != 0 && t.BookmarkValid(start))
            t.GotoBookmark(start);
        t.EnableControls();
    });
    for (TBookmark row : visibleRows(t)) {
        if (!t.BookmarkValid(row))
            continue;
        t.GotoBookmark(row);
        each(t);
    }
}

struct Period
{
    Value start;
    Value end;
};

// The last employment period of each employee: rows keep the order in which they were added.
QHash<int, Period> lastPeriods(TFormdata& d)
{
    QHash<int, Period> out;
    TTable t;
    point(t, d, QStringLiteral("Ontslag.db"));
    t.Open();
    const sys::ScopeExit close([&] { t.Close(); });
    TField& n = t.FieldByName(Nommer);
    TField& start = t.FieldByName("Indiensdatum");
    TField& end = t.FieldByName("Ontslagdatum");
    for (t.First(); !t.Eof(); t.Next())
        if (!n.IsNull())
            out[n.AsInteger()] = {start.value(), end.value()};
    return out;
}

QStringList generalEquityLines(TFormdata& d)
{
    QStringList lines = {QStringLiteral("GENERAL EQUITY"),
                         QStringLiteral("Number,Name,Surname,\"IDNo\",DOB,Job description,Date in Service,Dismissed,"
                                        "Appointment,Sex,Race,Disability")};
    const QHash<int, Period> periods = lastPeriods(d);
    SessionTransaction tx(d.Session1);
    eachEmployee(d.Table12, [&](TTable& t) {
        TField& dismissal = t.FieldByName("Datum ontslag");
        const QString dismissed =
            dismissal.IsNull() || dismissal.AsDate() == QDate(1899, 12, 30) ? QString() : dismissal.AsString();
        const auto period = periods.constFind(t.FieldByName(Nommer).AsInteger());
        if (period != periods.constEnd()) {
            t.Edit();
            t.FieldByName("Datum indiens").setValue(period->start);
            dismissal.setValue(period->end);
            t.Post();
        }
        QStringList cells;
        for (const char* f : {"Nommer", "Volle voorname", "Handelsnaam", "ID nommer", "Geboortedatum", "Posbenaming",
                              "Datum indiens"})
            cells << text(t, f);
        cells << dismissed;
        for (const char* f : {"Permanent", "Geslag", "Designation", "Disabled"})
            cells << text(t, f);
        lines << rpt::csvLine(cells);
    });
    tx.Commit();
    return lines;
}

// A line of the IRP5 file: the number and its 18 fields, the last one the rest of the line.
struct Irp5Line
{
    int number = 0;
    QStringList fields;
};

} // namespace

QStringList exportLines(TFormdata& d, EmployeeExport which)
{
    TTable& t = d.Table12;
    QStringList lines;
    switch (which) {
    case EmployeeExport::TaxNumbers:
        lines << QStringLiteral("TAX NUMBERS EXPORTED FROM VELDER LONE") << QStringLiteral("Number,Name,ID number,Tax Number");
        eachEmployee(t, [&](TTable& e) {
            lines << rpt::csvLine({fieldText(e, Nommer), fieldText(e, QStringLiteral("Van & voorletters")),
                                   fieldText(e, IdNommer), fieldText(e, QStringLiteral("Belasting nr"))});
        });
        break;
    case EmployeeExport::Irp5Data:
        lines << QStringLiteral("IRP5 DATA")
              << QStringLiteral("Number,Name,Surname,First Two Names,Initials,MaritalStatus,Gender,DOB,IDnr,PassportNr,"
                                "NatureOfPerson,TaxNumber,BankName,BranchCode,AccountNumber,AccountType,AccountHolder,"
                                "BranchName,AccountRelation");
        eachEmployee(t, [&](TTable& e) {
            QStringList cells = {fieldText(e, Nommer)};
            for (const QString& f : Irp5Fields)
                cells << fieldText(e, f);
            lines << rpt::csvLine(cells);
        });
        break;
    case EmployeeExport::GeneralEquity:
        lines = generalEquityLines(d);
        break;
    }
    return lines;
}

QString writeExport(TFormdata& d, EmployeeExport which, const QString& folder)
{
    const QString name = which == EmployeeExport::TaxNumbers ? TaxNumbersFile
                         : which == EmployeeExport::Irp5Data ? Irp5DataFile
                                                             : GeneralEquityFile;
    const QString path = sys::resolveNoCase(folder, name);
    // The equity export's changes to the records stand only with its file.
    SessionTransaction tx(d.Session1);
    const QStringList lines = exportLines(d, which);
    rpt::writeCsvFile(path, lines);
    tx.Commit();
    return path;
}

bool exportAndOpen(TFormdata& d, Dialogs& dialogs, EmployeeExport which, const QString& folder,
                   const QString& spreadsheetCommand)
{
    QString path;
    try {
        path = writeExport(d, which, folder);
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e);
        return false;
    }
    try {
        workbook::openInSpreadsheet(path, spreadsheetCommand);
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
    return true;
}

bool importRevenueTaxNumbers(TFormdata& d, Dialogs& dialogs, const QString& folder)
{
    if (!dialogs.yesNo(QStringLiteral("Import Tax numbers form SARS csv file - are you sure?"),
                       Dialogs::Kind::Information))
        return false;
    const QString path =
        dialogs.openFile(RevenueFileTitle, QStringLiteral("CSV files (*.csv);;Text files (*.txt);;All files (*)"), folder);
    if (path.isEmpty()) {
        dialogs.information(QStringLiteral("Invalid file!"));
        return false;
    }
    TTable& employees = d.Table12;
    const sys::ScopeExit usualOrder([&] {
        try {
            employees.SetIndexName(QStringLiteral("Numeries"));
        } catch (...) {
        }
    });
    int lineNo = 0;
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    try {
        const QStringList lines = sys::readTextLines(path);
        employees.SetIndexName(QStringLiteral("SNumeries"));
        SessionTransaction tx(d.Session1);
        for (const QString& line : lines) {
            ++lineNo;
            const qsizetype number = line.indexOf(QLatin1String(",3160,"));
            const qsizetype tax = line.indexOf(QLatin1String(",3100,"));
            if (number < 0 || tax < 0)
                continue;
            bool whole = false;
            const int nommer = line.mid(number + 6).section(QLatin1Char(','), 0, 0).toInt(&whole);
            if (!whole)
                continue;
            const qsizetype identity = line.indexOf(QLatin1String(",3060,"));
            if (identity < 0)
                continue;
            const QString id = line.mid(identity + 6, 13);
            const QString taxNumber = line.mid(tax + 6, 10);
            if (!employees.FindKey({nommer}))
                continue;
            const QString own = employees.FieldByName(IdNommer).AsString();
            if (own.isEmpty() || own != id)
                continue;
            bool ok = false;
            const double value = sys::strToFloat(taxNumber, &ok);
            if (!ok)
                throw EDatabaseError(QStringLiteral("'%1' is not a valid tax number").arg(taxNumber));
            employees.Edit();
            employees.FieldByName("Belasting nr").SetAsFloat(value);
            employees.Post();
        }
        tx.Commit();
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e,
                  byLanguage(QStringLiteral("Line %1: nothing was imported.\n"),
                             QStringLiteral("Reël %1: niks is ingelees nie.\n"))
                      .arg(lineNo));
        return false;
    }
    dialogs.information(QStringLiteral("Import complete"));
    return true;
}

bool importIrp5Data(TFormdata& d, Dialogs& dialogs, const QString& folder, Irp5Match match)
{
    TTable& employees = d.Table12;
    const sys::ScopeExit usualOrder([&] {
        try {
            employees.SetIndexName(QStringLiteral("Numeries"));
        } catch (...) {
        }
    });
    employees.SetIndexName(QStringLiteral("SNumeries"));
    const QString path = sys::findNoCase(folder, Irp5DataFile);
    QList<QStringList> records;
    try {
        if (path.isEmpty())
            throw std::runtime_error("missing");
        records = rpt::readCsvFile(path);
    } catch (const std::exception&) {
        dialogs.information(ImportFileNotFound);
        return false;
    }

    // The whole file first: a line that cannot be read as the export writes it stops it all.
    QList<Irp5Line> read;
    for (qsizetype i = 2; i < records.size(); ++i) {
        const QStringList& record = records.at(i);
        bool whole = false;
        const int number = record.value(0).trimmed().toInt(&whole);
        if (!whole) {
            dialogs.information(InvalidEmployeeNumber);
            return false;
        }
        if (record.size() > 19) {
            dialogs.information(QStringLiteral("Line %1 has more than 19 fields - nothing was imported").arg(i + 1));
            return false;
        }
        Irp5Line r{number, record.mid(1)};
        while (r.fields.size() < 18)
            r.fields << QString();
        read << r;
    }
    // A file of an earlier version holds "?" for what its code page lacks: such a copy of a
    // value neither replaces it nor makes it differ.
    const auto sameOrDegraded = [](const QString& current, const QString& incoming) {
        return incoming == current || incoming == sys::fromCp1252(sys::toCp1252(current));
    };

    const auto emptyField = [](const TField& f) {
        return f.IsNull() || (f.DataType() == TFieldType::Float && f.AsFloat() == 0) || f.AsString().isEmpty();
    };
    int lineNo = 2;
    employees.DisableControls();
    const sys::ScopeExit enable([&] { employees.EnableControls(); });
    try {
        SessionTransaction tx(d.Session1);
        for (const Irp5Line& r : read) {
            ++lineNo;
            if (!employees.FindKey({r.number}))
                continue;
            if (match == Irp5Match::NumberAndName &&
                !sameOrDegraded(employees.FieldByName("Van & voorletters").AsString(), r.fields.at(0)))
                continue;
            employees.Edit();
            for (qsizetype k = 0; k < Irp5Fields.size(); ++k) {
                const QString& name = Irp5Fields.at(k);
                TField& f = employees.FieldByName(name);
                if (match == Irp5Match::NumberAndName &&
                    (name == QLatin1String("ID nommer") || name == QLatin1String("Paspoortno") ||
                     name == QLatin1String("Belasting nr")) &&
                    !emptyField(f))
                    continue;
                const QString& value = r.fields.at(k);
                if (f.DataType() == TFieldType::Date) {
                    bool ok = true;
                    const QDate date = value.trimmed().isEmpty() ? QDate() : sys::strToDate(value, &ok);
                    if (!ok)
                        throw EDatabaseError(QStringLiteral("'%1' is not a valid date").arg(value));
                    if (date.isValid())
                        f.SetAsDate(date);
                    else
                        f.Clear();
                } else if (!((f.DataType() == TFieldType::String || f.DataType() == TFieldType::Memo) &&
                             sameOrDegraded(f.AsString(), value))) {
                    f.SetAsString(value);
                }
            }
            employees.Post();
        }
        tx.Commit();
    } catch (const std::exception& e) {
        refreshOpenTables(d);
        showError(dialogs, e,
                  byLanguage(QStringLiteral("Line %1: nothing was imported.\n"),
                             QStringLiteral("Reël %1: niks is ingelees nie.\n"))
                      .arg(lineNo));
        return false;
    }
    return true;
}

QString importExportFormatText()
{
    return QStringLiteral(
        "IMPORT / EXPORT FORMAT\n"
        "\n"
        "The files are plain text files (UTF-8) with one record a line. The fields are separated by commas;\n"
        "a field holding a comma, a quote or a line break is put in quotes (its quotes doubled), and text\n"
        "beginning with =, +, - or @ gets a leading apostrophe so that the spreadsheet shows it as text.\n"
        "There is no comma after the last field and there are no empty lines. The first two lines of each\n"
        "file are its title and its header. The files are written to and read from the payroll folder.\n"
        "\n"
        "TaxNumbers.csv (Export Tax numbers)\n"
        "  Number,Name,ID number,Tax Number\n"
        "  Example: 12,SMITH J,8001015009087,1234567890\n"
        "\n"
        "IRP5data.csv (Export IRP5 data, Import IRP5 data, Import IRP5 data2)\n"
        "  Number,Name,Surname,First Two Names,Initials,MaritalStatus,Gender,DOB,IDnr,PassportNr,NatureOfPerson,\n"
        "  TaxNumber,BankName,BranchCode,AccountNumber,AccountType,AccountHolder,BranchName,AccountRelation\n"
        "  Example: 12,SMITH J,Smith,John Peter,JP,Married,Male,1980/01/01,8001015009087,,A = Individual with an "
        "identity or passport number,1234567890,ABSA,632005,4071234567,1,JP Smith,Pretoria,1\n"
        "  Import IRP5 data matches the employee number; Import IRP5 data2 matches the number and the name and\n"
        "  fills in the ID, passport and tax numbers only where they are empty.\n"
        "\n"
        "General_equity.csv (Equity - General Report)\n"
        "  Number,Name,Surname,\"IDNo\",DOB,Job description,Date in Service,Dismissed,Appointment,Sex,Race,Disability\n"
        "  Example: 12,John Peter,Smith,8001015009087,1980/01/01,Driver,2015/03/01,,True,Male,African,False\n"
        "\n"
        "SARS tax number file (Import Tax numbers)\n"
        "  Comma-separated code and value pairs, one employee a line: ,3160, the employee number, ,3060, the\n"
        "  13-digit ID number and ,3100, the 10-digit tax reference number.\n"
        "  Example: 3010,IRP5,3160,12,3060,8001015009087,3100,1234567890\n");
}

QString countryCodesFile(const QString& programFolder)
{
    return sys::resolveNoCase(programFolder, QStringLiteral("CountryOfIssue.pdf"));
}

} // namespace employees
