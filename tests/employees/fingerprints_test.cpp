#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "data/globals.h"
#include "employees/employee_form_logic.h"
#include "employees/employee_rules.h"
#include "employees/fingerprints.h"
#include "employees/forms/BiometricPage.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_folder_fixture.h"
#include "platform/system/ini_file.h"
#include "platform/ui/db_controls.h"
#include "test_files.h"

namespace {

// What an employee's row of fingerprints.db holds.
struct PrintRow
{
    QStringList prints;
    QList<QByteArray> images;
    bool operator==(const PrintRow&) const = default;
};

// "Plaas" with employees 1 and 2, employee 2 current, and Tools.ini of the data folder pointing
// at our builds of the capture and find programs.
class Fingerprints : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        EmployeeFormFromPaysheet = false;
        ProgramFolder = dir.path();
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        TTable& t = formdata.Table12;
        t.Open();
        for (const auto& [number, name] : {std::pair{1, "Botha J"}, std::pair{2, "Nel P"}}) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(number);
            t.FieldByName("Van & voorletters").SetAsString(name);
            t.Post();
        }
        formdata.TableFPrints.Open();
        current(2);
        usePrograms(FINGER_CAPTURE_PROGRAM, FINGER_FIND_PROGRAM);
    }
    void usePrograms(const QString& capture, const QString& find)
    {
        TIniFile tools(dir.filePath("Tools.ini"));
        tools.WriteString("Fingerprint", "Capture", capture);
        tools.WriteString("Fingerprint", "Find", find);
    }
    void current(int employee) { ASSERT_TRUE(formdata.Table12.Locate("Nommer", {employee})); }

    // The log a program leaves in the data folder, once it is there; empty after the deadline.
    QStringList awaitLog(const QString& name)
    {
        const QString path = dir.filePath(name);
        if (!QTest::qWaitFor([&] { return QFile::exists(path); }, 20000))
            return {};
        return QString::fromUtf8(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts);
    }
    // "Assign" answered Yes twice, and the capture program's log once it has finished.
    QStringList capture()
    {
        QFile::remove(dir.filePath("FingerCapture.log"));
        dialogs.expect(Dialogs::Kind::Information, employees::AssignQuestion, Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Information, employees::AssignLastWarning, Dialogs::Answer::Yes);
        EXPECT_TRUE(employees::assignFingerprints(dir.path(), dir.path(), dialogs));
        const QStringList log = awaitLog("FingerCapture.log");
        EXPECT_FALSE(log.isEmpty()) << "the capture program did not finish";
        return log;
    }
    QStringList find()
    {
        QFile::remove(dir.filePath("FingerFind.log"));
        EXPECT_TRUE(employees::findFingerprints(dir.path(), dir.path(), dialogs));
        const QStringList log = awaitLog("FingerFind.log");
        EXPECT_FALSE(log.isEmpty()) << "the find program did not finish";
        return log;
    }
    // The rows of a table file, read afresh; `number` picks an employee's rows of fingerprints.db.
    QList<PrintRow> rows(const QString& folder, const QString& table, std::optional<int> number = {}) const
    {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(table);
        t.Open();
        QList<PrintRow> out;
        for (t.First(); !t.Eof(); t.Next()) {
            if (number && t.FieldByName("No").AsInteger() != *number)
                continue;
            PrintRow row;
            for (int i = 1; i <= 4; ++i) {
                row.prints << t.FieldByName(QString("Print%1").arg(i)).AsString();
                row.images << t.FieldByName(QString("Image%1").arg(i)).AsBlob();
            }
            out << row;
        }
        return out;
    }
    QList<PrintRow> employeeRows(int number) const { return rows(payroll(), "fingerprints.db", number); }
    PrintRow captured() const
    {
        const QList<PrintRow> all = rows(dir.path(), "fingerprint.DB");
        EXPECT_EQ(all.size(), 1) << "the capture leaves one row";
        return all.value(0);
    }
};

const PrintRow EmptyRow{{"", "", "", ""}, {{}, {}, {}, {}}};

} // namespace

