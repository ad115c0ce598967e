#pragma once
#include <functional>

#include <QString>

class TFormIndiens;

namespace employees {

// The search and removal dialogs over the form's current employee (TNaamZoemForm, TUitwisForm).
void showNameSearch(TFormIndiens& form);
void showEmployeeRemoval(TFormIndiens& form);
// The form's lists under "Reports": "Profile", "Tariff", "Tariffs inactive included",
// "Start and Dismissal-Summary".
void showEmployeeReport(TFormIndiens& form, const QString& report);
// The form's two renumbering commands (BitBtn7Click, BitBtn6Click).
void renumberFromForm(TFormIndiens& form);
void renumberAllFromForm(TFormIndiens& form);
// "Scale": the form and all its controls by 110/100 or 90/100.
void scaleEmployeeForm(TFormIndiens& form, bool increase);
// The two reports of their own (TFormAvailableNumbers, TFormIndiensReportDesigner).
void showAvailableNumbers(TFormIndiens& form);
void showReportDesigner(TFormIndiens& form);

// The dialogs other modules open from the employee form; empty until they are installed, except
// the form's own search, removal, renumbering and scaling.
struct EmployeeFormHooks
{
    std::function<void(TFormIndiens&)> removeEmployee = showEmployeeRemoval; // "&Delete current employee"
    std::function<void(TFormIndiens&)> blacklistEmployee;  // "&Blacklist current employee"
    std::function<void(TFormIndiens&)> checkBlacklisted;   // "Check if current employee is black&listed"
    std::function<void(TFormIndiens&)> renumberEmployee = renumberFromForm; // "Re&number current employee"
    std::function<void(TFormIndiens&)> renumberAll = renumberAllFromForm; // "&Renumber all emplyees - make backup beforehand"
    std::function<void(TFormIndiens&)> nameSearch = showNameSearch; // "&Zoom"
    std::function<void(TFormIndiens&, const QString& report)> report = showEmployeeReport; // the employee lists
    std::function<void(TFormIndiens&)> customReport = showReportDesigner; // "Custom Report"
    std::function<void(TFormIndiens&)> availableNumbers = showAvailableNumbers; // "Available Employee Numbers"
    std::function<void(TFormIndiens&, bool increase)> scale = scaleEmployeeForm; // "Scale"
};

inline EmployeeFormHooks FormHooks;

} // namespace employees
