/*
 * Walks the user through pages of a QStackedWidget, either to pack chosen payroll folders into
 * archives or to unpack archives again. The page now showing is the wizard's state:
 * VoortButtonClick and TerugButtonClick pick the next page from it and from the radio buttons, and
 * the last page of each path hands the choices to the backup functions. A backup asks for the
 * payrolls, then the place, and may go on to mailing. A restore asks for the place first, since
 * the list of archives is read from it. madeArchive carries the result of makeBackups over to
 * sendMail.
 */
#include "TBackupForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "app/backup.h"
#include "data/globals.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/secret_store.h"
#include "platform/ui/dialogs.h"

namespace {

// Builds one wizard page, a wrapped label for each line in a vertical layout, and adds it to `nb`.
// Callers put their own widgets below the labels through layout(); those that want a stretch cast
// it back to QVBoxLayout, which holds only as long as one is installed here.
QWidget* page(QStackedWidget* nb, const QString& name, const QStringList& lines)
{
    auto* w = new QWidget(nb);
    w->setObjectName(name);
    auto* layout = new QVBoxLayout(w);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, w);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    nb->addWidget(w);
    return w;
}

// The time is on the 24-hour clock with leading zeros, so five past nine in the morning ends in
// "09:05:00". It tells apart archives changed on the same day.
QString dateTimeText(const QDateTime& dt)
{
    return sys::formatDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

QTreeWidget* checkList(QWidget* parent, const QStringList& headers, const QString& name)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    // Rows have no children, so the space for expand arrows is dropped.
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, 220);
    return list;
}

// The first column of the ticked rows, in list order; empty when nothing is ticked. The backup
// functions receive this text as the name, so the column must show the entry's plain name and
// nothing added to it.
QStringList checkedNames(QTreeWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
            names << list->topLevelItem(i)->text(0);
    return names;
}

} // namespace

