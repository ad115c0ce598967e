#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "platform/report/design_surface.h"
#include "platform/report/designer.h"
#include "platform/ui/render.h"
#include "report_fixture.h"
#include "when_shown.h"

using namespace rpt;
using design::ObjectKind;

namespace {

class DesignerWindow : public ::testing::Test
{
  protected:
    std::unique_ptr<TClientDataSet> people =
        makeDataSet("people", {fieldDef("Nr", TFieldType::Integer), fieldDef("Full Name", TFieldType::String, 120)},
                    {{1, "Botha J"}, {2, "Dlamini S"}});
    ReportDataSource source{QStringLiteral("Employee Info"), *people};
    TestDialogs dialogs;
    ReportDesigner designer{dialogs};
    QTemporaryDir dir;

    void SetUp() override
    {
        designer.resize(1200, 800);
        designer.show();
        designer.editor().addBand(BandKind::MasterData, 20, "Employee Info");
    }
    DesignSurface& surface() { return *designer.surface(); }
    // A point of the paper, in millimetres, as the surface's pixels.
    QPoint at(double x, double y) { return surface().toPixels(QPointF(x, y)).toPoint(); }
    design::Editor& editor() { return designer.editor(); }
};

TEST_F(DesignerWindow, ObjectsArePlacedMovedAndSizedWithTheMouseAndTheKeys)
{
    // The text tool, then a click 20 mm in and 5 mm down the band (margins 10 mm).
    designer.action("insertText")->trigger();
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, at(30, 15));
    ASSERT_EQ(editor().band("MasterData1")->objects.size(), 1u);
    const QString name = editor().selection().value(0);
    QRectF r = editor().object(name)->rect;
    EXPECT_NEAR(r.left(), 20, 0.3);
    EXPECT_NEAR(r.top(), 5, 0.3);
    EXPECT_FALSE(designer.insertTool()) << "one object a tool";

