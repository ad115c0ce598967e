#pragma once
#include <array>
#include <functional>

#include <QDialog>

#include "output/cash_breakdown.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

// "Kleingeld": the notes and coins of the cash-paid employees. Creating it runs the breakdown
// into KLEING.DB (the data module's Table2) and the company totals and leaves it hidden; the
// creator shows it, uses the table and the totals while it exists, and frees it. KLEING.DB is
// open from its creation to its destruction.
class TKleingeldform : public QDialog
{
  public:
    explicit TKleingeldform(QWidget* parent = nullptr);
    ~TKleingeldform() override;

    std::array<QLabel*, output::Denominations.size()> Captions;  // "R200" .. "1c"
    std::array<QLineEdit*, output::Denominations.size()> Counts; // the total count of each
    TDBGrid* DBGrid1;                                            // KLEING.DB: Bedrag and the fourteen counts
    QPushButton* SpeedButton1;                                   // hidden: "Bereken kleingeld ontleding"
    QPushButton* BitBtn1;                                        // hidden: OK

    void FormCreate();
    void FormDestroy();
    void SpeedButton1Click();

    // The last calculation ran to the end (a failure was shown to the user).
    bool Calculated() const { return calculated; }

  private:
    bool calculated = false;
};

// The pay run's coin analysis: creates the form, shows it, runs `report` (the cash breakdown
// report) while the form and its table are open, and frees the form. When the breakdown fails
// the failure is shown, `report` does not run and the result is false.
bool showCashBreakdown(QWidget* parent, const std::function<void()>& report);
