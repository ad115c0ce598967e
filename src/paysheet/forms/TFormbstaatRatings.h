#pragma once
#include <array>
#include <memory>

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBNavigator;

// The ratings of the run screen's "Evaluering" tab: eleven list boxes over the current paysheet
// row's employee (AANSTEL.DB, Table12), disabled until "Redigeer" and again when the tab is left,
// with the employee's average. `pages` is the run screen's page control and `tab` the tab.
class TEvaluationRatings : public QWidget
{
  public:
    TEvaluationRatings(QTabWidget* pages, QWidget* tab);
    ~TEvaluationRatings() override;

    // ListBox1 .. ListBox11 at 0 .. 10, each over employees::ratingFields() at the same place.
    std::array<QListWidget*, 11> ListBoxes{};
    std::array<QLabel*, 11> Labels{};
    TDBEdit* NommerEdit;
    TDBEdit* NaamEdit;
    TDBEdit* EvalpuntEdit;
    QLabel* AverageLabel; // "Gemiddeld - totaal uit 5"
    TDBNavigator* DBNavigator6; // prior, next over the paysheet rows
    QPushButton* BitBtn29;      // "Redigeer"

    // ListBox1Click .. ListBox11Click: `box` 1 to 11.
    void ListBoxClick(int box);
    void DBNavigator6Click();
    void BitBtn29Click();
    void TabSheet22Exit();

  private:
    void setEditable(bool editable);
    class EmployeeLink;
    std::unique_ptr<EmployeeLink> link;
    QWidget* tab;
    bool onTab = false;
};
