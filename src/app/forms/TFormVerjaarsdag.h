#pragma once
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The period's birthdays, shown after a successful login. Reads FIRMA.DB, AANSTEL.DB and
// PERIODES.DB of the data module; they are closed again when the list is built.
class TFormVerjaarsdag : public QDialog
{
  public:
    explicit TFormVerjaarsdag(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;

    void FormCreate();
    void SaveBtnClick();

    QStringList lines() const;
};