    // Dragged 10 mm right.
    QTest::mousePress(&surface(), Qt::LeftButton, {}, at(32, 17));
    QMouseEvent move(QEvent::MouseMove, at(42, 17), surface().mapToGlobal(at(42, 17)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&surface(), &move);
    QTest::mouseRelease(&surface(), Qt::LeftButton, {}, at(42, 17));
    EXPECT_NEAR(editor().object(name)->rect.left() - r.left(), 10, 0.3);
    r = editor().object(name)->rect;

    // Sized by its corner handle.
    const QPointF corner = surface().paperRect(name).bottomRight() - QPointF(0.5, 0.5);
    QTest::mousePress(&surface(), Qt::LeftButton, {}, at(corner.x(), corner.y()));
    const QPoint growAt = at(corner.x() + 5, corner.y() + 2);
    QMouseEvent grow(QEvent::MouseMove, growAt, surface().mapToGlobal(growAt), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&surface(), &grow);
    QTest::mouseRelease(&surface(), Qt::LeftButton, {}, at(corner.x() + 5, corner.y() + 2));
    EXPECT_NEAR(editor().object(name)->rect.width() - r.width(), 5, 0.3);
    EXPECT_NEAR(editor().object(name)->rect.height() - r.height(), 2, 0.3);
    r = editor().object(name)->rect;

    // The arrow keys move by a millimetre, with Shift they size.
    surface().setFocus();
    QTest::keyClick(&surface(), Qt::Key_Right);
    QTest::keyClick(&surface(), Qt::Key_Down);
    QTest::keyClick(&surface(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor().object(name)->rect, QRectF(r.left() + 1, r.top() + 1, r.width() - 1, r.height()));
    designer.action("undo")->trigger();
    EXPECT_EQ(editor().object(name)->rect, QRectF(r.left() + 1, r.top() + 1, r.width(), r.height()));

    // The inspector's edits change the object.
    QTableWidget* inspector = designer.inspector();
    inspector->item(6, 1)->setText("Staff");    // Text
    inspector->item(2, 1)->setText("12.5");     // Left
    inspector->item(15, 1)->setText("B");       // Frame
    EXPECT_EQ(editor().object(name)->text, "Staff");
    EXPECT_EQ(editor().object(name)->rect.left(), 12.5);
    EXPECT_EQ(editor().object(name)->frame, BottomSide);

    // The band's bottom edge dragged 10 mm lower.
    QTest::mousePress(&surface(), Qt::LeftButton, {}, at(100, 30));
    const QPoint lowerAt = at(100, 40);
    QMouseEvent lower(QEvent::MouseMove, lowerAt, surface().mapToGlobal(lowerAt), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&surface(), &lower);
    QTest::mouseRelease(&surface(), Qt::LeftButton, {}, at(100, 40));
    EXPECT_NEAR(editor().band("MasterData1")->height, 30, 0.3);

    QTest::keyClick(&surface(), Qt::Key_Delete);
    EXPECT_TRUE(editor().band("MasterData1")->objects.empty());
}

TEST_F(DesignerWindow, AFieldFromTheDataTreeDroppedOnABandBecomesAFieldObject)
{
    QTreeWidget* tree = designer.dataTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Employee Info");
    QTreeWidgetItem* field = tree->topLevelItem(0)->child(1);
    EXPECT_EQ(field->text(0), "Full Name");
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({tree->model()->index(1, 0, tree->model()->index(0, 0))}));
    ASSERT_TRUE(data && data->hasFormat(FieldMimeType));
    QDropEvent drop(QPointF(at(15, 12)), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    // Straight to the surface: the application passes drops on only while a drag runs.
    static_cast<QObject&>(surface()).event(&drop);
    ASSERT_EQ(editor().band("MasterData1")->objects.size(), 1u);
    const design::Object& o = editor().band("MasterData1")->objects[0];
    EXPECT_EQ(o.kind, ObjectKind::Field);
    EXPECT_EQ(o.field, "Full Name");
    EXPECT_EQ(o.dataSet, "") << "the band's own data set";
    EXPECT_NEAR(o.rect.left(), 5, 0.3);
    const auto doc = designer.prepareReport();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->texts(0), (QStringList{"Botha J", "Dlamini S"}));
    renderToPng(designer, "report_designer.png");
}

TEST_F(DesignerWindow, SavedAndOpenedThroughTheFileDialogsADamagedFileRefused)
{
    editor().dropField("MasterData1", "Employee Info", "Nr", QPointF(0, 0));
    const QString path = dir.filePath("Staff.vlr");
    dialogs.expectSaveFile("Save report as", dir.filePath("Staff"));
    designer.action("save")->trigger();
    ASSERT_TRUE(QFile::exists(path)) << "the suffix is added";
    EXPECT_EQ(editor().fileName(), path);
    EXPECT_EQ(design::loadReport(path), editor().report());

    QFile damaged(dir.filePath("Damaged.vlr"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<report version=\"1\"><page><band kind=\"master-data\" height=\"high\"/></page></report>");
    damaged.close();
    const design::Report kept = editor().report();
    dialogs.expectOpenFile("Open report", damaged.fileName());
    designer.action("open")->trigger();
    EXPECT_EQ(editor().report(), kept);
    EXPECT_EQ(editor().fileName(), path);
    ASSERT_FALSE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).last().contains("\"high\" is not a number"))
        << dialogs.texts(Dialogs::Kind::Error).last().toStdString();

    // A changed report asks before another is opened.
    editor().moveSelection(1, 1);
    editor().selectAll();
    editor().moveSelection(1, 1);
    dialogs.expect(Dialogs::Kind::Confirmation, "Save the changes", Dialogs::Answer::Cancel);
    designer.action("open")->trigger();
    EXPECT_TRUE(editor().modified());
}

