/*
 * Builds the two registration files as one employer record, one record for each paysheet in the
 * chosen range and a closing totals record. Each public function fills a Bundle, stamps the
 * creator record's date, has the records written, finishes the fault list and only then writes the
 * file, all inside one transaction. The Bundle's old flag picks the field widths and leaves out or
 * changes fields, so both files share the same record code. The employer record has to come first,
 * because it fills in the tax reference that the certificate numbers are built from. One running
 * sum of codes passes through the records and ends up in the totals.
 */
#include "statutory/registration_bundles.h"

#include <cmath>

#include <QDir>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/clock.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"
#include "statutory/certificate_lines.h"
#include "statutory/fault_list.h"
#include "statutory/reconciliation_file.h"
#include "statutory/sars_fields.h"
#include "statutory/sars_records.h"
#include "statutory/statutory_settings.h"

namespace statutory {

using namespace records;

namespace {

// What stays the same for a whole run. For the old file only the flag is set beforehand and the
// period, prefix and dates keep their defaults, so code that reads them must stay behind a test of
// old. paye is filled later, by employerRecord.
struct Bundle
{
    bool old = false; // "ITReg.txt"
    QString paye;
    QString year;
    QString periodMonth;
    QString prefix;
    bool biAnnual = false;
    QString payPeriod;
    QDate first;
    QDate last;
};

// R's width, or O's.
int width(const Bundle& b, int registration, int old) { return b.old ? old : registration; }

// Fills b.paye as a side effect, which is why the Bundle is not const here. Optional fields are
// left out whole when empty, while mandatory ones are normally handed to the record even when
// empty. The order of the add calls is the order of the fields in the file.
QString employerRecord(TFormdata& d, SarsFieldWriter& w, Bundle& b, qint64& codes)
{
    TTable& firma = d.Tablemagt;
    TTable& skepper = d.Table45;
    Record r(codes);
    r.add(w.VA(90, "2010", str(firma, "FirmaNaam"), true));
    r.add(w.VA(4, "2015", b.old ? QStringLiteral("LIVE") : str(skepper, "Indikator"), true));
    b.paye = wholeText(firma, "LBSnommer");
    const QString sdl = str(firma, "SDLRefNo");
    const QString uif = str(firma, "UIFRefNo");
    w.checkEmployerReferences(b.paye, sdl, uif);
    r.add(w.VNPresies(10, "2020", b.paye, true));
    // The reference check above has already seen both numbers, empty or not; these tests only
    // decide whether the fields are written.
    if (!sdl.isEmpty())
        r.add(w.VA(10, "2022", sdl, true));
    if (!uif.isEmpty())
        r.add(w.VA(10, "2024", uif, true));
    r.add(w.VA(30, "2025", str(skepper, "Kontakpersoon"), true));
    r.add(w.VA(11, "2026", str(skepper, "Telefoon"), true));
    const QString mail = str(firma, "Epos");
    if (!mail.isEmpty())
        r.add(w.VA(70, "2027", mail, false));
    r.add(w.VA(12, "2028", ProgramName, false));
    if (!b.old) {
        r.add(w.VA(5, "2082", str(firma, "SIC"), true));
        r.add(w.VA(3, "2083", QStringLiteral("ZAR"), true));
    }
    QString trade = str(firma, "TradeClass");
    // A short trade class gets leading zeros up to four digits, so "12" becomes "0012". An empty
    // one is left empty, so that the mandatory field below does not receive "0000" as if it had
    // been filled in.
    if (!trade.isEmpty() && trade.size() < 4)
        trade = QString(4 - trade.size(), QLatin1Char('0')) + trade;
    r.add(w.VN(4, "2035", trade, true));
    const auto whenFilled = [&](int wide, const char* code, const char* field) {
        const QString v = str(firma, field);
        if (!v.isEmpty())
            r.add(w.VA(wide, code, v, false));
    };
    whenFilled(width(b, 8, 5), "2061", "ComplexNo");
    whenFilled(width(b, 26, 25), "2062", "Complex");
    whenFilled(width(b, 8, 5), "2063", "Adreslyn1");
    r.add(w.VA(width(b, 26, 25), "2064", str(firma, "Adreslyn2"), true));
    whenFilled(width(b, 33, 34), "2065", "Adreslyn3");
    // Mandatory but written only when filled: an empty one stays out with its line.
    const QString city = str(firma, "Adreslyn4");
    const QString cityField = w.VA(width(b, 21, 23), "2066", city, true);
    if (!city.isEmpty())
        r.add(cityField);
    r.add(w.VNPresies(4, "2080", str(firma, "Poskode"), true));
    return r.end();
}

// Builds the record from the current rows of the employee and paysheet tables, so the caller must
// have checked that there is an employee row and must have run employerRecord before it. Faults go
// to the writer and do not stop the record. For the registration bundle it also changes the
// employee row at the end.
QString certificateRecord(TFormdata& d, SarsFieldWriter& w, const Bundle& b, int running, qint64& codes)
{
    TTable& emp = d.Table12;
    TTable& paysheet = d.Table16;
    Record r(codes);

    QString own;
    if (!b.old) {
        QString no = QString::number(running);
        if (no.size() < 6)
            no = QString(6 - no.size(), QLatin1Char('0')) + no;
        // Only the last eight characters are kept: with prefix "AB" and running number 37 the text
        // ends in "AB000037", and that is the result. With a two-character prefix and at most six
        // digits, the parts in front of them fall away.
        own = (b.paye + b.year + b.periodMonth + QStringLiteral("000000") + b.prefix + no).right(8);
        // The returned text is deliberately not added to the record; the number reaches the
        // employee row at the end of this method instead.
        w.VA(8, "3010", own, true);
    }

    const QString stored = str(emp, "AardPersoon");
    // Only the first letter counts. An empty field gives a null character, which natureIn matches
    // with no list, so fields whose need depends on the letter then become optional.
    const QChar nature = stored.isEmpty() ? QChar() : stored[0];
    const auto natureIn = [&](const char* letters) { return !nature.isNull() && QLatin1String(letters).contains(nature); };
    const bool pensioner = nature == QLatin1Char('N');

    r.add(w.VA(6, "3015", b.old ? QStringLiteral("ITREG") : str(emp, "Certificate"), true));
    r.add(w.VA(1, "3020", nature.isNull() ? QString() : QString(nature), true));
    r.add(w.VA(120, "3030", str(emp, "Handelsnaam"), true));

    // An empty optional field disappears together with its code, but a mandatory one is added even
    // when empty.
    const auto optional = [&](int wide, const char* code, const QString& v, bool mandatory) {
        if (mandatory || !v.isEmpty())
            r.add(w.VA(wide, code, v, mandatory));
    };
    const QString names = str(emp, "Volle voorname");
    optional(90, "3040", names, natureIn("ABCN"));
    optional(5, "3050", str(emp, "Voorletters"), natureIn("ABC") || (pensioner && !names.isEmpty()));

    const QString id = str(emp, "ID nommer");
    const QString passport = str(emp, "Paspoortno");
    const QDate born = dateOf(emp, QStringLiteral("Geboortedatum"));
    w.checkIdentity(id, born);
    // Identity number and passport stand in for each other. For natures A and C one of them filled
    // makes the other optional; with both empty, both are mandatory and both fields are written.
    const bool idMandatory = natureIn("AC") && passport.isEmpty();
    if (idMandatory || !id.isEmpty())
        r.add(w.VNPresies(13, "3060", id, idMandatory));
    optional(width(b, 18, 13), "3070", passport, natureIn("AC") && id.isEmpty());
    // In the old file nature B gets the fixed country "ZNC", even without a passport and whatever
    // the passport country holds. Otherwise the country is written only beside a passport number.
    const bool noCountry = b.old && nature == QLatin1Char('B');
    const bool country = !passport.isEmpty() || noCountry;
    if (country)
        r.add(w.VA(3, "3075", noCountry ? QStringLiteral("ZNC") : str(emp, "PasspCountry"), true));
    if (country || born.isValid()) {
        const bool mandatory = natureIn("ABC") || (pensioner && !names.isEmpty());
        r.add(w.VNPresies(8, "3080", dateText(born), mandatory));
    }

    const TField& taxNo = emp.FieldByName(QStringLiteral("Belasting nr"));
    // Null has to be told apart from a number here: null gives a fault line and no 3100 field at
    // all, while AsFloat alone could not show the difference.
    if (taxNo.IsNull()) {
        w.add(QStringLiteral("3100 - LBSVERWYSINGSNOMMER IS NIE INGEVUL NIE/") + str(paysheet, "Naam") +
              QLatin1Char('/') + QString::number(w.employeeNumber()));
    } else {
        // The number is stored as a float, so leading zeros are lost. It is rounded to a whole
        // number and padded to ten digits: 123456789 becomes "0123456789" before the check.
        QString t = QString::number(std::llround(taxNo.AsFloat()));
        if (t.size() < 10)
            t = QString(10 - t.size(), QLatin1Char('0')) + t;
        w.checkIncomeTaxNumber(t);
        r.bare("3100", t);
    }

    const auto whenFilled = [&](int wide, const char* code, const char* field) {
        const QString v = str(emp, field);
        if (!v.isEmpty())
            r.add(w.VA(wide, code, v, true));
    };
    // Mandatory whatever is written: the line comes also when the field stays out.
    const auto requiredWrittenWhen = [&](int wide, const char* code, const char* field, bool written) {
        const QString f = w.VA(wide, code, str(emp, field), true);
        if (written)
            r.add(f);
    };
    const auto filled = [&](const char* field) { return !str(emp, field).isEmpty(); };
    whenFilled(70, "3125", "Epos");
    whenFilled(11, "3135", "Huistelefoon");
    requiredWrittenWhen(11, "3136", "Werktel", filled("Werktel"));
    whenFilled(11, "3137", "Fax");
    whenFilled(10, "3138", "Cell");
    whenFilled(width(b, 8, 5), "3144", "BusUnitnr");
    whenFilled(width(b, 26, 25), "3145", "BusComplex");
    whenFilled(width(b, 6, 5), "3146", "BusStreetnr");
    // The old file writes the three work address fields only when filled. The registration bundle
    // writes them for every nature but N, even empty. 3148 still passes through the field writer
    // for N, because requiredWrittenWhen builds the field before it decides whether to add it.
    if (b.old) {
        whenFilled(25, "3147", "BusStreet");
        requiredWrittenWhen(34, "3148", "BusSuburb", filled("BusSuburb"));
        whenFilled(23, "3149", "BusCity");
    } else {
        if (!pensioner)
            r.add(w.VA(26, "3147", str(emp, "BusStreet"), true));
        requiredWrittenWhen(33, "3148", "BusSuburb", !pensioner);
        if (!pensioner)
            r.add(w.VA(21, "3149", str(emp, "BusCity"), true));
    }
    r.add(w.VA(9, "3150", str(emp, "BusPostal"), true));
    r.add(w.VA(25, "3160", QString::number(w.employeeNumber()), natureIn("BN")));

    double perYear = 0;
    if (!b.old) {
        const auto [from, to, engaged] = employmentDates(d, b.first, b.last);
        r.add(w.VN(8, "3170", dateText(from), true));
        r.add(w.VN(8, "3180", dateText(to), true));
        // A bi-annual run covers half the year, so 12 periods per year become 6. The halved figure
        // is the one written here and the one stored on the employee row below.
        perYear = certificatePeriodsPerYear(b.payPeriod) / (b.biAnnual ? 2 : 1);
        if (perYear == 0)
            w.add(QStringLiteral("3200 - Betaal periodes is nie opgestel nie"));
        r.bare("3200", fourDecimals(perYear));
        // The figure is written whatever it is; the test only adds a fault line. That line also
        // comes for a positive figure when the run's first and last dates are equal.
        const double worked = emp.FieldByName(QStringLiteral("Betaalpergewerk")).AsFloat();
        if (worked <= 0 || b.last == b.first)
            w.add(QStringLiteral("3210 - Betaalperiodes gewerk is nul of kleiner/") + str(paysheet, "Naam"));
        r.bare("3210", fourDecimals(worked));
    }

    whenFilled(width(b, 8, 5), "3211", "ResUnitnr");
    whenFilled(width(b, 26, 25), "3212", "ResComplex");
    whenFilled(width(b, 8, 5), "3213", "ResStreetnr");
    requiredWrittenWhen(width(b, 26, 25), "3214", "ResStreet", filled("ResStreet"));
    whenFilled(width(b, 33, 34), "3215", "ResSuburb");
    requiredWrittenWhen(width(b, 21, 23), "3216", "ResCity", filled("ResCity"));
    r.add(w.VA(9, "3217", str(emp, "ResPostal"), true));

    // Read outside the block because the bank fields further down need it too.
    const QString street = str(emp, "PostalisStreet");
    if (!b.old) {
        // Postal3218 "X" writes 3218 and nothing else of this group. If it is empty and the street
        // mark is "N", with box "X" and box number "123", the group gets 3247 "N", 3249 "X", 3253,
        // 3254 and 3262 "123". With street "Y" it gets 3247 and the filled ones of 3258 to 3261.
        // The same postal code field thus goes out as 3254 or as 3261.
        const QString same = str(emp, "Postal3218");
        const bool x = same == QLatin1String("X");
        const QString box = str(emp, "PostalisBox");
        const QString bag = str(emp, "PostalisBag");
        const bool notStreet = !x && street != QLatin1String("Y");
        // The condition alone decides whether a field is written. The value is passed as
        // mandatory, so 3247, 3253 and 3254 can be added with an empty value.
        const auto when = [&](bool condition, int wide, const char* code, const QString& v) {
            if (condition)
                r.add(w.VA(wide, code, v, true));
        };
        when(x, 1, "3218", same);
        when(same.isEmpty(), 1, "3247", street);
        when(notStreet && !box.isEmpty(), 1, "3249", box);
        when(notStreet && !bag.isEmpty(), 1, "3250", bag);
        when(street == QLatin1String("N") && !x, 22, "3253", str(emp, "POBranch"));
        when(notStreet, 9, "3254", str(emp, "Poskode"));
        when((box == QLatin1String("X") || bag == QLatin1String("X")) && notStreet && filled("PostalBoxNo"), 8, "3262",
             str(emp, "PostalBoxNo"));
        const bool streetAddress = !x && street != QLatin1String("N");
        for (const auto& [wide, code, field] :
             {std::tuple{26, "3258", "Posadreslyn2"}, std::tuple{33, "3259", "Posadreslyn3"},
              std::tuple{21, "3260", "Posadreslyn4"}, std::tuple{9, "3261", "Poskode"}})
            when(streetAddress && filled(field), wide, code, str(emp, field));
    }

    // Only the first character counts, and an empty type is taken as "0". Types "0" and "7" write
    // 3240 alone; any other type brings the bank fields with it, and these are then mandatory.
    QString accountType = str(emp, "AccountType").left(1);
    if (accountType.isEmpty())
        accountType = QStringLiteral("0");
    r.add(w.VN(1, "3240", accountType, true));
    const bool bank = accountType != QLatin1String("0") && accountType != QLatin1String("7");
    if (bank) {
        r.add(w.VN(width(b, 16, 17), "3241", str(emp, "Bankrekeningnr"), true));
        r.add(w.VN(6, "3242", str(emp, "Taknommer"), true));
        r.add(w.VA(50, "3243", str(emp, "Bank"), true));
        r.add(w.VA(50, "3244", str(emp, "Branchname"), true));
        r.add(w.VA(width(b, 49, 50), "3245", str(emp, "AccountHolder"), true));
        r.add(w.VN(1, "3246", holderRelation(str(emp, "HolderRelation")), true));
        if (!b.old && street == QLatin1String("N"))
            r.add(w.VA(3, "3287", QStringLiteral("ZAF"), true));
    }

    if (!b.old) {
        // Stored only after all the fields have been read. The old file must not come here: it has
        // no number or periods to store, and its transaction does not list the employee table.
        emp.Edit();
        emp.FieldByName(QStringLiteral("IRP5")).SetAsString(own);
        emp.FieldByName(QStringLiteral("Betaalper")).SetAsFloat(perYear);
        emp.Post();
    }
    return r.end();
}

// The employer record, every certificate of the range and the totals record, with the fault list.
QStringList writeRecords(TFormdata& d, SarsFieldWriter& w, Bundle& b, int start)
{
    TTable& firma = d.Tablemagt;
    TTable& paysheet = d.Table16;
    TTable& emp = d.Table12;
    // Both ends of both ranges are included. Groups are compared as text, so group "10" sorts
    // before "9", while the paysheet numbers are compared as integers.
    const QString firstGroup = str(firma, "BWspan");
    const QString lastGroup = str(firma, "EWspan");
    const int firstNo = firma.FieldByName(QStringLiteral("BKlok")).AsInteger();
    const int lastNo = firma.FieldByName(QStringLiteral("EKlok")).AsInteger();
    // Gives the writer an employee before the employer record is built. It is the first paysheet
    // of the table, even if that one lies outside the range; an empty table sets none.
    paysheet.First();
    if (!paysheet.Eof())
        w.setEmployee(str(paysheet, "Naam"), paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
    qint64 codes = 0;
    // Starts at 1 for the employer record. Three certificates make it 4, as the totals record does
    // not count itself.
    int records = 1;
    QStringList file;
    file << employerRecord(d, w, b, codes);
    int running = start;
    for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
        const QString group = str(paysheet, "Werkspan");
        const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
        if (group < firstGroup || group > lastGroup || no < firstNo || no > lastNo)
            continue;
        w.setEmployee(str(paysheet, "Naam"), no);
        // A paysheet without an employee row leaves a fault line but uses up no certificate number
        // and is not counted, so the numbers in the file stay consecutive.
        if (emp.IsEmpty()) {
            const QString who = QStringLiteral("/") + w.employeeName() + QStringLiteral(" / ") + QString::number(no);
            w.add(QStringLiteral("No employee record for the paysheet ") + who,
                  QStringLiteral("Geen werknemerrekord vir die betaalstaat nie ") + who);
            continue;
        }
        file << certificateRecord(d, w, b, running, codes);
        ++records;
        ++running;
    }
    // Joined by hand and not through a Record, so the codes of this line do not enter the sum it
    // reports. The amount is fixed at 0.00, as these files carry no amounts.
    file << w.VN(15, "6010", QString::number(records), true) + QLatin1Char(',') +
                w.VN(15, "6020", QString::number(codes), true) + QStringLiteral(",6030,0.00,9999");
    return file;
}

// Called inside the transaction of both files, so a run that fails does not leave today's date
// behind.
void setCreatedToday(TTable& skepper)
{
    skepper.Edit();
    skepper.FieldByName(QStringLiteral("Datum")).SetAsDate(sys::Clock::today());
    skepper.Post();
}

} // namespace

// A missing entry gives "IRP5.15F". The entry may also be a full path, which the caller has to
// allow for.
QString registrationFileName(const QString& payrollFolder)
{
    return TIniFile(processIniPath(payrollFolder)).ReadString(QStringLiteral("IRP5"), QStringLiteral("LEGGER15F"),
                                                             QStringLiteral("IRP5.15F"));
}

// The question and the checks come first, and each refusal returns before this function changes a
// table or writes a file. After that the order matters: correct the dates, post open edits, read
// the settings, then write everything in one transaction.
RegistrationEnd writeRegistrationBundle(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder,
                                        const RegistrationRun& run)
{
    TTable& firma = d.Tablemagt;
    int start = 0;
    switch (beginSarsRun(firma, dialogs, run.period, run.eng, start)) {
    case SarsRunStart::Declined:
        return RegistrationEnd::Declined;
    case SarsRunStart::NoPeriod:
        return RegistrationEnd::NoPeriod;
    case SarsRunStart::NoStartNumber:
        return RegistrationEnd::NoStartNumber;
    case SarsRunStart::Ready:
        break;
    }
    Bundle b;
    // Characters five and six of the period are the month: "202508" gives "08" and a bi-annual
    // run, "202502" gives "02" and a full-year one.
    b.periodMonth = run.period.mid(4, 2);
    b.biAnnual = b.periodMonth == QLatin1String("08");
    // Has to run before the posting and the reading of the first and last dates below, or the run
    // would work with the dates from before the correction.
    if (b.biAnnual && run.setBiAnnualDate)
        run.setBiAnnualDate();

    TTable& skepper = d.Table45;
    TTable& emp = d.Table12;
    // Done before the transaction opens, so edits the user had left open are in the rows read
    // below and are not part of what a failed run takes back.
    PostPending({&firma, &skepper, &emp});
    b.year = wholeText(firma, "Belastingjaar");
    b.payPeriod = str(firma, "BetaalPeriode");
    b.first = dateOf(skepper, QStringLiteral("FindatumEerste"));
    b.last = dateOf(skepper, QStringLiteral("FindatumLaaste"));
    b.prefix = str(firma, "IRP5NO").left(2);
    const QString name = registrationFileName(payrollFolder);
    // A full path is used as it stands; any other name is looked up in the payroll folder.
    const QString path = QDir::isAbsolutePath(name) ? name : sys::resolveNoCase(payrollFolder, name);

    // The list has to name the tables that change inside: the creator record, the employee record
    // and the four group tables. A table changed here but missing from it would not be covered by
    // the call.
    RunWholeOrNothing(d.Session1, {&skepper, &emp, &d.Table46, &d.Table47, &d.Table48, &d.Table49}, [&] {
        setCreatedToday(skepper);
        FaultList faults(payrollFolder, run.eng);
        SarsFieldWriter w(faults);
        const QStringList file = writeRecords(d, w, b, start);
        faults.finish();
        // If this throws, neither the memos nor the group tables are reached, and the exception
        // leaves the transaction before the closing message.
        sys::writeTextFile(path, file);
        if (run.show)
            run.show(faults.lines(), file);
        refillGroups(d);
    });
    dialogs.information(QStringLiteral("Done"));
    return RegistrationEnd::Written;
}

// Needs no period and no start number, and does not use run.period or run.setBiAnnualDate. Of the
// tables, only the creator record changes inside the transaction, so it is the only one listed.
RegistrationEnd writeOldRegistration(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder,
                                     const RegistrationRun& run)
{
    if (!dialogs.yesNo(QStringLiteral("Generate Registration file - Are you sure ?")))
        return RegistrationEnd::Declined;
    TTable& skepper = d.Table45;
    // The firm and employee tables are only read afterwards, but open edits in them must be posted
    // so that the file shows the current values.
    PostPending({&d.Tablemagt, &skepper, &d.Table12});
    Bundle b;
    b.old = true;
    const QString path = sys::resolveNoCase(payrollFolder, QStringLiteral("ITReg.txt"));
    RunWholeOrNothing(d.Session1, {&skepper}, [&] {
        setCreatedToday(skepper);
        FaultList faults(payrollFolder, run.eng);
        SarsFieldWriter w(faults);
        // The start number 0 is only a filler, as the old file's records do not use the running
        // number.
        const QStringList file = writeRecords(d, w, b, 0);
        faults.finish();
        // The totals record is the last text of the file, without a line end.
        sys::writeFileAtomically(path, sys::toCp1252(file.join(QStringLiteral("\r\n"))));
        if (run.show)
            run.show(faults.lines(), file);
    });
    return RegistrationEnd::Written;
}

} // namespace statutory
