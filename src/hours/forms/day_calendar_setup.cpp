/*
 * Builds the calendar setup panel and paints its grid so that days inside the pay period stand
 * out. The grid reads rows through the data source handed to the constructor, which is kept by
 * reference and must outlive the panel. Painting compares each row's date with the shared
 * PeriodBeginDate and PeriodEndDate, so these must be set before the bold rows can be right;
 * hours::refreshPeriodDates does that. The two menu commands go through the same data source to
 * hours::SetHoliday, with engine errors shown by runShowingErrors.
 */
#include "day_calendar_setup.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "hours/day_calendar.h"
#include "platform/system/locale_settings.h"
#include "platform/table/dataset.h"
#include "platform/ui/data_errors.h"

namespace {

TColumn column(const char* field, bool readOnly)
{
    TColumn c;
    c.FieldName = QLatin1String(field);
    c.ReadOnly = readOnly;
    return c;
}

// Both end dates count as inside: for a period from the 1st to the 7th, the 1st and the 7th are
// bold and the 8th is not. A row without a date is outside.
bool inPeriod(const TField& date)
{
    if (date.IsNull())
        return false;
    const QDate d = date.AsDate();
    return d >= hours::PeriodBeginDate && d <= hours::PeriodEndDate;
}

} // namespace

DayCalendarSetup::DayCalendarSetup(TDataSource& calendar, QWidget* parent) : QWidget(parent), source(calendar)
{
    setObjectName(QStringLiteral("DayCalendarSetup"));
    auto* column_ = new QVBoxLayout(this);
    const char* notes[] = {"Complete normal working hours per day, e.a. 9 from Mon to Fri",
                           "If all hours worked on a Saturday are overtime, then Nhrs for Saturday = 0",
                           "If you normally work 5 hrs on a Saturday then Nhrs = 5",
                           "Normal hours (Nhrs) for a day marked as a holiday must be kept unchanged",
                           "Use right click menu to change holiday status below"};
    // The count must match both the notes array and the size of Notes in the header.
    for (int i = 0; i < 5; ++i) {
        Notes[i] = new QLabel(QLatin1String(notes[i]), this);
        column_->addWidget(Notes[i]);
    }
    auto* hoursRow = new QHBoxLayout;
    auto* hoursLabel = new QLabel(QStringLiteral("Hours per day : conversion factor"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaximumWidth(80);
    hoursLabel->setBuddy(Edit2);
    hoursRow->addWidget(hoursLabel);
    hoursRow->addWidget(Edit2);
    hoursRow->addStretch(1);
    column_->addLayout(hoursRow);

    DBGrid5 = new TDBGrid(this);
    DBGrid5->setObjectName(QStringLiteral("DBGrid5"));
    DBGrid5->SetDataSource(&source);
    // Only Nhrs can be typed. Holiday is read-only here because it is switched through the menu
    // commands.
    DBGrid5->SetColumns(
        {column("Day", true), column("Date", true), column("Nhrs", false), column("Holiday", true)});
    DBGrid5->setToolTip(QStringLiteral("See rightclick menu"));
    DBGrid5->OnDrawColumnCell = [this](TDBGrid&, TDrawCellArgs& cell) { DBGrid5DrawColumnCell(cell); };
    column_->addWidget(DBGrid5, 1);

    PopupMenu3 = new QMenu(DBGrid5);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    connect(PopupMenu3->addAction(QStringLiteral("Change to a normal work day")), &QAction::triggered, this,
            [this] { Thisdayisaholiday1Click(); });
    connect(PopupMenu3->addAction(QStringLiteral("Change to a holiday")), &QAction::triggered, this,
            [this] { Changethisdayisnotaholiday1Click(); });
    DBGrid5->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the click in viewport coordinates, so the viewport does the mapping;
    // mapping from the grid itself would shift the menu by the frame and headers.
    connect(DBGrid5, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(DBGrid5->viewport()->mapToGlobal(at)); });
}

// Returning early leaves the cell as it was, with only the plain font set on the canvas. That
// happens for a cell without column or field, an unknown column and a row outside the period.
void DayCalendarSetup::DBGrid5DrawColumnCell(TDrawCellArgs& cell)
{
    QPainter& canvas = *cell.Canvas;
    QFont font = this->font();
    canvas.setFont(font);
    if (!cell.Column || !cell.Field)
        return;
    // The row's date is needed whichever column is being painted, so it is fetched through the
    // field's dataset.
    TDataSet& ds = cell.Field->DataSet();
    const QString name = cell.Column->FieldName;
    QString text;
    if (name.compare(QLatin1String("Day"), Qt::CaseInsensitive) == 0)
        text = cell.Field->AsString();
    else if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
        text = cell.Field->AsString();
    else if (name.compare(QLatin1String("Nhrs"), Qt::CaseInsensitive) == 0)
        text = sys::formatFloat(QStringLiteral("0.00"), cell.Field->AsFloat())
                   .rightJustified(6, QLatin1Char(' '));
    else if (name.compare(QLatin1String("Holiday"), Qt::CaseInsensitive) == 0)
        text = cell.Field->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    else
        return;
    if (!inPeriod(ds.FieldByName(QStringLiteral("Date"))))
        return;

    const QPalette& palette = cell.Option.palette;
    // A selected cell takes the highlight colour; otherwise the cell's own background is kept, and
    // the base colour is used only when it has none.
    QBrush brush = cell.Option.backgroundBrush;
    if (cell.Selected)
        brush = palette.brush(QPalette::Highlight);
    else if (brush.style() == Qt::NoBrush)
        brush = palette.brush(QPalette::Base);
    // The fill comes before the text so that anything already painted in the cell does not show
    // through the bold letters.
    canvas.fillRect(cell.Rect, brush);
    font.setBold(true);
    canvas.setFont(font);
    canvas.setPen(palette.color(cell.Selected ? QPalette::HighlightedText : QPalette::Text));
    canvas.drawText(cell.Rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    text);
}

void DayCalendarSetup::Thisdayisaholiday1Click()
{
    // Without a dataset behind the source the command does nothing and shows no message.
    runShowingErrors([this] {
        if (TDataSet* calendar = source.DataSet())
            hours::SetHoliday(*calendar, false);
    });
}

void DayCalendarSetup::Changethisdayisnotaholiday1Click()
{
    runShowingErrors([this] {
        if (TDataSet* calendar = source.DataSet())
            hours::SetHoliday(*calendar, true);
    });
}
