#pragma once
#include <QList>
#include <QString>
#include <QVariantMap>

// A payroll folder holding only the tables a test names, each made as the catalogue declares it,
// with the test's rows appended field by field:
//
//   PayrollBuilder(folder)
//       .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"}, {"Periode", 1}}})
//       .table("AANSTEL.DB", {{{"Nommer", 4}, {"Van & voorletters", "Botha J"}}})
//       .table("PERIODES.DB");
//
// The tables start empty, without the rows a template starts with. A table already in the
// folder (in any spelling) gets the rows appended. An unknown table or field throws, naming it.
class PayrollBuilder
{
  public:
    using Row = QVariantMap; // field name to value

    // Makes the folder when it is missing.
    explicit PayrollBuilder(const QString& folder);

    // `fileName` spells the file otherwise than the catalogue does ("Kodes.db").
    PayrollBuilder& table(const QString& name, const QList<Row>& rows = {},
                          const QString& fileName = QString());

    QString folder() const { return dir; }

  private:
    QString dir;
};