TEST_F(DesignerWindow, ADialogPageAsksItsEditBoxesBeforeTheReportIsPrepared)
{
    editor().addObject("MasterData1", ObjectKind::Text, QRectF(0, 0, 80, 6));
    editor().changeObject("Memo1", [](design::Object& o) { o.text = "Period [Period]"; });
    designer.action("newDialog")->trigger();
    EXPECT_TRUE(editor().currentPage().dialog);
    dialogs.expectInput("Label", QString("Period"));
    designer.action("insertLabel")->trigger();
    dialogs.expectInput("Edit box", QString("Period"));
    designer.action("insertEdit")->trigger();
    ASSERT_EQ(editor().currentPage().controls.size(), 2u);
    // The edit box dragged 5 mm down and moved 1 mm right with the keys.
    const QRectF edit = editor().currentPage().controls[1].rect;
    const QPointF inside = edit.center();
    QTest::mousePress(&surface(), Qt::LeftButton, {}, at(inside.x(), inside.y()));
    const QPoint downAt = at(inside.x(), inside.y() + 5);
    QMouseEvent down(QEvent::MouseMove, downAt, surface().mapToGlobal(downAt), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&surface(), &down);
    QTest::mouseRelease(&surface(), Qt::LeftButton, {}, at(inside.x(), inside.y() + 5));
    QTest::keyClick(&surface(), Qt::Key_Right);
    EXPECT_NEAR(editor().currentPage().controls[1].rect.top() - edit.top(), 5, 0.3);
    EXPECT_NEAR(editor().currentPage().controls[1].rect.left() - edit.left(), 1, 0.3);

    renderToPng(designer, "report_designer_dialog_page.png");
    whenShown<QDialog>([](QDialog& d) {
        renderToPng(d, "designer_DialogPage.png");
        auto* edit = d.findChild<QLineEdit*>("Edit1");
        ASSERT_TRUE(edit);
        edit->setText("March");
        d.accept();
    });
    const auto doc = designer.prepareReport();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->texts(0), (QStringList{"Period March", "Period March"})) << "once a row";
}

} // namespace

