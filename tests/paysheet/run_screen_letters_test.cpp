#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>

#include "paysheet/forms/letter_paper.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "run_screen_fixture.h"

namespace {

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

void clickAt(QWidget& w, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

// The letters page follows the paysheet row: its earlier letters, paging by the paper's corners
// (an untouched new letter never stored), and the next row's employee's letters.
TEST_F(RunScreenForm, TheLettersPageFollowsThePaysheetRow)
{
    addEmployee(1, "Plukker", "M");
    addEmployee(2, "Plukker", "V");
    addPaysheet(1, "A Botha");
    addPaysheet(2, "B Cele");
    {
        TTable letters;
        open(letters, "Briewe.DB");
        for (const auto& [no, heading] : {std::pair{1, "Waarskuwing"}, std::pair{1, "Verlof"}, std::pair{2, "Bonus"}}) {
            letters.Append();
            letters.FieldByName("No").SetAsInteger(no);
            letters.FieldByName("Opskrif").SetAsString(heading);
            letters.Post();
        }
    }
    TFormbstaat& s = showScreen();
    ASSERT_EQ(current(), 1);
    // The clerk opens the letters page.
    s.PageControl1->setCurrentWidget(s.AdminPages);
    s.AdminPages->setCurrentIndex(0);
    s.PageControl1->parentWidget()->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(s.LetterHeadings->isVisible());
    EXPECT_EQ(items(*s.LetterHeadings), (QStringList{"Waarskuwing", "Verlof"}));
    TTable& shown = formdata.Table57;
    EXPECT_EQ(shown.FieldByName("Opskrif").AsString(), "Waarskuwing");
    clickAt(*s.LetterPaper1, {720, 345});
    EXPECT_EQ(shown.FieldByName("Opskrif").AsString(), "Verlof");
    clickAt(*s.LetterPaper1, {720, 345}); // a third begun
    EXPECT_TRUE(shown.State() == TDataSetState::Insert);
    clickAt(*s.LetterPaper1, {5, 340}); // and dropped
    EXPECT_EQ(shown.FieldByName("Opskrif").AsString(), "Verlof");
    s.resize(1400, 1000);
    QCoreApplication::processEvents();
    renderToPng(*s.AdminPages, "run_screen_letters.png");

    // A letter begun and left untouched is not stored when the clerk moves to the next row.
    clickAt(*s.LetterPaper1, {720, 345});
    ASSERT_TRUE(shown.State() == TDataSetState::Insert);
    formdata.Table16.Next();
    ASSERT_EQ(current(), 2);
    EXPECT_EQ(items(*s.LetterHeadings), QStringList{"Bonus"});
    EXPECT_EQ(shown.FieldByName("Opskrif").AsString(), "Bonus");
    TTable letters;
    open(letters, "Briewe.DB");
    EXPECT_EQ(letters.RecordCount(), 3);
}

// "Excel" writes the marks of the company's range and hands the file to the spreadsheet program
// of Tools.ini.
TEST_F(RunScreenForm, TheExcelButtonWritesTheMarksAndOpensThem)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha");
    setTable("FIRMA.DB", "EKlok", 10);
    setTable("AANSTEL.DB", "Kwaliteit", 4);
    const QString opened = QDir(dir.path()).filePath("opened.txt");
    putBytes(QDir(dir.path()).filePath("Tools.ini"),
             QByteArray("[Spreadsheet]\r\nProgram=/bin/sh -c \"echo $0 > ") + opened.toUtf8() + "\"\r\n");
    TFormbstaat& s = showScreen();
    s.ExcelButton->click();
    EXPECT_EQ(payrollFile("Evaluasie.csv"),
              QByteArray("\xEF\xBB\xBFNommer,Naam,Gemiddeld,Kwaliteit,Werktempo,Netheid,Teenwoordig,Gedrag,Houding,Lojaliteit,"
                         "Fisiek,Geestes toestand,Betroubaarheid\r\n1,A Botha,,4,,,,,,,,,\r\n"));
    for (int i = 0; i < 200 && !QFile::exists(opened); ++i)
        QThread::msleep(10);
    EXPECT_EQ(fileBytes(opened).trimmed(), QDir(payroll()).filePath("Evaluasie.csv").toUtf8());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(RunScreenForm, ThePhotoMenu)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha");
    TFormbstaat& s = showScreen();
    QStringList captions;
    for (QAction* a : s.PhotoMenu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Voer nuwe beeld in...", "Verwyder huidige beeld"}));
    EXPECT_EQ(s.FotoKlein->Field(), &formdata.Table12.FieldByName("FotoKlein"));
}
