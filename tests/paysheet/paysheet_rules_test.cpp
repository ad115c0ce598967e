#include <functional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/errors.h"
#include "platform/ui/scripted_dialogs.h"
#include "program_globals.h"

namespace {

// How an operation ends for the user: "done", "silent" (cancelled without a word) or the message
// of the error the program's error handler shows.
QString outcome(const std::function<void()>& action)
{
    try {
        action();
        return QStringLiteral("done");
    } catch (const EAbort&) {
        return QStringLiteral("silent");
    } catch (const ongemagtig& e) {
        return e.message();
    }
}

class PaysheetRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDialogs(&dialogs);
        for (const char* file : {"BSTAAT.DB", "REKENING.DB", "FIRMA.DB", "AANSTEL.DB"})
            catalogue::createTable(dir.path(), file);
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.setDatabaseName(dir.path());
        fd.Table16.Open();
    }
    void TearDown() override
    {
        fd.closeAll();
        setDialogs(nullptr);
    }

    void plain(TTable& t, const QString& file)
    {
        t.SetDatabaseName(dir.path());
        t.SetTableName(file);
        t.Open();
    }

    void addRow(int nommer, const QList<std::pair<QString, double>>& values, const QString& card = QString())
    {
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(nommer);
        for (const auto& [name, v] : values)
            fd.Table16.FieldByName(name).SetAsFloat(v);
        if (!card.isEmpty())
            fd.Table16.FieldByName("Magneetnr").SetAsString(card);
        fd.Table16.Post();
    }

    // A field of a stored paysheet row, as the file holds it.
    double stored(int nommer, const QString& field)
    {
        TTable t;
        plain(t, "BSTAAT.DB");
        EXPECT_TRUE(t.Locate("Nommer", {nommer}));
        return t.FieldByName(field).AsFloat();
    }

    int storedRows()
    {
        TTable t;
        plain(t, "BSTAAT.DB");
        return t.RecordCount();
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TFormdata fd;
    ProgramGlobals globals;
};

} // namespace

TEST_F(PaysheetRules, ADeductionMovesItsBalanceUnlessTheBalanceWasTyped)
{
    struct Case
    {
        const char* what;
        int line;
        const char* amount;
        const char* balance;
        double before, after;
        double typedBalance; // < 0: left alone
        double stored;
    };
    const Case cases[] = {
        {"raised, balance untouched", 3, "Bedrag3", "Bal1", 100, 150, -1, 450},
        {"raised, balance typed", 3, "Bedrag3", "Bal1", 100, 150, 480, 480},
        {"typed less than half a cent off counts as untouched", 3, "Bedrag3", "Bal1", 100, 150, 500.004, 450},
        {"lowered", 10, "Bedrag10", "Bal8", 100, 40, -1, 560},
        {"tax line", 1, "Bedrag1", "Bal9", 100, 120, -1, 480},
        {"UIF line", 2, "Bedrag2", "Bal10", 100, 90, -1, 510},
        {"no change", 5, "Bedrag5", "Bal3", 100.01, 100.01, -1, 500},
    };
    int nommer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++nommer;
        addRow(nommer, {{c.amount, c.before}, {c.balance, 500}, {"Bal2", 77}});
        EXPECT_DOUBLE_EQ(stored(nommer, c.balance), 500) << "a new row keeps the balances typed";
        ASSERT_TRUE(fd.Table16.Locate("Nommer", {nommer}));
        fd.Table16.Edit();
        fd.Table16.FieldByName(c.amount).SetAsFloat(c.after);
        if (c.typedBalance >= 0)
            fd.Table16.FieldByName(c.balance).SetAsFloat(c.typedBalance);
        fd.Table16.Post();
        EXPECT_DOUBLE_EQ(stored(nommer, c.balance), c.stored);
        EXPECT_DOUBLE_EQ(stored(nommer, "Bal2"), 77) << "a line whose amount stayed keeps its balance";
    }
}

