#include <QApplication>
#include <QBuffer>
#include <QTemporaryFile>
#include <QTest>

#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "ui_fixture.h"

class DBControlsTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        name.SetDataSource(&src);
        name.SetDataField("Van & voorletters");
        nav.SetDataSource(&src);
    }
    void typeInto(QWidget* w, const QString& text)
    {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }
    TDBEdit name;
    TDBNavigator nav;
};

TEST_F(DBControlsTest, AnEditGoesIntoTheFieldThroughTheEnginesRules)
{
    QStringList events;
    emp.BeforePost = [&](TDataSet& d) {
        events << "BeforePost:" + d.FieldByName("Van & voorletters").AsString();
        d.FieldByName("Van & voorletters").SetAsString(d.FieldByName("Van & voorletters").AsString().toUpper());
    };
    EXPECT_EQ(name.text(), "Drie");
    EXPECT_EQ(name.maxLength(), 30);
    typeInto(&name, "Drie Nuut");
    EXPECT_EQ(emp.State(), TDataSetState::Edit) << "the first key puts the dataset into edit";
    EXPECT_TRUE(name.Modified());
    EXPECT_EQ(emp.FieldByName("Van & voorletters").AsString(), "Drie") << "not before leaving or Enter";
    QTest::keyClick(&name, Qt::Key_Return);
    EXPECT_EQ(emp.FieldByName("Van & voorletters").AsString(), "Drie Nuut");
    EXPECT_TRUE(events.isEmpty());
    nav.BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(events, QStringList{"BeforePost:Drie Nuut"});
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
    EXPECT_EQ(stored(3, "Van & voorletters"), "DRIE NUUT");
    EXPECT_EQ(name.text(), "DRIE NUUT") << "the box shows what was stored";

    emp.Next();
    EXPECT_EQ(name.text(), "Sewe");
}

TEST_F(DBControlsTest, TextNotYetWrittenGoesInWhenTheNavigatorPosts)
{
    typeInto(&name, "Getik");
    nav.BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(stored(3, "Van & voorletters"), "Getik");
    typeInto(&name, "Weg");
    nav.BtnClick(TDBNavigator::nbCancel);
    EXPECT_EQ(name.text(), "Getik");
    EXPECT_FALSE(name.Modified());
    typeInto(&name, "Ontsnap");
    QTest::keyClick(&name, Qt::Key_Escape);
    EXPECT_EQ(name.text(), "Getik") << "Escape puts the field's value back";
}

TEST_F(DBControlsTest, TextNotYetWrittenGoesInWhenCodeMovesOrPosts)
{
    // A handler that moves on from inside the box (Page Down on a form) keeps what was typed.
    typeInto(&name, "Geskuif");
    emp.Next();
    EXPECT_EQ(stored(3, "Van & voorletters"), "Geskuif");
    typeInto(&name, "Gepos");
    emp.Post();
    EXPECT_EQ(stored(7, "Van & voorletters"), "Gepos");
}

TEST_F(DBControlsTest, ErrorsOfTheEngineReachTheUserAndAbortIsSilent)
{
    emp.BeforePost = [](TDataSet& d) {
        if (d.FieldByName("Van & voorletters").AsString() == "Stil")
            throw EAbort();
        throw EDatabaseError("Die naam is nie toelaatbaar nie");
    };
    dlg.expect(Dialogs::Kind::Error, "Die naam is nie toelaatbaar nie", Dialogs::Answer::Ok);
    typeInto(&name, "Sleg");
    QTest::keyClick(&name, Qt::Key_Return);
    nav.BtnClick(TDBNavigator::nbPost);
    EXPECT_TRUE(dlg.allUsed());
    EXPECT_EQ(emp.State(), TDataSetState::Edit);
    typeInto(&name, "Stil");
    QTest::keyClick(&name, Qt::Key_Return);
    nav.BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(dlg.messages().size(), 1);
    emp.Cancel();

    // A value out of the field's range, shown when the box is left; the text stays to correct.
    TDBEdit number;
    number.SetDataSource(&src);
    number.SetDataField("Nommer");
    typeInto(&number, "70000");
    QTest::keyClick(&number, Qt::Key_Return);
    ASSERT_EQ(dlg.messages().size(), 2);
    EXPECT_EQ(dlg.messages()[1].kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dlg.messages()[1].text.contains("range")) << dlg.messages()[1].text.toStdString();
    EXPECT_EQ(number.text(), "70000");
    EXPECT_TRUE(number.Modified());
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 3);
}

