#include "platform/table/errors.h"
#include "platform/ui/dataset_model.h"
#include "ui_fixture.h"

class DataSetModelTest : public UiFixture
{
};

TEST_F(DataSetModelTest, ShowsVisibleFieldsAsTheyDisplayWithCalculatedFields)
{
    TClientDataSet ds;
    ds.FieldDefs = {fd("Nr", TFieldType::SmallInt), fd("Naam", TFieldType::String, 20),
                    fd("Bedrag", TFieldType::Currency), fd("Datum", TFieldType::Date),
                    fd("Geheim", TFieldType::String, 5), fd("Nota", TFieldType::Memo)};
    ds.AddCalculatedField("Dubbel", TFieldType::Float);
    ds.OnCalcFields = [](TDataSet& d) {
        d.FieldByName("Dubbel").SetAsFloat(d.FieldByName("Bedrag").AsFloat() * 2);
    };
    ds.CreateDataSet();
    ds.FieldByName("Bedrag").DisplayFormat = "#0.00";
    ds.FieldByName("Dubbel").DisplayFormat = "#0.00";
    ds.FieldByName("Datum").DisplayFormat = "yyyy/mm/dd";
    ds.FieldByName("Naam").DisplayLabel = "Van & voorletters";
    ds.FieldByName("Geheim").Visible = false;
    for (int i = 1; i <= 3; ++i) {
        ds.Append();
        ds.FieldByName("Nr").SetAsInteger(i);
        ds.FieldByName("Naam").SetAsString(QString("Naam %1").arg(i));
        ds.FieldByName("Bedrag").SetAsCurrency(i * 10.5);
        ds.FieldByName("Datum").SetAsDate(QDate(2023, 3, i));
        if (i == 2)
            ds.FieldByName("Nota").SetAsString("lang teks");
        ds.Post();
    }
    TDataSource s(&ds);
    DataSetModel m;
    m.setDataSource(&s);

    ASSERT_EQ(m.columnCount(), 6);
    QStringList titles;
    for (int c = 0; c < m.columnCount(); ++c)
        titles << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Nr", "Van & voorletters", "Bedrag", "Datum", "Nota", "Dubbel"}));
    ASSERT_EQ(m.rowCount(), 3);
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < m.columnCount(); ++c)
            out << m.data(m.index(r, c)).toString();
        return out;
    };
    EXPECT_EQ(row(0), QStringList({"1", "Naam 1", "10.50", "2023/03/01", "(Memo)", "21.00"}));
    EXPECT_EQ(row(1), QStringList({"2", "Naam 2", "21.00", "2023/03/02", "(MEMO)", "42.00"}));
    EXPECT_EQ(row(2), QStringList({"3", "Naam 3", "31.50", "2023/03/03", "(Memo)", "63.00"}));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::EditRole).toString(), "10.5");
    EXPECT_TRUE(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
    EXPECT_EQ(ds.RecNo(), 3) << "reading rows does not move the dataset";
    EXPECT_FALSE(m.flags(m.index(0, 5)) & Qt::ItemIsEditable) << "calculated";
    EXPECT_FALSE(m.flags(m.index(0, 4)) & Qt::ItemIsEditable) << "memo";
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(DataSetModelTest, ChosenColumnsWithTitlesAndReadOnlyColumns)
{
    DataSetModel m;
    m.setColumns({{"Van & voorletters", "Surname & Initials", 0, false, true}, {"Nommer", "No", 0, true, true}});
    m.setDataSource(&src);
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.columnTitle(0), "Surname & Initials");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "No");
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "Sewe");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "7");
    EXPECT_TRUE(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
    m.setReadOnly(true);
    EXPECT_FALSE(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(0, 0), "X"));
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
}

TEST_F(DataSetModelTest, FollowsInsertsEditsDeletesAndClosing)
{
    DataSetModel m;
    m.setDataSource(&src);
    ASSERT_EQ(m.rowCount(), 5);
    emp.Append();
    EXPECT_EQ(m.rowCount(), 6) << "the new record is an extra row";
    EXPECT_EQ(m.currentRow(), 5);
    emp.FieldByName("Nommer").SetAsInteger(5);
    emp.FieldByName("Van & voorletters").SetAsString("Vyf");
    EXPECT_EQ(m.data(m.index(5, 1)).toString(), "Vyf");
    EXPECT_EQ(m.headerData(5, Qt::Vertical).toString(), "*");
    emp.Post();
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.currentRow(), 1) << "the posted record takes its place in the order";
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "Vyf");
    EXPECT_EQ(m.data(m.index(5, 1)).toString(), "Vyftien");

    emp.Append();
    emp.Cancel();
    EXPECT_EQ(m.rowCount(), 6);

    emp.FindKey({12});
    emp.Edit();
    EXPECT_EQ(m.headerData(4, Qt::Vertical).toString(), "I");
    EXPECT_TRUE(m.setData(m.index(4, 1), "Twaalf Nuut"));
    EXPECT_EQ(m.data(m.index(4, 1)).toString(), "Twaalf Nuut") << "the edited buffer shows";
    EXPECT_FALSE(m.setData(m.index(2, 1), "Elders")) << "only the current record is edited";
    emp.Post();
    EXPECT_EQ(stored(12, "Van & voorletters"), "Twaalf Nuut");

    emp.Delete();
    EXPECT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.data(m.index(4, 1)).toString(), "Vyftien");
    emp.Close();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
    emp.Open();
    EXPECT_EQ(m.rowCount(), 5);
}

TEST_F(DataSetModelTest, ACellEditErrorIsShownAndChangesNothing)
{
    DataSetModel m;
    m.setDataSource(&src);
    EXPECT_FALSE(m.setData(m.index(0, 0), "99999")); // a 16-bit number
    ASSERT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dlg.texts(Dialogs::Kind::Error)[0].contains("range")) << dlg.texts()[0].toStdString();
    emp.Cancel();
    EXPECT_EQ(stored(3, "Nommer"), "3");
}

TEST_F(DataSetModelTest, ADataSourceThatGoesAwayLeavesAnEmptyModel)
{
    DataSetModel m;
    {
        TDataSource s(&emp);
        m.setDataSource(&s);
        EXPECT_EQ(m.rowCount(), 5);
    }
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.dataSource(), nullptr);
}