TEST_F(PaysheetRules, NewRowsAndRowsWithoutAnEmployeeNumber)
{
    fd.Table16.Append();
    EXPECT_EQ(fd.Table16.FieldByName("Betaal").AsString(), "Betaal");
    EXPECT_FALSE(fd.Table16.FieldByName("Opstelling").IsNull());
    EXPECT_FALSE(fd.Table16.FieldByName("Opstelling").AsBoolean());
    EXPECT_TRUE(fd.Table16.FieldByName("Naam").IsNull());
    fd.Table16.FieldByName("Naam").SetAsString("Nobody");
    EXPECT_EQ(outcome([&] { fd.Table16.Post(); }), "silent") << "an empty Nommer is never stored";
    EXPECT_EQ(fd.Table16.State(), TDataSetState::Browse);
    EXPECT_EQ(storedRows(), 0);

    addRow(4, {{"Bedrag3", 10}});
    fd.Table16.Edit();
    fd.Table16.FieldByName("Nommer").Clear();
    fd.Table16.FieldByName("Bedrag3").SetAsFloat(99);
    EXPECT_EQ(outcome([&] { fd.Table16.Post(); }), "silent");
    EXPECT_DOUBLE_EQ(stored(4, "Bedrag3"), 10);

    EmployeeFormFromPaysheet = true; // the payroll run screen is open
    EXPECT_EQ(outcome([&] { fd.Table16.Append(); }), "silent");
    EXPECT_EQ(fd.Table16.State(), TDataSetState::Browse);
    EXPECT_EQ(fd.Table16.FieldByName("Nommer").AsInteger(), 4) << "the cursor stays on its row";
    EXPECT_EQ(storedRows(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "every refusal here is silent";
}

TEST_F(PaysheetRules, DeletingNeedsTheLevelAndGivesTheCardBackToTheRowsEmployee)
{
    {
        TTable employees;
        plain(employees, "AANSTEL.DB");
        for (int n : {1, 2, 3}) {
            employees.Append();
            employees.FieldByName("Nommer").SetAsInteger(n);
            employees.FieldByName("Aktief").SetAsString("Aktief");
            employees.FieldByName("Magneetnr").SetAsString(QStringLiteral("OLD%1").arg(n));
            employees.Post();
        }
    }
    fd.Table12.Open();
    struct Case
    {
        int level;
        bool deleted;
    };
    const Case cases[] = {{1, false}, {2, false}, {4, false}, {3, true}, {5, true}};
    int nommer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        AccessLevel = c.level;
        if (!fd.Table16.Locate("Nommer", {nommer}))
            addRow(nommer, {}, QStringLiteral("CARD%1").arg(nommer));
        ASSERT_TRUE(fd.Table12.Locate("Nommer", {3})); // another employee is current
        const QString result = outcome([&] { fd.Table16.Delete(); });
        TTable employees;
        plain(employees, "AANSTEL.DB");
        ASSERT_TRUE(employees.Locate("Nommer", {nommer}));
        if (c.deleted) {
            EXPECT_EQ(result, "done");
            EXPECT_EQ(employees.FieldByName("Magneetnr").AsString(), QStringLiteral("CARD%1").arg(nommer));
            ASSERT_TRUE(employees.Locate("Nommer", {3}));
            EXPECT_EQ(employees.FieldByName("Magneetnr").AsString(), "OLD3") << "the current employee is left alone";
            EXPECT_EQ(fd.Table12.FieldByName("Nommer").AsInteger(), 3) << "and stays current";
            EXPECT_FALSE(fd.Table16.Locate("Nommer", {nommer}));
            ++nommer;
        } else {
            EXPECT_EQ(result, "Ongemagtigde operasie - te lae wagwoord");
            EXPECT_EQ(employees.FieldByName("Magneetnr").AsString(), QStringLiteral("OLD%1").arg(nommer));
            EXPECT_TRUE(fd.Table16.Locate("Nommer", {nommer}));
        }
    }

    // An employee the employee table does not show now still gets the card back.
    AccessLevel = 3;
    addRow(3, {}, "CARD3");
    fd.Table12.SetFilter("Nommer = 1");
    fd.Table12.SetFiltered(true);
    ASSERT_TRUE(fd.Table16.Locate("Nommer", {3}));
    EXPECT_EQ(outcome([&] { fd.Table16.Delete(); }), "done");
    TTable employees;
    plain(employees, "AANSTEL.DB");
    ASSERT_TRUE(employees.Locate("Nommer", {3}));
    EXPECT_EQ(employees.FieldByName("Magneetnr").AsString(), "CARD3");
}

TEST_F(PaysheetRules, QuantitiesHoursAndLeaveAreShownWithTheirDecimals)
{
    addRow(7, {{"Hoev1", 173.333},
               {"Hoev10", 2},
               {"SV", 1.5},
               {"1M", 8.25},
               {"5Su", 4},
               {"6M", 7.125},
               {"W1tot", 41.26},
               {"W5O2", 3},
               {"TotHoev1", 52000},
               {"TotUreGewerk", 1040.04},
               {"Tarief1", 1234.5}});
    const std::pair<const char*, const char*> shown[] = {
        {"Hoev1", "173.33"},     {"Hoev10", "2.00"},
        {"SV", "1.50"},          {"1M", "8.25"},
        {"5Su", "4.00"},         {"6M", "7.125"},
        {"W1tot", "41.3"},       {"W5O2", "3.0"},
        {"TotHoev1", "52000.0"}, {"TotUreGewerk", "1040.0"},
        {"SickCalc", "2000.00"}, {"SickBal", "1998.50"},
        {"Tarief1", "1,234.50"}, // money without a format of its own
    };
    for (const auto& [field, text] : shown)
        EXPECT_EQ(fd.Table16.FieldByName(QLatin1String(field)).DisplayText(), QLatin1String(text)) << field;
    // Again after the table is opened anew.
    fd.Table16.Close();
    fd.Table16.Open();
    EXPECT_EQ(fd.Table16.FieldByName("Hoev1").DisplayText(), "173.33");
    EXPECT_EQ(fd.Table16.FieldByName("W1tot").DisplayText(), "41.3");
}
