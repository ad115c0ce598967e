/*
 * Lays out a small window with the payroll, a file name, a progress bar and a read-only log; the
 * constructor fills in only the payroll and leaves the rest to the code that owns the window.
 */
#include "TBackupProgressForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include "platform/ui/progress_form.h"

// Qt::Window makes it a window of its own even with a parent, and CustomizeWindowHint drops the
// default title bar buttons.
TBackupProgressForm::TBackupProgressForm(const QString& payroll, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Wag asseblief..."));
    Label1 = new QLabel(QStringLiteral("Payroll :"), this);
    PayrollLabel = new QLabel(payroll, this);
    Label2 = new QLabel(QStringLiteral("Filename :"), this);
    FileLabel = new QLabel(this);
    ProgressBar1 = new TProgressBar(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(PayrollLabel, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(FileLabel, 1, 1);
    grid->addWidget(ProgressBar1, 2, 0, 1, 2);
    grid->addWidget(Memo1, 3, 0, 1, 2);
}
