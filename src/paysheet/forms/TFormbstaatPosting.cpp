/*
 * Hands three run screen commands to payrun functions and supplies what these need from the
 * screen: the form data, the dialogs and small callbacks. Posting reports back through a progress
 * object that drives ProgressBar1 and Label97, while the debt table check gets a busy callback
 * that only changes the cursor.
 */
#include <QApplication>
#include <QLabel>

#include "TFormbstaat.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "payrun/debt_table_check.h"
#include "payrun/period_close.h"
#include "payrun/posting.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

void TFormbstaat::BitBtn19Click()
{
    const payrun::PostingProgress progress{[this](int maximum) { startProgress(maximum); },
                                           [this] { ProgressBar1->StepIt(); },
                                           [this](const QString& status) {
                                               // An empty status hides the label, so text that
                                               // comes later makes it visible again without a
                                               // separate call.
                                               Label97->setText(status);
                                               Label97->setVisible(!status.isEmpty());
                                           },
                                           [this] {
                                               ProgressBar1->hide();
                                               Label97->hide();
                                           },
                                           [this](bool on) { DBImage1->SetAutoDisplay(on); }};
    payrun::postPeriod(*Formdata(), dialogs(), progress);
}

void TFormbstaat::Button6Click()
{
    payrun::checkDebtTable(*Formdata(), Table1, BatchMove1, ProgramFolder, payrollFolder(), dialogs(),
                           [](bool busy) {
                               // Qt keeps override cursors on a stack, so each busy(true) needs
                               // its own busy(false) or the wait cursor stays.
                               if (busy)
                                   QApplication::setOverrideCursor(Qt::WaitCursor);
                               else
                                   QApplication::restoreOverrideCursor();
                           });
}

void TFormbstaat::Wysigopdateerstatus1Click()
{
    payrun::switchPostedStatus(Formdata()->Table6, AccessLevel, MainForm()->Eng, dialogs());
}
