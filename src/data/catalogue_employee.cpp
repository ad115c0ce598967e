#include "catalogue.h"

// The employee master record, its earlier structures, and the tables kept beside it: employment
// periods, notes, assigned duties and the lookup lists the record points into by name.

namespace {

using Place = TableDeclaration::Place;

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// The employee record as each version left it: 160 fields up to 2013, 173 from 2014, 183 from
// 2016. Each version keeps the older fields in their places and adds its own at the end, so the
// upgrade can copy field by position.
TableDeclaration employeeRecord(const QString& fileName, Place place, int fieldCount)
{
    const bool before2014 = fieldCount < 173;
    TableBuilder b(fileName, place);
    // Identity and personal details.
    b.smallint("Nommer")
        .text("Van & voorletters", 120)
        .text("Handelsnaam", 120)
        .text("Voorletters", 5)
        .text("Volle voorname", 90)
        .text("Huwelikstatus", 10)
        .text("Geslag", 10)
        .text("MoederTaal", 20)
        .date("Geboortedatum")
        .text("ID nommer", 20)
        .text("Paspoortno", 20)
        .text("PasspCountry", 3)
        .text("Krimrekord", 100)
        .text("Kwalifikasie", 100)
        .graphic("FotoKlein")
        .graphic("Foto")
        .smallint("Ouderdom");
    // Appointment and pay.
    b.text("Posbenaming", 20)
        .text("Gradering", 20)
        .text("Departement", 20)
        .text("Werkspan", 20)
        .number("Werksure")
        .money("Uurtarief")
        .text("Betaalmetode", 20)
        .text("Taalvoorkeur", 10)
        .text("LBS", 14)
        .text("WVF", 14)
        .text("Vakbond", 14)
        .text("SkillsDev", 14)
        .number("Verlofinkrement")
        .text("Alfanommer", 30)
        .text("Magneetnr", 20)
        .number("Benutting")
        .text("Skofnr", 1);
    // Service record.
    b.text("Aktief", 8)
        .date("Datum indiens")
        .text("Diensstatus", 30)
        .text("UIFRedekode", 80)
        .date("Datum ontslag")
        .memo("Rede vir ontslag");
    // Tax certificate.
    b.text("AardPersoon", 80)
        .text("RedeKode", 60)
        .text("BKnommer", 20)
        .number("Belasting nr")
        .text("Aanwysingsnommer", 13)
        .text("Ooraftrekking", 3)
        .text("Vastekoers", 3)
        .text("IRP5", 8)
        .number("Betaalper")
        .number("Betaalpergewerk")
        .text("Certificate", 6);
    // Bank.
    b.text("Bank", 30)
        .text("Taknommer", 20)
        .text("Tipe rekening", 20)
        .text("Bankrekeningnr", 20)
        .smallint("AccountType")
        .text("AccountHolder", 50)
        .text("Branchname", 50)
        .smallint("HolderRelation");
    // Contact, business and residential address, postal address lines. The residential address
    // had the business address's widths before 2014.
    b.text("Werktel", 11)
        .text("Cell", 11)
        .text("Fax", 11)
        .text("Epos", 100)
        .text("Webadres", 100)
        .text("Huistelefoon", 20)
        .text("Naasbestaande", 60)
        .text("NaasbTel", 20)
        .text("BusUnitnr", 5)
        .text("BusComplex", 25)
        .text("BusStreetnr", 5)
        .text("BusStreet", 25)
        .text("BusSuburb", 34)
        .text("BusCity", 23)
        .text("BusPostal", 9)
        .text("ResUnitnr", before2014 ? 5 : 10)
        .text("ResComplex", before2014 ? 25 : 30)
        .text("ResStreetnr", before2014 ? 5 : 10)
        .text("ResStreet", before2014 ? 25 : 30)
        .text("ResSuburb", before2014 ? 34 : 35)
        .text("ResCity", before2014 ? 23 : 25)
        .text("ResPostal", 9)
        .text("Poskode", 20)
        .text("Posadreslyn1", 35)
        .text("Posadreslyn2", 35)
        .text("Posadreslyn3", 35)
        .text("Posadreslyn4", 35);
    // Employment equity.
    b.text("Designation", 20)
        .text("Function", 20)
        .text("Category", 100)
        .text("Level", 100)
        .logical("Disabled")
        .logical("Recruited")
        .logical("Promoted")
        .logical("Equity")
        .logical("Terminated")
        .logical("Trained")
        .logical("Permanent");
    // Medical.
    b.text("HuisDokter", 60).text("DokterTel", 20).text("Bloedgroep", 10).text("Allergie", 100);
    // Leave: piece-work hours, accumulated leave and leave taken by kind.
    b.number("Verlofbegin")
        .number("Verlofopgehoop")
        .number("BV")
        .number("OV")
        .number("SV")
        .number("MV")
        .number("ASV");
    // Evaluation marks and the weighted evaluation mark.
    for (const char* mark : {"Bekwaamheid", "Kwaliteit", "Werktempo", "Netheid", "Teenwoordig", "Gedrag", "Houding",
                             "Lojaliteit", "Fisiek", "Geestes", "Betroubaar"})
        b.smallint(QLatin1String(mark));
    b.number("Punt");
    // Clothing and tools issued.
    b.text("Skoengrootte", 10).text("Oorpakgrootte", 10).logical("BKlere1");
    for (int k = 2; k <= 9; ++k)
        b.logical(numbered("Bklere", k));
    b.logical("Bklere0");
    for (int k = 1; k <= 9; ++k)
        b.logical(numbered("Tool", k));
    b.logical("Tool0");
    // Benefits, deduction references and older fields.
    b.memo("Voordele");
    for (int k = 11; k <= 20; ++k)
        b.text(numbered("Verw", k), 30);
    b.money("BBB")
        .money("BUIF")
        .money("UIF2")
        .money("Bedrag")
        .text("Verwysing", 30)
        .text("Toegang", 20)
        .text("KryOortyd", 11);
    if (fieldCount >= 173) {
        // 2014: employment tax incentive, industry codes and the postal address kinds.
        b.text("ETI", 1)
            .text("SIC", 5)
            .text("SEZ", 5)
            .text("PostalisStreet", 1)
            .text("PostalisBox", 1)
            .text("PostalisBag", 1)
            .text("Postal3251", 25)
            .text("Postal3280", 10)
            .text("POBranch", 25)
            .text("PostalisCO", 1)
            .text("PostalBoxNo", 10)
            .text("PostalUnitNo", 10)
            .text("PostalComplex", 30);
    }
    if (fieldCount >= 183) {
        // 2016: postal structure, alternate identification and country codes.
        b.text("Postal3218", 1)
            .text("AltID", 1)
            .text("AltIDNo", 30)
            .text("CountryCode", 2)
            .text("CCodeRes", 2)
            .text("CareOfPerson", 21)
            .text("BoxOrBag", 12)
            .text("CCodePostal", 2)
            .text("CCodeStreet", 2)
            .text("PoskodeRes", 10);
    }
    // "Numeries" and "Alfabeties" put every employee who is not exactly "Aktief" (a blank one
    // too) after the active ones; a lookup on them is still by number or name.
    return b.key({"Nommer"})
        .index("SNumeries", {"Nommer"})
        .index("Numeries", {"Nommer"})
        .first("Aktief", "Aktief")
        .index("Alfabeties", {"Van & voorletters"}, true)
        .first("Aktief", "Aktief");
}

} // namespace

