#include "catalogue.h"

// Posting history, leave, period reports, statutory returns, hours capture and clock tables.

namespace {

using Place = TableDeclaration::Place;

const QStringList weekdays = {"M", "T", "W", "Th", "F", "S", "Su"};

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// Lines 01..20 of the tax source codes.
// Ten In/Out pairs of an attendance register day, In0/Out0 first.
void inOutPairs(TableBuilder& b, TFieldType type)
{
    for (int k = 0; k <= 9; ++k)
        b.field(numbered("In", k), type).field(numbered("Out", k), type);
}

// The second clock form's register and its empty copy share one structure.
TableDeclaration register2(const QString& fileName)
{
    TableBuilder b(fileName);
    b.autoinc("Nr")
        .smallint("No")
        .text("Name", 40)
        .date("Date")
        .text("DOW", 10)
        .text("Dagno", 5)
        .number("NHrs")
        .number("WHrs")
        .number("OT1")
        .number("OT2")
        .logical("Holiday")
        .number("HHrs");
    inOutPairs(b, TFieldType::DateTime);
    // Read by employee in date order, which a date edited on the form keeps.
    return b.key({"Nr"}).fieldIndex({"No", "Date"});
}

} // namespace

QList<TableDeclaration> historyAndOutputTables()
{
    QList<TableDeclaration> t;

    // Payment history: one row per paid employee, posted period and pay line (1 to 25).
    t << TableBuilder("TRSAKSIE.DB")
             .autoinc("Nr")
             .smallint("Klok")
             .smallint("Rekening")
             .smallint("Periode")
             .date("Datum")
             .text("Verwysing", 10)
             .text("Beskrywing", 50)
             .number("Hoev")
             .money("Tarief")
             .money("Debiet")
             .money("Krediet")
             .text("Bygewerk", 20)
             .text("Kode", 5)
             .text("Ind", 1)
             .text("Klaringno", 11)
             .key({"Nr"})
             .index("perklokrek", {"Periode", "Klok", "Rekening"})
             .index("klokrekper", {"Klok", "Rekening", "Periode"})
             .fieldIndex({"Klok", "Rekening"});

    // Paysheet history: every paysheet row of every posted period, its amounts kept as values;
    // older payroll folders lack the ETI at the end.
    for (const bool withEti : {true, false}) {
        TableBuilder b(withEti ? "BSTAAT1.DB" : "Bstaat1_oud.DB",
                       withEti ? TableDeclaration::Place::Payroll : TableDeclaration::Place::OldStructure);
        b.autoinc("Nr")
            .smallint("Periode")
            .smallint("Nommer");
        addPaysheetLines(b);
        for (int k = 1; k <= 10; ++k)
            b.text(numbered("Klaring", k), 11);
        for (int k = 1; k <= 10; ++k)
            b.money(numbered("Bedr", k));
        b.money("Totverd")
            .money("Kontver")
            .money("Totaft")
            .money("Netto")
            .money("Nkleing")
            .logical("Opstelling")
            .smallint("Volgnr")
            .text("Alfanommer", 30)
            .money("BelasbareBedr")
            .number("UreGewerk");
        // Day grid of weeks 1 to 5, weekday by weekday.
        for (const QString& day : weekdays)
            for (int w = 1; w <= 5; ++w)
                b.number(QString::number(w) + day);
        for (const char* total : {"tot", "O1", "O2", "N"})
            for (int w = 1; w <= 5; ++w)
                b.number(QStringLiteral("W%1%2").arg(w).arg(QLatin1String(total)));
        b.money("SDLAmount").money("SDLCalcTot").money("Medcapped");
        if (withEti)
            b.money("ETI");
        t << b.key({"Nr"}).index("PerNumeries", {"Periode", "Nommer"});
    }

    // Leave file: accruals, leave taken, payouts and consolidations per employee.
    t << TableBuilder("LEAVE.DB")
             .autoinc("Nr")
             .smallint("KlokNr")
             .date("BDatum")
             .date("EDatum")
             .number("Inkrement")
             .number("BV")
             .number("OV")
             .number("SV")
             .number("MV")
             .number("ASV")
             .text("VerlofRede", 50)
             .key({"Nr"})
             .index("Numeries", {"KlokNr", "BDatum"});

    // Cash breakdown: notes and coins per cash-paid employee of the last run.
    t << TableBuilder("KLEING.DB")
             .money("Bedrag")
             .number("R200")
             .number("R100")
             .number("R50")
             .number("R20")
             .number("R10")
             .number("R5")
             .number("R2")
             .number("R1")
             .number("C50")
             .number("C20")
             .number("C10")
             .number("C5")
             .number("C2")
             .number("C1");

    // Detailed employee report: the employees taken.
    t << TableBuilder("REPDET1.DB")
             .smallint("Nommer")
             .text("Naam")
             .key({"Nommer"})
             .index("numeries", {"Nommer"});

    // Detailed employee report: the accounts taken per employee.
    t << TableBuilder("REPDET2.DB")
             .autoinc("Nr")
             .smallint("Nommer")
             .smallint("Rekening")
             .text("Beskrywing", 40)
             .key({"Nr"})
             .fieldIndex({"Nommer", "Rekening"})
             .fieldIndex({"Nommer"});

    // Creator of the revenue files, with the tax period and generation numbers.
    t << TableBuilder("SKEPPER.DB")
             .text("Skepper", 70)
             .number("LBSnommer")
             .text("Kontakpersoon", 30)
             .text("Telefoon", 16)
             .text("Telefoon2", 16)
             .text("Adreslyn1", 35)
             .text("Adreslyn2", 35)
             .text("Adreslyn3", 35)
             .text("Adreslyn4", 35)
             .number("Poskode")
             .number("Generasie")
             .text("Indikator", 4)
             .memo("GenerasieRekord")
             .date("Datum")
             .date("FindatumEerste")
             .date("FindatumLaaste");

    // The revenue service's source codes, shared by all payrolls.
    t << TableBuilder("KODES.DB", Place::Program)
             .smallint("Grp")
             .text("Kode", 5)
             .text("Beskrywing", 100)
             .text("GrpBeskrywing", 30)
             .key({"Grp", "Kode"})
             .index("Numeries", {"Kode"});

    // Certificate lines: one row per employee and source code of the tax year.
    t << TableBuilder("TAX.DB")
             .autoinc("Nr")
             .smallint("Nommer")
             .smallint("Grp")
             .text("Kode", 5)
             .money("Bedrag")
             .text("IndKlaring", 20)
             .text("Beskrywing", 100)
             .key({"Nr"})
             .fieldIndex({"Nommer"});

    // Certificate lines split by code group for the reconciliation file: groups 1-4, 5, 6, 7-8.
    for (int n = 1; n <= 4; ++n)
        t << TableBuilder(QStringLiteral("TAX%1.DB").arg(n))
                 .autoinc("Nr")
                 .smallint("Nommer")
                 .smallint("Grp")
                 .text("Kode", 5)
                 .text("IndKlaring", 20)
                 .money("Bedrag")
                 .text("Beskrywing", 100)
                 .key({"Nr"})
                 .fieldIndex({"Nommer"});

    // Month rows of the tax year, March to February, for the IRP5 reconciliation.
    t << TableBuilder("REKON.DB")
             .text("Month", 20)
             .smallint("StartPer")
             .smallint("EndPer")
             .money("Rek11Tot")
             .money("Tot4101")
             .money("Rek12Tot")
             .money("Tot4141")
             .money("Rek21Tot")
             .money("Tot4142")
             .money("Rek24Tot")
             .money("Tot4118");

    // Namibian certificate amounts, one row per employee.
    t << TableBuilder("NamKodes.db")
             .autoinc("Inc")
             .integer("Empl")
             .money("C3601")
             .money("C3606")
             .money("C3805")
             .money("C3602")
             .money("C3603")
             .money("C3604")
             .money("C3605")
             .money("C3816")
             .money("C3701")
             .money("C3713")
             .money("C3607")
             .money("T3699")
             .money("D4472")
             .money("D4473")
             .money("D4475")
             .money("D4474")
             .money("T4497")
             .money("D4101")
             .text("N4472", 60)
             .text("N4473", 60)
             .text("N4475", 60)
             .text("N4474", 60)
             .text("R4472", 60)
             .text("R4473", 60)
             .text("R4474", 60)
             .text("R4475", 60)
             .text("EKSTRA", 60)
             .key({"Inc"})
             .index("namorder", {"Empl"});

    // UI19 schedule: UIF remuneration, hours and contributor status per employee and month.
    t << TableBuilder("UI19_schedule.db")
             .autoinc("Nr")
             .smallint("VL_Nom")
             .smallint("Year")
             .text("Month", 20)
             .money("Renumeration")
             .number("Hours")
             .text("Contributor", 3)
             .text("ReasonCode", 100)
             .key({"Nr"})
             .index("numeries", {"VL_Nom", "Year"}, true);

    // ETI period rows: gross, posted ETI and hours per employee and pay period.
    t << TableBuilder("ETI_split.db")
             .autoinc("Nr")
             .smallint("Klok")
             .smallint("Periode")
             .date("BeginDatum")
             .date("EindDatum")
             .number("Werksdae")
             .money("ETI")
             .money("Gross")
             .money("ETINew")
             .number("HrsWorked")
             .number("FullHours")
             .money("FullPay")
             .number("Age")
             .date("StartDate")
             .key({"Nr"})
             .index("numeries", {"Klok", "Periode"});

    // ETI month rows: twelve per employee, with the ETI posted and calculated.
    t << TableBuilder("ETIReport.db")
             .autoinc("Nr")
             .smallint("No")
             .smallint("Month")
             .smallint("StartPer")
             .smallint("EndPer")
             .money("Gross")
             .money("ETI")
             .logical("DisQ")
             .number("Hrs")
             .date("PerEndDate")
             .date("StartDate")
             .number("MNo")
             .number("FullHrs")
             .money("Minimum")
             .money("Gross_m")
             .money("ETI_m")
             .key({"Nr"})
             .index("num", {"No", "Month"});

    // ETI month summary over all employees, one row per calendar month.
    t << TableBuilder("ETImaand.db")
             .smallint("Nommer")
             .text("Maand", 20)
             .smallint("BPer")
             .smallint("EPer")
             .money("ETI_per")
             .money("ETI_m")
             .key({"Nommer"})
             .index("numeries", {"Nommer"});

    // ETI report of one month: one row per employee with ETI in that month.
    t << TableBuilder("ETIReport1.db")
             .smallint("No")
             .text("Name", 40)
             .text("IDNumber", 20)
             .date("StartDate")
             .date("BirthDate")
             .smallint("Month")
             .money("Gross")
             .money("ETI")
             .number("HrsWorked")
             .number("FullHours")
             .text("Taxnumber", 20)
             .key({"No"})
             .index("numeries", {"No"});

    // Day calendar of the register: one row per day code, "1M" to "8Su"; stored order is the order.
    t << TableBuilder("BSUre.db").text("Day", 4).date("Date").number("Nhrs").logical("Holiday");

    // Attendance register with times: the week pattern, one row per weekday.
    t << TableBuilder("RegWeek.db")
             .text("Dag", 15)
             .time("Begin1")
             .time("Eind1")
             .time("Begin2")
             .time("Eind2");

    // Attendance register with times: the calendar of the current period.
    t << TableBuilder("RegPeriode.db")
             .date("Datum")
             .text("Dag", 15)
             .number("Normale Ure")
             .time("Begin1")
             .time("Eind1")
             .time("Begin2")
             .time("Eind2")
             .key({"Datum"});

    // Attendance register with times: the lines per employee and date.
    t << TableBuilder("RegInlees.db")
             .autoinc("Nr")
             .smallint("No")
             .date("Datum")
             .time("Begin1")
             .time("Eind1")
             .time("Begin2")
             .time("Eind2")
             .time("Begin3")
             .time("Eind3")
             .number("Normale Ure")
             .number("BV")
             .number("OV")
             .number("SV")
             .number("MV")
             .text("Opmerking", 50)
             .key({"Nr"})
             .fieldIndex({"No"});

    // Weekly hours sheet: one row per employee.
    t << TableBuilder("Ure.DB")
             .smallint("No")
             .text("Naam", 50)
             .number("Ma")
             .number("Di")
             .number("Wo")
             .number("Do")
             .number("Vr")
             .number("Sa")
             .number("So")
             .number("N")
             .number("O1")
             .number("O2")
             .number("ASV")
             .number("BV")
             .number("OV")
             .number("MV")
             .number("SV")
             .text("Rede", 100)
             .key({"No"});

    // Weekly hours sheet: the day setup, seven rows from Monday to Sunday.
    t << TableBuilder("UreOpstel.DB").text("Dag", 3).logical("Vakansie").number("Normale");

    // Raw clockings of all payrolls from terminals, files and the mobile app.
    t << TableBuilder("Data.db", Place::Program)
             .autoinc("Nr")
             .date("Datum")
             .time("Tyd")
             .text("Magneetnr", 20)
             .text("Naam", 40)
             .text("Status", 5)
             .number("Lat")
             .number("Lon")
             .number("Distance")
             .key({"Nr"})
             .index("Tydorder", {"Datum", "Tyd"});

    // Attendance register of clockings: ten In/Out pairs per employee and day.
    {
        TableBuilder b("register.db");
        b.autoinc("Nr").smallint("No").text("Name", 40).date("Date");
        inOutPairs(b, TFieldType::Time);
        b.text("Dagno", 5)
            .text("DOW", 10)
            .number("WHrs")
            .number("OT1")
            .number("OT2")
            .number("HHrs")
            .number("NHrs")
            .logical("Holiday");
        t << b.key({"Nr"}).index("datumorde", {"No", "Date"});
    }

    // Clock detail: the clockings placed in the register, per employee.
    t << TableBuilder("klokdetail.db")
             .autoinc("Nr")
             .smallint("No")
             .date("Datum")
             .time("Tyd")
             .text("Clockno", 20)
             .text("Status", 5)
             .key({"Nr"})
             .index("tydorde", {"No", "Datum", "Tyd"});

    // Second clock form's attendance register (pairs hold date and time), and its empty copy.
    t << register2("register2.DB");
    t << register2("Register3.db");

    // Week table of clocked hours per employee, refilled by each clock print.
    t << TableBuilder("name.db")
             .smallint("No")
             .number("Ma")
             .number("Di")
             .number("Wo")
             .number("Do")
             .number("Vr")
             .number("Sa")
             .number("So")
             .text("Naam", 50)
             .text("Magneetnr", 20)
             .number("NUre")
             .number("Otr1")
             .number("Otr2")
             .key({"No"})
             .index("numeries", {"No"});

    return t;
}
