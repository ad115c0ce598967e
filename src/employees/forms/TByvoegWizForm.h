#pragma once
#include <QDialog>
#include <QGroupBox>
#include <QList>

#include "employees/employee_wizard.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class TProgressBar;

// A framed set of exclusive choices; ItemIndex is the chosen one, -1 for none.
class ChoiceGroup : public QGroupBox
{
  public:
    ChoiceGroup(const QString& caption, const QStringList& items, int chosen, QWidget* parent);

    QList<QRadioButton*> Buttons;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The chosen item's text; empty for none.
    QString Chosen() const;

  private:
    QButtonGroup* group;
};

// "Add employee": appoints one employee or a list of them with the same work group,
// registrations and position, one page at a time. Works on the data module's tables; the employee
// form opens it modally with the employee table on "SNumeries".
class TByvoegWizForm : public QDialog
{
  public:
    explicit TByvoegWizForm(QWidget* parent = nullptr);

    TProgressBar* ProgressBar1; // the writing of a list
    QStackedWidget* Notebook1;
    // The pages, named as the page flow knows them.
    QWidget* Hoeveel;
    QWidget* Werkspan;
    QWidget* Geregistreer;
    QWidget* Pos;
    QWidget* Name;
    QWidget* EnkelNaam;

    // "Hoeveel"
    QLabel* HoeveelLabel;
    ChoiceGroup* HoeveelGroup; // single employee, more than one

    // "Werkspan"
    QLabel* WerkspanLabel;
    QListWidget* WerkspanList;

    // "Geregistreer"
    ChoiceGroup* LBSGroup;
    ChoiceGroup* WVFGroup;
    ChoiceGroup* FormuleGroup; // the deduction formulas, stored as "Vakbond"
    ChoiceGroup* SDLGroup;

    // "Pos"
    QListWidget* PosList;
    QLineEdit* UreEdit;
    QLineEdit* TariefEdit;
    QLineEdit* VerlofEdit;
    ChoiceGroup* BetaalGroup;
    ChoiceGroup* TaalGroup;
    QDateEdit* DiensDatum;

    // "Name"
    QLineEdit* NaamEdit;
    QPushButton* AddButton;
    QPushButton* RemoveButton; // "Remote"
    QTreeWidget* NaamList;     // "No", "Name"

    // "EnkelNaam"
    QLineEdit* EnkelNaamEdit;
    QLineEdit* EnkelNommerEdit;

    QPushButton* VorigeButton;   // "< Back"
    QPushButton* VolgendeButton; // "Next >" / "FINISH"
    QPushButton* Button2;        // "Cancel"

    void FormCreate();
    void VolgendeButtonClick();
    void VorigeButtonClick();
    void Button2Click();
    void PosListClick();
    void AddButtonClick();
    void RemoveButtonClick();
    void NaamEditChange();
    void NaamListClick();
    void AddName();
    void AddEnkelNaam();

    // The list as entered, in its order.
    QList<employees::NameEntry> Entries() const;
    // What the pages chose so far.
    employees::Appointment Appointment() const;

    // Escape and the close box ask as "Cancel" does.
    void reject() override;

  private:
    void showPage(QWidget* page);
    bool leaving = false;
};
