#pragma once
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "test_dialogs.h"

// A payroll folder "Plaas" with every table, one company record for June 2026, and the data
// module pointed at it; the folder above it holds Kodes.db, as the data folder does.
class PayrollFolderFixture : public ::testing::Test
{
protected:
    // The empty tables are written once and copied for each test.
    static void SetUpTestSuite()
    {
        templates = new QTemporaryDir;
        catalogue::writeMissingTemplates(templates->path());
    }
    static void TearDownTestSuite()
    {
        delete templates;
        templates = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(payroll());
        const QDir from(templates->path());
        for (const QString& file : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), QDir(payroll()).filePath(file)));
        catalogue::createTable(dir.path(), "KODES.DB", "Kodes.db");
        formdata.setDatabaseName(payroll());
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 0);
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = true;
    }
    void TearDown() override
    {
        formdata.closeAll();
        MainForm()->Eng = false;
        EmployeeFormFromPaysheet = false;
    }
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

    static inline QTemporaryDir* templates = nullptr;
    sys::ScopedLocaleSettings locale;
    QTemporaryDir dir;
    TFormdata formdata;
    TestDialogs dialogs;
};
