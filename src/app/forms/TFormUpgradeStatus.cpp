/*
 * Shows an upgrade's progress on two levels: the upper label and bar count folders, the lower pair
 * belongs to the table in work. A pass opens with passStarted, which shows the window, and ends
 * with passFinished, which hides it; folderStarted comes between them, and tableStarted and
 * tableFinished bracket each table. The work holds the interface thread, so the start calls for
 * folders and tables process messages to get their text painted.
 */
#include "TFormUpgradeStatus.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

TFormUpgradeStatus::TFormUpgradeStatus(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormUpgradeStatus"));
    setWindowTitle(QStringLiteral("Upgrade"));
    setFixedSize(640, 170);
    auto* layout = new QVBoxLayout(this);

    Label3 = new QLabel(QStringLiteral("UPGRADING FROM VELDER LONE 2010  OR 2011 OR 2012 OR 2013 OR 2014 TO 2015"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setWordWrap(true);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    layout->addWidget(Label3);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    ProgressBar1 = new TProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->addWidget(ProgressBar1);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);
    ProgressBar2 = new TProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    layout->addWidget(ProgressBar2);
    layout->addStretch();

    // Hidden until tableStarted, so a folder with no table to change shows only the upper pair.
    Label2->hide();
    ProgressBar2->hide();
}

void TFormUpgradeStatus::passStarted(const QStringList& folderPaths)
{
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(int(folderPaths.size()));
    ProgressBar1->SetStep(1);
    ProgressBar1->SetPosition(0);
    // first() needs a non-empty list, so a pass without folders gets an empty label.
    Label1->setText(folderPaths.isEmpty() ? QString() : QDir::toNativeSeparators(folderPaths.first()));
    Label1->show();
    ProgressBar1->show();
    show();
}

void TFormUpgradeStatus::folderStarted(const QString& folderPath, int)
{
    Label1->setText(QDir::toNativeSeparators(folderPath));
    // Steps before the folder's work, not after it: with 3 folders the bar stands at 1 during the
    // first and is full during the last.
    ProgressBar1->StepIt();
    // The window repaints before the folder's work holds the thread.
    dialogs().processMessages();
}

void TFormUpgradeStatus::passFinished()
{
    Label1->hide();
    ProgressBar1->hide();
    hide();
}

void TFormUpgradeStatus::tableStarted(const QString& label, int records)
{
    Label2->setText(label);
    ProgressBar2->SetMin(0);
    ProgressBar2->SetMax(records);
    ProgressBar2->SetStep(1);
    ProgressBar2->SetPosition(0);
    Label2->show();
    ProgressBar2->show();
    dialogs().processMessages();
}

void TFormUpgradeStatus::tableFinished()
{
    // Filled whatever position it had reached, then hidden; the next tableStarted sets it back to
    // 0 with its own maximum.
    ProgressBar2->SetPosition(ProgressBar2->Max());
    Label2->hide();
    ProgressBar2->hide();
}