QList<TableDeclaration> employeeTables()
{
    QList<TableDeclaration> t;

    // Employee master record: one row per person who is or was employed.
    t << employeeRecord("AANSTEL.DB", Place::Payroll, 183);
    t << employeeRecord("AANSTEL160.DB", Place::OldStructure, 160);
    t << employeeRecord("AANSTEL173.DB", Place::OldStructure, 173);

    // Free notes about an employee: a subject and its details.
    t << TableBuilder("AANSTEL1.DB")
             .smallint("Kloknr")
             .text("Onderwerp", 40)
             .memo("Besonderhede")
             .fieldIndex({"Kloknr"});

    // Employment periods of an employee, in the order they were added; the last is the current one.
    t << TableBuilder("Ontslag.db")
             .autoinc("Nr")
             .smallint("Nommer")
             .date("Indiensdatum")
             .date("Ontslagdatum")
             .memo("RedeVirOntslag")
             .text("EquityReason", 100)
             .key({"Nr"})
             .fieldIndex({"Nommer"});

    // Duties assigned to an employee, printed in the service contract.
    t << TableBuilder("PligVer.DB")
             .autoinc("Nr")
             .smallint("No")
             .text("Plig", 50)
             .key({"Nr"})
             .index("Numeries", {"No"});

    // Work groups, with the counts of men and women in each.
    t << TableBuilder("WSPAN.DB")
             .text("Werkspan", 20)
             .smallint("Mans")
             .smallint("Vroue")
             .key({"Werkspan"})
             .index("alfabeties", {"Werkspan"});

    // Positions (jobs) with their entry-level hours and tariff, benefits and planned figures.
    t << TableBuilder("POSNAAM.DB")
             .text("Posbenaming", 20)
             .number("Ure")
             .number("Uurtarief")
             .text("Omskrywing", 100)
             .memo("Voordele")
             .number("BManure")
             .number("WManure")
             .number("WPers")
             .number("Bpers")
             .number("WLede")
             .money("WKoste")
             .key({"Posbenaming"});

    // Duty statement of each position.
    t << TableBuilder("PosDet.DB")
             .autoinc("Nr")
             .text("Posnaam", 20)
             .text("Plig", 50)
             .key({"Nr"})
             .index("perPosnaam", {"Posnaam"});

    // Departments with their planned and actual figures and costing totals.
    t << TableBuilder("DEPT.DB")
             .text("Departement", 20)
             .number("BManure")
             .number("WManure")
             .number("BPers")
             .number("Wpers")
             .smallint("BLede")
             .smallint("WLede")
             .money("BKoste")
             .money("WKoste")
             .number("Hoev")
             .money("Bedrag")
             .key({"Departement"});

    // Gradings of the workers.
    t << TableBuilder("GRAD.DB").text("Gradering", 20).text("Omskrywing", 100).key({"Gradering"});

    // Banks that employees paid by transfer are linked to.
    t << TableBuilder("BANK.DB").text("Bank", 30).key({"Bank"});

    return t;
}
