/*
 * Shows the birthdays of the period in a list and writes that list to a text file on request. The
 * constructor builds the controls and ends with FormCreate, which reads three tables of the data
 * module, turns the result into lines and fills ListBox1. Saving takes the lines back out of the
 * list through lines(), so the file holds what is on screen.
 */
#include "TFormVerjaarsdag.h"

#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/payroll_open.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "platform/ui/dialogs.h"

TFormVerjaarsdag::TFormVerjaarsdag(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Die volgende persone verjaar hierdie periode"));
    resize(675, 542);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    SaveBtn = new QPushButton(
        QStringLiteral("Save - File name Verjaarsdae.txt - Can open the file with Notepad"), this);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SaveBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(buttons);
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last, as FormCreate fills ListBox1 and needs it to exist.
    FormCreate();
}

void TFormVerjaarsdag::FormCreate()
{
    ListBox1->clear();
    TFormdata* d = Formdata();
    QList<payroll_open::Birthday> birthdays;
    try {
        birthdays = payroll_open::periodBirthdays(d->Tablemagt, d->Table12, d->Table6);
    } catch (const std::exception& e) {
        // The list must still open; the reason is shown.
        showError(dialogs(), e);
    }
    // Outside the try on purpose: after a failed read, birthdays is still empty and birthdayLines
    // gets that empty list.
    ListBox1->addItems(payroll_open::birthdayLines(birthdays, MainForm()->Eng));
}

void TFormVerjaarsdag::SaveBtnClick()
{
    try {
        payroll_open::saveBirthdayLines(QDir::currentPath(), lines());
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

QStringList TFormVerjaarsdag::lines() const
{
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out << ListBox1->item(i)->text();
    return out;
}
