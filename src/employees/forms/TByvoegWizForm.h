#pragma once
#include <QDialog>
// temporary stand-in until the wizard lands
class TByvoegWizForm : public QDialog
{
  public:
    explicit TByvoegWizForm(QWidget* parent = nullptr) : QDialog(parent) {}
};
