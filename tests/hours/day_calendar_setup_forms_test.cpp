/*
 * Checks the day calendar's setup panel through its own widgets: its texts, the bold drawing of
 * rows dated in the period, typed normal hours, the holiday menu and a record lock. Each test gets
 * a seven-row table in a temporary folder, shown by the panel through the form data's data source.
 * Input goes in through the grid or the menu, and results are read back from the same table with a
 * DayCalendar snapshot. Drawn text is caught by a paint engine that records instead of painting.
 * The period dates are globals, so the fixture restores them after each test.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "hours/day_calendar.h"
#include "hours/forms/day_calendar_setup.h"
#include "payroll_builder.h"
#include "platform/system/locale_settings.h"
#include "platform/table/session.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// Every text a widget draws, with its font's weight and where it stands.
class TextRecorder : public QPaintEngine
{
  public:
    struct Text
    {
        QString text;
        bool bold;
        QPointF at;
    };
    // Claiming every feature keeps QPainter from emulating drawing steps, so text arrives in
    // drawTextItem as text.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // A false result would leave the painter inactive and nothing would be recorded.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The point comes in the painter's own coordinates; mapping it gives a place on the
        // device, from which a test can find the grid row.
        texts.push_back({item.text(), item.font().bold(), painter()->combinedTransform().map(p)});
    }
    Type type() const override { return QPaintEngine::User; }
    QList<Text> texts;
};

// A device without pixels that only reports a size and a resolution, so a widget can be rendered
// into the recorder.
class RecordingDevice : public QPaintDevice
{
  public:
    explicit RecordingDevice(QSize size) : size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size.width();
        case PdmHeight:
            return size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The same ratio of 1 in Qt's fixed-point scale, so both ratio metrics agree.
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmWidthMM:
            // Millimetres at 96 dpi, 25.4 / 96 per pixel kept in integers: 960 pixels give 254 mm.
            return size.width() * 254 / 960;
        case PdmHeightMM:
            return size.height() * 254 / 960;
        default:
            return 0;
        }
    }
    // Mutable because paintEngine() is const but hands out a pointer through which painting adds
    // texts.
    mutable TextRecorder engine;

  private:
    QSize size;
};

// The calendar of one week from Monday 29 June 2026 with its normal hours, the period running
// from Wednesday 1 to Friday 3 July.
class SetupGrid : public ::testing::Test
{
  protected:
    // The panel is a member and so already built on the closed table when this runs; the table
    // must be written before it is opened here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QList<PayrollBuilder::Row> rows;
        const char* codes[] = {"1M", "1T", "1W", "1Th", "1F", "1S", "1Su"};
        const double normal[] = {9, 9, 9, 9, 8, 5, 0};
        // Row i is dated i days after 29 June, so the one holiday, i = 2, is "1W" on 1 July, the
        // first day of the period.
        for (int i = 0; i < 7; ++i)
            rows << PayrollBuilder::Row{{"Day", codes[i]},
                                        {"Date", QDate(2026, 6, 29).addDays(i)},
                                        {"Nhrs", normal[i]},
                                        {"Holiday", i == 2}};
        PayrollBuilder(dir.path()).table("BSUre.db", rows);
        formdata.setDatabaseName(dir.path());
        formdata.TableBSUre.Open();
        hours::PeriodBeginDate = QDate(2026, 7, 1);
        hours::PeriodEndDate = QDate(2026, 7, 3);
    }
    void TearDown() override
    {
        hours::PeriodBeginDate = begin;
        hours::PeriodEndDate = end;
        formdata.closeAll();
    }
    QStringList holidays()
    {
        QStringList on;
        const hours::DayCalendar days = hours::DayCalendar::read(formdata.TableBSUre);
        for (const hours::CalendarDay& d : days.days())
            if (d.Holiday)
                on << d.Day;
        return on;
    }
    // Selects the row in the grid, which has to carry the table's cursor along, since the menu
    // commands act on the current record.
    void goTo(int row) { setup.DBGrid5->setCurrentIndex(setup.DBGrid5->model()->index(row, 0)); }
    QAction* menuItem(const QString& text)
    {
        for (QAction* a : setup.PopupMenu3->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return nullptr;
    }

    // Fixes separators and date format, so that texts such as "2026/07/01" don't depend on the
    // machine's settings.
    sys::ScopedLocaleSettings locale{sys::LocaleSettings{QLatin1Char('.'), QLatin1Char(','), "yyyy/MM/dd"}};
    // Taken while the fixture is constructed, before SetUp overwrites the globals.
    QDate begin = hours::PeriodBeginDate, end = hours::PeriodEndDate;
    QTemporaryDir dir;
    // Declared after the folder and before the panel: the panel needs its data source, and
    // destruction in reverse order removes the panel first and the folder last.
    TFormdata formdata;
    TestDialogs dialogs;
    DayCalendarSetup setup{formdata.DSUre};
    ProgramGlobals globals;
};

TEST_F(SetupGrid, ThePanelAsTheClerkSeesIt)
{
    QStringList notes;
    for (QLabel* l : setup.Notes)
        notes << l->text();
    EXPECT_EQ(notes,
              (QStringList{"Complete normal working hours per day, e.a. 9 from Mon to Fri",
                           "If all hours worked on a Saturday are overtime, then Nhrs for Saturday = 0",
                           "If you normally work 5 hrs on a Saturday then Nhrs = 5",
                           "Normal hours (Nhrs) for a day marked as a holiday must be kept unchanged",
                           "Use right click menu to change holiday status below"}));
    // The text alone is not enough: the label must also have the edit box as its buddy, which ties
    // the two together.
    bool boxLabelled = false;
    for (QLabel* l : setup.findChildren<QLabel*>())
        boxLabelled |= l->text() == "Hours per day : conversion factor" && l->buddy() == setup.Edit2;
    EXPECT_TRUE(boxLabelled);

    TDBGrid& grid = *setup.DBGrid5;
    // Only Nhrs can be typed; Holiday is read-only in the grid and is changed through the menu.
    QStringList columns;
    for (const TColumn& c : grid.Columns())
        columns << c.FieldName + (c.ReadOnly ? " read-only" : " editable");
    EXPECT_EQ(columns,
              (QStringList{"Day read-only", "Date read-only", "Nhrs editable", "Holiday read-only"}));
    EXPECT_EQ(grid.toolTip(), "See rightclick menu");
    QStringList items;
    for (QAction* a : setup.PopupMenu3->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList{"Change to a normal work day", "Change to a holiday"}));
}

TEST_F(SetupGrid, TheRowsDatedInThePeriodAreDrawnInBold)
{
    setup.resize(620, 480);
    setup.show();
    goTo(5); // a selected row outside the period stays as the grid draws it
    QApplication::processEvents();
    const QString png = renderToPng(setup, "day_calendar_setup.png");
    EXPECT_TRUE(QFile::exists(png));

    TDBGrid& grid = *setup.DBGrid5;
    // As large as the viewport, so recorded positions can be passed to rowAt().
    RecordingDevice device(grid.viewport()->size());
    grid.viewport()->render(&device);
    // Each row's bold texts, in drawing order.
    QList<QStringList> bold(7);
    for (const TextRecorder::Text& t : device.engine.texts) {
        if (!t.bold)
            continue;
        // The recorded point lies on the text's baseline; two pixels higher is safely within the
        // row. rowAt() gives -1 where there is no row, which the next check stops before it is
        // used as an index.
        const int row = grid.rowAt(int(t.at.y()) - 2);
        ASSERT_GE(row, 0) << t.text.toStdString();
        bold[row] << t.text;
    }
    EXPECT_EQ(bold, (QList<QStringList>{{},
                                        {},
                                        {"1W", "2026/07/01", "  9.00", "True"},
                                        {"1Th", "2026/07/02", "  9.00", "False"},
                                        {"1F", "2026/07/03", "  8.00", "False"},
                                        {},
                                        {}}));

    // An empty date is outside every period; the first and last day count.
    hours::PeriodBeginDate = QDate(2026, 6, 29);
    // A period of one day, so only "1M" may be bold; the row cleared next is the last one, "1Su".
    hours::PeriodEndDate = QDate(2026, 6, 29);
    formdata.TableBSUre.Last();
    formdata.TableBSUre.Edit();
    formdata.TableBSUre.FieldByName("Date").Clear();
    formdata.TableBSUre.Post();
    // A new device, because the recorder keeps adding to its texts and the first drawing would be
    // counted again.
    RecordingDevice again(grid.viewport()->size());
    grid.viewport()->render(&again);
    QStringList boldTexts;
    for (const TextRecorder::Text& t : again.engine.texts)
        if (t.bold)
            boldTexts << t.text;
    EXPECT_EQ(boldTexts, (QStringList{"1M", "2026/06/29", "  9.00", "False"}));
}

TEST_F(SetupGrid, TypedNormalHoursAreInTheNextSnapshot)
{
    setup.show();
    TDBGrid& grid = *setup.DBGrid5;
    const QModelIndex cell = grid.model()->index(5, 2); // "1S"
    grid.setCurrentIndex(cell);
    grid.edit(cell);
    // An item view makes its cell editor a child of the viewport.
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Typing then replaces the old 5 instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "4.5");
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets a commit queued by the Return key run before the table is read.
    QApplication::processEvents();

    const hours::DayCalendar days = hours::DayCalendar::read(formdata.TableBSUre);
    EXPECT_EQ(days.find("1S")->Nhrs, 4.5);
    EXPECT_EQ(days.Norm("1S", 6), 4.5);
    // Six hours on an ordinary Saturday of 4.5 split into 4.5 normal hours and 1.5 overtime.
    EXPECT_EQ(days.OORTYD1("1S", 6), 1.5);
    EXPECT_EQ(formdata.TableBSUre.State(), TDataSetState::Browse) << "posted by the snapshot";
    EXPECT_EQ(formdata.TableBSUre.FieldByName("Day").AsString(), "1S");
}

TEST_F(SetupGrid, TheMenuSwitchesTheCurrentRowWithoutAQuestion)
{
    setup.show();
    goTo(2); // "1W", a holiday
    // Choosing the state a row already has must leave it as it is: the command sets a value and
    // does not toggle.
    menuItem("Change to a holiday")->trigger();
    EXPECT_EQ(holidays(), QStringList{"1W"});
    goTo(4);
    menuItem("Change to a holiday")->trigger();
    EXPECT_EQ(holidays(), (QStringList{"1W", "1F"}));
    goTo(2);
    menuItem("Change to a normal work day")->trigger();
    EXPECT_EQ(holidays(), QStringList{"1F"});
    // Called directly on "1W", which is still the current row.
    setup.Thisdayisaholiday1Click(); // already a work day
    EXPECT_EQ(holidays(), QStringList{"1F"});
    EXPECT_EQ(formdata.TableBSUre.RecordCount(), 7);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SetupGrid, ALockedRowShowsTheEnginesMessage)
{
    // The table has to be closed to move it to another session. Both sessions share one net file
    // directory, through which each sees the other's record locks.
    formdata.TableBSUre.Close();
    TSession mine("Mine"), other("Other");
    mine.SetNetFileDir(dir.filePath("share"));
    other.SetNetFileDir(dir.filePath("share"));
    formdata.TableBSUre.SetSessionName("Mine");
    formdata.TableBSUre.Open();
    TTable locked;
    locked.SetSessionName("Other");
    locked.SetDatabaseName(dir.path());
    locked.SetTableName("BSURE.DB");
    locked.Open();
    locked.MoveBy(3);
    // Edit takes the record lock and holds it until the Cancel below.
    locked.Edit(); // "1Th"

    setup.show();
    goTo(3);
    // Must be announced before the trigger, since the message appears while the command runs.
    dialogs.expect(Dialogs::Kind::Error, "Record locked by another user.", Dialogs::Answer::Ok);
    menuItem("Change to a holiday")->trigger();
    locked.Cancel();
    EXPECT_EQ(holidays(), QStringList{"1W"});
    // Closed here because the table outlives the local session it was opened in.
    formdata.TableBSUre.Close();
}

} // namespace
