#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "payroll_builder.h"
#include "platform/table/field_types.h"
#include "platform/table/table.h"

namespace {

// A table file's fields ("name type", text with its size) and indexes ("name: fields").
QStringList structureOf(const QString& file)
{
    QTemporaryDir dir;
    PayrollBuilder(dir.path()).table(file);
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(file);
    const TTableStructure s = t.ReadStructure();
    QStringList out;
    for (const TFieldDef& f : s.Fields)
        out << f.Name + " " + tablevalues::typeName(f.DataType) +
                   (f.DataType == TFieldType::String ? QString::number(f.Size) : QString());
    for (const TIndexDef& i : s.Indexes)
        out << (i.Primary ? QString("key") : "index") + ": " + i.Fields.join(';');
    return out;
}

QStringList pairs(const char* type)
{
    QStringList out;
    for (int k = 0; k <= 9; ++k)
        out << QStringLiteral("In%1 %2").arg(k).arg(type) << QStringLiteral("Out%1 %2").arg(k).arg(type);
    return out;
}

TEST(ClockCatalogue, EveryClockTableAndItsTemplateHoldTheFieldsTheClockFormsUse)
{
    const QStringList data = {"Nr AutoInc",     "Datum Date",     "Tyd Time",        "Magneetnr String20",
                              "Naam String40",  "Status String5", "Lat Float",       "Lon Float",
                              "Distance Float", "key: Nr",        "index: Datum;Tyd"};
    const QStringList registers =
        QStringList{"Nr AutoInc", "No SmallInt", "Name String40", "Date Date"} + pairs("Time") +
        QStringList{"Dagno String5", "DOW String10", "WHrs Float",      "OT1 Float", "OT2 Float",
                    "HHrs Float",    "NHrs Float",   "Holiday Boolean", "key: Nr",   "index: No;Date"};
    const QStringList detail = {"Nr AutoInc",       "No SmallInt",    "Datum Date", "Tyd Time",
                                "Clockno String20", "Status String5", "key: Nr",    "index: No;Datum;Tyd"};
    const QStringList second = QStringList{"Nr AutoInc",   "No SmallInt",   "Name String40",   "Date Date",
                                           "DOW String10", "Dagno String5", "NHrs Float",      "WHrs Float",
                                           "OT1 Float",    "OT2 Float",     "Holiday Boolean", "HHrs Float"} +
                               pairs("DateTime") + QStringList{"key: Nr", "index: No;Date"};
    for (const auto& [file, expected] :
         {std::pair{"Data.db", data}, std::pair{"Data1.db", data}, std::pair{"register.db", registers},
          std::pair{"Register1.db", registers}, std::pair{"klokdetail.db", detail},
          std::pair{"Klokdetail1.db", detail}, std::pair{"register2.DB", second},
          std::pair{"Register3.db", second}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(structureOf(QLatin1String(file)), expected);
    }
}

} // namespace
