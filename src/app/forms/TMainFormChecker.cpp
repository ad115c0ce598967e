/*
 * Lists the payroll folders below `folder`, tries a write on each table of the chosen one and
 * rebuilds the table picked from the results. The widgets carry the data from step to step: a
 * click in StelList fills PathEdit, Check reads PathEdit and fills Errors, and Fix works on the
 * current row of Errors. Paths stand in Errors with the platform's separators and are turned back
 * to "/" before they reach key_repair. The tables opened here and those handled by key_repair
 * share the session named by `sessionName`.
 */
#include "TMainFormChecker.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/key_repair.h"
#include "app/payroll_open.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/progress_form.h"

// FormCreate runs at the end, once the widgets exist, so the list is already filled from the
// current directory when the caller gets the dialog. A caller that changes `folder` or
// `sessionName` afterwards has to call FormCreate again, which clears the list first.
TMainFormChecker::TMainFormChecker(QWidget* parent)
    : QDialog(parent), folder(QDir::currentPath()), sessionName(QStringLiteral("Session1_1"))
{
    setWindowTitle(QStringLiteral("Key Violation Checker"));
    StelList = new QTreeWidget(this);
    StelList->setObjectName(QStringLiteral("StelList"));
    StelList->setHeaderLabels({QStringLiteral("Naam"), QStringLiteral("Firmanaam")});
    StelList->setRootIsDecorated(false);
    StelList->setColumnWidth(0, 150);
    Label1 = new QLabel(QStringLiteral("Select the payroll with the key violation  error"), this);
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    // The folder shown until a payroll is chosen is a value of the installation.
    PathEdit->setText(TIniFile(sys::resolveNoCase(ProgramFolder, QStringLiteral("Installation.ini")))
                          .ReadString(QStringLiteral("KeyRepair"), QStringLiteral("Folder"), ProgramFolder));
    Errors = new QTreeWidget(this);
    Errors->setObjectName(QStringLiteral("Errors"));
    Errors->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Error")});
    Errors->setRootIsDecorated(false);
    Errors->setColumnWidth(0, 420);
    Errors->setStyleSheet(QStringLiteral("QTreeWidget { background-color: #ffff00; }"));
    CheckButton = new QPushButton(QStringLiteral("Check"), this);
    Button1 = new QPushButton(QStringLiteral("Fix"), this);
    ExitButton = new QPushButton(QStringLiteral("Exit"), this);
    P = new TProgressBar(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckButton);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(ExitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(StelList, 1);
    layout->addWidget(new QLabel(QStringLiteral("Payroll selected above"), this));
    layout->addWidget(PathEdit);
    layout->addWidget(Errors, 2);
    layout->addWidget(P);
    layout->addLayout(buttons);
    resize(600, 520);

    connect(StelList, &QTreeWidget::itemClicked, this, [this] { StelListClick(); });
    connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { ExitButtonClick(); });
    FormCreate();
}

// One table object is opened on each folder's "Firma.db" in turn. The first exception ends the
// walk: rows already added stay, and folders later in name order are not listed.
void TMainFormChecker::FormCreate()
{
    StelList->clear();
    TTable FirmaTable;
    FirmaTable.SetSessionName(sessionName);
    try {
        // Every payroll folder whose name does not begin with "."; a "." later in the name is fine.
        const QDir d(folder);
        // QDir::Hidden also brings in folders the platform marks hidden; names that begin with "."
        // are dropped by the test below.
        for (const QString& name : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            if (name.startsWith(QLatin1Char('.')) || !payroll_open::isPayrollFolder(d.filePath(name)))
                continue;
            FirmaTable.SetDatabaseName(d.filePath(name));
            FirmaTable.SetTableName(QStringLiteral("Firma.db"));
            FirmaTable.Open();
            FirmaTable.First();
            // A company file without records still gives a row, with an empty company name.
            const QString company =
                FirmaTable.IsEmpty() ? QString() : FirmaTable.FieldByName("FirmaNaam").AsString();
            // Closed before the next pass points the same object at another folder.
            FirmaTable.Close();
            new QTreeWidgetItem(StelList, {name, company});
        }
    } catch (const std::exception& e) {
        FirmaTable.Close();
        showError(dialogs(), e);
    }
}

// Column 0 holds the bare folder name, which becomes the current payroll name. With `folder`
// "/data" and the row "Acme", PathEdit gets "/data/Acme".
void TMainFormChecker::StelListClick()
{
    QTreeWidgetItem* item = StelList->currentItem();
    if (!item)
        return;
    MainForm()->SetStelsel(item->text(0));
    PathEdit->setText(QDir(folder).filePath(item->text(0)));
}

void TMainFormChecker::CheckButtonClick()
{
    Errors->clear();
    // The slash is added only when it is absent, so pressing Check again leaves the path as it is.
    if (!PathEdit->text().endsWith(QLatin1Char('/')))
        PathEdit->setText(PathEdit->text() + QLatin1Char('/'));
    const QStringList tables = key_repair::tablesIn(PathEdit->text());
    // The whole list goes in before the first test, with the second column empty. An empty second
    // column therefore means not yet tested or passed; only a refused write puts "Error" there.
    QList<QTreeWidgetItem*> rows;
    for (const QString& path : tables)
        rows << new QTreeWidgetItem(Errors, {QDir::toNativeSeparators(path), QString()});
    for (QTreeWidgetItem* row : rows) {
        if (!key_repair::tableTakesWrite(QDir::fromNativeSeparators(row->text(0)), sessionName))
            row->setText(1, QStringLiteral("Error"));
        dialogs().processMessages();
    }
}

// Rebuilds the current row's table, whether or not the check marked it. The progress callback
// moves the bar during the work, and both outcomes set it back to 0.
void TMainFormChecker::Button1Click()
{
    QTreeWidgetItem* row = Errors->currentItem();
    if (!row)
        return;
    try {
        const key_repair::FixResult result = key_repair::fixTable(
            QDir::fromNativeSeparators(row->text(0)), sessionName, [this](int done, int total) {
                // The maximum is set first, so the position is measured against the total of this
                // table.
                P->SetMax(total);
                P->SetPosition(done);
                dialogs().processMessages();
            });
        P->SetPosition(0);
        // Skipped records do not count as a failure: the rebuild has finished, and the warning
        // lists them in place of "Done".
        if (!result.skipped.isEmpty())
            dialogs().warning(QStringLiteral("These records could not be written back; they are kept in "
                                             "\"Rebuild.db\":\n") +
                              result.skipped.join(QLatin1Char('\n')));
        else
            dialogs().information(QStringLiteral("Done"));
    } catch (const std::exception& e) {
        P->SetPosition(0);
        showError(dialogs(), e);
    }
}

void TMainFormChecker::ExitButtonClick()
{
    accept();
}
