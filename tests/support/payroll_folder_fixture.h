#pragma once
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "program_globals.h"
#include "table_templates.h"
#include "test_dialogs.h"

// A payroll folder "Plaas" with every table, one company record for June 2026, and the data
// module pointed at it; the folder above it holds Kodes.db, as the data folder does. The tables
// are copies of the build's templates.
class PayrollFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        test_templates::copyInto(payroll());
        catalogue::createTable(dir.path(), "KODES.DB", "Kodes.db");
        formdata.setDatabaseName(payroll());
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = true;
    }
    void TearDown() override { formdata.closeAll(); }
    QString payroll() const { return dir.filePath("Plaas"); }

    void open(TTable& t, const QString& file) const
    {
        t.SetDatabaseName(payroll());
        t.SetTableName(file);
        t.Open();
    }
    // The company's period dates (an invalid date clears the field) and current period.
    void setCompany(const QDate& begin, const QDate& end, int period)
    {
        TTable t;
        open(t, "FIRMA.DB");
        t.IsEmpty() ? t.Append() : t.Edit();
        for (const auto& [field, date] : {std::pair{"BPerDatum", begin}, std::pair{"EPerDatum", end}}) {
            if (date.isValid())
                t.FieldByName(field).SetAsDate(date);
            else
                t.FieldByName(field).Clear();
        }
        t.FieldByName("Periode").SetAsInteger(period);
        t.Post();
    }

    sys::ScopedLocaleSettings locale;
    QTemporaryDir dir;
    TFormdata formdata;
    TestDialogs dialogs;
    ProgramGlobals globals;
};
