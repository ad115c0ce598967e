#include <QDateEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_controls.h"
#include "ui_fixture.h"

namespace {

// Tabs into the edit, as a clerk does, and types one key at a time.
void typeInto(QDateTimeEdit& edit, const QString& keys)
{
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&edit, keys);
}

} // namespace

TEST(DateEditTest, ADateTypedDigitByDigitInTheShortDateFormatIsThatDate)
{
    const struct
    {
        const char* format;
        QDate shown; // before the typing
        const char* typed;
        QDate date;
    } cases[] = {
        {"yyyy/MM/dd", {2024, 5, 17}, "2026/03/01", {2026, 3, 1}},
        {"yyyy/MM/dd", {2024, 5, 31}, "2026/02/28", {2026, 2, 28}},
        {"yyyy/MM/dd", {2023, 5, 31}, "2028/02/29", {2028, 2, 29}},
        {"yyyy-MM-dd", {2024, 5, 17}, "2026-03-01", {2026, 3, 1}},
        {"dd/MM/yyyy", {2024, 5, 17}, "01/03/2026", {2026, 3, 1}},
        {"dd/MM/yyyy", {2024, 2, 1}, "31/12/2026", {2026, 12, 31}}, // 31 while February shows
        {"dd/MM/yyyy", {2023, 5, 17}, "29/02/2028", {2028, 2, 29}},
        {"dd.MM.yyyy", {2024, 5, 17}, "01.03.2026", {2026, 3, 1}},
        {"d/M/yyyy", {2024, 5, 17}, "1/3/2026", {2026, 3, 1}}, // "1" waits for a second digit
        {"d/M/yyyy", {2024, 5, 17}, "15/11/2026", {2026, 11, 15}},
        {"MM/dd/yyyy", {2023, 5, 17}, "02/29/2028", {2028, 2, 29}},
        {"MM/dd/yy", {2024, 5, 17}, "03/01/26", {2026, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        sys::ScopedLocaleSettings locale;
        sys::setShortDateFormat(c.format);
        QDateEdit edit;
        setUpDateEdit(edit);
        EXPECT_EQ(edit.displayFormat(), c.format);
        EXPECT_TRUE(edit.calendarPopup());
        edit.setDate(c.shown);
        typeInto(edit, c.typed);
        EXPECT_EQ(edit.date(), c.date);
        EXPECT_EQ(edit.text(), c.typed);
    }
}

TEST(DateEditTest, TypingOnlyPartOfTheDateKeepsTheRest)
{
    const struct
    {
        const char* format;
        const char* keys; // "^" Enter, ">" Right, "+" Up
        QDate date;
    } cases[] = {
        {"dd/MM/yyyy", "30^", {2024, 5, 30}},
        {"dd/MM/yyyy", "31/04^", {2024, 4, 30}}, // April has no 31st
        {"dd/MM/yyyy", "15+^", {2024, 6, 15}},   // then the month (where "15" left off) one up
        {"dd/MM/yyyy", "15>+^", {2025, 5, 15}},  // or the year
        {"yyyy/MM/dd", "2027^", {2027, 5, 17}},
        {"yyyy/MM/dd", "2028/02^", {2028, 2, 17}},
        {"MM/dd/yyyy", "12^", {2024, 12, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.keys);
        sys::ScopedLocaleSettings locale;
        sys::setShortDateFormat(c.format);
        QDateEdit edit;
        setUpDateEdit(edit);
        edit.setDate(QDate(2024, 5, 17));
        typeInto(edit, "");
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '^')
                QTest::keyClick(&edit, Qt::Key_Return);
            else if (*k == '>')
                QTest::keyClick(&edit, Qt::Key_Right);
            else if (*k == '+')
                QTest::keyClick(&edit, Qt::Key_Up);
            else
                QTest::keyClicks(&edit, QString(QChar(*k)));
        }
        EXPECT_EQ(edit.date(), c.date);
    }
}

class DBDateEditTest : public UiFixture
{
};

TEST_F(DBDateEditTest, ADateTypedIntoAFieldsEditGoesIntoTheField)
{
    TClientDataSet ds;
    ds.FieldDefs = {fd("Datum", TFieldType::Date)};
    ds.CreateDataSet();
    ds.Append();
    TDataSource s(&ds);
    const struct
    {
        const char* fieldFormat; // the field's own display format, in the original's letters
        const char* typed;
        QDate date;
    } cases[] = {
        {"", "2026/03/01", {2026, 3, 1}}, // onto the blank of an empty date
        {"dd/mm/yyyy", "31/12/2026", {2026, 12, 31}},
    };
    sys::FixedClock today(QDate(2025, 7, 9));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ds.FieldByName("Datum").DisplayFormat = c.fieldFormat;
        if (*c.fieldFormat)
            ds.FieldByName("Datum").SetAsDate(QDate(2024, 2, 10));
        TDBDateEdit edit;
        edit.SetDataSource(&s);
        edit.SetDataField("Datum");
        typeInto(edit, c.typed);
        EXPECT_EQ(edit.text(), c.typed);
        EXPECT_EQ(ds.FieldByName("Datum").AsDate(), c.date);
    }

    // Only the year typed onto an empty date: today's month and day.
    ds.FieldByName("Datum").DisplayFormat = "";
    ds.FieldByName("Datum").Clear();
    TDBDateEdit edit;
    edit.SetDataSource(&s);
    edit.SetDataField("Datum");
    typeInto(edit, "2026");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(ds.FieldByName("Datum").AsDate(), QDate(2026, 7, 9));
}

