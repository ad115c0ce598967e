#pragma once
#include <functional>

#include <QDialog>
#include <QUrl>

#include "output/payslip_mail.h"
#include "platform/table/client_dataset.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TDBLookupComboBox;

// The current period's payslips as PDF files, in e-mail mode also mailed to the employees. The
// employee range is the company's BKlok and EKlok, picked from the current paysheets.
class TEMailPayslips : public QDialog
{
  public:
    TEMailPayslips(bool email, QWidget* parent = nullptr);

    TDBLookupComboBox* FromEmployee; // "From Employee :", FIRMA.BKlok
    TDBLookupComboBox* ToEmployee;   // "To Employee :", FIRMA.EKlok
    QLabel* SubjectLabel;
    QLineEdit* SubjectEdit;
    QLabel* BodyLabel;
    QPlainTextEdit* BodyMemo;
    QPushButton* CancelButton;
    QPushButton* MainButton; // "Create" or "Send"
    QLabel* LoadingPanel;    // covers the form while the payslips are made

    // How the mails go out and how the folder is opened; tests put their own.
    output::MailRoute route;
    std::function<void(const QUrl&)> openFolder;
    QString programFolder;

    void MainButtonClick();
    // The last run of the main button.
    const output::PdfPayslipOutcome& outcome() const { return last; }

    void done(int result) override;

  private:
    bool email;
    TClientDataSet CDS_PayrolNature;
    QTimer* loadingTimer;
    int dots = 0;
    output::PdfPayslipOutcome last;
    void showLoading(bool on);
};
