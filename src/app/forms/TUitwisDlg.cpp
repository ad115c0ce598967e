#include "TUitwisDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "TPasswordDlg.h"
#include "app/payroll_sets.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace {
const QString WhitePanel = QStringLiteral("background-color: white; color: red;");
const QString RedPanel = QStringLiteral("background-color: red; color: white;");
} // namespace

TUitwisDlg::TUitwisDlg(QWidget* parent) : QDialog(parent), programFolder(ProgramFolder)
{
    setWindowTitle(QStringLiteral("Kies die loonstelsel om uit te wis"));
    setModal(true);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();
    Panel1 = new QLabel(QStringLiteral("WAARSKUWING"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setStyleSheet(WhitePanel);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("Delete"), this);
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(ListBox2, 1);
    layout->addWidget(Panel1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    resize(360, 380);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    runLogin = [this] {
        TPasswordDlg login(this);
        login.exec();
        return login.Tag;
    };
    FormCreate();
    Timer1->start();
}

void TUitwisDlg::FormCreate()
{
    ListBox1->clear();
    ListBox1->addItems(payroll_sets::deletableEntries(programFolder));
    setWindowTitle(QStringLiteral("Select the company to delete"));
    Label1->setText(QStringLiteral(
        "WARNING:  After the company is deleted, it can no longer be opened and all data will be lost"));
}

void TUitwisDlg::Timer1Timer()
{
    inverted = !inverted;
    Panel1->setStyleSheet(inverted ? RedPanel : WhitePanel);
}

void TUitwisDlg::ListBox1Click()
{
    OKButton->setEnabled(!ListBox1->selectedItems().isEmpty());
}

void TUitwisDlg::OKButtonClick()
{
    const QList<QListWidgetItem*> items = ListBox1->selectedItems();
    if (items.isEmpty())
        return;
    const QString name = items.first()->text();
    auto login = [this](const QString& folder) {
        TTable& users = Formdata()->Tablewagwd;
        users.Close();
        users.SetDatabaseName(folder);
        try {
            return runLogin() == 1;
        } catch (const std::exception& e) {
            // A folder without users cannot confirm a deletion.
            showError(dialogs(), e);
            return false;
        }
    };
    if (payroll_sets::deletePayroll(programFolder, name, dialogs(), login))
        accept();
}

void TUitwisDlg::CancelButtonClick()
{
    reject();
}
