#pragma once
#include <QDate>
#include <QString>

class TDataSet;
class TFormdata;

// The record rules the revenue service's files share (the reconciliation file and the
// registration bundles): field values read as the files want them, and a record's line.
namespace statutory::records {

QString text(const QString& english, const QString& afrikaans, bool eng);
QString str(TDataSet& t, const char* field);
// A float field as a whole number, empty when not given.
QString wholeText(TDataSet& t, const char* field);
// A date field, invalid when empty.
QDate dateOf(TDataSet& t, const QString& field);
// CCYYMMDD; empty for an invalid date.
QString dateText(const QDate& d);
QString centsText(qint64 cents);
QString fourDecimals(double v);

// One record as it is written: its fields, each followed by a comma, then the end code; the
// codes are added to the file's code total.
class Record
{
  public:
    explicit Record(qint64& codeTotal) : codeTotal(codeTotal) {}
    // A writer's field text: "code," and its value.
    void add(const QString& field)
    {
        line += field + QLatin1Char(',');
        codeTotal += field.left(4).toLongLong();
    }
    void bare(const QString& code, const QString& value) { add(code + QLatin1Char(',') + value); }
    QString end()
    {
        codeTotal += 9999;
        return line + QStringLiteral("9999");
    }

  private:
    qint64& codeTotal;
    QString line;
};

// "Own", "Joint" and "Third Party" as their digits; anything else as stored.
QString holderRelation(const QString& v);

// The employee's employment within the tax period `first` to `last`, from the employment
// history rows (the employee record's own date when there are none).
struct EmploymentDates
{
    QDate from, to, engaged;
};
EmploymentDates employmentDates(TFormdata& d, const QDate& first, const QDate& last);

// Tax.db of every paysheet into Tax1.DB to Tax4.DB by code group.
void refillGroups(TFormdata& d);

} // namespace statutory::records