TEST_F(DBControlsTest, LeavingTheBoxWritesTheTextOnceAndAnErrorKeepsTheFocus)
{
    QWidget form;
    auto* number = new TDBEdit(&form);
    number->SetDataSource(&src);
    number->SetDataField("Nommer");
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    name.setParent(&form);
    name.move(0, 80);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    name.setFocus();
    EXPECT_TRUE(name.hasFocus());
    typeInto(&name, "Links");
    other->setFocus();
    EXPECT_EQ(emp.FieldByName("Van & voorletters").AsString(), "Links");
    EXPECT_EQ(emp.State(), TDataSetState::Edit) << "leaving writes the field; posting is another step";

    number->setFocus();
    EXPECT_EQ(number->text(), "3");
    typeInto(number, "drie");
    other->setFocus();
    ASSERT_EQ(dlg.messages().size(), 1) << "one message for one leaving";
    EXPECT_TRUE(dlg.messages()[0].text.contains("'drie' is not a valid integer")) << dlg.messages()[0].text;
    QApplication::processEvents();
    EXPECT_TRUE(number->hasFocus()) << "back to the box to correct it";
    EXPECT_EQ(number->text(), "drie");
    name.setParent(nullptr);
}

TEST_F(DBControlsTest, ARecordLockedByAnotherUserIsShownAtTheFirstKey)
{
    const QString share = QDir(folder()).filePath("share");
    TSession a("A"), b("B");
    a.SetNetFileDir(share);
    b.SetNetFileDir(share);
    TTable other;
    other.SetSessionName("B");
    open(other, "AANSTEL.DB");
    other.Edit(); // employee 3
    TTable mine;
    mine.SetSessionName("A");
    open(mine, "AANSTEL.DB");
    TDataSource s(&mine);
    TDBEdit edit;
    edit.SetDataSource(&s);
    edit.SetDataField("Van & voorletters");
    dlg.expect(Dialogs::Kind::Error, "Record locked by another user.", Dialogs::Answer::Ok);
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(edit.text(), "Drie") << "the key does not go in";
    EXPECT_EQ(mine.State(), TDataSetState::Browse);
    other.Cancel();
}

TEST_F(DBControlsTest, AReadOnlyDataSetOrFieldCannotBeChanged)
{
    TTable ro;
    ro.SetReadOnly(true);
    open(ro, "AANSTEL.DB");
    TDataSource s(&ro);
    TDBEdit edit;
    edit.SetDataSource(&s);
    edit.SetDataField("Van & voorletters");
    EXPECT_TRUE(edit.isReadOnly());
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(edit.text(), "Drie");
    EXPECT_EQ(ro.State(), TDataSetState::Browse);
    name.SetReadOnly(true);
    EXPECT_TRUE(name.isReadOnly());
    name.SetReadOnly(false);
    emp.FieldByName("Van & voorletters").ReadOnly = true;
    name.SetDataField("Van & voorletters");
    EXPECT_TRUE(name.isReadOnly());
    emp.FieldByName("Van & voorletters").ReadOnly = false;
}

