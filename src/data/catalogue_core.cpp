#include "catalogue.h"

// Company, users, periods, employees and their side tables, personnel records,
// debt ledger, costing, envelope tables, and the small clock and week tables of a payroll.

namespace {

using Place = TableDeclaration::Place;

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

} // namespace

namespace {

enum class CompanyVersion { Before2014, Of2014, Current };

// The company record. Before 2014 it has 86 fields, without `SIC` and `SEZ`; the 2014 structure
// ends with `Complex` (88 fields); the current one adds the contact person and the diplomatic
// indemnity (93 fields).
TableDeclaration companyRecord(const QString& fileName, Place place, CompanyVersion version)
{
    TableBuilder b(fileName, place);
    b.text("Magtiging", 65)
        .text("Kleingeld_grootste", 4)
        .text("Afronding", 10)
        .text("Afronding1", 10)
        .text("BetaalPeriode", 15)
        .smallint("Periode")
        .text("BWspan", 20)
        .text("EWspan", 20)
        .smallint("BKlok")
        .smallint("EKlok")
        .text("Koevert", 15)
        .smallint("BPeriode")
        .smallint("EPeriode")
        .smallint("BRek")
        .smallint("ERek")
        .date("BPerDatum")
        .date("EPerDatum");
    for (const char* coin : {"R200", "R100", "R50", "R20", "R10", "R5", "R2", "R1", "50c", "20c", "10c", "5c", "2c", "1c"})
        b.number(QLatin1String(coin));
    b.text("Bankadres1", 20)
        .text("Bankadres2", 20)
        .text("BankTel", 20)
        .text("Bankfax", 20)
        .text("Bankrek", 20)
        .text("Banktak", 20)
        .text("Telefoon", 20)
        .text("Faks", 20)
        .text("Poskode", 10)
        .date("Verslagdatum")
        .money("Kleingeldtotaal")
        .money("Net")
        .money("Knt")
        .text("FBoodsk", 40)
        .money("Tjek")
        .money("Bankoorp")
        .money("Gnote")
        .text("Bankier", 30)
        .text("Aansoeker", 30)
        .text("Vraesteller", 30)
        .number("AansoekerPunt")
        .memo("Aansoekeropm")
        .number("Oortydtarief1")
        .number("Oortydtarief2")
        .smallint("Reelbegin")
        .smallint("Reels")
        .smallint("Ryhoogte")
        .text("Rugsteunaandrywer", 10)
        .text("Adreslyn3", 35)
        .text("Adreslyn4", 35)
        .text("Diplomatiek", 3)
        .text("FirmaNaam", 70)
        .text("Adreslyn1", 35)
        .text("Adreslyn2", 35)
        .number("LBSnommer")
        .number("Belastingjaar")
        .text("IRP5NO", 8)
        .graphic("FirmaLogo")
        .text("MaatskappyNo", 20)
        .text("BelastingTabelle", 20)
        .date("Datumvoorbeeld")
        .text("WVFNommer", 30)
        .text("Epos", 100)
        .text("Webadres", 100)
        .money("TBBB")
        .money("TBUIF")
        .money("TUIF2")
        .smallint("Aantal")
        .text("Batchno", 10)
        .text("Serialno", 10)
        .text("SDLRefNo", 10)
        .text("UIFRefNo", 10)
        .smallint("TradeClass")
        .text("ComplexNo", 5);
    if (version != CompanyVersion::Before2014)
        b.text("SIC", 5).text("SEZ", 5);
    b.text("Complex", 30);
    if (version == CompanyVersion::Current)
        b.text("Surname", 30).text("Position", 50).text("Fax", 15).text("Package", 70).text("Diplomatic", 1);
    return b;
}

} // namespace

