/*
 * Shows the payrolls below the process's current directory, opens the selected one or restores its
 * backups. That directory is shared state: listing reads it and opening moves it into the
 * payroll's folder, so it has to be the parent folder when the dialog is built. Opening runs in a
 * fixed order: payroll name, automatic backup, change of folder, datasets, login, main window. A
 * damaged payroll is listed but cannot be opened; a successful restore can lift that, because the
 * list is then read again.
 */
#include "TOpenBoxdir.h"

#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "TBackupProgressForm.h"
#include "TFormVerjaarsdag.h"
#include "TMainForm.h"
#include "TPasswordDlg.h"
#include "app/backup.h"
#include "app/payroll_open.h"
#include "app/startup.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

namespace {
// Window heights without and with the backup panel.
constexpr int ListHeight = 370;
constexpr int BackupsHeight = 730;
// Set on column 0 of damaged rows only; a row without it reads as false.
constexpr int DamagedRole = Qt::UserRole;
} // namespace

// The login and the birthday list are held as replaceable functions, so OpenBtnClick can run
// without their windows. FormCreate comes last because it fills the widgets built above.
TOpenBoxdir::TOpenBoxdir(TMainForm* mainForm, QWidget* parent)
    : QDialog(parent), dataFolder(ProgramFolder), rootFolder(QDir::rootPath()),
      mainForm(mainForm)
{
    setWindowTitle(QStringLiteral("Open"));
    StelList = new QTreeWidget(this);
    StelList->setObjectName(QStringLiteral("StelList"));
    StelList->setHeaderLabels({QStringLiteral("Naam"), QStringLiteral("Firmanaam")});
    StelList->setColumnWidth(0, 170);
    StelList->setColumnWidth(1, 145);
    StelList->setRootIsDecorated(false);
    StaticText1 = new QLabel(QStringLiteral("Select a payroll"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameShape(QFrame::Panel);
    StaticText1->setFrameShadow(QFrame::Sunken);
    OpenBtn = new QPushButton(QStringLiteral("Open"), this);
    OpenBtn->setDefault(true);
    // Open and "Show backups" stay off until StelListSelectItem sees a selection.
    OpenBtn->setEnabled(false);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    ShowBackupsBtn = new QPushButton(QStringLiteral("Show backups"), this);
    ShowBackupsBtn->setEnabled(false);

    BackupPanel = new QFrame(this);
    BackupCaption = new QLabel(QStringLiteral("Available list of backups for this payroll"), BackupPanel);
    StelselList1 = new QTreeWidget(BackupPanel);
    StelselList1->setObjectName(QStringLiteral("StelselList1"));
    StelselList1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("DateTime")});
    StelselList1->setColumnWidth(0, 150);
    StelselList1->setColumnWidth(1, 200);
    StelselList1->setRootIsDecorated(false);
    RestoreBtn = new QPushButton(QStringLiteral("&Restore and Replace"), BackupPanel);
    RestoreBtn->setEnabled(false);
    auto* backupLayout = new QVBoxLayout(BackupPanel);
    backupLayout->addWidget(BackupCaption);
    backupLayout->addWidget(StelselList1, 1);
    backupLayout->addWidget(RestoreBtn, 0, Qt::AlignLeft);
    BackupPanel->hide();

    ProgressBar1 = new TProgressBar(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StaticText1, 1);
    buttons->addWidget(ShowBackupsBtn);
    buttons->addWidget(OpenBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StelList, 1);
    layout->addLayout(buttons);
    layout->addWidget(BackupPanel, 1);
    layout->addWidget(ProgressBar1);
    setFixedSize(594, ListHeight);

    connect(StelList, &QTreeWidget::itemSelectionChanged, this, [this] { StelListSelectItem(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ShowBackupsBtn, &QPushButton::clicked, this, [this] { ShowBackupsBtnClick(); });
    connect(StelselList1, &QTreeWidget::itemClicked, this, [this] { StelselList1Click(); });
    connect(RestoreBtn, &QPushButton::clicked, this, [this] { RestoreBtnClick(); });

    // The login dialog lives on the stack, so its Tag is read after exec() returns and before it
    // is destroyed.
    runLogin = [this] {
        TPasswordDlg login(this);
        login.exec();
        return login.Tag;
    };
    showBirthdays = [this] {
        TFormVerjaarsdag list(this);
        list.exec();
    };
    FormCreate();
}

// The damage message is only stored here, since the window is not on screen yet; showEvent has it
// displayed later.
void TOpenBoxdir::FormCreate()
{
    const bool eng = MainForm()->Eng;
    damageMessage = payroll_open::damagedPayrollsMessage(fillList(), eng);
    if (eng)
        setWindowTitle(QStringLiteral("Select company to open"));
}

// Rebuilds the list from the current directory and returns the entries, so that FormCreate can
// word its message from the same reading. RestoreBtnClick ignores the result and so shows no
// second message.
QList<payroll_open::PayrollEntry> TOpenBoxdir::fillList()
{
    StelList->clear();
    TTable firma;
    const QList<payroll_open::PayrollEntry> payrolls = payroll_open::listPayrolls(QDir::currentPath(), firma);
    for (const payroll_open::PayrollEntry& e : payrolls) {
        if (!e.damaged()) {
            StelList->addTopLevelItem(new QTreeWidgetItem(StelList, {e.name, e.companyName}));
            continue;
        }
        // Listed all the same, so its backups can still be shown and restored.
        auto* item = new QTreeWidgetItem(
            StelList, {e.name, byLanguage(QStringLiteral("(damaged)"), QStringLiteral("(beskadig)"))});
        // Code tests this flag; the "(damaged)" text and the red colour are for the user alone.
        item->setData(0, DamagedRole, true);
        for (int column = 0; column < 2; ++column) {
            item->setForeground(column, QColor(Qt::red));
            item->setToolTip(column, e.damage);
        }
        StelList->addTopLevelItem(item);
    }
    return payrolls;
}

void TOpenBoxdir::FormShow()
{
    // The text is taken out before the modal warning opens, so another show event meanwhile finds
    // nothing to repeat.
    const QString message = std::exchange(damageMessage, QString());
    if (!message.isEmpty())
        dialogs().warning(message);
}

void TOpenBoxdir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After the window is on screen, so the message stands over the list it speaks of.
    if (!damageMessage.isEmpty())
        QTimer::singleShot(0, this, [this] { FormShow(); });
}

bool TOpenBoxdir::selectedIsDamaged() const
{
    const QList<QTreeWidgetItem*> items = StelList->selectedItems();
    return !items.isEmpty() && items.first()->data(0, DamagedRole).toBool();
}

// Gives an empty string when no row is selected, which callers treat as "no payroll".
QString TOpenBoxdir::selectedPayroll() const
{
    const QList<QTreeWidgetItem*> items = StelList->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text(0);
}

// The size is fixed, so it has to change together with the panel: 370 high without it, 730 with
// it.
void TOpenBoxdir::setBackupsShown(bool shown)
{
    BackupPanel->setVisible(shown);
    setFixedSize(594, shown ? BackupsHeight : ListHeight);
}

// Picking another payroll hides the backup panel, so the previous payroll's archives do not stay
// under the new name. With no selection, both buttons go off and the label keeps its text.
void TOpenBoxdir::StelListSelectItem()
{
    const QString name = selectedPayroll();
    const bool selected = !name.isEmpty();
    if (selected) {
        StaticText1->setText(name);
        setBackupsShown(false);
    }
    OpenBtn->setEnabled(selected && !selectedIsDamaged());
    ShowBackupsBtn->setEnabled(selected);
}

// With a main window, closing goes through its own command so that the window follows; without
// one, the shared state is closed directly.
void TOpenBoxdir::closePayroll()
{
    if (mainForm)
        mainForm->ClosePayroll1Click();
    else
        startup::closePayroll(Formdata(), *MainForm(), ProgramFolder);
}

// How a failure is undone depends on how far the opening got. Before the change of folder it is
// enough to clear the payroll name; after it, each early exit calls closePayroll. In both cases
// the dialog stays up.
void TOpenBoxdir::OpenBtnClick()
{
    const QString name = selectedPayroll();
    if (name.isEmpty() || selectedIsDamaged())
        return;
    MainForm()->SetStelsel(name);
    StaticText1->setText(name);
    try {
        payroll_open::writeOpeningPayroll(dataFolder, name);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
        MainForm()->SetStelsel(QString());
        return;
    }
    // A false result abandons the opening while the current directory is still the parent folder.
    if (!payroll_open::autoBackup(dataFolder, rootFolder, dialogs())) {
        MainForm()->SetStelsel(QString());
        return;
    }
    // The full path is built before setCurrent, because currentPath() changes with it: from
    // "/pay", the payroll "Acme" gives "/pay/Acme".
    const QString folder = QDir(QDir::currentPath()).filePath(name);
    QDir::setCurrent(folder);

    TFormdata& data = *Formdata();
    try {
        ProgressBar1->SetMin(1);
        // One step per dataset: 40 tables and 10 queries give a maximum of 50.
        ProgressBar1->SetMax(int(data.tables().size() + data.queries().size()));
        ProgressBar1->SetStep(1);
        payroll_open::pointDatasetsAt(data, folder, dialogs(), [this] { ProgressBar1->StepIt(); });

        // By now the datasets already point into the payroll's folder, so a refused login has to
        // close the payroll, not just return. Only a Tag of 1 goes on.
        const int tag = runLogin();
        ProgressBar1->SetPosition(ProgressBar1->Min());
        if (tag != 1) {
            closePayroll();
            return;
        }
        const QString company = payroll_open::trimCompanyRecords(data.Tablemagt);
        if (mainForm)
            mainForm->showPayrollPanel(company);
        // Modal, so the payroll name below is filled in after the birthday list is closed.
        showBirthdays();
        payroll_open::fillPayrollName(data.CDS_StelselNaam, name);
    } catch (const std::exception& e) {
        // No half-open payroll is left behind.
        ProgressBar1->SetPosition(ProgressBar1->Min());
        showError(dialogs(), e);
        closePayroll();
        return;
    }
    accept();
}

// Open goes off while the backups are shown; StelListSelectItem turns it on again for a payroll
// that is not damaged. Restore waits for a click in the new list.
void TOpenBoxdir::ShowBackupsBtnClick()
{
    OpenBtn->setEnabled(false);
    setBackupsShown(true);
    StelselList1->clear();
    RestoreBtn->setEnabled(false);
    for (const payroll_open::BackupFile& b :
         payroll_open::listBackups(dataFolder, selectedPayroll(), dialogs())) {
        auto* item = new QTreeWidgetItem(StelselList1, {b.name, sys::formatDate(b.modified.date())});
        // Setting a state is what gives the row its check box. Several rows can be ticked.
        item->setCheckState(0, Qt::Unchecked);
    }
}

void TOpenBoxdir::StelselList1Click()
{
    RestoreBtn->setEnabled(true);
}

// One confirmation covers all ticked archives, which are restored in list order. An archive that
// fails is reported and the loop goes on with the next; `failed` keeps the fact for the closing
// message. Declining turns the button off until a row is clicked again.
void TOpenBoxdir::RestoreBtnClick()
{
    if (!payroll_open::confirmRestore(dialogs())) {
        RestoreBtn->setEnabled(false);
        return;
    }
    bool failed = false;
    for (int i = 0; i < StelselList1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = StelselList1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const QString file = item->text(0);
        // The title is the part before the first dot: "Acme.1.zip" gives "Acme".
        TBackupProgressForm progress(file.section(QLatin1Char('.'), 0, 0), this);
        progress.FileLabel->setText(file);
        // The dialog takes no input while an archive is being restored. The exception is caught
        // inside the loop, so setEnabled(true) is reached after a failure too.
        setEnabled(false);
        progress.show();
        // The bar follows the bytes written, so it moves within a large table too; the label
        // names the entry in work.
        progress.ProgressBar1->SetMin(0);
        progress.ProgressBar1->SetMax(100);
        backup::RestoreHooks hooks;
        // The hooks refer to this pass's progress window, which outlives them because it is
        // declared first. Leaving out user input lets the window repaint without a click starting
        // something in mid-restore.
        hooks.onEntry = [&progress](const QString& entry, int, int) {
            progress.FileLabel->setText(entry);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        hooks.onBytes = [&progress](qint64 written, qint64 total) {
            // Multiplied before dividing, in 64 bits, so the percentage is not cut to 0: 50 of 200
            // bytes gives 25. A total of 0 shows 100 and avoids a division by zero.
            progress.ProgressBar1->SetPosition(total > 0 ? int(written * 100 / total) : 100);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        try {
            backup::restoreArchive(QDir(dataFolder).filePath(file), ProgramFolder, hooks);
        } catch (const std::exception& e) {
            failed = true;
            showError(dialogs(), e, QStringLiteral("Exception: "));
        }
        setEnabled(true);
    }
    if (failed)
        dialogs().error(QStringLiteral("Restore failed"));
    else
        dialogs().information(QStringLiteral("Restoring of selected payroll complete"));
    // A payroll restored over a damaged one can be opened now.
    const QString selected = selectedPayroll();
    // The name was read above because fillList clears the list and its selection. Selecting the
    // row again runs StelListSelectItem, which hides the backups and enables Open if the fresh
    // reading finds the payroll undamaged.
    if (selectedIsDamaged()) {
        fillList();
        const QList<QTreeWidgetItem*> again = StelList->findItems(selected, Qt::MatchExactly, 0);
        if (!again.isEmpty())
            StelList->setCurrentItem(again.first());
    }
}
