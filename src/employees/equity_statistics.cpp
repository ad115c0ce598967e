/*
 * Counts employees into a matrix of rows by designation and gender and prints the matrix as a
 * grid. A command pairs a selection with a counting, and the counting picks the row table, the
 * matrix and the texts throughout. runEquityCommand clears the matrix, lets countEmployee add each
 * selected employee to at most one cell, totals, copies the figures as text into two single-record
 * datasets and lays out the report from those. Rows and columns count from 1; a row or column of 0
 * means the employee is left out. Totals must be made before fill, which copies column 11 as it
 * stands.
 */
#include "equity_statistics.h"

#include "platform/report/report.h"
#include "platform/system/scope_exit.h"
#include "platform/table/client_dataset.h"
#include "platform/table/dataset.h"

namespace employees {

namespace {

// One printed row. The key is the beginning of the stored text, not the whole of it. In a table
// the keyed rows must come first, because keyedRow searches from the top and stops after the last
// keyed one.
struct Row
{
    const char* label;
    const char* key; // null: a computed row or the non-permanent staff
};

// The place in this table, plus one, is the row number in the matrix, in the dataset fields and on
// the page. The last three rows must stay in this order, since counting and totalling find them by
// position and not by label.
const Row CategoryRows[] = {{"Legislators, senior officials and managers", "Legis"},
                            {"Professionals", "Prof"},
                            {"Technicians and associate professionals", "Techn"},
                            {"Clerks", "Clerk"},
                            {"Service and sales workers", "Servi"},
                            {"Skilled agricultural and fishery workers", "Skill"},
                            {"Craft and related trades workers", "Craft"},
                            {"Plant-, machine operators and assemblers", "Plant"},
                            {"Elementary occupations", "Elem"},
                            {"TOTAL PERMANENT", nullptr},
                            {"Non - permanent employees", nullptr},
                            {"GRAND TOTAL", nullptr}};

const Row LevelRows[] = {{"Top Management", "Top m"},
                         {"Senior Management", "Senio"},
                         {"Professionally qualified and experienced", "Prof"},
                         {"Skilled technical+academically qualified", "Skill"},
                         {"Semiskilled+discretionary decision making", "Semi-"},
                         {"Unskilled and defined decision making", "Unski"},
                         {"TOTAL PERMANENT", nullptr},
                         {"Non - permanent employees", nullptr},
                         {"GRAND TOTAL", nullptr}};

// Staff who are not permanent are left out of this counting, so the table has no row for them and
// its last row is a plain total.
const Row TerminationRows[] = {{"Resignation", "Resig"},
                               {"Non renewal of contract", "Non-r"},
                               {"Dismissal - Operational requirements (retrenchment)", "Opera"},
                               {"Dismissal - misconduct", "Misco"},
                               {"Dismissal - incapacity", "Incap"},
                               {"Other", "Other"},
                               {"TOTAL", nullptr}};

struct Rows
{
    const Row* rows;
    int count;
    int keyed; // rows 1 .. keyed carry a key
};

// The sizes are written by hand and must change together with the tables. A matrix needs count + 1
// rows because row 0 is unused: twelve category rows need the 13 in CategoryCounts.
Rows rowsOf(EquityCounting counting)
{
    switch (counting) {
    case EquityCounting::Categories: return {CategoryRows, 12, 9};
    case EquityCounting::Levels: return {LevelRows, 9, 6};
    case EquityCounting::Terminations: break;
    }
    return {TerminationRows, 7, 6};
}

// The first keyed row whose key `value` begins with; 0 when none. Exact and case-sensitive.
int keyedRow(EquityCounting counting, const QString& value)
{
    const Rows r = rowsOf(counting);
    // The value "Professionals" fails on "Legis" at i = 0 and matches "Prof" at i = 1, which gives
    // row 2. An empty value begins with none of the keys and gives 0.
    for (int i = 0; i < r.keyed; ++i)
        if (value.startsWith(QLatin1String(r.rows[i].key)))
            return i + 1;
    return 0;
}

QString name(const char* field) { return QString::fromLatin1(field); }

bool flag(TDataSet& employee, const QString& field) { return employee.FieldByName(field).AsBoolean(); }

int columnOf(TDataSet& employee)
{
    return equityColumn(employee.FieldByName(QStringLiteral("Designation")).AsString(),
                        employee.FieldByName(QStringLiteral("Geslag")).AsString());
}

QString reportName(EquityCounting counting)
{
    switch (counting) {
    case EquityCounting::Categories: return QStringLiteral("Occupational Categories");
    case EquityCounting::Levels: return QStringLiteral("Occupational Levels");
    case EquityCounting::Terminations: break;
    }
    return QStringLiteral("Terminations");
}

// The title of the categories has two spaces between its words; the heading inside the grid comes
// from reportName and has one.
QString reportTitle(EquityCounting counting)
{
    return counting == EquityCounting::Categories ? QStringLiteral("Occupational  Categories")
                                                  : reportName(counting);
}

} // namespace

const QList<EquityCommand>& equityCommands()
{
    using C = EquityCounting;
    const QString eea2 = QStringLiteral("EEA2");
    const QString movement = QStringLiteral("Workforce movement");
    const QString termination = QStringLiteral("Termination");
    const QString training = QStringLiteral("Skills training");
    // Takes employees by their present status, optionally narrowed to one function. An empty
    // function sets no condition.
    const auto active = [](bool disabled, const QString& function = QString()) {
        EquitySelection s;
        s.active = true;
        s.disabled = disabled;
        s.function = function;
        return s;
    };
    // Leaves `active` off on purpose of the selection: someone whose status is no longer "Aktief"
    // can still be counted as terminated. `field` is the name of the logical field that isSelected
    // reads.
    const auto moved = [](const char* field, bool disabled) {
        EquitySelection s;
        s.equity = true;
        s.movement = QLatin1String(field);
        s.disabled = disabled;
        return s;
    };
    // Built on the first call and kept, so the returned reference stays valid and later calls give
    // the same list.
    static const QList<EquityCommand> commands = {
        {eea2, QStringLiteral("Occupational Categories including disabilities"), active(false), C::Categories},
        {eea2, QStringLiteral("Occupational Categories with disabilities only"), active(true), C::Categories},
        {eea2, QStringLiteral("Occupational Levels including disabilities"), active(false), C::Levels},
        {eea2, QStringLiteral("Occupational Levels with disabilities only"), active(true), C::Levels},
        {QString(), QStringLiteral("Operational"), active(false, QStringLiteral("Operational")), C::Levels},
        {QString(), QStringLiteral("Supportive"), active(false, QStringLiteral("Supportive")), C::Levels},
        {movement, QStringLiteral("Recruited including disabilities"), moved("Recruited", false), C::Levels},
        {movement, QStringLiteral("Recruited with disabilities only"), moved("Recruited", true), C::Levels},
        {movement, QStringLiteral("Promoted including disabilities"), moved("Promoted", false), C::Levels},
        {movement, QStringLiteral("Promoted with disabilities only"), moved("Promoted", true), C::Levels},
        {movement, QStringLiteral("Terminated including disabilities"), moved("Terminated", false), C::Levels},
        {movement, QStringLiteral("Terminated with disabilities only"), moved("Terminated", true), C::Levels},
        {termination, QStringLiteral("All"), moved("Terminated", false), C::Terminations},
        {termination, QStringLiteral("Disabilities only"), moved("Terminated", true), C::Terminations},
        {training, QStringLiteral("Categories - All"), moved("Trained", false), C::Categories},
        {training, QStringLiteral("Categories - disabilities only"), moved("Trained", true), C::Categories},
        {training, QStringLiteral("Levels - All"), moved("Trained", false), C::Levels},
        {training, QStringLiteral("Levels - disabilities only"), moved("Trained", true), C::Levels},
    };
    return commands;
}

bool isSelected(const EquitySelection& s, TDataSet& employee)
{
    // Each test is skipped when its condition is not set, so a default selection takes every
    // employee.
    if (s.active && employee.FieldByName(QStringLiteral("Aktief")).AsString() != QLatin1String("Aktief"))
        return false;
    if (!s.function.isEmpty() && employee.FieldByName(QStringLiteral("Function")).AsString() != s.function)
        return false;
    if (s.equity && !flag(employee, QStringLiteral("Equity")))
        return false;
    if (!s.movement.isEmpty() && !flag(employee, s.movement))
        return false;
    // Without `disabled` everyone who came this far is taken, disabled or not; that is what the
    // "including disabilities" commands rely on.
    return !s.disabled || flag(employee, QStringLiteral("Disabled"));
}

int equityColumn(const QString& designation, const QString& gender)
{
    // Any gender other than "Manlik", an empty one too, goes to the female column.
    const bool male = gender == QLatin1String("Manlik");
    // Three letters are enough here, while the other designations must match in full. This test
    // comes first, so such staff land in the foreign nationals' columns 9 and 10.
    if (designation.left(3) == QLatin1String("Non"))
        return male ? 9 : 10;
    const char* const groups[] = {"African", "Coloured", "Indian"};
    // Men take columns 1 to 3 and women 4 to 6 in the same group order: "Coloured" is i = 1, so a
    // man goes to column 2 and a woman to column 5.
    for (int i = 0; i < 3; ++i)
        if (designation == QLatin1String(groups[i]))
            return male ? i + 1 : i + 4;
    // The order is turned round here: white women close the designated columns 1 to 7, and white
    // men open the non-designated ones at 8.
    if (designation == QLatin1String("White"))
        return male ? 8 : 7;
    // An unknown or empty designation has no column, and countEmployee then leaves the employee
    // out of every figure, the totals included.
    return 0;
}

QStringList equityRowLabels(EquityCounting counting)
{
    const Rows r = rowsOf(counting);
    QStringList labels;
    for (int i = 0; i < r.count; ++i)
        labels << QString::fromLatin1(r.rows[i].label);
    return labels;
}

// The one place that ties a counting to its matrix. The indexes are not checked: the row must be
// from 0 to the counting's row count and the column from 0 to 11.
int* EquityStatistics::cell(EquityCounting counting, int row, int column)
{
    switch (counting) {
    case EquityCounting::Categories: return &CategoryCounts[row][column];
    case EquityCounting::Levels: return &LevelCounts[row][column];
    case EquityCounting::Terminations: break;
    }
    return &TerminationCounts[row][column];
}

int EquityStatistics::count(EquityCounting counting, int row, int column) const
{
    // cell() returns a writable pointer and so is not const; the cast is sound as long as this
    // method just reads through it.
    return *const_cast<EquityStatistics*>(this)->cell(counting, row, column);
}

int EquityStatistics::rows(EquityCounting counting) const { return rowsOf(counting).count; }

void EquityStatistics::reset(EquityCounting counting)
{
    // Both loops include their upper bound and start at 0, so the whole matrix is cleared, the
    // unused row and column as well.
    for (int r = 0; r <= rows(counting); ++r)
        for (int c = 0; c <= 11; ++c)
            *cell(counting, r, c) = 0;
}

void EquityStatistics::resetCategory() { reset(EquityCounting::Categories); }
void EquityStatistics::resetLevels() { reset(EquityCounting::Levels); }
void EquityStatistics::resetterminations() { reset(EquityCounting::Terminations); }

void EquityStatistics::countEmployee(EquityCounting counting, TDataSet& employee, TDataSet& periods)
{
    // The column is settled first because it is needed in every counting; without one there is no
    // cell to add to.
    const int column = columnOf(employee);
    if (column == 0)
        return;
    const bool permanent = flag(employee, QStringLiteral("Permanent"));
    if (counting == EquityCounting::Terminations) {
        // The reason of the last employment period; staff who are not permanent are not counted.
        if (!permanent || periods.IsEmpty())
            return;
        // Moves the cursor of `periods`, and the caller finds it on the last row. With periods
        // ending in "Resignation" and then "Dismissal", the latter decides, whatever the earlier
        // ones say.
        periods.Last();
        if (const int row = keyedRow(counting, periods.FieldByName(QStringLiteral("EquityReason")).AsString()))
            ++*cell(counting, row, column);
        return;
    }
    // The row before the last is the non-permanent one in both remaining countings: row 11 of 12
    // for categories and row 8 of 9 for levels.
    if (!permanent) {
        // The row of the non-permanent employees, whatever their category or level.
        ++*cell(counting, rows(counting) - 1, column);
        return;
    }
    const QString field = counting == EquityCounting::Categories ? name("Category") : name("Level");
    // A text that fits no key adds nothing, so a permanent employee without a recognised category
    // or level is missing from the grand total too.
    if (const int row = keyedRow(counting, employee.FieldByName(field).AsString()))
        ++*cell(counting, row, column);
}

// The employee stands in for the periods as well, because these two countings never read that
// argument.
void EquityStatistics::Category(TDataSet& employee) { countEmployee(EquityCounting::Categories, employee, employee); }
void EquityStatistics::Levels(TDataSet& employee) { countEmployee(EquityCounting::Levels, employee, employee); }
void EquityStatistics::terminations(TDataSet& employee, TDataSet& periods)
{
    countEmployee(EquityCounting::Terminations, employee, periods);
}

void EquityStatistics::total(EquityCounting counting)
{
    const Rows r = rowsOf(counting);
    // Terminations have no non-permanent row: their last row is the total of the keyed ones.
    const int totalRow = r.keyed + 1;
    // The grand total row is left out, as it is computed below from finished rows. For categories
    // the loop covers rows 1 to 11, for terminations 1 to 6.
    const int lastCounted = counting == EquityCounting::Terminations ? r.keyed : r.count - 1;
    for (int row = 1; row <= lastCounted; ++row) {
        int sum = 0;
        for (int c = 1; c <= 10; ++c)
            sum += *cell(counting, row, c);
        *cell(counting, row, 11) = sum;
    }
    // Runs after the row sums because column 11 is added up here like the others. The total row is
    // overwritten from the keyed rows alone, so totalling twice gives the same figures.
    for (int c = 1; c <= 11; ++c) {
        int sum = 0;
        for (int row = 1; row <= r.keyed; ++row)
            sum += *cell(counting, row, c);
        *cell(counting, totalRow, c) = sum;
        // With 5 and 3 permanent employees in a column and 2 others, the permanent total is 8 and
        // the grand total 8 + 2 = 10.
        if (counting != EquityCounting::Terminations)
            *cell(counting, r.count, c) = sum + *cell(counting, r.count - 1, c);
    }
}

void EquityStatistics::totalCategory() { total(EquityCounting::Categories); }
void EquityStatistics::totalLevels() { total(EquityCounting::Levels); }
void EquityStatistics::totalterminations() { total(EquityCounting::Terminations); }

void EquityStatistics::fill(EquityCounting counting, TDataSet& cells, TDataSet& totals) const
{
    // One record each; the fields of rows this matrix does not have keep their values.
    for (TDataSet* ds : {&cells, &totals}) {
        // Keeps each dataset at one record: the first fill appends it, a later one edits the
        // record that is there.
        ds->IsEmpty() ? ds->Append() : ds->Edit();
        for (int row = 1; row <= rows(counting); ++row) {
            if (ds == &cells) {
                // The field name is row and column run together. That stays unambiguous because
                // cell columns end at 10: "110" is row 1, column 10, and "111" can be just row 11,
                // column 1. Column 11 goes to the totals dataset instead.
                for (int c = 1; c <= 10; ++c)
                    ds->FieldByName(QString::number(row) + QString::number(c))
                        .SetAsString(QString::number(count(counting, row, c)));
            } else {
                ds->FieldByName(QLatin1Char('T') + QString::number(row))
                    .SetAsString(QString::number(count(counting, row, 11)));
            }
        }
        ds->Post();
    }
}

void EquityStatistics::fillcategory(TDataSet& cells, TDataSet& totals) const
{
    fill(EquityCounting::Categories, cells, totals);
}
void EquityStatistics::filllevels(TDataSet& cells, TDataSet& totals) const
{
    fill(EquityCounting::Levels, cells, totals);
}
void EquityStatistics::filltermination(TDataSet& cells, TDataSet& totals) const
{
    fill(EquityCounting::Terminations, cells, totals);
}

void createEquityDatasets(TClientDataSet& cells, TClientDataSet& totals)
{
    cells.Name = QStringLiteral("CDS_OccupatCat");
    totals.Name = QStringLiteral("CDS_OccupatCatT");
    // The definitions are added one by one below, so old ones must go first or a second call would
    // list every field twice.
    cells.FieldDefs.clear();
    totals.FieldDefs.clear();
    // Twelve is the row count of the largest matrix, the categories. The same two datasets then
    // serve the levels with nine rows and the terminations with seven.
    for (int row = 1; row <= 12; ++row) {
        for (int c = 1; c <= 10; ++c)
            cells.FieldDefs << TFieldDef{QString::number(row) + QString::number(c), TFieldType::String, 10};
        totals.FieldDefs << TFieldDef{QLatin1Char('T') + QString::number(row), TFieldType::String, 10};
    }
    cells.CreateDataSet();
    totals.CreateDataSet();
}

rpt::Document equityReport(EquityCounting counting, TDataSet& cells, TDataSet& totals)
{
    rpt::Report report(rpt::PageSetup::a4(rpt::PageSetup::Orientation::Landscape));
    report.font.family = QStringLiteral("Arial");
    report.title = reportTitle(counting);
    const double width = report.page.printableWidth();
    const double labelWidth = 88;
    // What the label column leaves of the printable width is shared by the ten counted columns and
    // the total.
    const double columnWidth = (width - labelWidth) / 11;
    const double line = 6;
    const double rowHeight = 7;
    const auto x = [&](int column) { return labelWidth + (column - 1) * columnWidth; };
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;

    rpt::Band& title = report.addReportTitle(14);
    title.addText(QRectF(0, 0, width, 9), report.title).setBold().setFontSize(14).setAlignment(centre);

    const int rowCount = rowsOf(counting).count;
    // One band holds the whole grid, so its height is the three heading lines plus all rows: 3 * 6
    // + 12 * 7 = 102 for categories and 3 * 6 + 7 * 7 = 67 for terminations.
    rpt::Band& grid = report.addMasterData(nullptr, 3 * line + rowCount * rowHeight);
    // Draws a heading over the columns `from` to `to`, both included, starting `level` lines down
    // and `levels` lines high. So (11, 11, 0, 3) puts "Total" over the last column through all
    // three lines.
    const auto head = [&](int from, int to, int level, int levels, const QString& text) {
        grid.addText(QRectF(x(from), level * line, (to - from + 1) * columnWidth, levels * line), text)
            .setBold()
            .setFontSize(7)
            .setAlignment(centre)
            .setWordWrap()
            .setFrame();
    };
    grid.addRect(QRectF(0, 0, labelWidth, 3 * line));
    grid.addText(QRectF(1.5, 0, labelWidth - 2, 3 * line), reportName(counting))
        .setBold()
        .setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    head(1, 7, 0, 1, QStringLiteral("Designated"));
    head(8, 10, 0, 1, QStringLiteral("Non-designated"));
    head(11, 11, 0, 3, QStringLiteral("Total"));
    head(1, 3, 1, 1, QStringLiteral("Male"));
    head(4, 7, 1, 1, QStringLiteral("Female"));
    head(8, 8, 1, 1, QStringLiteral("White Male"));
    head(9, 10, 1, 1, QStringLiteral("Foreign Nationals"));
    // The order must follow equityColumn, because just the position links a heading to its
    // figures. The two "W" entries are white women in column 7 and white men in column 8.
    const char* const groups[] = {"A", "C", "I", "A", "C", "I", "W", "W", "Male", "Female"};
    for (int c = 1; c <= 10; ++c)
        head(c, c, 2, 1, QLatin1String(groups[c - 1]));

    const QStringList labels = equityRowLabels(counting);
    for (int row = 1; row <= rowCount; ++row) {
        // Row 1 starts right under the three heading lines, at 18, and each further row 7 lower.
        const double y = 3 * line + (row - 1) * rowHeight;
        grid.addRect(QRectF(0, y, labelWidth, rowHeight));
        grid.addText(QRectF(1.5, y, labelWidth - 2, rowHeight), labels[row - 1])
            .setBold()
            .setFontSize(8)
            .setAlignment(Qt::AlignLeft | Qt::AlignVCenter)
            .setWordWrap();
        for (int c = 1; c <= 10; ++c)
            grid.addField(QRectF(x(c), y, columnWidth, rowHeight), cells, QString::number(row) + QString::number(c))
                .setAlignment(centre)
                .setFrame();
        grid.addField(QRectF(x(11), y, columnWidth, rowHeight), totals, QLatin1Char('T') + QString::number(row))
            .setBold()
            .setAlignment(centre)
            .setFrame();
    }
    // The layout is made here, while the datasets still hold the record that the fields refer to.
    return report.layout();
}

void runEquityCommand(const EquityCommand& command, TDataSet& employees, TDataSet& periods, TClientDataSet& cells,
                      TClientDataSet& totals, EquityStatistics& counts,
                      const std::function<void(const rpt::Document&)>& show)
{
    const EquityCounting counting = command.counting;
    // `counts` is kept by the caller between commands, and several commands share a matrix;
    // without the reset the figures of the previous one would be added to these.
    counts.reset(counting);
    {
        // The screen stays still during the walk; the periods are brought to each employee here.
        employees.DisableControls();
        // Enables the controls when the block ends, also when a read in the walk throws.
        const sys::ScopeExit enable([&] { employees.EnableControls(); });
        // The periods matter for terminations alone, and a closed dataset is not refreshed.
        const bool followPeriods = counting == EquityCounting::Terminations && periods.Active();
        for (employees.First(); !employees.Eof(); employees.Next()) {
            if (!isSelected(command.selection, employees))
                continue;
            // Must come before countEmployee, which goes straight to the last period and would
            // otherwise take the reason from rows fetched for another employee.
            if (followPeriods)
                periods.Refresh();
            counts.countEmployee(counting, employees, periods);
        }
    }
    counts.total(counting);
    counts.fill(counting, cells, totals);
    // Set up before `show` so that the records also go when `show` throws. If they stayed, a
    // levels run after a categories run would edit the old record and keep the category figures in
    // rows 10 to 12.
    const sys::ScopeExit clear([&] {
        for (TClientDataSet* ds : {&cells, &totals})
            if (!ds->IsEmpty())
                ds->Delete();
    });
    show(equityReport(counting, cells, totals));
}

} // namespace employees