QList<TableDeclaration> payrollCoreTables()
{
    QList<TableDeclaration> t;

    // Week tables of hours per weekday for weeks 2 to 5, left by the weekly clock systems.
    for (int w = 1; w <= 4; ++w)
        t << TableBuilder(QStringLiteral("name%1.db").arg(w))
                 .smallint("No")
                 .number("Ma")
                 .number("Di")
                 .number("Wo")
                 .number("Do")
                 .number("Vr")
                 .number("Sa")
                 .number("So")
                 .key({"No"})
                 .index("numeries", {"No"});

    // Fingerprint templates and images of each employee, up to four fingers.
    t << TableBuilder("Fingerprints.DB")
             .autoinc("Nr")
             .smallint("No")
             .memo("Print1")
             .memo("Print2")
             .memo("Print3")
             .memo("Print4")
             .graphic("Image1")
             .graphic("Image2")
             .graphic("Image3")
             .graphic("Image4")
             .dateTime("Datumtyd")
             .key({"Nr"})
             .index("numeries", {"No"});

    // Job descriptions offered by the planning and records dialogs.
    t << TableBuilder("POSBESK.DB").text("Posbeskrywings", 100);

    // Layout of the printed pay envelope: one row per item with its captions and position.
    t << TableBuilder("KOEVERT.DB")
             .text("Beskrywing", 40)
             .text("Taal1", 40)
             .text("Taal2", 40)
             .text("Taal3", 40)
             .smallint("Left")
             .smallint("Top")
             .logical("Visible");

    // Users of the payroll with their passwords (stored protected) and access levels.
    t << TableBuilder("WAGWOORD.DB").text("Gebruiker", 20).text("Wagwoord", 128).smallint("Toegang");

    // The five access levels and their names.
    t << TableBuilder("TOEGANG.DB").smallint("Toegangsvlak").text("Beskrywing", 20);

    // Service-contract types.
    t << TableBuilder("DKTIPES.DB").text("SoortDK", 15).key({"SoortDK"}).index("alfabeties", {"SoortDK"});

    // Contracts per contract type; only reached through its contract type.
    t << TableBuilder("DKONTR.DB").text("SoortDK", 15).index("alfabeties", {"SoortDK"});

    // Pay periods with their dates, posted mark and the totals the posting stored; older payroll
    // folders lack the ETI count and total.
    for (const bool withEti : {true, false}) {
        TableBuilder b(withEti ? "PERIODES.DB" : "Periodes_oud.DB", withEti ? Place::Payroll : Place::OldStructure);
        b.smallint("Periodenr")
            .date("Begindatum")
            .date("Einddatum")
            .text("Opdateer", 3)
            .smallint("NrWkn")
            .smallint("NrUif")
            .smallint("NrSdl")
            .money("PayableUIF")
            .money("PayableSDL")
            .money("LeviableUIF")
            .money("LeviableSDL")
            .money("PAYE");
        if (withEti)
            b.smallint("NrETI").money("ETI");
        t << b.key({"Periodenr"});
    }

    // The company record of the payroll: one row.
    t << companyRecord("FIRMA.DB", Place::Payroll, CompanyVersion::Current);

    // Envelope messages to choose from, kept in the order stored.
    t << TableBuilder("BOODSK.DB").text("Boodskap", 100);

    // Planned activities of manpower planning.
    t << TableBuilder("AKTIWIT.DB")
             .text("Aktiwiteit", 20)
             .text("Pos", 20)
             .text("Dept", 20)
             .number("Hoev")
             .number("Tydsduur")
             .number("Pers")
             .text("Posbeskrywing", 240)
             .key({"Aktiwiteit", "Pos", "Dept"});

    // Interview questions per job title, with the applicant's marks.
    t << TableBuilder("VRAELYS.DB")
             .text("Eienskap", 30)
             .text("Toetsvraag", 100)
             .number("Gewig")
             .number("Punt")
             .text("Opmerking", 100)
             .text("Pos", 20)
             .fieldIndex({"Pos"});

    // Scheduled duties of an employee, from which the utilisation is worked out.
    t << TableBuilder("PLIGTE.DB")
             .smallint("KlokNr")
             .text("Beskrywing", 70)
             .text("Roetine", 20)
             .text("Aktiwiteit", 20)
             .number("Freq")
             .number("Minute")
             .index("Kloknrsorteer", {"KlokNr"});

    // Promotions of an employee.
    t << TableBuilder("VORDER.DB")
             .date("Datum")
             .text("Posnaam", 20)
             .text("Gradering", 20)
             .text("Departement", 20)
             .money("Uurtarief")
             .text("Opmerking", 70)
             .smallint("KlokNr")
             .index("Kloksorteer", {"KlokNr", "Datum"});

    // Courses attended by an employee.
    t << TableBuilder("KURSUSSE.DB")
             .smallint("KlokNr")
             .text("Kursusbeskrywing", 40)
             .date("Datum")
             .text("Tydperk", 20)
             .number("%")
             .text("Terugwerk", 40)
             .index("Kloksorteer", {"KlokNr", "Datum"});

    // Warnings with the offence and the disciplinary steps taken.
    t << TableBuilder("WAARSKU.DB")
             .date("Datum")
             .text("Opmerking", 70)
             .smallint("KlokNr")
             .memo("Oortreding")
             .memo("Dissiplinere stappe")
             .fieldIndex({"KlokNr"});

    // Commendations received.
    t << TableBuilder("AANPRYS.DB")
             .smallint("KlokNr")
             .date("Datum")
             .text("Prys", 70)
             .memo("Aanprysing")
             .fieldIndex({"KlokNr"});

    // Dated confidential notes of poor and of good performance.
    t << TableBuilder("PERSOPM.DB")
             .smallint("KlokNr")
             .date("Datum")
             .memo("Debiete")
             .memo("Krediete")
             .fieldIndex({"KlokNr"});

    // Journal lines of the statutory dialog.
    t << TableBuilder("JOERNAAL.DB")
             .smallint("Periode")
             .smallint("Klok")
             .smallint("Rekening")
             .text("Verwysing", 10)
             .text("Beskrywing", 50)
             .number("Hoev")
             .money("Tarief")
             .money("Debiet")
             .money("Krediet")
             .text("Bygewerk", 20)
             .text("Kode", 5)
             .date("Datum");

    // Names of the qualities an evaluation project can be marked on.
    t << TableBuilder("EIENSLYS.DB").text("Eienskappe", 30).key({"Eienskappe"}).index("alfabeties", {"Eienskappe"});

    // Qualities of an employee's evaluation project, each with its weight and mark.
    t << TableBuilder("EIENSKAP.DB")
             .text("Eienskap", 30)
             .number("Gewig")
             .number("Punt")
             .text("Opmerking", 100)
             .smallint("Persoon")
             .text("Projek", 20)
             .autoinc("Nr")
             .key({"Nr"})
             .fieldIndex({"Persoon", "Projek"});

    // Evaluation projects of an employee, each with its weight and mark.
    t << TableBuilder("PROJEKTE.DB")
             .text("Projek", 20)
             .text("Besonderhede", 50)
             .number("Gewig")
             .smallint("Calc")
             .number("Punt")
             .text("Opmerking", 100)
             .smallint("Persoon")
             .autoinc("Nr")
             .key({"Nr"})
             .fieldIndex({"Persoon"});

    // Names of the evaluation projects.
    t << TableBuilder("PROJLYS.DB").text("Projek", 20).key({"Projek"}).index("alfabeties", {"Projek"});

    // Debt balances: one row per employee and pay item.
    t << TableBuilder("SKULD1.DB")
             .smallint("Klok")
             .money("Balans")
             .smallint("Rekening")
             .fieldIndex({"Rekening"})
             .fieldIndex({"Rekening", "Klok"});

    // Debt-ledger entries of each balance, with their running balance.
    t << TableBuilder("SKULD2.DB")
             .date("Datum")
             .text("Verw", 10)
             .text("Besonderhede", 60)
             .money("Debiet")
             .money("Krediet")
             .money("Balans")
             .text("Bygewerk", 20)
             .smallint("Rekening")
             .smallint("Klok")
             .fieldIndex({"Rekening", "Klok"});

    // Activities that earnings are costed to, with the totals of the last costing.
    t << TableBuilder("ATAktiw.DB")
             .smallint("Nr")
             .text("Aktiwiteit", 40)
             .number("Hoev")
             .money("Bedrag")
             .key({"Nr"});

    // Projects that earnings are costed to, with the totals of the last costing.
    t << TableBuilder("ATProjek.DB")
             .smallint("Nr")
             .text("Projek", 40)
             .number("Hoev")
             .money("Bedrag")
             .key({"Nr"});

    // Costing history: the allocations of earlier periods.
    t << TableBuilder("MToedeel.DB")
             .autoinc("Nr")
             .number("Per")
             .text("Dept", 50)
             .text("Site", 40)
             .text("Akt", 40)
             .number("Hoev")
             .money("Bedrag")
             .key({"Nr"});

    // Allocation lines of the current period: quantities per project and activity of an employee.
    t << TableBuilder("ToeDet.DB")
             .autoinc("Nr")
             .smallint("Persoon")
             .text("Projek", 40)
             .text("Aktiwiteit", 40)
             .number("Hoev")
             .money("Toegedeel")
             .key({"Nr"})
             .index("Numeries", {"Persoon"});

    // Languages of each service-contract type.
    t << TableBuilder("DKTaal.DB")
             .autoinc("Nr")
             .text("DKTipe", 15)
             .text("Taal", 20)
             .key({"Nr"})
             .index("perTipe", {"DKTipe"});

    // Numbered paragraphs of a service contract per type and language.
    t << TableBuilder("DKPara.DB")
             .autoinc("Nr")
             .text("DKTipe", 15)
             .text("Taal", 20)
             .text("No", 6)
             .text("Afdeling", 75)
             .memo("Paragraaf")
             .key({"Nr"})
             .fieldIndex({"DKTipe", "Taal"});

    // Letters to an employee.
    t << TableBuilder("Briewe.DB")
             .autoinc("Nr")
             .smallint("No")
             .date("Datum")
             .text("Verwysing", 10)
             .text("Opskrif", 50)
             .memo("Brief")
             .key({"Nr"})
             .index("perNo", {"No"});

    // Batch of debt transactions outside the pay envelope, waiting to be posted per deduction item.
    t << TableBuilder("BuiteBondel.DB")
             .autoinc("Nr")
             .smallint("RekeningNo")
             .smallint("Nommer")
             .text("Verw", 10)
             .text("Beskrywing", 50)
             .date("Datum")
             .money("Debiet")
             .money("Krediet")
             .key({"Nr"})
             .fieldIndex({"RekeningNo"});

    // Contributions: the employer's and the employee's pay item of one fund.
    t << TableBuilder("Bydraes.db")
             .text("Beskrywing", 30)
             .smallint("Werkgewer Rekening")
             .smallint("Werknemer Rekening")
             .key({"Beskrywing"});


    // Older clockings by card number.
    t << TableBuilder("Klokdata.db").text("Magneetnr", 20).date("Datum").time("Tyd").text("InUit", 1);

    // Working times per weekday of the older clock system.
    t << TableBuilder("Klokstel.db")
             .text("Dag", 3)
             .time("Begin")
             .time("Ete")
             .time("Middag")
             .time("Uitval")
             .text("Werk", 1);

    // Clockings of the older clock system per employee.
    t << TableBuilder("Klokops.db")
             .autoinc("Nr")
             .smallint("Nommer")
             .date("Datum")
             .time("Tyd")
             .text("Kode", 1)
             .number("Ure Gewerk")
             .smallint("Dag")
             .key({"Nr"})
             .index("Numeries", {"Nommer", "Datum", "Tyd"});

    // Day totals of the older clock system per employee and shift.
    t << TableBuilder("Klokdops.db")
             .autoinc("Nr")
             .smallint("Nommer")
             .smallint("SkofNr")
             .text("DVW", 9)
             .number("Dag")
             .date("Datum")
             .number("UreGewerk")
             .number("NUre")
             .number("NUreGewerk")
             .number("Tarief1")
             .number("Tarief2")
             .number("Afwesig")
             .text("Kode", 3)
             .text("Rede", 50)
             .key({"Nr"})
             .fieldIndex({"Nommer"});

    // Public holidays.
    t << TableBuilder("Vakansie.DB").date("Datum").text("Beskrywing", 30);

    // Shift hours per weekday.
    {
        TableBuilder b("SkofUre.DB");
        b.text("Dag", 7);
        for (int k = 0; k <= 5; ++k)
            b.number(numbered("Skof", k));
        t << b;
    }

    // Persons not to be employed again, for all payrolls, by identity number.
    t << TableBuilder("Blacklist.db", Place::Program)
             .text("IDNommer", 15)
             .text("Van", 30)
             .text("Vollename", 100)
             .text("Rede", 100)
             .text("Adreslyn1", 30)
             .text("Adreslyn2", 30)
             .text("Adreslyn3", 30)
             .text("Poskode", 10)
             .date("DatumGelys")
             .text("LysMaatskappy", 30)
             .text("Kontak", 30)
             .text("Telefoon", 15)
             .text("Faksimilie", 15)
             .text("Selfoon", 15)
             .text("Epos", 40)
             .key({"IDNommer"})
             .index("numeries", {"IDNommer"});

    // Fingerprints just captured by the capture program, one row, to be loaded for an employee.
    t << TableBuilder("fingerprint.DB", Place::External)
             .memo("Print1")
             .memo("Print2")
             .memo("Print3")
             .memo("Print4")
             .graphic("Image1")
             .graphic("Image2")
             .graphic("Image3")
             .graphic("Image4");

    // Company record templates of the data upgrade: the 2014 structure and the current one, and
    // the structure before 2014 that older payroll folders hold.
    t << companyRecord("Firma2.DB", Place::OldStructure, CompanyVersion::Of2014);
    t << companyRecord("Firma3.DB", Place::OldStructure, CompanyVersion::Current);
    t << companyRecord("Firma_oud.DB", Place::OldStructure, CompanyVersion::Before2014);

    return t;
}
