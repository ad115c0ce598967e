#pragma once
#include <QDialog>

#include "employees/employee_removal.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TDBEdit;

// "Werknemer uitwis": removes the employee on which the data module's employee table stands,
// with the record groups ticked in its list. The search dialog also runs its "Verwyder" for each
// marked person without showing it.
class TUitwisForm : public QDialog
{
  public:
    explicit TUitwisForm(QWidget* parent = nullptr);

    QLabel* Label1;             // red: not for dismissals
    QLabel* Label2;             // after the year end only
    QLabel* Label3;             // the previous year's set keeps the records
    QGroupBox* GroupBox1;       // "Werknemer"
    TDBEdit* DBEdit1;           // Nommer, read-only
    TDBEdit* DBEdit2;           // Van & voorletters, read-only
    QTreeWidget* CheckListBox1; // the record groups, column "Leêrs"
    QLabel* Panel1;             // "WAARSKUWING", blinking
    QPushButton* BitBtn1;       // "Verwyder"
    QPushButton* BitBtn2;       // "Kanselleer"
    QLabel* Label4;             // the register and clock detail stay (Afrikaans only)
    QLabel* Label5;             // the step being done, hidden until a removal runs
    QTimer* Timer1;

    // The search dialog's progress label, which mirrors the steps while RemovingMarkedEmployees
    // is set; none when opened from the employee form.
    QLabel* SearchProgress = nullptr;

    void FormCreate();
    // "Verwyder": the removal of the current employee; on success the dialog closes.
    employees::RemovalOutcome BitBtn1Click();
    void BitBtn2Click() { close(); }
    void Timer1Timer();
    // The list changed: the personal file stays ticked only while every other group is.
    void CheckListBox1ClickCheck(QTreeWidgetItem* item);

    // The groups ticked, by their place in the list.
    employees::RemovalGroups Groups() const;
    void SetChecked(int index, bool checked);
    bool Checked(int index) const;

  private:
    void showStep(const QString& step);
    void hideSteps();
    bool blinkOn = false;
};
