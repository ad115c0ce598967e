#pragma once
#include <QString>
#include <QStringList>

class TFormdata;

// The annual bonus: per selected paysheet row, the history total of one earning item's quantity
// over a range of posted periods becomes the quantity of another earning line, with a tariff.
namespace paysheet {

// The number of a list entry "n - text": the characters before the first "-", blank removed.
int entryNumber(const QString& entry);

// What the dialog's lists offer, read from the payroll folder's own tables (each opened and
// closed again): earning items 1..10 "No - Beskrywing", paysheet rows "Nommer - Naam" in table
// order, the work groups, and the periods "Periodenr - Begindatum tot Einddatum".
struct BonusLists
{
    QStringList items;
    QStringList employees;
    QStringList groups;
    QStringList periods;
};
BonusLists bonusLists(const QString& payrollFolder);

struct BonusChoice
{
    int sourceItem = 1;
    int targetItem = 1;
    int firstEmployee = 0;
    int lastEmployee = 0;
    QString firstGroup;
    QString lastGroup;
    int firstPeriod = 0;
    int lastPeriod = 0;
    QString tariff; // as typed; empty clears the tariff
};

// "Bereken" over the data module's paysheet (Table16): each row within the employee and
// work-group ranges (groups compared as text, by code) whose Betaal is "Betaal" gets Hoev B := the
// sum of its history Hoev on item A in the period range (0 without any) and Tarief B := the tariff.
// The history (Trsaksie.DB of the payroll folder) is read once; the rows are written in one
// transaction of d.Session1. A tariff that does not convert throws EDatabaseError with the
// conversion message at the first selected row, nothing written. Returns the rows written.
int computeAnnualBonus(TFormdata& d, const BonusChoice& c);

} // namespace paysheet