TEST_F(DBControlsTest, ABoxShowsTheDisplayFormatUntilItIsEdited)
{
    emp.FieldByName("Tarief").DisplayFormat = "#,##0.00";
    emp.Edit();
    emp.FieldByName("Tarief").SetAsCurrency(1234.5);
    emp.Post();
    TDBEdit rate;
    rate.SetDataSource(&src);
    rate.SetDataField("Tarief");
    EXPECT_EQ(rate.text(), "1,234.50");
    typeInto(&rate, "99.125");
    QTest::keyClick(&rate, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(emp.FieldByName("Tarief").AsFloat(), 99.125);
    EXPECT_EQ(rate.text(), "99.13");
}

TEST_F(DBControlsTest, ComboBoxCheckBoxMemoAndDatePicker)
{
    TClientDataSet ds;
    ds.FieldDefs = {fd("Aktief", TFieldType::String, 10), fd("Betaal", TFieldType::Boolean),
                    fd("Ja", TFieldType::String, 3), fd("Nota", TFieldType::Memo), fd("Datum", TFieldType::Date)};
    ds.CreateDataSet();
    ds.FieldByName("Datum").DisplayFormat = "yyyy/mm/dd";
    ds.Append();
    ds.FieldByName("Aktief").SetAsString("Aktief");
    ds.FieldByName("Ja").SetAsString("NEE");
    ds.Post();
    TDataSource s(&ds);

    TDBComboBox status;
    status.SetItems({"Aktief", "Onaktief"});
    status.SetStyle(TDBComboBox::csDropDownList);
    status.SetDataSource(&s);
    status.SetDataField("Aktief");
    EXPECT_EQ(status.currentText(), "Aktief");
    status.setCurrentIndex(1);
    emit status.activated(1); // as the user's choice
    EXPECT_EQ(ds.FieldByName("Aktief").AsString(), "Onaktief");
    EXPECT_EQ(ds.State(), TDataSetState::Edit);
    ds.Post();

    TDBCheckBox paid, yes;
    paid.SetDataSource(&s);
    paid.SetDataField("Betaal");
    yes.ValueChecked = "JA;Yes";
    yes.ValueUnchecked = "NEE";
    yes.SetDataSource(&s);
    yes.SetDataField("Ja");
    EXPECT_FALSE(paid.isChecked()) << "an empty logical reads false";
    EXPECT_FALSE(yes.isChecked());
    paid.click();
    yes.click();
    EXPECT_TRUE(ds.FieldByName("Betaal").AsBoolean());
    EXPECT_EQ(ds.FieldByName("Ja").AsString(), "JA");
    ds.Post();
    ds.Edit();
    ds.FieldByName("Ja").SetAsString("yes");
    EXPECT_TRUE(yes.isChecked());
    yes.click();
    EXPECT_EQ(ds.FieldByName("Ja").AsString(), "NEE");
    ds.Post();

    TDBMemo memo;
    memo.SetDataSource(&s);
    memo.SetDataField("Nota");
    EXPECT_EQ(memo.toPlainText(), "");
    QTest::keyClicks(&memo, "Een");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, "Twee");
    EXPECT_EQ(ds.State(), TDataSetState::Edit);
    EXPECT_TRUE(memo.UpdateRecord());
    EXPECT_EQ(ds.FieldByName("Nota").AsString(), "Een\nTwee");
    ds.Post();

    TDBDateEdit date;
    date.SetDataSource(&s);
    date.SetDataField("Datum");
    EXPECT_EQ(date.text().trimmed(), "") << "an empty date shows blank";
    EXPECT_EQ(date.displayFormat(), "yyyy/MM/dd");
    date.setDate(QDate(2023, 2, 28));
    EXPECT_EQ(ds.FieldByName("Datum").AsDate(), QDate(2023, 2, 28));
    EXPECT_EQ(date.text(), "2023/02/28");
    ds.Post();
    ds.Edit();
    ds.FieldByName("Datum").SetAsDate(QDate(2024, 1, 2));
    EXPECT_EQ(date.date(), QDate(2024, 1, 2));
    ds.Cancel();
    EXPECT_EQ(date.date(), QDate(2023, 2, 28));
}

TEST_F(DBControlsTest, AnImageShowsBmpPngAndJpegPictures)
{
    TClientDataSet ds;
    ds.FieldDefs = {fd("Nr", TFieldType::SmallInt), fd("Foto", TFieldType::Graphic)};
    ds.CreateDataSet();
    TDataSource s(&ds);
    TDBImage photo;
    photo.SetDataSource(&s);
    photo.SetDataField("Foto");
    for (const char* format : {"BMP", "PNG", "JPEG"}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, format)) << format;
        ds.Append();
        ds.FieldByName("Nr").SetAsInteger(1);
        ds.FieldByName("Foto").SetAsBlob(bytes);
        ds.Post();
        EXPECT_EQ(photo.Picture().size(), QSize(40, 30)) << format;
        ds.Delete();
        EXPECT_TRUE(photo.Picture().isNull());
    }
    ds.Append();
    ds.FieldByName("Nr").SetAsInteger(2);
    ds.Post();
    QTemporaryFile file(QDir(folder()).filePath("XXXXXX.png"));
    ASSERT_TRUE(file.open());
    QImage(8, 6, QImage::Format_RGB32).save(&file, "PNG");
    file.close();
    EXPECT_TRUE(photo.LoadPicture(file.fileName()));
    EXPECT_EQ(ds.State(), TDataSetState::Edit);
    EXPECT_EQ(photo.Picture().size(), QSize(8, 6));
    EXPECT_TRUE(photo.ClearPicture());
    EXPECT_TRUE(ds.FieldByName("Foto").IsNull());

    // Switched off, a record's picture waits until it is switched on again.
    ds.Post();
    photo.SetAutoDisplay(false);
    ds.Edit();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(5, 4, QImage::Format_RGB32).save(&buffer, "PNG");
    ds.FieldByName("Foto").SetAsBlob(bytes);
    ds.Post();
    EXPECT_TRUE(photo.Picture().isNull());
    photo.SetAutoDisplay(true);
    EXPECT_EQ(photo.Picture().size(), QSize(5, 4));
}

TEST_F(DBControlsTest, AControlOutlivingItsDataSourceShowsNothing)
{
    TDBEdit edit;
    {
        TDataSource s(&emp);
        edit.SetDataSource(&s);
        edit.SetDataField("Werkspan");
        EXPECT_EQ(edit.text(), "A");
    }
    EXPECT_EQ(edit.DataSource(), nullptr);
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isReadOnly());
    emp.Close();
    EXPECT_EQ(name.text(), "");
}
