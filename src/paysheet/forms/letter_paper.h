#pragma once
#include <functional>

#include <QWidget>

#include "employees/letters.h"

class QLabel;
class TDBEdit;
class TDBMemo;
class TDataSource;

// The letter-paper picture of the run screen's letters page: the heading after "INSAKE:" and the
// body written on it, and its two corners that page through the letters.
class LetterPaper : public QWidget
{
  public:
    LetterPaper(TDataSource* letters, QWidget* parent = nullptr);

    QLabel* InsakeLabel; // "INSAKE:" / "Re"
    TDBEdit* HeadingEdit; // Opskrif
    TDBMemo* BodyMemo;    // Brief
    std::function<void(employees::LetterCorner)> onCorner;


  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
