#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "ui_fixture.h"

class DBGridTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        grid.resize(500, 300);
        grid.SetDataSource(&src);
    }
    int gridRow() const { return grid.currentIndex().row(); }
    QString cell(int row, int col) const { return grid.model()->index(row, col).data().toString(); }
    void ctrlClick(int row)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(grid.model()->index(row, 1)).center());
    }
    TDBGrid grid;
};

TEST_F(DBGridTest, TheGridFollowsTheDataSetAndTheDataSetFollowsTheGrid)
{
    EXPECT_EQ(gridRow(), 0);
    emp.Next();
    EXPECT_EQ(gridRow(), 1);
    emp.Last();
    EXPECT_EQ(gridRow(), 4);
    emp.FindKey({9});
    EXPECT_EQ(gridRow(), 2);

    grid.setCurrentIndex(grid.model()->index(3, 1));
    EXPECT_EQ(emp.RecNo(), 4);
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 12);
    grid.setCurrentIndex(grid.model()->index(3, 2)); // another column, the same record
    EXPECT_EQ(emp.RecNo(), 4);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 9);
    EXPECT_EQ(grid.SelectedField()->FieldName(), "Werkspan");
}

TEST_F(DBGridTest, ATypedCellIsEditedIntoTheRecordAndPostedWhenTheRowIsLeft)
{
    QStringList events;
    emp.BeforeEdit = [&](TDataSet&) { events << "BeforeEdit"; };
    emp.BeforePost = [&](TDataSet& d) {
        events << "BeforePost";
        d.FieldByName("Werkspan").SetAsString("POSTED");
    };
    grid.show();
    const QModelIndex name = grid.model()->index(1, 1);
    grid.setCurrentIndex(name);
    grid.edit(name);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Sewe Nuut");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits once back in the event loop
    EXPECT_EQ(emp.State(), TDataSetState::Edit);
    EXPECT_EQ(cell(1, 1), "Sewe Nuut");
    EXPECT_EQ(stored(7, "Van & voorletters"), "Sewe") << "not posted while the row is current";

    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(events, QStringList({"BeforeEdit", "BeforePost"}));
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 9);
    EXPECT_EQ(stored(7, "Van & voorletters"), "Sewe Nuut");
    EXPECT_EQ(stored(7, "Werkspan"), "POSTED");
    EXPECT_TRUE(dlg.messages().isEmpty());
}

TEST_F(DBGridTest, TheNavigatorPostsWhatIsTypedInAnOpenCell)
{
    TDBNavigator nav;
    nav.SetDataSource(&src);
    grid.show();
    const QModelIndex span = grid.model()->index(0, 2);
    grid.setCurrentIndex(span);
    grid.edit(span);
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Z");
    EXPECT_EQ(emp.State(), TDataSetState::Edit) << "the first key puts the record into edit";
    EXPECT_EQ(editor->text(), "Z");
    nav.BtnClick(TDBNavigator::nbPost);
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
    EXPECT_EQ(stored(3, "Werkspan"), "Z");

    // Moving with the navigator posts the open cell as well.
    grid.edit(span);
    editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Y");
    nav.BtnClick(TDBNavigator::nbNext);
    EXPECT_EQ(emp.RecNo(), 2);
    EXPECT_EQ(stored(3, "Werkspan"), "Y");
}

TEST_F(DBGridTest, ColumnWidthsSurviveReopening)
{
    grid.setColumnWidth(1, 123);
    emp.Close();
    emp.Open();
    EXPECT_EQ(grid.columnWidth(1), 123);
    EXPECT_EQ(cell(0, 1), "Drie");
}

TEST_F(DBGridTest, AnErrorWhenLeavingTheRowIsShownAndTheGridStaysOnTheRecord)
{
    emp.BeforePost = [](TDataSet& d) {
        if (d.FieldByName("Van & voorletters").AsString().isEmpty())
            throw EDatabaseError("Naam moet ingevul word");
    };
    dlg.expect(Dialogs::Kind::Error, "Naam moet ingevul word", Dialogs::Answer::Ok);
    dlg.expect(Dialogs::Kind::Error, "Key violation", Dialogs::Answer::Ok);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 1), ""));
    grid.setCurrentIndex(grid.model()->index(3, 1));
    QApplication::processEvents();
    EXPECT_EQ(emp.State(), TDataSetState::Edit);
    EXPECT_EQ(emp.RecNo(), 2);
    EXPECT_EQ(gridRow(), 1) << "the grid goes back to the record being edited";

    // A number that another employee has: the key check refuses it.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 1), "Sewe"));
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 0), "3"));
    grid.setCurrentIndex(grid.model()->index(4, 1));
    QApplication::processEvents();
    EXPECT_EQ(gridRow(), 1);
    EXPECT_TRUE(dlg.allUsed());
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(emp.State(), TDataSetState::Browse) << "Escape cancels the edit";
    EXPECT_EQ(cell(1, 0), "7");
    EXPECT_EQ(stored(7, "Van & voorletters"), "Sewe");
}

