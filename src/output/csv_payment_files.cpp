#include "csv_payment_files.h"

#include <cmath>

#include <QHash>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace output {

namespace {

// A paysheet row taken, with every employee field these files read, as stored.
struct CsvRow
{
    BankRow bank;
    QHash<QString, QString> employee;
    QDate birth; // invalid when empty

    QString operator[](const char* field) const { return employee.value(QLatin1String(field)); }
};

const char* const EmployeeFields[] = {
    "Van & voorletters", "Bankrekeningnr", "Taknommer",  "Verw20",       "Volle voorname", "Voorletters",
    "Handelsnaam",       "Posadreslyn1",   "Posadreslyn2", "ResCity",    "Poskode",        "Epos",
    "Werktel",           "Cell",           "ID nommer",  "Paspoortno",   "PasspCountry",   "Geslag",
    "PostalBoxNo",       "BusStreetnr",    "BusStreet",  "POBranch",     "BusSuburb",      "Designation"};

// The rows of `method` in the paysheet's order; the employee record follows the paysheet row.
// Ends on the first row.
QList<CsvRow> takeCsvRows(TFormdata& d, const QString& method, Dialogs& dialogs)
{
    TTable& sheets = d.Table16;
    TTable& employees = d.Table12;
    QList<CsvRow> rows;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        dialogs.processMessages();
        const double paidOut = sheets.FieldByName(QStringLiteral("NKleing")).AsFloat();
        if (!takenForFile(method, sheets.FieldByName(QStringLiteral("Betaalmetode")).AsString(), paidOut,
                          sheets.FieldByName(QStringLiteral("Betaal")).AsString()))
            continue;
        CsvRow row;
        row.bank.number = sheets.FieldByName(QStringLiteral("Nommer")).AsInteger();
        row.bank.paysheetName = sheets.FieldByName(QStringLiteral("Naam")).AsString();
        row.bank.cents = std::llround(RoundToCents(paidOut) * 100);
        if (employees.Active() && !employees.IsEmpty()) {
            for (const char* name : EmployeeFields)
                if (TField* f = employees.FindField(QLatin1String(name)))
                    row.employee.insert(QLatin1String(name), f->AsString());
            if (TField* f = employees.FindField(QStringLiteral("Geboortedatum")); f && !f->IsNull())
                row.birth = f->AsDate();
        }
        row.bank.name = row["Van & voorletters"];
        row.bank.branch = row["Taknommer"];
        row.bank.account = row["Bankrekeningnr"];
        rows << row;
    }
    sheets.First();
    return rows;
}

QList<BankRow> bankRows(const QList<CsvRow>& rows)
{
    QList<BankRow> out;
    for (const CsvRow& r : rows)
        out << r.bank;
    return out;
}

// digits(n), text(n) and amount(n) of the file layouts.
QString digits(int n, const QString& text)
{
    return DigitsZeroPadded(n, text);
}

QString text(int n, const QString& value)
{
    return PadText(n, csvBankValue(value));
}

QString amount(int n, const BankRow& r)
{
    return FillRight(AmountToText(r.amount()), n, u'0');
}

// The width of amount(n) without its point, as FieldCheck counts it.
constexpr int centsWidth(int n)
{
    return n - 1;
}

QString value(const QString& stored)
{
    return csvBankValue(stored);
}

QString joined(const QStringList& fields)
{
    return fields.join(QLatin1Char(','));
}

// The walk and the file, the same for every command; `lines` makes the file's lines of the rows
// taken, or nothing when a row is refused. `done` is the closing message.
bool writeCsvFile(TFormdata& d, const QString& fileName, const QString& method,
                  const QString& payrollFolder, Dialogs& dialogs,
                  const std::function<std::optional<QStringList>(const QList<CsvRow>&)>& lines,
                  const QString& done)
{
    PaysheetPlace place(d.Table16);
    const QList<CsvRow> rows = takeCsvRows(d, method, dialogs);
    const std::optional<QStringList> file = lines(rows);
    if (!file)
        return false;
    writeBankFile(bankFilePath(payrollFolder, fileName), *file);
    place.written();
    dialogs.information(done);
    return true;
}

bool asked(Dialogs& dialogs, const QString& question)
{
    return dialogs.yesNo(question);
}

// The day as dd/mm/yyyy with the computer's date separator.
QString dayMonthYear(QDate day)
{
    if (!day.isValid())
        return QString();
    QString separator = QStringLiteral("/");
    for (const QChar c : sys::shortDateFormat())
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    return day.toString(QStringLiteral("dd")) + separator + day.toString(QStringLiteral("MM")) + separator +
           day.toString(QStringLiteral("yyyy"));
}

