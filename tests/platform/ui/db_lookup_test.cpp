#include <QApplication>
#include <QTableView>
#include <QTest>

#include "platform/ui/db_lookup_combo_box.h"
#include "ui_fixture.h"

// A company record whose current period is chosen from the periods table.
class DBLookupTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        create("PERIODES.DB", {fd("Periodenr", TFieldType::SmallInt), fd("Begindatum", TFieldType::Date),
                               fd("Einddatum", TFieldType::Date)},
               {key({"Periodenr"})});
        create("FIRMA.DB", {fd("FirmaNaam", TFieldType::String, 40), fd("Periode", TFieldType::SmallInt)});
        open(periods, "PERIODES.DB");
        for (int p = 1; p <= 4; ++p) {
            periods.Append();
            periods.FieldByName("Periodenr").SetAsInteger(p);
            periods.FieldByName("Begindatum").SetAsDate(QDate(2023, p + 2, 1));
            periods.FieldByName("Einddatum").SetAsDate(QDate(2023, p + 2, 1).addMonths(1).addDays(-1));
            periods.Post();
        }
        periods.FieldByName("Begindatum").DisplayFormat = "yyyy/mm/dd";
        periods.FieldByName("Einddatum").DisplayFormat = "yyyy/mm/dd";
        periods.First();
        open(company, "FIRMA.DB");
        company.Append();
        company.FieldByName("FirmaNaam").SetAsString("Velder");
        company.FieldByName("Periode").SetAsInteger(2);
        company.Post();

        box.SetDataSource(&companySource);
        box.SetDataField("Periode");
        box.SetListSource(&periodSource);
        box.SetKeyField("Periodenr");
        box.SetListField("Periodenr;Begindatum;Einddatum");
        box.SetDropDownRows(12);
    }
    TTable periods, company;
    TDataSource periodSource{&periods}, companySource{&company};
    TDBLookupComboBox box;
};

TEST_F(DBLookupTest, ShowsTheRowOfTheKeyWithoutMovingTheList)
{
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), "2");
    EXPECT_EQ(box.KeyValue().toInt(), 2);
    EXPECT_EQ(periods.RecNo(), 1);
    EXPECT_EQ(box.maxVisibleItems(), 12);
    EXPECT_EQ(box.listDataModel().columnCount(), 3);
    EXPECT_EQ(box.listDataModel().index(2, 1).data().toString(), "2023/05/01");
    EXPECT_EQ(box.listDataModel().index(2, 2).data().toString(), "2023/05/31");

    company.Edit();
    company.FieldByName("Periode").SetAsInteger(4);
    EXPECT_EQ(box.currentText(), "4");
    company.FieldByName("Periode").SetAsInteger(9);
    EXPECT_EQ(box.currentIndex(), -1) << "a key not in the list shows nothing";
    company.Cancel();
    EXPECT_EQ(box.currentText(), "2");
}

TEST_F(DBLookupTest, ChoosingARowWritesTheKeyAndMovesTheListBeforeCloseUp)
{
    QString seen;
    box.OnCloseUp = [&](TDBLookupComboBox&) {
        seen = periods.FieldByName("Periodenr").AsString() + "=" + company.FieldByName("Periode").AsString();
    };
    box.Choose(2);
    EXPECT_EQ(company.State(), TDataSetState::Edit);
    EXPECT_EQ(company.FieldByName("Periode").AsInteger(), 3);
    EXPECT_EQ(periods.RecNo(), 3);
    EXPECT_EQ(seen, "3=3");
    EXPECT_EQ(box.currentText(), "3");
    company.Post();

    // Through the dropped-down list, as the user does it.
    seen.clear();
    emit box.activated(0);
    EXPECT_EQ(company.FieldByName("Periode").AsInteger(), 1);
    EXPECT_EQ(periods.RecNo(), 1);
    EXPECT_TRUE(seen.isEmpty()) << "the list was not closed";
    box.hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(seen, "1=1") << "closing the list without a choice still reports it";
}

TEST_F(DBLookupTest, AChoiceInTheDroppedDownListWritesTheKeyThenClosesUp)
{
    QString seen;
    box.OnCloseUp = [&](TDBLookupComboBox&) {
        seen = periods.FieldByName("Periodenr").AsString() + "=" + company.FieldByName("Periode").AsString();
    };
    box.show();
    box.showPopup();
    auto* list = qobject_cast<QTableView*>(box.view());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->columnCount(), 3);
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(company.FieldByName("Periode").AsInteger(), 4);
    EXPECT_EQ(seen, "4=4");
    EXPECT_EQ(box.currentText(), "4");
}

TEST_F(DBLookupTest, AReadOnlyBoxChoosesNothing)
{
    box.SetReadOnly(true);
    box.Choose(3);
    EXPECT_EQ(company.State(), TDataSetState::Browse);
    EXPECT_EQ(company.FieldByName("Periode").AsInteger(), 2);
    EXPECT_EQ(box.currentText(), "2");
}
