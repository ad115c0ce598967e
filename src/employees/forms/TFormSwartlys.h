#pragma once
#include <functional>

#include <QDialog>

#include "employees/blacklist.h"
#include "platform/table/table.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBGrid;
class TDBNavigator;

// "FormSwartlys": the list of persons not to be employed again, over "Blacklist.db" and the
// company record "Firma.DB" of the data folder, which it opens and closes itself.
class TFormSwartlys : public QDialog
{
  public:
    explicit TFormSwartlys(const QString& folder, QWidget* parent = nullptr);
    ~TFormSwartlys() override;

    QTabWidget* PageControl1;
    // "Invoer en Uitvoer": the person's boxes (the first four required) ...
    QLineEdit* IDEdit;
    QLineEdit* VanEdit;
    QLineEdit* NaamEdit;
    QLineEdit* RedeEdit;
    QLineEdit* Adres1Edit;
    QLineEdit* Adres2Edit;
    QLineEdit* Adres3Edit;
    QLineEdit* PoskodeEdit;
    // ... and the listing company's.
    QDateEdit* DatumEdit;
    TDBEdit* FirmaNaamEdit;
    TDBEdit* TelefoonEdit;
    TDBEdit* FaksEdit;
    TDBEdit* EposEdit;
    QLineEdit* KontakEdit;
    QLineEdit* SelfoonEdit;
    QPushButton* PlaasButton;   // "Plaas op lys"
    QPushButton* InvoerButton;  // "Invoer"
    QPushButton* UitvoerButton; // "Bou uitvoer lêer om per epos te versend"
    QPushButton* ExcelButton;   // "Uitvoer na EXCEL"
    QPushButton* UitgangButton; // "&Uitgang"
    // "Lys"
    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;
    // "Toets of ID op lys verskyn"
    QLineEdit* ToetsIDEdit;
    QPushButton* CheckButton;
    QLineEdit* UitslagEdit;

    TTable Blacklist;
    TDataSource BlacklistSource{&Blacklist};
    TTable Firma;
    TDataSource FirmaSource{&Firma};

    void PlaasButtonClick();
    void InvoerButtonClick();
    void UitvoerButtonClick();
    void ExcelButtonClick();
    void UitgangButtonClick();
    void CheckButtonClick();

    employees::BlacklistEntry entry() const;

  protected:
    void done(int result) override;

  private:
    void closeTables();
    void guarded(const std::function<void()>& work);
    QString folder;
};