// "0" and the second and third characters of a telephone number, and the rest from its fourth.
QString areaCode(const QString& number, const QString& prefix)
{
    return prefix + number.mid(1, 2);
}

QString localNumber(const QString& number)
{
    return number.mid(3);
}

QString ethnicGroup(const QString& designation)
{
    if (designation == QLatin1String("White"))
        return QStringLiteral("0");
    if (designation == QLatin1String("Indian"))
        return QStringLiteral("1");
    if (designation == QLatin1String("Coloured"))
        return QStringLiteral("2");
    if (designation == QLatin1String("African"))
        return QStringLiteral("3");
    return QStringLiteral("4");
}

} // namespace

bool createPayAccSysFile(TFormdata& d, const PayAccSysBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs,
                         const ShowTotals& show)
{
    if (!asked(dialogs,
               byLanguage(QStringLiteral("Create a pay file that can be imported by PAYACCSYS?. Only bank transfer "
                                         "employees marked \"paid\" (Betaal) will be included."),
                          QStringLiteral("Skep 'n teks betaall\u00eaer wat deur PAYACCSYS gebruik kan word?. "
                                         "Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk "
                                         "\"Betaal\" is, sal ingesluit word."))))
        return false;
    if (boxes.batchDescription.isEmpty() || boxes.employeeReference.isEmpty() || boxes.companyReference.isEmpty() ||
        boxes.fileName.isEmpty()) {
        dialogs.information(byLanguage(DescriptionsNotCompletedEnglish, DescriptionsNotCompletedAfrikaans));
        return false;
    }
    qint64 total = 0;
    int count = 0;
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        // The number keeps its first three digits in the file, so 1234 and 1235 would both be 123.
        FieldCheck check;
        for (const CsvRow& r : rows) {
            if (r.bank.number > 999)
                check.add(byLanguage(QStringLiteral("%1 %2: the employee number %1 has more than the 3 digits "
                                                    "the file takes"),
                                     QStringLiteral("%1 %2: die werknemernommer %1 het meer as die 3 syfers "
                                                    "wat die l\u00eaer neem"))
                              .arg(r.bank.number)
                              .arg(r.bank.paysheetName)
                              .trimmed());
            check.rows({r.bank}, 6, 13, centsWidth(15));
        }
        if (check.refused(dialogs))
            return std::nullopt;
        QStringList out;
        for (const CsvRow& r : rows) {
            const QString reference = r["Verw20"].isEmpty() ? boxes.employeeReference : r["Verw20"];
            out << joined({digits(3, QString::number(r.bank.number)), text(30, r.bank.name), amount(15, r.bank),
                           digits(13, r.bank.account), digits(6, r.bank.branch), text(30, reference)});
            total += r.bank.cents;
            ++count;
        }
        return out;
    };
    PaysheetPlace place(d.Table16);
    const std::optional<QStringList> file = lines(takeCsvRows(d, BankTransfer, dialogs));
    if (!file)
        return false;
    writeBankFile(bankFilePath(payrollFolder, boxes.fileName), *file);
    place.written();
    if (show)
        show(count, AmountToCents(double(total) / 100));
    dialogs.information(FileCreated);
    return true;
}