namespace {

// Runs `fill` on the designer's next own dialog and presses its OK.
void onDialog(const char* name, std::function<void(QDialog&)> fill)
{
    const QString wanted = QLatin1String(name);
    whenShown<QDialog>([wanted, fill](QDialog& d) {
        EXPECT_EQ(d.objectName(), wanted);
        fill(d);
        renderToPng(d, "designer_" + wanted + ".png");
        d.accept();
    });
}

TEST_F(DesignerWindow, TheMenuCommandsAndTheirDialogs)
{
    editor().addObject("MasterData1", ObjectKind::Text, QRectF(0, 0, 40, 5));
    editor().changeObject("Memo1", [](design::Object& o) { o.text = "Total wages"; });
    editor().addObject("MasterData1", ObjectKind::Shade, QRectF(0, 0, 100, 5));

    // Send to back and bring to front reorder the band's objects.
    designer.action("sendToBack")->trigger(); // the shade, selected last
    auto order = [this] {
        QStringList names;
        for (const design::Object& o : editor().band("MasterData1")->objects)
            names << o.name;
        return names;
    };
    EXPECT_EQ(order(), (QStringList{"Shade1", "Memo1"}));
    designer.action("bringToFront")->trigger();
    EXPECT_EQ(order(), (QStringList{"Memo1", "Shade1"}));

    // The Text, Frame and Alignment Palette toolbars format the selection; the palette lines it
    // up with the first object selected.
    editor().changeObject("Shade1", [](design::Object& o) { o.rect = QRectF(30, 8, 100, 5); });
    editor().select("Memo1");
    editor().select("Shade1", true);
    for (const char* id : {"bold", "alignRight", "frameBottom", "lineLefts", "sameWidth"})
        designer.action(id)->trigger();
    const design::Object& text = *editor().object("Memo1");
    EXPECT_TRUE(text.font.bold);
    EXPECT_EQ(text.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(text.frame, BottomSide);
    EXPECT_EQ(editor().object("Shade1")->rect, QRectF(0, 8, 40, 5));

    // Find, find next and replace.
    editor().clearSelection();
    dialogs.expectInput("Text to find", QString("wages"));
    designer.action("find")->trigger();
    EXPECT_EQ(editor().selection(), QStringList{"Memo1"});
    dialogs.expectInput("Text to find", QString("wages")).expectInput("Replace with", QString("pay"));
    designer.action("replace")->trigger();
    EXPECT_EQ(editor().object("Memo1")->text, "Total pay");
    EXPECT_EQ(dialogs.texts().last(), "1 replaced.");
    designer.action("findNext")->trigger();
    EXPECT_EQ(dialogs.texts().last(), "\"wages\" is not found.");

    // Page settings: landscape keeps the margins.
    onDialog("PageSettings", [](QDialog& d) { d.findChildren<QComboBox*>().at(1)->setCurrentIndex(1); });
    designer.action("pageSettings")->trigger();
    EXPECT_EQ(editor().currentPage().setup.width, 297);
    EXPECT_EQ(editor().currentPage().setup.height, 210);
    EXPECT_EQ(editor().currentPage().setup.margins.left, 10);

    // Variables and styles are rows of a table.
    onDialog("Variables", [](QDialog& d) {
        d.findChild<QPushButton*>("Add")->click();
        auto* t = d.findChild<QTableWidget*>("Rows");
        t->item(0, 0)->setText("Company");
        t->item(0, 1)->setText("Plaas Boerdery");
    });
    designer.action("variables")->trigger();
    EXPECT_EQ(editor().report().variables, (std::vector<design::Variable>{{"Company", "Plaas Boerdery"}}));
    onDialog("Styles", [](QDialog& d) {
        d.findChild<QPushButton*>("Add")->click();
        auto* t = d.findChild<QTableWidget*>("Rows");
        for (int c = 0; c < 6; ++c)
            t->item(0, c)->setText(QStringList{"Heading", "DejaVu Serif", "14", "Yes", "B", "#eeeeee"}[c]);
    });
    designer.action("styles")->trigger();
    ASSERT_EQ(editor().report().styles.size(), 1u);
    editor().select("Memo1");
    designer.inspector()->item(19, 1)->setText("Heading"); // Style
    const design::Object& styled = *editor().object("Memo1");
    EXPECT_EQ(styled.font, (Font{"DejaVu Serif", 14, true}));
    EXPECT_EQ(styled.frame, BottomSide);
    EXPECT_EQ(styled.fill, QColor("#eeeeee"));

    // The data sets the report uses.
    onDialog("ReportData", [](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("DataSets");
        ASSERT_EQ(list->count(), 1);
        list->item(0)->setCheckState(Qt::Checked);
    });
    designer.action("data")->trigger();
    EXPECT_EQ(editor().report().dataSets, QStringList{"Employee Info"});

    // A click on the band outside its objects shows the band in the inspector.
    QTest::mouseClick(&surface(), Qt::LeftButton, {}, at(200, 25));
    EXPECT_EQ(designer.inspector()->item(0, 1)->text(), "MasterData1");
    designer.inspector()->item(5, 1)->setText("12"); // Height
    EXPECT_EQ(editor().band("MasterData1")->height, 12);

    // "New..." offers a report, a page or a dialog; "Delete Page" removes the page shown.
    onDialog("NewItem", [](QDialog& d) { d.findChild<QListWidget*>("Items")->setCurrentRow(1); });
    designer.action("new")->trigger();
    EXPECT_EQ(editor().report().pages.size(), 2u);
    EXPECT_EQ(editor().pageIndex(), 1);
    designer.action("deletePage")->trigger();
    EXPECT_EQ(editor().report().pages.size(), 1u);

    // Guides from the top ruler; "Delete Guides" clears them.
    QWidget* ruler = designer.findChild<QWidget*>("HorizontalRuler");
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(surface().mapTo(ruler->parentWidget(), at(50, 0)).x() - ruler->x(), 5));
    ASSERT_EQ(editor().currentPage().guides.size(), 1);
    EXPECT_NEAR(editor().currentPage().guides[0], 50, 0.3);
    designer.action("deleteGuides")->trigger();
    EXPECT_TRUE(editor().currentPage().guides.isEmpty());

    // The view's toggles.
    designer.action("toolbarText")->trigger();
    EXPECT_FALSE(designer.toolbar("Text")->isVisible());
    designer.action("dataTree")->trigger();
    EXPECT_FALSE(designer.dataTree()->isVisible());

    // "New Report" after changes asks first.
    dialogs.expect(Dialogs::Kind::Confirmation, "Save the changes", Dialogs::Answer::No);
    designer.action("newReport")->trigger();
    EXPECT_EQ(editor().report(), design::newReport());
}

} // namespace