TEST_F(Fingerprints, TheProgramsAreFoundThroughToolsIniElseBesideTheProgramFile)
{
    EXPECT_EQ(employees::fingerprintCaptureProgram(dir.path()), FINGER_CAPTURE_PROGRAM);
    EXPECT_EQ(employees::fingerprintFindProgram(dir.path()), FINGER_FIND_PROGRAM);
    QTemporaryDir elsewhere;
    EXPECT_EQ(employees::fingerprintCaptureProgram(elsewhere.path()), CompanionFolder() + "/velder-fingercapture");
    EXPECT_EQ(employees::fingerprintFindProgram(elsewhere.path()), CompanionFolder() + "/velder-fingerfind");
}

TEST_F(Fingerprints, AssignCapturesAndLoadCopiesTheCaptureIntoTheCurrentEmployee)
{
    const QStringList log = capture();
    ASSERT_EQ(log.size(), 9);
    EXPECT_TRUE(log[0].startsWith("Fingerprints captured into ")) << log[0].toStdString();
    EXPECT_TRUE(employeeRows(2).isEmpty()) << "nothing is replaced before Load";

    const PrintRow capturedRow = captured();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(log[1 + 2 * i], QString("Print%1: %2").arg(i + 1).arg(capturedRow.prints[i]));
        EXPECT_TRUE(capturedRow.prints[i].startsWith(QString("VFT1 F%1 ").arg(i + 1)));
        EXPECT_EQ(QImage::fromData(capturedRow.images[i], "BMP").size(), QSize(160, 200));
    }
    EXPECT_NE(capturedRow.prints[0], capturedRow.prints[1]) << "four different fingers";

    EXPECT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    EXPECT_EQ(employeeRows(2), QList<PrintRow>{capturedRow});
    EXPECT_TRUE(employeeRows(1).isEmpty());
    for (int i = 0; i < 4; ++i) {
        const QString file = QString("afdruk%1%1.bmp").arg(i + 1);
        EXPECT_EQ(fileBytes(QDir(payroll()).filePath(file)), capturedRow.images[i]) << file.toStdString();
    }
    EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty());

    // A second press copies the same capture over the same row.
    EXPECT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    EXPECT_EQ(employeeRows(2), QList<PrintRow>{capturedRow});
    EXPECT_EQ(rows(payroll(), "fingerprints.db").size(), 1);
}

TEST_F(Fingerprints, AssignAnsweredNoStartsNothing)
{
    const QList<QList<Dialogs::Answer>> answers = {{Dialogs::Answer::No},
                                                   {Dialogs::Answer::Yes, Dialogs::Answer::No}};
    for (const auto& a : answers) {
        dialogs.expect(Dialogs::Kind::Information, employees::AssignQuestion, a[0]);
        if (a.size() > 1)
            dialogs.expect(Dialogs::Kind::Information, employees::AssignLastWarning, a[1]);
        EXPECT_FALSE(employees::assignFingerprints(dir.path(), dir.path(), dialogs));
    }
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(dir.filePath("FingerCapture.log")));
    EXPECT_FALSE(QFile::exists(dir.filePath("fingerprint.DB")));
}

TEST_F(Fingerprints, AMissingProgramOrCaptureIsSaidAndNothingChanges)
{
    capture();
    ASSERT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    const PrintRow loaded = employeeRows(2).value(0);
    const QString missing = dir.filePath("tools/none");
    usePrograms(missing, missing);
    const QString notFound = QString("The program \"%1\" cannot be found.").arg(QDir::toNativeSeparators(missing));

    struct Case
    {
        const char* what;
        std::function<bool()> act;
        QString message;
    };
    const Case cases[] = {
        {"assign",
         [&] {
             dialogs.expect(Dialogs::Kind::Information, employees::AssignQuestion, Dialogs::Answer::Yes)
                 .expect(Dialogs::Kind::Information, employees::AssignLastWarning, Dialogs::Answer::Yes);
             return employees::assignFingerprints(dir.path(), dir.path(), dialogs);
         },
         notFound},
        {"find", [&] { return employees::findFingerprints(dir.path(), dir.path(), dialogs); }, notFound},
        {"load without a capture",
         [&] {
             EXPECT_TRUE(QFile::remove(dir.filePath("fingerprint.DB")));
             return employees::loadFingerprints(formdata, dir.path(), dialogs);
         },
         "Table does not exist: " + dir.filePath("fingerprint.DB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.act());
        ASSERT_FALSE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).last(), c.message);
        EXPECT_EQ(employeeRows(2), QList<PrintRow>{loaded});
        EXPECT_EQ(formdata.TableFPrints.State(), TDataSetState::Browse);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("FingerFind.log")));
}