bool createNedbankFile(TFormdata& d, const NedbankBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs)
{
    if (!asked(dialogs, QStringLiteral("Create a pay file for NEDBANK CSV format?. Only bank transfer employees "
                                       "marked \"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.fileName.isEmpty()) {
        dialogs.information(FieldsEmpty);
        return false;
    }
    const CompanyBank company = companyBank(d);
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        FieldCheck check;
        check.rows(bankRows(rows), 6, 16, centsWidth(16));
        check.company(company, 6, 11);
        if (check.refused(dialogs))
            return std::nullopt;
        QStringList out;
        for (const CsvRow& r : rows)
            out << joined({digits(11, company.account), text(30, company.name),
                           text(30, boxes.companyDescription.isEmpty() ? r.bank.name : boxes.companyDescription),
                           digits(16, r.bank.account), QStringLiteral(" "), digits(6, r.bank.branch),
                           text(100, r.bank.name),
                           text(30, boxes.employeeDescription.isEmpty() ? company.name : boxes.employeeDescription),
                           amount(16, r.bank)});
        return out;
    };
    return writeCsvFile(d, boxes.fileName, BankTransfer, payrollFolder, dialogs, lines,
                        InformationExported);
}

bool createProcardPayrollFile(TFormdata& d, const ProcardBoxes& boxes, const QString& payrollFolder,
                              Dialogs& dialogs)
{
    if (!asked(dialogs, QStringLiteral("Create a pay file for PROCARD CSV format?. Only ProCard marked employees "
                                       "and employees marked \"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.fileName.isEmpty()) {
        dialogs.information(FieldsEmpty);
        return false;
    }
    // The page promises the company's name for an empty description.
    const QString description = boxes.description.isEmpty() ? companyBank(d).name : boxes.description;
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        FieldCheck check;
        check.amounts(bankRows(rows), centsWidth(16));
        if (check.refused(dialogs))
            return std::nullopt;
        QStringList out{QStringLiteral("keyfield,net,description")};
        for (const CsvRow& r : rows)
            out << joined({QString::number(r.bank.number), amount(16, r.bank), text(30, description)});
        return out;
    };
    return writeCsvFile(d, boxes.fileName, ProCard, payrollFolder, dialogs, lines, InformationExported);
}

bool createProcardHolderFile(TFormdata& d, const ProcardBoxes& boxes, const QString& payrollFolder,
                             Dialogs& dialogs)
{
    if (!asked(dialogs, QStringLiteral("Create a CARD HOLDER upload file for PROCARD - CSV format?. Only ProCard "
                                       "employees marked \"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.fileName.isEmpty()) {
        dialogs.information(FieldsEmpty);
        return false;
    }
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        QStringList out{QStringLiteral(
            "UDF1,UDF2,UDF3,EMPID,KEYFIELD,TITLE,FIRSTNAME,INITIALS,SURNAME,CARDNUMBER,CARDID,ADDRESS,ADDRESS2,"
            "CITY,PROVINCE,POSTALCODE,EMAIL,PHONE,MOBILE,DOB,COUNTRY,GOVID,GOVIDTYPE,GOVIDISSUER,"
            "LANGUAGEINDICATOR,PASSPORTEXP")};
        for (const CsvRow& r : rows) {
            const bool identity = !r["ID nommer"].isEmpty();
            out << joined({QString(), QString(), QString(), QString(), QString::number(r.bank.number),
                           QStringLiteral("other"), value(r["Volle voorname"]), value(r["Voorletters"]),
                           value(r["Handelsnaam"]), value(r.bank.account), QString(), value(r["Posadreslyn1"]),
                           value(r["Posadreslyn2"]), value(r["ResCity"]), QStringLiteral("Western Cape"),
                           value(r["Poskode"]), value(r["Epos"]), value(r["Werktel"]), value(r["Cell"]),
                           dayMonthYear(r.birth), QStringLiteral("za"),
                           value(identity ? r["ID nommer"] : r["Paspoortno"]),
                           identity ? QStringLiteral("sai") : QStringLiteral("passport"),
                           r["PasspCountry"].isEmpty() ? QStringLiteral("South Africa") : value(r["PasspCountry"]),
                           QStringLiteral("en"), QString()});
        }
        return out;
    };
    return writeCsvFile(d, boxes.fileName, ProCard, payrollFolder, dialogs, lines,
                        QStringLiteral("Card holder info succesfully created"));
}

bool createEwalletProFile(TFormdata& d, const EwalletBoxes& boxes, const QString& payrollFolder, Dialogs& dialogs)
{
    if (!asked(dialogs, QStringLiteral("Create a eWallet Pro upload file - CSV format?. Only employees marked "
                                       "\"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.proFileName.isEmpty()) {
        dialogs.information(FieldsEmpty);
        return false;
    }
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        QStringList out{
            QStringLiteral("Pay Wallet Import File"), QStringLiteral("Ver 1.0"),
            QStringLiteral(
                "Sequence Number,Pay Wallet Name,Title,Initials,First Name,Middle Name,Surname,Type of ID,ID Number "
                "/ Passport Number,Country of Issue,Nationality,Date of Birth,Home Tel Number (code),Home Tel "
                "Number,Cellphone Number (code),Cellphone Number,C/O Building,Street Address/ PO Box,Suburb,Area "
                "code,Country,Ehtnic Group,Gender,Document Status,Access Pay Wallet via Cellphone,Access Pay Wallet "
                "via Card and Pin,Cellphone Number code,Cellphone Number,Pin number,Card Number,Pin Mailer Number")};
        int sequence = 0;
        for (const CsvRow& r : rows) {
            const bool male = r["Geslag"] == QLatin1String("Manlik");
            const bool identity = !r["ID nommer"].isEmpty();
            const QString country = r["PasspCountry"].isEmpty() ? QStringLiteral("ZA") : value(r["PasspCountry"]);
            const bool box = !r["PostalBoxNo"].isEmpty();
            const QString work = value(r["Werktel"]);
            const QString cell = value(r["Cell"]);
            out << joined(
                {QString::number(++sequence), QString::number(r.bank.number),
                 male ? QStringLiteral("Mr") : QStringLiteral("Me"), value(r["Voorletters"]),
                 value(r["Volle voorname"]), QString(), value(r["Handelsnaam"]),
                 identity ? QStringLiteral("RSAID") : QStringLiteral("PASSPT"),
                 value(identity ? r["ID nommer"] : r["Paspoortno"]), country, country,
                 r.birth.isValid() ? r.birth.toString(QStringLiteral("yyyyMMdd")) : QString(),
                 areaCode(work, QStringLiteral("0")), localNumber(work), areaCode(cell, QStringLiteral("0")),
                 localNumber(cell), QString(),
                 box ? QStringLiteral("PO BOX ") + value(r["PostalBoxNo"])
                     : value(r["BusStreetnr"]) + QLatin1Char(' ') + value(r["BusStreet"]),
                 value(box ? r["POBranch"] : r["BusSuburb"]), value(r["Poskode"]), QStringLiteral("ZA"),
                 ethnicGroup(r["Designation"]), male ? QStringLiteral("M") : QStringLiteral("F"),
                 QStringLiteral("X"), value(boxes.payToCellphone),
                 boxes.payToCellphone == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"),
                 areaCode(cell, QStringLiteral("27")), localNumber(cell), value(r.bank.account),
                 value(r.bank.account), value(boxes.pinMailer)});
        }
        return out;
    };
    return writeCsvFile(d, boxes.proFileName, EWallet, payrollFolder, dialogs, lines,
                        QStringLiteral("eWallet Pro File info succesfully created"));
}

bool createEwalletPaymentFile(TFormdata& d, const EwalletBoxes& boxes, const QString& payrollFolder,
                              Dialogs& dialogs, QDate today)
{
    if (!asked(dialogs, QStringLiteral("Create a eWallet Payment upload file - CSV format?. Only employees marked "
                                       "\"paid\" (Betaal) will be included.")))
        return false;
    if (boxes.paymentFileName.isEmpty()) {
        dialogs.information(FieldsEmpty);
        return false;
    }
    const CompanyBank company = companyBank(d);
    const auto lines = [&](const QList<CsvRow>& rows) -> std::optional<QStringList> {
        FieldCheck check;
        check.amounts(bankRows(rows), centsWidth(12));
        if (check.refused(dialogs))
            return std::nullopt;
        QStringList out{
            QStringLiteral("BinSol - U ver 1.00"), today.toString(QStringLiteral("yyyy/MM/dd")), value(company.account),
            QStringLiteral(
                "RECIPIENT NAME,RECIPIENT ACCOUNT,RECIPIENT ACCOUNT TYPE,BRANCHCODE,AMOUNT,OWN REFERENCE,RECIPIENT "
                "REFERENCE,EMAIL 1 NOTIFY,EMAIL 1 ADDRESS,EMAIL 1 SUBJECT,EMAIL 2 NOTIFY,EMAIL 2 ADDRESS,EMAIL 2 "
                "SUBJECT,EMAIL 3 NOTIFY,EMAIL 3 ADDRESS,EMAIL 3 SUBJECT,EMAIL 4 NOTIFY,EMAIL 4 ADDRESS,EMAIL 4 "
                "SUBJECT,EMAIL 5 NOTIFY,EMAIL 5 ADDRESS,EMAIL 5 SUBJECT,FAX 1 NOTIFY,FAX 1 CODE,FAX 1 NUMBER,FAX 1 "
                "SUBJECT,FAX 2 NOTIFY,FAX 2 CODE,FAX 2 NUMBER,FAX 2 SUBJECT,SMS 1 NOTIFY,SMS 1 CODE,SMS 1 NUMBER,SMS "
                "1 SUBJECT,SMS 2 NOTIFY,SMS 2 CODE,SMS 2 NUMBER,SMS 2 SUBJECT")};
        for (const CsvRow& r : rows) {
            QStringList fields{value(r.bank.name),
                               value(r.bank.account),
                               QStringLiteral("D"),
                               value(r.bank.branch),
                               FillRight(AmountToText(r.bank.amount()), 12, u' '),
                               value(boxes.companyReference),
                               value(boxes.recipientReference)};
            while (fields.size() < 25)
                fields << QString();
            out << joined(fields);
        }
        return out;
    };
    return writeCsvFile(d, boxes.paymentFileName, EWallet, payrollFolder, dialogs, lines,
                        QStringLiteral("eWallet Payment File info succesfully created"));
}

} // namespace output