// The clerk selects the whole date shown (mouse, Ctrl+A or a click into a section) and types a
// whole date over it: that date, whatever was shown and however it was selected.
TEST(DateEditTest, AWholeDateTypedOverASelectedDateIsTheDateTyped)
{
    enum class Selection { All, ByKeys, ClickInMonth, ClickInYear };
    const struct
    {
        const char* format;
        Selection selection;
        QDate shown;
        const char* typed;
        QDate date;
    } cases[] = {
        {"yyyy/MM/dd", Selection::All, {2026, 12, 28}, "2019/03/01", {2019, 3, 1}},
        {"yyyy/MM/dd", Selection::ByKeys, {2026, 12, 28}, "2019/03/01", {2019, 3, 1}},
        {"yyyy/MM/dd", Selection::ClickInMonth, {2026, 12, 28}, "1959/07/15", {1959, 7, 15}},
        {"yyyy/MM/dd", Selection::ClickInYear, {2026, 2, 10}, "2019/12/31", {2019, 12, 31}},
        {"dd/MM/yyyy", Selection::All, {2026, 2, 10}, "31/03/2019", {2019, 3, 31}},
        {"dd/MM/yyyy", Selection::ByKeys, {2026, 12, 28}, "01/03/2019", {2019, 3, 1}},
        {"MM/dd/yyyy", Selection::All, {2026, 12, 28}, "02/29/2028", {2028, 2, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed + " selection " + std::to_string(int(c.selection)));
        sys::ScopedLocaleSettings locale;
        sys::setShortDateFormat(c.format);
        QDateEdit edit;
        setUpDateEdit(edit);
        edit.setDate(c.shown);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        QLineEdit* line = edit.findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        switch (c.selection) {
        case Selection::All:
            edit.setFocus(Qt::MouseFocusReason);
            line->selectAll();
            break;
        case Selection::ByKeys:
            edit.setFocus(Qt::TabFocusReason);
            QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
            break;
        case Selection::ClickInMonth:
        case Selection::ClickInYear: {
            const QString text = line->text();
            const int at = c.selection == Selection::ClickInYear ? int(text.indexOf(QString::number(c.shown.year()))) + 1
                                                                 : int(text.indexOf(QLatin1Char('/'))) + 2;
            QTest::mouseClick(line, Qt::LeftButton, {},
                              QPoint(line->fontMetrics().horizontalAdvance(text.left(at)) + 3, line->height() / 2));
            line->selectAll();
            break;
        }
        }
        QTest::keyClicks(&edit, c.typed);
        QTest::keyClick(&edit, Qt::Key_Tab);
        EXPECT_EQ(edit.date(), c.date);
    }
}
