#pragma once
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class TProgressBar;

// The splash window shown while the long-lived forms are made: a borderless 789 x 147 window
// of two panels, the lower one holding the gauge.
class TLaai : public QWidget
{
  public:
    // `parameters`: the command line after the program's name.
    explicit TLaai(const QStringList& parameters, QWidget* parent = nullptr);

    QFrame* P1;
    QLabel* Label3;
    QLabel* Panel1;
    QFrame* P2;
    TProgressBar* Progress;

    void FormCreate(const QStringList& parameters);
    // Advances the gauge by `amount`, one step at a time, repainting after each.
    void advance(int amount);
};