TEST_F(Fingerprints, ClearAsksTwiceThenEmptiesTheEmployeesRow)
{
    capture();
    current(1);
    ASSERT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    const PrintRow loaded = captured();
    const struct {
        int employee;
        QList<Dialogs::Answer> answers;
        QList<PrintRow> after;
    } cases[] = {
        {1, {Dialogs::Answer::No}, {loaded}},
        {1, {Dialogs::Answer::Yes, Dialogs::Answer::No}, {loaded}},
        {1, {Dialogs::Answer::Yes, Dialogs::Answer::Yes}, {EmptyRow}},
        {2, {Dialogs::Answer::Yes, Dialogs::Answer::Yes}, {EmptyRow}}, // had no row: one with his number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "employee " << c.employee << ", " << c.answers.size() << " answers");
        current(c.employee);
        dialogs.expect(Dialogs::Kind::Information, employees::ClearQuestion, c.answers[0]);
        if (c.answers.size() > 1)
            dialogs.expect(Dialogs::Kind::Information, employees::ClearLastWarning, c.answers[1]);
        const bool cleared = c.answers.size() == 2 && c.answers[1] == Dialogs::Answer::Yes;
        EXPECT_EQ(employees::clearFingerprints(formdata, dialogs), cleared);
        EXPECT_EQ(employeeRows(c.employee), c.after);
    }
    EXPECT_EQ(rows(payroll(), "fingerprints.db").size(), 2);
}

TEST_F(Fingerprints, FindReportsTheEmployeeWhoseFingerprintsMatchTheLastCapture)
{
    employees::prepareEmployeeForm(formdata, dir.path(), "Plaas"); // Finger.ini names the payroll
    current(1);
    capture();
    ASSERT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    current(2);
    capture(); // another finger altogether
    ASSERT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    EXPECT_EQ(find(), QStringList({"Payroll folder: Plaas", "Employee 2 matches", "1 matching employee(s)"}));

    dialogs.expect(Dialogs::Kind::Information, employees::ClearQuestion, Dialogs::Answer::Yes)
        .expect(Dialogs::Kind::Information, employees::ClearLastWarning, Dialogs::Answer::Yes);
    ASSERT_TRUE(employees::clearFingerprints(formdata, dialogs));
    EXPECT_EQ(find(), QStringList({"Payroll folder: Plaas", "No employee matches"}));
}

TEST_F(Fingerprints, FindFollowsOnlyAPlainFolderName)
{
    capture();
    ASSERT_TRUE(employees::loadFingerprints(formdata, dir.path(), dialogs));
    const QString folderName = QFileInfo(dir.path()).fileName();
    // Each of these leads to the payroll holding the match, and none may be followed.
    for (const QString& value : QStringList{payroll(), "./Plaas", "Plaas/.", "../" + folderName + "/Plaas",
                                 "..\\" + folderName + "\\Plaas", "C:Plaas", "..", ""}) {
        SCOPED_TRACE(value.toStdString());
        TIniFile(dir.filePath("Finger.ini")).WriteString("FIND", "DIR", value);
        EXPECT_EQ(find(), QStringList{QString("Finger.ini [FIND] DIR \"%1\" refused: the name of a payroll "
                                              "folder here is expected")
                                          .arg(value)});
    }
}

TEST_F(Fingerprints, TheBiometricPageShowsTheEmployeesFingerprintsAndLoadsThem)
{
    BiometricPage page;
    EXPECT_EQ(page.SpeedButton17->text(), "Assign");
    EXPECT_EQ(page.SpeedButton18->text(), "Find");
    EXPECT_EQ(page.SpeedButton20->text(), "Load");
    EXPECT_EQ(page.SpeedButton19->text(), "Clear");
    QStringList captions;
    for (QLabel* label : page.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_EQ(captions, QStringList({"Left index", "Left middel", "Right index", "Right middel"}));
    for (TDBImage* image : page.Images)
        EXPECT_TRUE(image->Picture().isNull());

    capture();
    page.SpeedButton20->click();
    const PrintRow capturedRow = captured();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page.Images[i]->Picture().size(), QImage::fromData(capturedRow.images[i], "BMP").size());
    current(1);
    for (TDBImage* image : page.Images)
        EXPECT_TRUE(image->Picture().isNull()) << "employee 1 has no fingerprints";
}
