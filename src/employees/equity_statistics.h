#pragma once
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/report/document.h"

class TClientDataSet;
class TDataSet;

// The employment-equity figures of the employee form's "E&quity" menu: the employees counted by
// occupational category, level or reason of termination, split into designated groups by gender,
// white males and foreign nationals, and shown as a one-page report. Nothing is written to any
// table.
namespace employees {

enum class EquityCounting { Categories, Levels, Terminations };

// Who a command takes; every condition given must hold.
struct EquitySelection
{
    bool active = false;   // Aktief = "Aktief"
    QString function;      // Function equals it
    bool equity = false;   // "Include in report"
    QString movement;      // a logical that must be true: Recruited, Promoted, Terminated, Trained
    bool disabled = false; // Disabled
};

struct EquityCommand
{
    QString submenu; // empty: the menu itself
    QString caption;
    EquitySelection selection;
    EquityCounting counting;
};

// The eighteen commands in menu order.
const QList<EquityCommand>& equityCommands();
bool isSelected(const EquitySelection& selection, TDataSet& employee);

// The column (1 to 10) an employee is counted in; 0 when none.
int equityColumn(const QString& designation, const QString& gender);

// The printed row labels of a matrix, from row 1.
QStringList equityRowLabels(EquityCounting counting);

// The count matrices, indexed from 1: [row][column], column 11 the total.
class EquityStatistics
{
  public:
    int CategoryCounts[13][12] = {};
    int LevelCounts[10][12] = {};
    int TerminationCounts[8][12] = {};

    void resetCategory();
    void resetLevels();
    void resetterminations();
    // Count the employee on which `employee` stands; `periods` are that employee's employment
    // periods in the order they were added.
    void Category(TDataSet& employee);
    void Levels(TDataSet& employee);
    void terminations(TDataSet& employee, TDataSet& periods);
    void totalCategory();
    void totalLevels();
    void totalterminations();
    // Into the one record of the report datasets: the cells "11" .. "1210" and the totals "T1" .. "T12".
    void fillcategory(TDataSet& cells, TDataSet& totals) const;
    void filllevels(TDataSet& cells, TDataSet& totals) const;
    void filltermination(TDataSet& cells, TDataSet& totals) const;

    int count(EquityCounting counting, int row, int column) const;
    int rows(EquityCounting counting) const;

    void reset(EquityCounting counting);
    void countEmployee(EquityCounting counting, TDataSet& employee, TDataSet& periods);
    void total(EquityCounting counting);
    void fill(EquityCounting counting, TDataSet& cells, TDataSet& totals) const;

  private:
    int* cell(EquityCounting counting, int row, int column);
};

// CDS_OccupatCat (120 text fields "11" .. "1210") and CDS_OccupatCatT ("T1" .. "T12"), created and open.
void createEquityDatasets(TClientDataSet& cells, TClientDataSet& totals);

// FR_OccupatCat, FR_OccupatLevels or FR_Termination over the datasets' current records.
rpt::Document equityReport(EquityCounting counting, TDataSet& cells, TDataSet& totals);

// One command: the matrix reset, `employees` walked from its first row in its order and under its
// filter (it ends on its last row), the totals, the datasets filled, the report handed to `show`
// and the datasets' records deleted after it.
void runEquityCommand(const EquityCommand& command, TDataSet& employees, TDataSet& periods, TClientDataSet& cells,
                      TClientDataSet& totals, EquityStatistics& counts,
                      const std::function<void(const rpt::Document&)>& show);

} // namespace employees
