#pragma once
#include <QDialog>

#include "platform/table/table.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBNavigator;

// "Onderhoud Voering": the interview questions of each job title and one applicant's marks,
// scored into the company record. Its own POSNAAM.DB and VRAELYS.DB (the questions of the chosen
// job title) lie in the session "Session1_1", in the current directory (the open payroll).
class TOnderhoud : public QDialog
{
  public:
    explicit TOnderhoud(QWidget* parent = nullptr);
    ~TOnderhoud() override;

    TTable Table1; // POSNAAM.DB
    TTable Table2; // VRAELYS.DB, detail on Pos
    TDataSource DataSource1{&Table1};
    TDataSource DataSource2{&Table2};

    TDBGrid* PositionGrid;
    TDBGrid* QuestionGrid;
    TDBNavigator* QuestionNavigator;
    QLabel* ApplicantLabel;
    TDBEdit* ApplicantEdit; // Aansoeker
    QLabel* InterviewerLabel;
    TDBEdit* InterviewerEdit; // Vraesteller
    QLabel* DateLabel;
    TDBEdit* DateEdit; // Verslagdatum
    QMenu* DateMenu;   // "Vandag se datum"
    QLabel* ScoreLabel;
    TDBEdit* ScoreEdit; // AansoekerPunt
    QLabel* CommentsLabel;
    TDBMemo* CommentsMemo; // Aansoekeropm
    QLabel* WeightCaption; // "Gewig Totaal"
    QLabel* WeightTotal;
    QPushButton* SpeedButton2; // the score
    QPushButton* SpeedButton1; // the help
    QPushButton* SpeedButton3; // no action
    QPlainTextEdit* HelpMemo;
    QPushButton* OkButton;

    void SpeedButton2Click();
    void DateTodayClick();
    void ToEng();
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runInterviewDialog(QWidget* parent);
} // namespace employees
