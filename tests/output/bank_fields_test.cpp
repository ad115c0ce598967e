#include <functional>

#include <gtest/gtest.h>

#include "output/bank_fields.h"
#include "platform/system/locale_settings.h"
#include "test_dialogs.h"

namespace {

using namespace output;

TEST(BankFields, TheFieldFunctionsWriteWhatTheFilesExpect)
{
    struct Case
    {
        const char* what;
        std::function<QString(Dialogs&)> field;
        QString expected;
        QStringList messages = {};
    };
    const Case cases[] = {
        {"under a rand, zeros", [](Dialogs&) { return FillRight(AmountToCents(0.50), 11, u'0'); },
         "00000000050"},
        {"under a rand, blanks", [](Dialogs&) { return FillRight(AmountToCents(0.50), 11, u' '); },
         "        050"},
        {"cents of 1234.5", [](Dialogs&) { return AmountToCents(1234.5); }, "123450"},
        {"cents of 0.07", [](Dialogs&) { return AmountToCents(0.07); }, "007"},
        {"cents of 12", [](Dialogs&) { return AmountToCents(12); }, "1200"},
        {"text of 1234.5", [](Dialogs&) { return AmountToText(1234.5); }, "1234.50"},
        {"no thousands separator", [](Dialogs&) { return AmountToText(1234567.891); }, "1234567.89"},
        {"account at 13", [](Dialogs&) { return DigitsZeroPadded(13, "4071 234 567"); }, "0004071234567"},
        {"account at 6", [](Dialogs&) { return DigitsZeroPadded(6, "4071 234 567"); }, "407123"},
        {"branch at 11", [](Dialogs&) { return DigitsZeroPadded(11, "62-0012 345"); }, "00620012345"},
        {"no digits", [](Dialogs&) { return DigitsZeroPadded(6, "n/a"); }, "000000"},
        {"counter", [](Dialogs& d) { return IntZeroPadded(6, 27, d); }, "000027"},
        {"counter too long", [](Dialogs& d) { return IntZeroPadded(3, 1234, d); }, "123", {TooManyEntries}},
        {"counter just fits", [](Dialogs& d) { return IntZeroPadded(3, 999, d); }, "999"},
        {"right, zeros", [](Dialogs&) { return FillRight("123450", 11, u'0'); }, "00000123450"},
        {"right keeps the last", [](Dialogs&) { return FillRight("1234567890123", 12, u' '); },
         "234567890123"},
        {"left, blanks", [](Dialogs&) { return FillLeft("SALARY", 10, u' '); }, "SALARY    "},
        {"left keeps the first", [](Dialogs&) { return FillLeft("SALARIES", 4, u'*'); }, "SALA"},
        {"padded", [](Dialogs&) { return PadText(8, "Botha J"); }, "Botha J "},
        {"cut", [](Dialogs&) { return PadText(5, "Botha J"); }, "Botha"},
        {"repeated", [](Dialogs&) { return RepeatFill(20, "0"); }, "00000000000000000000"},
        {"a box's first characters", [](Dialogs&) { return leading(2, "1"); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialogs shown;
        EXPECT_EQ(c.field(shown), c.expected);
        EXPECT_EQ(shown.texts(), c.messages);
    }
}

TEST(BankFields, AmountsKeepThePointWhateverTheUsersNumberFormat)
{
    sys::ScopedLocaleSettings comma;
    sys::setDecimalSeparator(u',');
    sys::setThousandSeparator(u'.');
    EXPECT_EQ(AmountToText(1234.5), "1234.50");
    EXPECT_EQ(AmountToCents(1234.5), "123450");
}

TEST(BankFields, TextTheCodePageLacksBecomesOneQuestionMarkACharacter)
{
    // "ë" typed as e and a combining diaeresis is the code page's ë; a character outside it,
    // even one of two UTF-16 units, and a control character take one place each.
    EXPECT_EQ(codePageText(QString::fromUtf8("Nel \xc3\xab")), QString::fromUtf8("Nel \xc3\xab"));
    EXPECT_EQ(codePageText(QString::fromUtf8("Ne\xcc\x88l")), QString::fromUtf8("N\xc3\xabl"));
    EXPECT_EQ(codePageText(QString::fromUtf8("Zh\xc5\x8d\xf0\x9f\x98\x80 A\tB")), "Zh?? A?B");
    EXPECT_EQ(PadText(6, QString::fromUtf8("\xf0\x9f\x98\x80\xf0\x9f\x98\x80")), "??    ");
    EXPECT_EQ(codePageText(QString::fromUtf8("\xe2\x82\xac 5")), QString::fromUtf8("\xe2\x82\xac 5"));
}

TEST(BankFields, ARowIsTakenOnlyForItsExactMethodPaidAndWithAtLeastACent)
{
    const struct
    {
        const char* what;
        QString method;
        double paidOut;
        QString paid;
        bool taken;
    } cases[] = {
        {"bank, paid, a cent", "Bankoorplasing", 0.01, "Betaal", true},
        {"half a cent", "Bankoorplasing", 0.005, "Betaal", false},
        {"nothing paid out", "Bankoorplasing", 0, "Betaal", false},
        {"not paid", "Bankoorplasing", 100, "Betaal nie", false},
        {"method in lower case", "bankoorplasing", 100, "Betaal", false},
        {"cash", "Kontantuitbetaling", 100, "Betaal", false},
        {"paid in lower case", "Bankoorplasing", 100, "betaal", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(takenForFile(BankTransfer, c.method, c.paidOut, c.paid), c.taken);
    }
}

TEST(BankFields, ABareNameGoesIntoThePayrollFolderAPathAsTyped)
{
    EXPECT_EQ(bankFilePath("/data/Plaas", "Cats.txt"), "/data/Plaas/Cats.txt");
    EXPECT_EQ(bankFilePath("/data/Plaas", "bank\\Cats.txt"), "/data/Plaas/bank/Cats.txt");
    EXPECT_EQ(bankFilePath("/data/Plaas", "/tmp/out/Cats.txt"), "/tmp/out/Cats.txt");
}

} // namespace
