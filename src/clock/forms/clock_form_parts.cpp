/*
 * Supplies the widgets and column lists from which the clock forms are put together. The small
 * makers create a widget under a given parent, name it and set its format, and the grid makers add
 * a data source and columns. The calendar grid also paints the days of the clock period in bold,
 * and showHolidayAccount later changes which of the attendance list's hidden columns are seen.
 */
#include "clock_form_parts.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>

#include "clock/clock_settings.h"
#include "platform/table/dataset.h"
#include "platform/ui/db_grid.h"

namespace clockforms {

QWidget* page(QTabWidget* pages, const char* caption)
{
    auto* w = new QWidget(pages);
    // The object name is the caption without its spaces, so "Clock Data" becomes ClockData.
    w->setObjectName(QString::fromLatin1(caption).remove(QLatin1Char(' ')));
    pages->addTab(w, QLatin1String(caption));
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, std::function<void()> click)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    // The parent is also the context of the connection, so it must not be null, and the handler is
    // no longer called once the parent is gone.
    QObject::connect(b, &QPushButton::clicked, parent, [click] { click(); });
    return b;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(160);
    return e;
}

QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (const char* item : items)
        c->addItem(QLatin1String(item));
    return c;
}

QTimeEdit* timePicker(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

QDateTimeEdit* dateTimePicker(QWidget* parent, const char* name)
{
    auto* t = new QDateTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setCalendarPopup(true);
    t->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
    return t;
}

TDBGrid* grid(QWidget* parent, const char* name, TDataSource& source, const QList<TColumn>& columns)
{
    auto* g = new TDBGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->SetDataSource(&source);
    // An empty list leaves the grid's columns as they are instead of replacing them with none.
    if (!columns.isEmpty())
        g->SetColumns(columns);
    return g;
}

namespace {

TColumn col(const char* field, const char* title = nullptr, bool readOnly = false, bool visible = true)
{
    TColumn c;
    c.FieldName = QLatin1String(field);
    if (title)
        c.Title = QLatin1String(title);
    c.ReadOnly = readOnly;
    c.Visible = visible;
    return c;
}

} // namespace

// Both dates are captured by reference, so a changed period shows at the next paint. The caller
// must pass variables that live as long as the grid paints; a temporary would leave a dangling
// reference.
TDBGrid* calendarGrid(QWidget* parent, TDataSource& calendar, const QDate& start, const QDate& end)
{
    TDBGrid* g = grid(parent, "DBGrid5", calendar,
                      {col("Day", nullptr, true), col("Date", nullptr, true), col("Nhrs"), col("Holiday", nullptr, true)});
    g->OnDrawColumnCell = [&start, &end](TDBGrid&, TDrawCellArgs& cell) {
        if (cell.Field) {
            // The date comes from the row being drawn, whichever column the cell is in, so the
            // mark covers the whole row.
            const TField& date = cell.Field->DataSet().FieldByName(QStringLiteral("Date"));
            // Both ends belong to the period: from the 1st to the 7th, those two days are marked
            // and the 8th is not. While the dates are still null no row is marked, since a null
            // QDate sorts before every valid one.
            if (!date.IsNull() && date.AsDate() >= start && date.AsDate() <= end) {
                // The grid has drawn the cell already: over it, in bold.
                const QPalette& palette = cell.Option.palette;
                cell.Canvas->fillRect(cell.Rect, palette.brush(cell.Selected ? QPalette::Highlight : QPalette::Base));
                cell.Option.font.setBold(true);
                cell.DefaultDrawColumnCell();
            }
        }
    };
    return g;
}

TDBGrid* attendanceList(QWidget* parent, TDataSource& paysheet)
{
    QList<TColumn> columns = {col("Nommer", "Number", true),      col("Naam", "Name", true),
                              col("Magneetnr", "Clocknr"),         col("Alfanommer", "SecondClocknr"),
                              col("Hoev1", "Normal", true),        col("Hoev2", "Overtime", true),
                              col("Hoev3", "DoubleOT", true)};
    static const char* fields[] = {"Hoev4", "Hoev5", "Hoev6", "Hoev7", "Hoev8", "Hoev9", "Hoev10"};
    static const char* titles[] = {"Acc4", "Acc5", "Acc6", "Acc7", "Acc8", "Acc9", "Acc10"};
    // Adds Hoev4 to Hoev10 under the titles Acc4 to Acc10, all hidden at first. The two arrays go
    // by the same index, so i = 0 pairs Hoev4 with Acc4.
    for (int i = 0; i < 7; ++i)
        columns << col(fields[i], titles[i], true, false);
    return grid(parent, "DBGrid2", paysheet, columns);
}

// Columns are picked by title, so the "Acc" titles of attendanceList must match what
// holidayAccountColumn returns. If that is "Acc5", only that one of them is shown; with separate
// false they are all hidden. Other columns keep their state.
void showHolidayAccount(TDBGrid& list, bool separate, int account)
{
    const QString shown = separate ? clocks::holidayAccountColumn(account) : QString();
    for (int c = 0; c < list.ColumnCount(); ++c) {
        const QString title = list.ColumnTitle(c);
        if (title.startsWith(QLatin1String("Acc")))
            list.SetColumnVisible(c, title == shown);
    }
}

QList<TColumn> registerColumns()
{
    QList<TColumn> c = {col("Date"), col("DOW"), col("Dagno"), col("Holiday"), col("Ure")};
    for (int i = 0; i < 10; ++i) {
        // The named byte arrays keep the characters alive while col reads them through a plain
        // pointer. The pairs run from In0, Out0 to In9, Out9, which makes 5 + 20 = 25 columns.
        const QByteArray in = "In" + QByteArray::number(i), out = "Out" + QByteArray::number(i);
        c << col(in.constData()) << col(out.constData());
    }
    return c;
}

QList<TColumn> register2Columns()
{
    // Eleven leading columns and ten In and Out pairs make 31. No is among them because this
    // register is linked to the worker by that field.
    QList<TColumn> c = {col("No"),   col("Date"), col("DOW"), col("Dagno"), col("Holiday"), col("Hrs"),
                        col("NHrs"), col("WHrs"), col("OT1"), col("OT2"),   col("HHrs")};
    for (int i = 0; i < 10; ++i) {
        const QByteArray in = "In" + QByteArray::number(i), out = "Out" + QByteArray::number(i);
        c << col(in.constData()) << col(out.constData());
    }
    return c;
}

} // namespace clockforms
