#pragma once
#include <QProgressBar>
#include <QWidget>

class QLabel;

// A progress bar with the original's properties: Position stays within Min..Max, StepIt adds
// Step, and an empty range (Max = Min, as for zero records) shows an empty bar, never Qt's
// busy indicator.
class TProgressBar : public QProgressBar
{
public:
    explicit TProgressBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const { return position_; }
    void SetPosition(int v);
    int Step() const { return step_; }
    void SetStep(int v) { step_ = v; }
    // Adds Step to Position; a full bar stays full.
    void StepIt();

private:
    void apply();
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int step_ = 10;
};

// The shared "Status" window of long operations: a modeless tool window without a close box,
// a text and a progress bar. Callers create it into `ProgressForm`, show it, set the bar's Max
// to the number of records, step it once per record (pumping messages so it repaints) and
// delete it at the end; it cannot cancel the work.
class TProgressForm : public QWidget
{
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    QLabel* StatusLabel;
    TProgressBar* Progress;

    void FormCreate();
    // Deletes the form once control returns to the event loop.
    void Release() { deleteLater(); }

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The program's progress window while one is shown.
inline TProgressForm* ProgressForm = nullptr;
