#pragma once
#include <functional>

#include <QDialog>
#include <QList>
#include <QString>

#include "platform/table/table.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDBGrid;
class TDBLookupComboBox;
class TFormdata;

// "IRP5 Rekonsiliasie": the month rows of Rekon.DB with their periods, the totals against the
// certificates, the payments not on a certificate and the checks. Opened modally from the
// statutory dialog over the data module's tables as its "IRP5 / IT3(a)" page leaves them.
class TFormRekon : public QDialog
{
  public:
    TFormRekon(TFormdata& data, const QString& payrollFolder, QWidget* parent = nullptr);
    ~TFormRekon() override;

    // Opens the spreadsheet program on a saved export; tests stand in for it.
    std::function<void(const QString& path)> openFile;

    TTable Rekon;   // Rekon.DB
    TTable Periods; // PERIODES.DB, the choosers' list
    TTable EtiMonths; // ETIMaand.db
    TDataSource RekonSource{&Rekon};
    TDataSource PeriodSource{&Periods};

    TDBGrid* DBGrid1;
    QMenu* PopupMenu1; // "Export to Excel"
    TDBLookupComboBox* DBLookupComboBox1; // "Begin periode"
    TDBLookupComboBox* DBLookupComboBox2; // "Eind periode"
    QList<QLineEdit*> Results;            // the thirteen results in caption order
    QLabel* EtiNote;                      // the yellow note
    QPushButton* Button1;      // "Vertoon name wat nie ingesluit word nie"
    QPushButton* SpeedButton1; // recalculate
    QPushButton* SpeedButton2; // print
    QPushButton* BitBtn2;      // export
    QPushButton* Button2;      // "R1"
    QPushButton* Button4;      // "R2"
    QPushButton* Button5;      // "R3"
    QPushButton* BitBtn1;      // "&Uitgang"
    QPlainTextEdit* Memo1;     // the names not included, hidden
    QWidget* Panel1;           // the results of R1 to R3, hidden
    QPlainTextEdit* Memo3;
    QPushButton* Button3; // "Okay"

    void FormCreate();
    void FormClose();
    void SpeedButton1Click();
    void Button1Click();
    void SpeedButton2Click();
    void BitBtn2Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void Button3Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void showPanel(const QStringList& lines);

    TFormdata& d;
    QString folder;
    bool shownOnce = false;
};
