#pragma once
#include <array>
#include <functional>

#include <QWidget>

#include "employees/issued_items.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TDBCheckBox;
class TDBEdit;
class TDBNavigator;

// "Klerasie uitgereik" / "Gereedskap uitgereik" of the run screen's admin pages: the current
// paysheet row's employee with the ten flags of one kind, and the bulk commands and export over
// the company record's range. Built over the data module's tables.
class TIssuedItemsPage : public QWidget
{
  public:
    TIssuedItemsPage(employees::IssuedKind kind, QWidget* parent);

    const employees::IssuedKind Kind;
    TDBEdit* NommerEdit;
    TDBEdit* NaamEdit;
    TDBNavigator* RowNavigator;                // prior, next over the paysheet rows
    std::array<TDBCheckBox*, 10> Boxes{};      // item 1..10 at index 0..9
    QPushButton* RedigeerButton;               // "Redigeer"
    TDBEdit* OorpakEdit = nullptr;             // clothing only: "Oorpak grootte"
    TDBEdit* SkoenEdit = nullptr;              // "Skoen grootte"
    TDBNavigator* EmployeeNavigator = nullptr; // post, cancel of the employee record
    std::array<TDBEdit*, 4> RangeEdits{};      // BWspan, EWspan, BKlok, EKlok
    QPushButton* ExcelButton;                  // "Klerasie na Excel" / "Gereedskap na Excel"
    QMenu* ItemMenu;                           // the check boxes' right-click menu
    QAction* TickAction;                       // "Tick according options"
    QAction* UntickAction;                     // "Untick according options"

    void setNames(const std::array<QString, 10>& names);
    void setBoxesEditable(bool editable);
    bool boxesEditable() const;
    // The right-click commands on the box of item 1..10.
    void TickAccordingOptions(int item) { bulk(item, true); }
    void UntickAccordingOptions(int item) { bulk(item, false); }
    // The export with the names of the setup page.
    std::function<std::array<QString, 10>()> Names;
    void ExcelButtonClick();

  private:
    void bulk(int item, bool ticked);
    employees::IssuedRange range() const;
    int menuItem = 0; // the item whose box opened the menu
};
