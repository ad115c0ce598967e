#include "TFormVelderBoerPiecework.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "mail/upload_server.h"
#include "paysheet/piecework_exchange.h"
#include "platform/system/secret_store.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/dialogs.h"

namespace {

paysheet::PieceWorkPlace currentPlace()
{
    paysheet::PieceWorkPlace place;
    place.dataFolder = ProgramFolder;
    place.payroll = MainForm()->Stelsel();
    place.payrollFolder = ProgramFolder + QLatin1Char('/') + place.payroll;
    TTable& company = Formdata()->Tablemagt;
    if (!company.Active())
        company.Open();
    company.First();
    place.period = company.FieldByName("Periode").AsInteger();
    return place;
}

UploadServerSettings serverSettings() { return readUploadServerSettings(sys::SecretStore()); }

} // namespace

TFormVelderBoerPiecework::TFormVelderBoerPiecework(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVelderBoerPiecework"));
    setWindowTitle(QStringLiteral("Import"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Button1 = new QPushButton(QStringLiteral("Import"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    column->addWidget(Button1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    column->addWidget(ListBox1, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { runShowingErrors([this] { Button1Click(); }); });
    resize(353, 372);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormVelderBoerPiecework::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runShowingErrors([this] { FormShow(); });
}

void TFormVelderBoerPiecework::FormShow() { LoadPieceWorkList(); }

void TFormVelderBoerPiecework::LoadPieceWorkList()
{
    ListBox1->clear();
    ListBox1->addItems(paysheet::loadPieceWorkList(serverSettings(), currentPlace(), dialogs()));
}

QString TFormVelderBoerPiecework::DownloadSelectedPieceWork()
{
    const QListWidgetItem* selected = ListBox1->currentItem();
    const QString line = selected && selected->isSelected() ? selected->text() : QString();
    return paysheet::downloadSelectedPieceWork(serverSettings(), currentPlace(), line, dialogs());
}

void TFormVelderBoerPiecework::ImportSelectedPieceWork(const QString& path)
{
    paysheet::importPieceWorkFrom(*Formdata(), dialogs(), path);
}

void TFormVelderBoerPiecework::Button1Click()
{
    const QString path = DownloadSelectedPieceWork();
    if (path.isEmpty())
        return; // nothing selected or nothing arrived: the form stays for another try
    ImportSelectedPieceWork(path);
    dialogs().information(paysheet::PieceWorkDone);
    accept();
}
