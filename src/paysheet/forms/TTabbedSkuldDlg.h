#pragma once
#include <QDialog>

#include "paysheet/debt_ledger.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBEdit;
class TDBGrid;
class TDBNavigator;

// "Accounts": the debt ledger, created once at start-up and shown again for every use; what it
// opens on is LedgerAccountType's choice.
class TTabbedSkuldDlg : public QDialog
{
  public:
    explicit TTabbedSkuldDlg(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* RekeningePage;
    QWidget* TransaksiesPage;
    TDBGrid* ItemGrid;
    TDBGrid* BalanceGrid;
    TDBNavigator* BalanceNavigator;
    QToolButton* RecomputeButton; // recomputes every balance
    QPushButton* ConsolidateButton; // "Remove/Reconsolidate transactions"
    TDBGrid* EntryGrid;
    TDBNavigator* EntryNavigator;
    QPushButton* OKBtn; // "Done"

    void FormCreate();
    void FormShow();
    void FormClose();
    void OKBtnClick();
    void RecomputeButtonClick();
    void ConsolidateButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;

  public:
    void done(int result) override;
    void reject() override;

  private:
    QWidget* numberAndName(QWidget* parent);
    bool closing = false;
};

// The ledger of the running program; null before start-up made it.
inline TTabbedSkuldDlg* TabbedSkuldDlg = nullptr;

namespace paysheet {
// The run screen's progress bar while the screen is open.
inline LedgerProgress RunScreenProgress;
} // namespace paysheet