TEST_F(DBGridTest, AbortInAnEventCancelsSilently)
{
    emp.BeforeEdit = [](TDataSet&) { throw EAbort(); };
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), "X"));
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
    EXPECT_TRUE(dlg.messages().isEmpty());
}

TEST_F(DBGridTest, ControlClickMarksRowsWhoseBookmarksAreInRowOrder)
{
    grid.SetOptions(TDBGrid::DefaultOptions | TDBGrid::dgMultiSelect | TDBGrid::dgRowSelect);
    grid.show();
    ctrlClick(3);
    ctrlClick(0);
    ctrlClick(4);
    ctrlClick(4); // again: unmarked
    EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 15) << "the click moves the dataset";
    const QList<TBookmark> marks = grid.SelectedRows();
    ASSERT_EQ(marks.size(), 2);
    QStringList marked;
    for (TBookmark b : marks) {
        emp.GotoBookmark(b);
        marked << emp.FieldByName("Nommer").AsString();
    }
    EXPECT_EQ(marked, QStringList({"3", "12"}));
    EXPECT_TRUE(grid.rowMarked(0));
    EXPECT_FALSE(grid.rowMarked(1));
    EXPECT_TRUE(grid.CurrentRowSelected()) << "on 12 now";

    // Edits in place keep the marks; rows that could move drop them.
    emp.Edit();
    emp.FieldByName("Werkspan").SetAsString("C");
    emp.Post();
    EXPECT_EQ(grid.SelectedRows(), marks);
    emp.SetIndexName("Alfabeties");
    EXPECT_TRUE(grid.SelectedRows().isEmpty());

    ctrlClick(1);
    EXPECT_EQ(grid.SelectedRows().size(), 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(2, 1)).center());
    EXPECT_TRUE(grid.SelectedRows().isEmpty()) << "a plain click clears the marks";
    EXPECT_EQ(emp.RecNo(), 3);
}

TEST_F(DBGridTest, ColumnsOptionsAndReadOnly)
{
    grid.SetColumns({{"Nommer", "No", 40, false, true},
                     {"Van & voorletters", "Surname & Initials", 0, false, true},
                     {"Tarief", "", 0, false, false}});
    EXPECT_EQ(grid.ColumnCount(), 3);
    EXPECT_EQ(grid.ColumnTitle(1), "Surname & Initials");
    EXPECT_EQ(grid.ColumnTitle(2), "Tarief");
    EXPECT_EQ(grid.columnWidth(0), 40);
    EXPECT_GT(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("0") * 30);
    EXPECT_TRUE(grid.isColumnHidden(2));
    grid.SetColumnTitle(0, "Nommer");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Nommer");
    grid.SetColumnReadOnly(1, true);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    grid.SetReadOnly(true);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    grid.SetReadOnly(false);
    grid.SetOptions(TDBGrid::DefaultOptions & ~TDBGrid::dgTitles & ~TDBGrid::dgIndicator);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(cell(0, 0), "3");
}

TEST_F(DBGridTest, TheCellDrawingHookReadsTheRowBeingDrawn)
{
    QMap<int, QString> seen;
    grid.DefaultDrawing = false;
    grid.OnDrawColumnCell = [&](TDBGrid&, TDrawCellArgs& a) {
        if (a.Column && a.Column->FieldName == "Van & voorletters") {
            seen[a.Rect.top()] = a.Field->AsString() + "/" + emp.FieldByName("Nommer").AsString();
            a.Option.font.setBold(true);
        }
        a.DefaultDrawColumnCell();
    };
    renderToPng(grid, "dbgrid-bold-names.png");
    QStringList drawn = seen.values();
    EXPECT_EQ(drawn, QStringList({"Drie/3", "Sewe/7", "Nege/9", "Twaalf/12", "Vyftien/15"}));
    EXPECT_EQ(emp.RecNo(), 1);
}

TEST(DBGridLargeTest, AGridOverManyRowsReadsOnlyTheRowsItShows)
{
    QTemporaryDir dir;
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TRSAKSIE.DB");
        t.FieldDefs = {{"Nr", TFieldType::Integer}, {"Naam", TFieldType::String, 30}, {"Bedrag", TFieldType::Currency}};
        TIndexDef key;
        key.Fields = {"Nr"};
        key.Primary = true;
        t.IndexDefinitions = {key};
        t.CreateTable();
        t.Open();
        SessionTransaction tx(TSession::Default());
        for (int i = 1; i <= 100000; ++i) {
            t.Append();
            t.Field(0).SetAsInteger(i);
            t.Field(1).SetAsString(QString("Persoon %1").arg(i));
            t.Field(2).SetAsCurrency(i / 100.0);
            t.Post();
        }
        tx.Commit();
    }
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("TRSAKSIE.DB");
    t.Open();
    TDataSource s(&t);
    TDBGrid grid;
    grid.resize(600, 400);
    grid.SetDataSource(&s);
    grid.show();
    QApplication::processEvents();
    grid.viewport()->repaint();
    ASSERT_EQ(grid.model()->rowCount(), 100000);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "Persoon 1");

    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(bar->maximum());
    grid.viewport()->repaint();
    for (int page = 0; page < 3; ++page) {
        QTest::keyClick(&grid, Qt::Key_PageUp);
        grid.viewport()->repaint();
    }
    bar->setValue(bar->maximum() / 2);
    grid.viewport()->repaint();
    t.Last();
    grid.viewport()->repaint();
    EXPECT_EQ(grid.currentIndex().row(), 99999);
    EXPECT_EQ(grid.model()->index(99999, 1).data().toString(), "Persoon 100000");
    const int reads = grid.dataModel().rowReads();
    EXPECT_GT(reads, 20);
    EXPECT_LE(reads, 300) << "rows read: " << reads;
    RecordProperty("RowsRead", reads);
}

