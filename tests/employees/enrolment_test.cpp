/*
 * Checks that running the employee form keeps its eight datasets open just as long as the form is
 * up, whether the form returns or throws. A callback takes the place of the form and inspects the
 * data module from inside the call; the test then looks at the state left behind.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/enrolment.h"
#include "program_globals.h"
#include "table_templates.h"

namespace {

// A payroll folder with every table and the data module pointed at it.
class Enrolment : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        test_templates::copyInto(dir.path());
        formdata.setDatabaseName(dir.path());
        // This differs from the index the form should find, so the first pass proves that the call
        // switches it.
        formdata.Table12.SetIndexName("SNumeries"); // as the reports leave it
        EmployeeFormFromPaysheet = true;
    }
    void TearDown() override { formdata.closeAll(); }

    QTemporaryDir dir;
    TFormdata formdata;
    ProgramGlobals globals;
};

} // namespace

TEST_F(Enrolment, TheEmployeeFormFindsItsTablesOpenAndLeavesThemClosed)
{
    TFormdata& d = formdata;
    const QList<TDataSet*> open = {&d.Tablemagt, &d.Table12,      &d.Table45, &d.Table16,
                                   &d.Query5,    &d.TableOntslag, &d.Table56, &d.Table58};
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the form fails" : "the form returns");
        // Set again on each pass, because the form must find it cleared and the second pass would
        // otherwise prove nothing.
        EmployeeFormFromPaysheet = true;
        // Catches a call that never shows the form, which would skip the checks in the callback.
        bool ran = false;
        const Screen::Show form = [&] {
            ran = true;
            for (TDataSet* t : open)
                EXPECT_TRUE(t->Active());
            EXPECT_EQ(d.Table12.IndexName(), "Numeries");
            EXPECT_EQ(d.Table12.MasterSource(), nullptr);
            EXPECT_FALSE(EmployeeFormFromPaysheet); // not over the paysheet
            if (fails)
                throw std::runtime_error("form failed");
        };
        if (fails)
            EXPECT_THROW(employees::runEmployeeForm(d, form), std::runtime_error);
        else
            employees::runEmployeeForm(d, form);
        EXPECT_TRUE(ran);
        for (TDataSet* t : open)
            EXPECT_FALSE(t->Active());
        EXPECT_EQ(d.Table12.IndexName(), "Numeries");
    }
}
