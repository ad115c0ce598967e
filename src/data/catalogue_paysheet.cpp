#include "catalogue.h"

// The paysheet of the current period and the twenty pay items, with the structures older
// payroll folders still hold.

namespace {

using Place = TableDeclaration::Place;

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

// The day letters of the paysheet's day grid, Monday to Sunday ("1M" .. "1Su").
const QStringList gridDays = {"M", "T", "W", "Th", "F", "S", "Su"};

enum class PaysheetVersion { Oldest, WithEti, Current };

// The paysheet: 214 fields up to TotUreGewerk, then ETI (215), then weeks 6 to 8 and 8F (248).
TableDeclaration paysheet(const QString& fileName, Place place, PaysheetVersion version)
{
    TableBuilder b(fileName, place);
    b.smallint("Nommer");
    addPaysheetLines(b);
    for (int k = 1; k <= 10; ++k)
        b.text(numbered("Klaring", k), 11);
    b.smallint("Periode")
        .logical("Opstelling")
        .smallint("Volgnr")
        .smallint("BetaalGrp")
        .text("Posnaam", 20)
        .text("Geslag", 10)
        .text("Alfanommer", 30)
        .money("BelasbareBedr")
        .number("UreGewerk")
        .number("Afwesig")
        .number("UreOpgehoop");
    for (int w = 1; w <= 5; ++w)
        for (const QString& d : gridDays)
            b.number(QString::number(w) + d);
    for (const char* total : {"W%1tot", "W%1N", "W%1O1", "W%1O2"})
        for (int w = 1; w <= 5; ++w)
            b.number(QString::fromLatin1(total).arg(w));
    b.money("SDLAmount")
        .money("SDLCalcTot")
        .money("Medcapped")
        .number("TotHoev1")
        .number("TotHoev2")
        .number("TotHoev3")
        .number("TotUreGewerk");
    if (version != PaysheetVersion::Oldest)
        b.money("ETI");
    if (version == PaysheetVersion::Current) {
        // Weeks 6 to 8 came later still: week 8's Friday was added last of all.
        for (int w = 6; w <= 8; ++w)
            for (const QString& d : gridDays)
                if (w < 8 || d != QLatin1String("F"))
                    b.number(QString::number(w) + d);
        for (const char* total : {"W%1tot", "W%1N", "W%1O1", "W%1O2"})
            for (int w = 6; w <= 8; ++w)
                b.number(QString::fromLatin1(total).arg(w));
        b.number("8F");
    }
    return b.key({"Nommer"}).index("Numeries", {"Nommer"}).index("Alfabeties", {"Naam"});
}

// The pay items; the older structure has no ETI mark.
TableDeclaration payItems(const QString& fileName, Place place, bool withEti)
{
    TableBuilder b(fileName, place);
    b.smallint("No")
        .text("Beskrywing", 20)
        .text("Soort", 10)
        .smallint("Natura")
        .smallint("Vaste")
        .number("WVF")
        .number("Bel")
        .number("Vakb")
        .text("Eenh", 10)
        .money("Debiet")
        .money("Krediet")
        .money("Vloer")
        .money("Plafon");
    for (int k = 14; k <= 19; ++k)
        b.number(numbered("Rek", k));
    b.text("Kode", 5).text("KodeBeskrywing", 100).text("Indikator", 1).text("Klaringno", 11);
    if (withEti)
        b.smallint("ETI");
    return b.key({"No"}).index("numeries", {"No"});
}

TFieldDef calculated(const QString& name, TFieldType type)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    return d;
}

} // namespace

// The paysheet's fields from the name to the last indicator, the same in the paysheet and its history.
void addPaysheetLines(TableBuilder& b)
{
    b.text("Naam", 30)
        .text("Werkspan", 20)
        .text("Betaal", 10)
        .text("Betaalmetode", 20)
        .text("Taal", 10);
    for (int k = 1; k <= 10; ++k)
        b.smallint(numbered("Vas", k));
    for (int k = 1; k <= 10; ++k)
        b.number(numbered("Hoev", k));
    for (int k = 1; k <= 10; ++k)
        b.money(numbered("Tarief", k));
    for (int k = 1; k <= 10; ++k)
        b.text(numbered("Beskr", k), 20);
    for (int k = 1; k <= 10; ++k)
        b.smallint(numbered("A_Vas", k));
    for (int k = 1; k <= 10; ++k)
        b.money(numbered("Bedrag", k));
    for (int k = 1; k <= 10; ++k)
        b.text(k == 8 ? QStringLiteral("Abeskr8") : numbered("ABeskr", k), 20);
    b.text("Koevert_boodskap", 100)
        .number("Verlofink")
        .text("LBS", 14)
        .text("WVF", 14)
        .text("Vakbond", 14);
    for (int k = 1; k <= 10; ++k)
        b.money(numbered("Bal", k));
    b.number("Verlofbal")
        .money("Bedrag")
        .text("Skofnr", 1)
        .text("KryOortyd", 11)
        .text("Magneetnr", 20);
    for (int k = 1; k <= 20; ++k)
        b.text(QStringLiteral("Kode%1").arg(k, 2, 10, QLatin1Char('0')), 5);
    b.number("BV").number("OV").number("SV").number("MV").text("Opmerking", 50);
    for (int k = 1; k <= 10; ++k)
        b.text(numbered("Ind", k), 1);
}

QList<TableDeclaration> paysheetTables()
{
    QList<TableDeclaration> t;
    // Paysheet of the current period: one row per employee with ten earning and ten deduction lines.
    t << paysheet("BSTAAT.DB", Place::Payroll, PaysheetVersion::Current);
    // The twenty pay items: items 1 to 10 are the earning lines, 11 to 20 the deduction lines.
    t << payItems("REKENING.DB", Place::Payroll, true);
    // What older payroll folders hold under "BSTAAT.DB" and "REKENING.DB" until they are upgraded.
    t << paysheet("Bstaat_oud.DB", Place::OldStructure, PaysheetVersion::Oldest);
    t << paysheet("Bstaat_nuut.DB", Place::OldStructure, PaysheetVersion::WithEti);
    t << payItems("Rekening_oud.DB", Place::OldStructure, false);
    return t;
}

QList<TFieldDef> paysheetCalculatedFields()
{
    QList<TFieldDef> f;
    for (int k = 1; k <= 10; ++k)
        f << calculated(numbered("Bedr", k), TFieldType::Currency);
    f << calculated("TotVerd", TFieldType::Currency) << calculated("Kontver", TFieldType::Currency)
      << calculated("TotAft", TFieldType::Currency) << calculated("Netto", TFieldType::Currency)
      << calculated("NKleing", TFieldType::Currency) << calculated("PersoneelHoev", TFieldType::Float)
      << calculated("ASV", TFieldType::Float) << calculated("SickCalc", TFieldType::Float)
      << calculated("SickBal", TFieldType::Currency) << calculated("FinalTariff", TFieldType::Float)
      << calculated("LeaveHrs", TFieldType::Float) << calculated("ETIcandidate", TFieldType::Boolean);
    return f;
}