// The pages are built once and kept, and FormCreate then fills the payroll and disk lists from the
// program folder. Code that changes a folder or `places` afterwards has to call FormCreate again
// for those lists to follow.
TBackupForm::TBackupForm(QWidget* parent)
    : QDialog(parent), dataFolder(ProgramFolder), payrollFolder(ProgramFolder),
      rootFolder(QDir::rootPath())
{
    setWindowTitle(QStringLiteral("Backup/Restore"));
    setModal(true);
    // Captures `this` and not the folder's value, so a dataFolder changed later counts at the next
    // FormCreate.
    places = [this] { return backup::otherPlaces(dataFolder); };

    NB = new QStackedWidget(this);
    NB->setObjectName(QStringLiteral("NB"));

    StartPage = page(NB, QStringLiteral("StartPage"),
                     {QStringLiteral("Click 'Next' to get started ..."),
                      QStringLiteral("This assistant will help you back up or restore Velder Lone files.")});
    SpeedButton1 = new QPushButton(QStringLiteral("Tutorial on how to Backup/Restore"), StartPage);
    SpeedButton2 = new QPushButton(QStringLiteral("Tutorial on How to Restore Auto Backups"), StartPage);
    StartPage->layout()->addWidget(SpeedButton1);
    StartPage->layout()->addWidget(SpeedButton2);
    static_cast<QVBoxLayout*>(StartPage->layout())->addStretch();

    KeusePage = page(NB, QStringLiteral("KeusePage"), {QStringLiteral("Select the task you want to perform")});
    RugsteunCheck = new QRadioButton(QStringLiteral("Backup a payroll"), KeusePage);
    HerwinCheck = new QRadioButton(QStringLiteral("Restore a payroll"), KeusePage);
    // Only the clicked signal is connected below, and setChecked does not send it, so Label13 is
    // hidden by hand to match this choice.
    RugsteunCheck->setChecked(true);
    Label13 = new QLabel(
        QStringLiteral("Backups numbered \"_1\" to \"_8\" are previous backups with \"_8\" the oldest."), KeusePage);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label13->setWordWrap(true);
    Label13->hide();
    auto* autoNote = new QLabel(
        QStringLiteral("Auto backups are clearly indicated. The numbers start at \"_1\" and increments up to "
                       "\"_100\" where after it will start again at \"_1\" and replace the existing auto backups"),
        KeusePage);
    autoNote->setWordWrap(true);
    for (QWidget* w : {static_cast<QWidget*>(RugsteunCheck), static_cast<QWidget*>(HerwinCheck),
                       static_cast<QWidget*>(Label13), static_cast<QWidget*>(autoNote)})
        KeusePage->layout()->addWidget(w);
    static_cast<QVBoxLayout*>(KeusePage->layout())->addStretch();

    StelselPage = page(NB, QStringLiteral("StelselPage"), {QStringLiteral("Select the payroll(s) to back up:")});
    StelselList = checkList(StelselPage, {QStringLiteral("Payroll"), QStringLiteral("Date")},
                            QStringLiteral("StelselList"));
    StelselPage->layout()->addWidget(StelselList);

    WaarPage = page(NB, QStringLiteral("WaarPage"),
                    {QStringLiteral("Select the place where the backup should be made or from where it should be "
                                    "restored:")});
    // Radio buttons exclude each other among those with the same parent, so this pair and the
    // backup/restore pair on KeusePage are chosen independently.
    HddCheck = new QRadioButton(QStringLiteral("Velder Lone installation directory"), WaarPage);
    HDD2check = new QRadioButton(QStringLiteral("Flash Drive or Netwerk HDD "), WaarPage);
    HddCheck->setChecked(true);
    DiskList = new QListWidget(WaarPage);
    DiskList->setObjectName(QStringLiteral("DiskList"));
    WaarPage->layout()->addWidget(HddCheck);
    WaarPage->layout()->addWidget(HDD2check);
    WaarPage->layout()->addWidget(DiskList);

    BackupPage = page(NB, QStringLiteral("BackupPage"),
                      {QStringLiteral("All necessary information has been obtained and the backup can start now."),
                       QStringLiteral("Make sure there is a Flash Drive or clean stiffy in the computer if you have "
                                      "chosen to back up on one."),
                       QStringLiteral("Then click 'Finish'")});
    static_cast<QVBoxLayout*>(BackupPage->layout())->addStretch();

    BackupsPage = page(NB, QStringLiteral("BackupsPage"), {QStringLiteral("Select the payroll to be restored:")});
    BackupList = checkList(BackupsPage, {QStringLiteral("Payroll"), QStringLiteral("Last Backup")},
                           QStringLiteral("BackupList"));
    BackupsPage->layout()->addWidget(BackupList);

    RestorePage = page(
        NB, QStringLiteral("RestorePage"),
        {QStringLiteral("All necessary information has been obtained and the restoring process can now begin."),
         QStringLiteral("Make sure that the previous backed up payroll is available on the computer."),
         QStringLiteral("Then click 'Finish'")});
    static_cast<QVBoxLayout*>(RestorePage->layout())->addStretch();

    StuurEpos = page(NB, QStringLiteral("StuurEpos"),
                     {QStringLiteral("Fill in the fields below before sending the customized backup to Velder Lone "
                                     "SUPPORT by email.")});
    Edit1 = new QLineEdit(StuurEpos);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Memo1 = new QPlainTextEdit(StuurEpos);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    StuurEpos->layout()->addWidget(new QLabel(QStringLiteral("Name of Sender :"), StuurEpos));
    StuurEpos->layout()->addWidget(Edit1);
    StuurEpos->layout()->addWidget(
        new QLabel(QStringLiteral("Provide brief description of error or problem  (may not be empty)"), StuurEpos));
    StuurEpos->layout()->addWidget(Memo1);

    EposBoodskap = page(NB, QStringLiteral("EposBoodskap"),
                        {QStringLiteral("THE EMAIL IS WAS SENT"),
                         QStringLiteral("In the event of an error message being received that the email was not "
                                        "sent, you should try again later, or bring it to the attention of Velder "
                                        "Lone.")});
    static_cast<QVBoxLayout*>(EposBoodskap->layout())->addStretch();

    VoortButton = new QPushButton(QStringLiteral("Next"), this);
    TerugButton = new QPushButton(QStringLiteral("Go Back"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Cancel"), this);
    VoortButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(TerugButton);
    buttons->addWidget(VoortButton);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NB, 1);
    layout->addLayout(buttons);
    resize(520, 400);

    connect(VoortButton, &QPushButton::clicked, this, [this] { VoortButtonClick(); });
    connect(TerugButton, &QPushButton::clicked, this, [this] { TerugButtonClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(RugsteunCheck, &QRadioButton::clicked, this, [this] { RugsteunCheckClick(); });
    connect(HerwinCheck, &QRadioButton::clicked, this, [this] { HerwinCheckClick(); });
    connect(HddCheck, &QRadioButton::clicked, this, [this] { HddCheckClick(); });
    connect(HDD2check, &QRadioButton::clicked, this, [this] { HDD2checkClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    FormCreate();
}

// May run more than once: both lists are cleared before they are filled, which drops earlier ticks
// and the selected disk. BackupList is left alone here, as it is filled on leaving WaarPage.
void TBackupForm::FormCreate()
{
    StelselList->clear();
    for (const backup::FolderEntry& e : backup::payrollFolders(payrollFolder)) {
        // Constructing the item with the list as its parent already appends it. Setting a check
        // state, even Unchecked, is what makes the box appear.
        auto* item = new QTreeWidgetItem(StelselList, {e.name, sys::formatDate(e.modified.date())});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    DiskList->clear();
    // Calling an empty std::function throws, so an unset `places` gives an empty list instead.
    DiskList->addItems(places ? places() : QStringList());
    HddCheckClick();
    showPage(StartPage);
    clicked = false;
    // Has to follow showPage: on a later run that call still sees `clicked` from the earlier use
    // and writes "Continue".
    VoortButton->setText(QStringLiteral("Next"));
}

// Page changes go through here so that the buttons agree with the page. Before the first click the
// caption stays "Next"; after it, moving to WaarPage gives "Continue" and moving on to BackupPage
// gives "Finish".
void TBackupForm::showPage(QWidget* p)
{
    NB->setCurrentWidget(p);
    TerugButton->setEnabled(p != StartPage && p != KeusePage);
    if (clicked)
        VoortButton->setText(p == BackupPage || p == RestorePage || p == EposBoodskap ? QStringLiteral("Finish")
                                                                                       : QStringLiteral("Continue"));
}

// Empty has two meanings: the installation folder is chosen, or the other choice is made with
// nothing selected in DiskList. VoortButtonClick stops the second case on WaarPage, so the later
// steps can take empty as the installation folder.
QString TBackupForm::chosenPlace() const
{
    if (HddCheck->isChecked())
        return QString();
    const QList<QListWidgetItem*> items = DiskList->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TBackupForm::VoortButtonClick()
{
    // Set before any showPage below, which changes the caption only once this is true.
    clicked = true;
    QWidget* current = NB->currentWidget();
    if (current == StartPage) {
        showPage(KeusePage);
    } else if (current == KeusePage) {
        // A restore skips StelselPage, because what can be restored depends on the place chosen
        // next.
        showPage(RugsteunCheck->isChecked() ? StelselPage : WaarPage);
    } else if (current == StelselPage) {
        if (checkedNames(StelselList).isEmpty()) {
            dialogs().error(QStringLiteral("First select a payroll before proceeding"));
            showPage(StelselPage);
            return;
        }
        showPage(WaarPage);
    } else if (current == WaarPage) {
        // HDD2check is tested too, since chosenPlace is also empty for the installation folder,
        // which is a valid choice.
        if (HDD2check->isChecked() && chosenPlace().isEmpty()) {
            dialogs().error(QStringLiteral("First select the drive where the backup is to be made"));
            showPage(WaarPage);
            return;
        }
        if (RugsteunCheck->isChecked()) {
            showPage(BackupPage);
        } else {
            // Filled again on each way through, as the user may have gone back and changed the
            // place. Ticks set earlier are lost with the old rows.
            fillBackupList();
            showPage(BackupsPage);
        }
    } else if (current == BackupPage) {
        makeBackups();
    } else if (current == StuurEpos) {
        sendMail();
    } else if (current == EposBoodskap) {
        accept();
    } else if (current == BackupsPage) {
        showPage(RestorePage);
    } else if (current == RestorePage) {
        restore();
    }
}

// WaarPage is shared by both tasks, so the way back from it depends on the radio button: KeusePage
// for a restore, StelselPage for a backup. Going back refills no list, so ticks are still there on
// the page returned to.
void TBackupForm::TerugButtonClick()
{
    QWidget* current = NB->currentWidget();
    if (current == StelselPage)
        showPage(KeusePage);
    else if (current == WaarPage)
        showPage(HerwinCheck->isChecked() ? KeusePage : StelselPage);
    else if (current == BackupPage || current == BackupsPage)
        showPage(WaarPage);
    else if (current == RestorePage || current == StuurEpos)
        showPage(BackupsPage);
}

// Only Yes closes the wizard, with a rejected result; any other answer leaves the page and its
// choices as they were.
void TBackupForm::BitBtn3Click()
{
    if (dialogs().message(Dialogs::Kind::Confirmation, QStringLiteral("Cancel backup / restore process?"),
                          Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        reject();
}

void TBackupForm::RugsteunCheckClick()
{
    Label13->hide();
}

void TBackupForm::HerwinCheckClick()
{
    Label13->show();
}

// A selection made earlier stays in the greyed list but has no effect, because chosenPlace looks
// at HddCheck first.
void TBackupForm::HddCheckClick()
{
    DiskList->setEnabled(false);
    DiskList->setBackgroundRole(QPalette::Button);
}

void TBackupForm::HDD2checkClick()
{
    DiskList->setEnabled(true);
    DiskList->setBackgroundRole(QPalette::Base);
}

// The address comes from the [Backup] section of "Installation.ini" in dataFolder. A missing key
// reads as empty, and the click then opens nothing.
void TBackupForm::openTutorial(const QString& key)
{
    const QString address =
        TIniFile(sys::resolveNoCase(dataFolder, QStringLiteral("Installation.ini")))
            .ReadString(QStringLiteral("Backup"), key, QString());
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void TBackupForm::SpeedButton1Click()
{
    openTutorial(QStringLiteral("TutorialBackup"));
}

void TBackupForm::SpeedButton2Click()
{
    openTutorial(QStringLiteral("TutorialAutoBackup"));
}

void TBackupForm::fillBackupList()
{
    BackupList->clear();
    // Must be the same choice as in restore(), which passes on names only; with another fallback
    // there, a name listed from one folder would be looked for in a different one.
    const QString place = chosenPlace().isEmpty() ? dataFolder : chosenPlace();
    for (const backup::FolderEntry& e : backup::archivesIn(place)) {
        auto* item = new QTreeWidgetItem(BackupList, {e.name, dateTimeText(e.modified)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
}

void TBackupForm::makeBackups()
{
    // The place goes in as chosen, empty for the installation folder, whereas fillBackupList and
    // restore put dataFolder in its stead.
    const backup::Setup setup{dataFolder, payrollFolder, rootFolder, chosenPlace()};
    // Qt stacks override cursors, so each busy call with true needs one with false after it, or
    // the wait cursor stays.
    const backup::Outcome outcome =
        backup::backupPayrolls(setup, checkedNames(StelselList), dialogs(), [](bool busy) {
            if (busy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
    // Kept before the failure test, so an archive named by a run that also failed is remembered. A
    // run that names none leaves the earlier one in place.
    if (!outcome.lastArchive.isEmpty())
        madeArchive = outcome.lastArchive;
    // The wizard stays on BackupPage, where the user can click again or go back and choose
    // differently.
    if (outcome.failed)
        return;
    if (dialogs().message(Dialogs::Kind::Confirmation,
                          QStringLiteral("Do you want to forward the backup just made for VELDER LONE SUPPORT."),
                          Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        showPage(StuurEpos);
    else
        accept();
}

void TBackupForm::restore()
{
    const QString place = chosenPlace().isEmpty() ? dataFolder : chosenPlace();
    // Disabling the dialog disables its buttons with it, so a second click cannot start another
    // restore or change the page during this one.
    setEnabled(false);
    const backup::Outcome outcome =
        backup::restoreArchives(place, checkedNames(BackupList), payrollFolder, dialogs());
    // Comes before the outcome is looked at, because after a failure the wizard stays open on
    // RestorePage and must be usable.
    setEnabled(true);
    if (!outcome.failed)
        accept();
}

// Sent moves on to the closing page and NotSent ends the wizard as rejected. NoMethod stays on
// this page with the sender and description as typed.
void TBackupForm::sendMail()
{
    const sys::SecretStore secrets;
    switch (backup::mailBackup(dataFolder, Edit1->text(), Memo1->toPlainText(), madeArchive, secrets,
                               dialogs())) {
    case backup::MailResult::Sent:
        showPage(EposBoodskap);
        break;
    case backup::MailResult::NotSent:
        reject();
        break;
    case backup::MailResult::NoMethod:
        break;
    }
}