// A row added with the navigator's "+" and typed into the grid with the keyboard, as the clerk
// does on a setup list such as the banks: what was typed is what is stored, whether the row is
// posted with the navigator, with Enter or by leaving it.
TEST_F(DBGridTest, ARowTypedAfterPlusKeepsWhatWasTyped)
{
    enum class End { NavigatorPost, EnterThenPost, LeaveRow, ClickedRowThenPost, DoubleClickedRowThenPost };
    for (End end : {End::NavigatorPost, End::EnterThenPost, End::LeaveRow, End::ClickedRowThenPost,
                    End::DoubleClickedRowThenPost}) {
        SCOPED_TRACE(int(end));
        const QString file = QStringLiteral("BANK%1.DB").arg(int(end));
        create(file, {fd("Bank", TFieldType::String, 30)}, {key({"Bank"})});
        TTable banks;
        open(banks, file);
        banks.Append();
        banks.FieldByName("Bank").SetAsString("ABSA Bank");
        banks.Post();
        TDataSource source(&banks);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto& nav = *new TDBNavigator(&window);
        nav.SetDataSource(&source);
        auto& list = *new TDBGrid(&window);
        list.SetDataSource(&source);
        column->addWidget(&nav);
        column->addWidget(&list);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        list.setFocus();
        QTest::mouseClick(nav.button(TDBNavigator::nbInsert), Qt::LeftButton);
        QApplication::processEvents();
        if (end == End::ClickedRowThenPost || end == End::DoubleClickedRowThenPost) {
            // The clerk clicks into the new row, the current one, before typing: a click into
            // the selected cell, which Qt would open only once no double click can follow.
            EXPECT_EQ(list.currentIndex().row(), 1) << "the new row is the current one";
            const QPoint at = list.visualRect(list.currentIndex()).center();
            if (end == End::DoubleClickedRowThenPost) {
                QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
            } else {
                list.selectionModel()->select(list.currentIndex(), QItemSelectionModel::ClearAndSelect);
                QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
            }
            QApplication::processEvents();
        }
        // Each key goes where the keyboard's focus is, as the window system sends it.
        for (const QChar c : QStringLiteral("Nedbank"))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QApplication::processEvents();
        switch (end) {
        case End::NavigatorPost:
        case End::ClickedRowThenPost:
        case End::DoubleClickedRowThenPost:
            QTest::mouseClick(nav.button(TDBNavigator::nbPost), Qt::LeftButton);
            break;
        case End::EnterThenPost:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            QTest::mouseClick(nav.button(TDBNavigator::nbPost), Qt::LeftButton);
            break;
        case End::LeaveRow:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            QTest::keyClick(&list, Qt::Key_Up);
            break;
        }
        QApplication::processEvents();
        EXPECT_TRUE(dlg.texts().isEmpty()) << dlg.texts().join(" | ").toStdString();
        EXPECT_EQ(banks.State(), TDataSetState::Browse);
        TTable check;
        open(check, file);
        QStringList stored;
        for (check.First(); !check.Eof(); check.Next())
            stored << check.FieldByName("Bank").AsString();
        EXPECT_EQ(stored, QStringList({"ABSA Bank", "Nedbank"}));
    }
}

// A column with a pick list edits in a box offering its choices: a choice goes into the record
// at once, and the record keeps it while the row stays current.
TEST_F(DBGridTest, APickListColumnOffersItsChoices)
{
    grid.SetColumns({{"Nommer", QString()}, {"Werkspan", QString()}});
    grid.SetColumnPickList(1, {"OES", "PAK"});
    grid.show();
    const QModelIndex span = grid.model()->index(0, 1);
    grid.setCurrentIndex(span);
    grid.edit(span);
    auto* box = grid.viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), emp.FieldByName("Werkspan").AsString());
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(emp.State(), TDataSetState::Edit);
    EXPECT_EQ(emp.FieldByName("Werkspan").AsString(), "PAK");
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(stored(3, "Werkspan"), "PAK");
}
