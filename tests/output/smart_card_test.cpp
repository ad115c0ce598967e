/*
 * Tests the Smart Card export and the copying of one employee's wallet setup to the others.
 * Fixture cases turn a CSV into bank sheets, build a payroll from them, run the export and compare
 * the files it leaves with stored ones. The wallet tests build four employees in code, stand on
 * the second paysheet row, run the transfer and read the employee records back. Reading back
 * unlinks the employee table from the paysheet, so it has to come after the transfer.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/bank_fields.h"
#include "output/smart_card.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "test_files.h"

namespace {

using namespace output;

// "paysheets.csv" of a Smart Card case: a header of field names, ";" between fields. Nommer,
// Betaalmetode, Betaal, NKleing and Bedrag1..10 are the paysheet's, the others the employee's.
QList<BankSheet> readCardSheets(const QByteArray& csv)
{
    // Empty lines are dropped here, and trimming each line below takes off the carriage return
    // along with any outer spaces.
    QStringList lines = QString::fromUtf8(csv).split('\n', Qt::SkipEmptyParts);
    const QStringList names = lines.takeFirst().trimmed().split(';');
    QList<BankSheet> sheets;
    for (const QString& line : lines) {
        const QStringList f = line.trimmed().split(';');
        BankSheet s;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& name = names[i];
            // A line with fewer values than the header gives empty text for the rest. Unlike an
            // absent column, such a field is still stored.
            const QString value = f.value(i);
            // The order of the tests matters at the end: a name starting with "Bedrag" goes to the
            // paysheet, with an empty value stored as 0.0, and a name not caught before falls
            // through to the employee.
            if (name == "Nommer")
                s.number = value.toInt();
            else if (name == "Betaalmetode")
                s.method = value;
            else if (name == "Betaal")
                s.paid = value;
            else if (name == "NKleing")
                s.paidOut = value.toDouble();
            else if (name == "Bankrekeningnr")
                s.account = value;
            else if (name.startsWith("Bedrag"))
                s.sheetMore.insert(name, value.isEmpty() ? 0.0 : value.toDouble());
            else
                s.employeeMore.insert(name, value);
        }
        // The sheet's own name repeats the employee's "Volle voorname" and stays empty if the CSV
        // has no such column.
        s.name = s.employeeMore.value("Volle voorname").toString();
        sheets << s;
    }
    return sheets;
}

// tests/fixtures/smart_card/<case>: "case.ini" with [Command] "Decimal separator", [Company] and
// [Boxes] Filename; "paysheets.csv". Out come the files written and "shown.txt".
const bool smartCardCases = golden::registerCases("smart_card", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const ScopedLanguage language(true);
    // This must stand before the separator is changed, so that the old setting comes back at the
    // end of the case.
    sys::ScopedLocaleSettings locale;
    sys::setDecimalSeparator(s.value("Command").value("Decimal separator").at(0));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    // The answer is lined up beforehand because the export asks before it writes.
    shown.expect(Dialogs::Kind::Information, "Create Smart Card export file?", Dialogs::Answer::Yes);
    {
        // The payroll ends with this block, before the folder is listed and its files are read.
        BankPayroll payroll(folder, companyOf(s), readCardSheets(in.at("paysheets.csv")));
        createSmartCardFile(payroll.fd, s.value("Boxes").value("Filename"), folder, shown);
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    // Taking whatever is in the folder except the tables means that a file written under an
    // unexpected name shows up as a difference too.
    for (const QString& name : dirEntries(folder))
        if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
});

TEST(SmartCard, EachWalletHasItsNumberAndAnyOtherTextIsZero)
{
    // "Petrol Wallet" is no known wallet, and "fuel wallet" differs from a known one in case
    // alone. Both get "0", the same number as "Primary Wallet", so the number by itself does not
    // tell an unknown wallet from the primary one.
    const struct
    {
        const char* wallet;
        const char* number;
    } cases[] = {
        {"Primary Wallet", "0"},     {"Fuel Wallet", "1"},        {"Transport Wallet", "2"},
        {"Hotel Wallet", "3"},       {"Canteen Wallet", "4"},     {"Savings Wallet", "5"},
        {"Water Wallet", "6"},       {"Electricity Wallet", "7"}, {"Pension Wallet", "8"},
        {"Petrol Wallet", "0"},      {"", "0"},                   {"fuel wallet", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KryWalletnr(c.wallet), c.number) << c.wallet;
    // hasWallet goes by the word "Wallet" in that exact case and not by the list above: it accepts
    // the unknown "Petrol Wallet" and refuses "Fuel wallet".
    EXPECT_TRUE(hasWallet("Petrol Wallet"));
    EXPECT_FALSE(hasWallet("Fuel wallet"));
    EXPECT_FALSE(hasWallet(""));
}

BankSheet card(int number, const QVariantMap& wallets)
{
    BankSheet s{number, 100, QStringLiteral("Werker %1").arg(number), "", "5000"};
    s.method = SmartCard;
    s.employeeMore = wallets;
    return s;
}

// Gives the ten wallet lines of one employee in order, or an empty list if the number is not
// found.
QStringList walletsOf(TFormdata& d, int number)
{
    TTable& employees = d.Table12;
    // While the table follows the paysheet row, a walk would not reach the other employees. The
    // link is not put back afterwards.
    employees.SetMasterSource(nullptr);
    employees.Refresh();
    QStringList out;
    for (employees.First(); !employees.Eof(); employees.Next()) {
        if (employees.FieldByName("Nommer").AsInteger() != number)
            continue;
        for (int k = 1; k <= 10; ++k)
            out << employees.FieldByName(QStringLiteral("Verw%1").arg(10 + k)).AsString();
    }
    return out;
}

class WalletTransfer : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // The current employee (2) has wallets on lines 1 and 3 and nothing on line 2; the others
    // have their own wallets on lines 2 and 3, and a bank employee is changed too.
    QList<BankSheet> sheets()
    {
        BankSheet bank = card(4, {{"Verw12", "Hotel Wallet"}});
        bank.method = BankTransfer;
        return {card(1, {{"Verw12", "Water Wallet"}, {"Verw13", "Fuel Wallet"}}),
                card(2, {{"Verw11", "Fuel Wallet"}, {"Verw13", "Canteen Wallet"}, {"Verw14", "notes"}}),
                card(3, {{"Verw20", "Pension Wallet"}}), bank};
    }
};

TEST_F(WalletTransfer, EveryEmployeeGetsTheCurrentWalletsAndKeepsHisOwnWhereThereIsNone)
{
    BankPayroll p(dir.filePath("Plaas"), {"Plaas Boerdery", "", ""}, sheets());
    // The transfer copies from the row that is current when it starts, so the position is part of
    // the input.
    p.fd.Table16.First();
    p.fd.Table16.Next(); // employee 2
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Warning, "Transfer the current wallet setup to all employees?", Dialogs::Answer::Yes);
    ASSERT_TRUE(transferWalletSetup(p.fd, shown));
    EXPECT_EQ(p.fd.Table16.FieldByName("Nommer").AsInteger(), 1) << "ends on the first row";
    EXPECT_EQ(shown.texts(Dialogs::Kind::Information), QStringList{});
    const auto wallets = [](const char* w1, const char* w2, const char* w3, const char* w4, const char* w10) {
        return QStringList{w1, w2, w3, w4, "", "", "", "", "", w10};
    };
    EXPECT_EQ(walletsOf(p.fd, 1), wallets("Fuel Wallet", "Water Wallet", "Canteen Wallet", "", ""));
    EXPECT_EQ(walletsOf(p.fd, 2), wallets("Fuel Wallet", "", "Canteen Wallet", "notes", ""));
    EXPECT_EQ(walletsOf(p.fd, 3), wallets("Fuel Wallet", "", "Canteen Wallet", "", "Pension Wallet"));
    EXPECT_EQ(walletsOf(p.fd, 4), wallets("Fuel Wallet", "Hotel Wallet", "Canteen Wallet", "", ""));
}

TEST_F(WalletTransfer, NoChangesNobodyAndAFailureHalfwayChangesNobody)
{
    BankPayroll p(dir.filePath("Plaas"), {"Plaas Boerdery", "", ""}, sheets());
    p.fd.Table16.First();
    p.fd.Table16.Next();
    {
        TestDialogs no;
        no.expect(Dialogs::Kind::Warning, "", Dialogs::Answer::No);
        EXPECT_FALSE(transferWalletSetup(p.fd, no));
    }
    // The third employee's record cannot be stored.
    int posts = 0;
    // The hook lets two records through and throws on the third, so the failure comes when some
    // changes have already been made.
    p.fd.Table12.BeforePost = [&](TDataSet&) {
        if (++posts == 3)
            throw sys::SysError("disk full");
    };
    TestDialogs yes;
    yes.expect(Dialogs::Kind::Warning, "", Dialogs::Answer::Yes);
    EXPECT_THROW(transferWalletSetup(p.fd, yes), sys::SysError);
    // The hook is removed once it has done its work, before the records are read back.
    p.fd.Table12.BeforePost = nullptr;
    EXPECT_EQ(posts, 3);
    // Two posts had gone through before the failure, yet all four employees must read as they did
    // at the start: the transfer is all or nothing.
    EXPECT_EQ(walletsOf(p.fd, 1).mid(0, 3), (QStringList{"", "Water Wallet", "Fuel Wallet"}));
    EXPECT_EQ(walletsOf(p.fd, 2).mid(0, 3), (QStringList{"Fuel Wallet", "", "Canteen Wallet"}));
    EXPECT_EQ(walletsOf(p.fd, 3).mid(0, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(walletsOf(p.fd, 4).mid(0, 3), (QStringList{"", "Hotel Wallet", ""}));
}

TEST(SmartCardFile, NoWritesNothing)
{
    QTemporaryDir dir;
    BankPayroll p(dir.filePath("Plaas"), {"Plaas Boerdery", "", ""}, {card(1, {{"Verw11", "Fuel Wallet"}})});
    TestDialogs no;
    no.expect(Dialogs::Kind::Information, "Create Smart Card export file?", Dialogs::Answer::No);
    // The name is passed without an extension, while the file looked for below ends in .csv.
    EXPECT_FALSE(createSmartCardFile(p.fd, "SmartCard", dir.filePath("Plaas"), no));
    EXPECT_FALSE(QFile::exists(QDir(dir.filePath("Plaas")).filePath("SmartCard.csv")));
}

} // namespace
