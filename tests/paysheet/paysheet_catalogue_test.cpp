#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"

namespace {
QStringList names(const TableDeclaration& d)
{
    QStringList n;
    for (const TFieldDef& f : d.Structure.Fields)
        n << f.Name;
    return n;
}
} // namespace

TEST(PaysheetCatalogue, PaysheetFieldsInFileOrderAndItsOlderStructures)
{
    const QStringList current = names(catalogue::get("BSTAAT.DB"));
    ASSERT_EQ(current.size(), 248);
    struct At
    {
        int pos;
        const char* name;
    };
    for (const At& a : {At{1, "Nommer"}, At{7, "Vas1"}, At{57, "Bedrag1"}, At{73, "ABeskr7"}, At{74, "Abeskr8"},
                        At{82, "Bal1"}, At{93, "Bedrag"}, At{96, "Magneetnr"}, At{97, "Kode01"}, At{116, "Kode20"},
                        At{121, "Opmerking"}, At{132, "Klaring1"}, At{143, "Opstelling"}, At{153, "1M"},
                        At{187, "5Su"}, At{188, "W1tot"}, At{207, "W5O2"}, At{214, "TotUreGewerk"}, At{215, "ETI"},
                        At{216, "6M"}, At{234, "8S"}, At{235, "8Su"}, At{236, "W6tot"}, At{247, "W8O2"},
                        At{248, "8F"}})
        EXPECT_EQ(current[a.pos - 1], a.name) << a.pos;

    const auto& idx = catalogue::get("BSTAAT.DB").Structure.Indexes;
    QStringList indexNames;
    for (const TIndexDef& i : idx)
        indexNames << i.Name;
    EXPECT_TRUE(indexNames.contains("Numeries") && indexNames.contains("Alfabeties"));

    const TableDeclaration& oldest = catalogue::get("Bstaat_oud.DB");
    const TableDeclaration& withEti = catalogue::get("Bstaat_nuut.DB");
    EXPECT_EQ(oldest.Location, TableDeclaration::Place::OldStructure);
    EXPECT_EQ(names(oldest), current.mid(0, 214));
    EXPECT_EQ(names(withEti), current.mid(0, 215));

    const QStringList items = names(catalogue::get("REKENING.DB"));
    EXPECT_EQ(items.size(), 24);
    EXPECT_EQ(items.last(), "ETI");
    EXPECT_EQ(names(catalogue::get("Rekening_oud.DB")), items.mid(0, 23));
}

TEST(PaysheetCatalogue, TheDataModulesPaysheetCarriesItsCalculatedFields)
{
    QTemporaryDir dir;
    catalogue::createTable(dir.path(), "BSTAAT.DB");
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table16.Open();
    EXPECT_EQ(fd.Table16.FieldCount(), 248 + 22);
    for (const char* name : {"Bedr1", "Bedr10", "TotVerd", "Kontver", "TotAft", "Netto", "NKleing", "PersoneelHoev",
                             "ASV", "SickCalc", "SickBal", "FinalTariff", "LeaveHrs", "ETIcandidate"}) {
        const TField* f = fd.Table16.FindField(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->Calculated()) << name;
    }
}

TEST(PaysheetCatalogue, LinesBelongToTheirItemsAndBalances)
{
    const char* balances[] = {"Bal9", "Bal10", "Bal1", "Bal2", "Bal3", "Bal4", "Bal5", "Bal6", "Bal7", "Bal8"};
    for (int line = 1; line <= 10; ++line) {
        EXPECT_EQ(paysheet::earningItem(line), line);
        EXPECT_EQ(paysheet::deductionItem(line), 10 + line);
        EXPECT_EQ(paysheet::deductionLineOfItem(10 + line), line);
        EXPECT_EQ(paysheet::balanceField(line), balances[line - 1]);
    }
    EXPECT_EQ(paysheet::deductionLineOfItem(4), 0);
    EXPECT_EQ(paysheet::deductionDescriptionField(8), "Abeskr8");
    EXPECT_EQ(paysheet::deductionDescriptionField(9), "ABeskr9");
    EXPECT_EQ(paysheet::taxCodeField(7), "Kode07");
    EXPECT_EQ(paysheet::taxCodeField(20), "Kode20");
    for (const auto& [v, text] : {std::pair{500.004, "500.00"}, {-0.001, "0.00"}, {1234567.891, "1234567.89"},
                                  {-2.5, "-2.50"}})
        EXPECT_EQ(FormatTwoDecimals(v), text);
}

TEST(PaysheetCatalogue, ReservedItemsResetRulesAndPaymentKinds)
{
    const std::pair<int, const char*> reserved[] = {
        {1, "Reserveer vir Basiese Loon"},
        {2, "Reserveer vir Normale Oortyd"},
        {3, "Reserveer vir Sondag Oortyd"},
        {4, "Reserveer vir Bonus"},
        {5, ""},
        {10, ""},
        {11, "Reserveer vir Belasting, tensy almal ongeregistreer"},
        {12, "Reserveer vir WVF, tensy almal ongeregistreer"},
        {13, ""},
        {19, "Gereserveer om Bonus te spaar indien gebruik"},
        {20, ""},
    };
    for (const auto& [item, text] : reserved)
        EXPECT_EQ(paysheet::reservedItemText(item), QString::fromUtf8(text)) << item;

    const char* rules[] = {
        "Maak rekening nul",
        "Behou rekening soos vorige periode",
        "Rekening word bereken volgens formule = Belasting en WVF",
        "Bedrag is 'n leningspaaiement en word nul na opbetaling",
        "Behou die tarief , maar maak die hoeveelheid nul = Oortyd rekeninge",
        "Behou die hoeveelheid , maar maak die tarief nul",
        "Maak hoev en tarief soos in personeel lêer = slegs rekening nr 1",
    };
    for (int vaste = 0; vaste <= 6; ++vaste)
        EXPECT_EQ(paysheet::resetRuleText(vaste), QString::fromUtf8(rules[vaste])) << vaste;
    EXPECT_EQ(paysheet::resetRuleText(9), "") << "a rule from an older table has no list text";
    EXPECT_EQ(paysheet::resetRuleText(-1), "");

    const std::tuple<int, const char*, int> kinds[] = {{0, "Die verdienste word vergoed met GELD", 1},
                                                       {1, "Die verdienste word vergoed in NATURA", 0},
                                                       {2, "Die verdienste is 'n WERKGEWER BYDRAE", 2}};
    for (const auto& [index, text, natura] : kinds) {
        EXPECT_EQ(paysheet::paymentKindText(index), text);
        EXPECT_EQ(paysheet::naturaOfPaymentKind(index), natura);
        EXPECT_EQ(paysheet::paymentKindOfNatura(natura), index);
    }
    EXPECT_EQ(paysheet::paymentKindOfNatura(3), -1);
    EXPECT_EQ(paysheet::naturaOfPaymentKind(3), -1);
}
