#include "TFormImportFormat.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QStringList TFormImportFormat::helpLines()
{
    return {
        QStringLiteral("This InfoBox shows the format of the import and export files."),
        QString(),
        QStringLiteral("1. The file must be plain text.  2. Each line represents one record  3. Each field in a record must be seperated "),
        QStringLiteral("with a comma 4. The Fields itself must not contain a comma  5. The last field should not be followed by a comma  "),
        QStringLiteral("6. Do not put spaces between the lines"),
        QString(),
        QStringLiteral("Import Earnings"),
        QStringLiteral("104,8.5,3,1,4,,0,7,8,9,10"),
        QStringLiteral("105,6,6,7,7,5,6,7,8,8,5"),
        QStringLiteral("104 = Employee number"),
        QStringLiteral("8.5 = Quantity of earning 1 (also counted as hours worked)"),
        QStringLiteral("3 = Quantity of earning 2 (also counted as hours worked)"),
        QStringLiteral("1 = Quantity of earning 3 (also counted as hours worked)"),
        QStringLiteral("4 = Quantity of earning 4"),
        QStringLiteral("(empty) = Quantity of earning 5 stays as it is"),
        QStringLiteral("0 = Quantity of earning 6"),
        QStringLiteral("7 = Quantity of earning 7"),
        QStringLiteral("8 = Quantity of earning 8"),
        QStringLiteral("9 = Quantity of earning 9"),
        QStringLiteral("10 = Quantity of earning 10"),
        QString(),
        QStringLiteral("Import Deductions"),
        QStringLiteral("104,104.12,30,25.24,254,,0,54,58,5,68"),
        QStringLiteral("104 = Employee number"),
        QStringLiteral("104.12 = Amount of deduction 1"),
        QStringLiteral("30 = Amount of deduction 2"),
        QStringLiteral("25.24 = Amount of deduction 3"),
        QStringLiteral("254 = Amount of deduction 4"),
        QStringLiteral("(empty) = Amount of deduction 5 stays as it is"),
        QStringLiteral("0 = Amount of deduction 6"),
        QStringLiteral("54 = Amount of deduction 7"),
        QStringLiteral("58 = Amount of deduction 8"),
        QStringLiteral("5 = Amount of deduction 9"),
        QStringLiteral("68 = Amount of deduction 10"),
        QString(),
        QStringLiteral("Special Import Format"),
        QStringLiteral("Company,Employee,Wage,Overtime 1.5,Overtime 2.0,Lemons,Navels,G-Fruit,Midknight pick,Nadorcott pick,N/S "),
        QStringLiteral("Allowance,Bonus,Leave Pay, Savings Payout"),
        QStringLiteral("Velder Lone,1,22.2,33.3,44.4,15,10,5,5,20,30,16,18,150"),
        QStringLiteral("Velder Lone = Company (not read)"),
        QStringLiteral("1 = Employee number"),
        QStringLiteral("22.2 = Tariff of earning 1"),
        QStringLiteral("33.3 = Tariff of earning 2"),
        QStringLiteral("44.4 = Tariff of earning 3"),
        QStringLiteral("15 = Tariff of earning 6"),
        QStringLiteral("10 = Tariff of earning 7"),
        QStringLiteral("5 = Tariff of earning 8"),
        QStringLiteral("5 and 20 = Tariff of earning 9 (the two added)"),
        QStringLiteral("30 = Tariff of earning 10"),
        QStringLiteral("16 = Tariff of earning 4"),
        QStringLiteral("18 = Tariff of earning 5"),
        QStringLiteral("150 = Amount of deduction 9 (stored as -150)"),
        QStringLiteral("The first line gives the descriptions: each heading's text after its first blank."),
        QStringLiteral("The second line is not read."),
    };
}

TFormImportFormat::TFormImportFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormImportFormat"));
    setWindowTitle(QStringLiteral("Formats"));
    auto* column = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    Memo1->setPalette(p);
    Memo1->setPlainText(helpLines().join(QLatin1Char('\n')));
    column->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("Okay"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(760, 520);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
