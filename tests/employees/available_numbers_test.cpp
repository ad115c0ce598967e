#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "employees/available_numbers.h"
#include "employees/employee_form_logic.h"
#include "employees/forms/TFormAvailableNumbers.h"
#include "new_employee_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/table/session.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "when_shown.h"

namespace {

class AvailableNumbers : public NewEmployeeFixture
{
  protected:
    // Types `count` and presses "Print" on the shown dialog; the preview's document, if one came.
    std::optional<rpt::Document> print(const QString& count, const std::function<void()>& before = {})
    {
        std::optional<rpt::Document> previewed;
        withEmployeeTables([&] {
            formdata.Table12.SetIndexName(QStringLiteral("Numeries"));
            if (before)
                before();
            TFormAvailableNumbers dialog;
            dialog.show();
            EXPECT_EQ(formdata.Table12.IndexName(), "SNumeries");
            dialog.Edit1->setText(count);
            if (employees::availableCount(count))
                whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
                    previewed = preview.document();
                    renderToPng(preview, "FR_AvailNr.png");
                    preview.close();
                });
            dialog.BitBtn1->click();
            EXPECT_FALSE(dialog.isVisible()) << "Print closes the dialog whatever happened";
            EXPECT_EQ(formdata.Table12.IndexName(), "Numeries");
            EXPECT_FALSE(dialog.CDS_AvailNr.Active());
        });
        return previewed;
    }
    // The numbers listed, page by page, under the header.
    static QStringList numbers(const rpt::Document& doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString& t : doc.texts(p))
                if (t != "Available Employee Numbers Report" && t != "Number")
                    out << t;
        return out;
    }
};

TEST_F(AvailableNumbers, TheLowestFreeNumbersAreListed)
{
    const struct
    {
        QList<int> employees;
        QList<int> removed;
        QString count;
        QStringList expected;
    } cases[] = {
        {{1, 2, 3, 5, 8}, {}, "3", {"4", "6", "7"}},
        {{}, {}, "5", {"1", "2", "3", "4", "5"}},
        {{1, 2, 3, 5, 8}, {2}, " 2 ", {"2", "4"}},
        {{4}, {}, "1", {"1"}},
    };
    // Inactive employees hold their numbers though the form shows active employees only.
    const QList<int> inactive{2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        {
            TTable t;
            open(t, "AANSTEL.DB");
            t.EmptyTable();
        }
        employeesNumbered(c.employees);
        TestDialogs dialogs;
        const auto doc = print(c.count, [&] {
            for (int n : inactive)
                if (c.employees.contains(n) && !c.removed.contains(n)) {
                    ASSERT_TRUE(formdata.Table12.Locate(QStringLiteral("Nommer"), {n}));
                    formdata.Table12.Edit();
                    formdata.Table12.FieldByName("Aktief").SetAsString("Onaktief");
                    formdata.Table12.Post();
                }
            employees::showActiveOnly(formdata.Table12, true);
            for (int n : c.removed) {
                ASSERT_TRUE(formdata.Table12.Locate(QStringLiteral("Nommer"), {n}));
                formdata.Table12.Delete();
            }
        });
        ASSERT_TRUE(doc);
        EXPECT_EQ(numbers(*doc), c.expected);
    }
}

TEST_F(AvailableNumbers, ACountThatIsNotAWholeNumberOfAtLeastOneIsRefused)
{
    employeesNumbered({1});
    for (const QString count : {"", "0", "-2", "abc", "1.5"}) {
        SCOPED_TRACE(count.toStdString());
        TestDialogs dialogs;
        EXPECT_FALSE(print(count));
        EXPECT_EQ(dialogs.texts(), QStringList{employees::AvailableNumbersEmpty});
    }
}

TEST_F(AvailableNumbers, TheSearchStopsAtTheLargestNumber)
{
    {
        TTable t;
        open(t, "AANSTEL.DB");
        SessionTransaction tx(TSession::Default());
        for (int n = 1; n <= 32765; ++n) {
            if (n == 700)
                continue;
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(n);
            t.Post();
        }
        tx.Commit();
    }
    TestDialogs dialogs;
    const auto doc = print("10");
    ASSERT_TRUE(doc);
    EXPECT_EQ(numbers(*doc), (QStringList{"700", "32766", "32767"}));
}

TEST_F(AvailableNumbers, TheReportHasItsTitleCentredAndTheHeaderOverALine)
{
    employeesNumbered({1, 2, 3, 5, 8});
    TestDialogs dialogs;
    const auto doc = print("3");
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->page.width, 210);
    EXPECT_EQ(doc->page.height, 297);
    EXPECT_EQ(doc->texts(0), (QStringList{"Available Employee Numbers Report", "Number", "4", "6", "7"}));
    const auto title = doc->find("Available Employee Numbers Report");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0].box.center().x(), 105, 0.5); // centred between the 10 mm margins
    const auto header = doc->find("Number");
    const auto first = doc->find("4");
    ASSERT_EQ(header.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LT(header[0].box.bottom(), first[0].box.top());
    // The header's bottom line, 2 points wide.
    bool line = false;
    for (const rpt::PageItem& item : doc->pages[0].items)
        if (auto r = std::get_if<rpt::RectItem>(&item))
            line = line || (r->frame == rpt::BottomSide && std::abs(r->frameWidth - 2 * 25.4 / 72) < 1e-6);
    EXPECT_TRUE(line);
}

TEST_F(AvailableNumbers, TheDialogRendersItsBoxAndButtons)
{
    withEmployeeTables([&] {
        TFormAvailableNumbers dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Available Employee Numbers");
        EXPECT_EQ(dialog.BitBtn1->text(), "Print");
        renderToPng(dialog, "TFormAvailableNumbers.png");
        dialog.reject();
    });
}

} // namespace
