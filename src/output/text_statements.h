#pragma once
#include <QString>
#include <QStringList>

class TDataSet;

// The pay statements for dot-matrix printers on continuous stationery: one employee's statement
// as lines of text, from the current paysheet row, its employee record and the company record.
// The print run writes them one after the other (text_print.h).
namespace output {

struct StatementSource
{
    TDataSet& paysheet; // BSTAAT.DB on the employee's row
    TDataSet& employee; // AANSTEL.DB following the row
    TDataSet& company;  // FIRMA.DB
    bool english = false;
    bool balances = false;      // [TEKSSTAAT] BALANSE: the balance column of "A5 Teksstaat"
    QString dayTariffCompany;   // the company whose "A5 Teksstaat" shows the day tariff
    int a6Position = 1;         // 1 to 4: the statement's place in its group of four
};

// "A5 Teksstaat": the full statement.
QStringList SkryfA5Teksstaat(const StatementSource& s);
// "A6 Teksstaat": the short statement, its feed spread over groups of four.
QStringList SkryfA6Teksstaat(const StatementSource& s);
// "A5 Ure Koevert": the full statement with the hours worked per weekday.
QStringList SkryfA5UreKoevert(const StatementSource& s);
// "URB Formaat": values only, on the lines and columns of pre-printed stationery.
QStringList SkryfUrbFormaat(const StatementSource& s);

// "Installation.ini" [Setup] "DayTariffCompany" in the data folder; empty (no company) when unset.
QString dayTariffCompany(const QString& dataFolder);

// A value of the URB layout's cut rows in at most `width` characters: as it is when it fits,
// else with as many decimals as fit (rounded), else all '#'.
QString fitAmount(double value, int width);

} // namespace output
