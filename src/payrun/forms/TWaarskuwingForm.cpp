#include "TWaarskuwingForm.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/data_errors.h"

TWaarskuwingForm::TWaarskuwingForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Waarskuwing"));
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint));
    auto* root = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("WAARSKUWING"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(40);
    big.setBold(true);
    Panel1->setFont(big);
    Panel1->setMinimumHeight(70);
    root->addWidget(Panel1);
    Label1 = new QLabel(QStringLiteral("Pos betaalperiode data na permanente l\u00eaers. Hierdie prosedure sluit die "
                                       "periode finaal af en sal u nie weer toelaat om na die periode te pos nie."),
                        this);
    Label1->setWordWrap(true);
    root->addWidget(Label1);
    root->addWidget(new QLabel(QStringLiteral("Periode wat gepos word :"), this));
    auto* period = new QFormLayout;
    PeriodEdit = new QLineEdit(this);
    BeginEdit = new QLineEdit(this);
    EndEdit = new QLineEdit(this);
    for (QLineEdit* e : {PeriodEdit, BeginEdit, EndEdit}) {
        e->setReadOnly(true);
        e->setMaximumWidth(140);
    }
    period->addRow(QStringLiteral("Periode Nr"), PeriodEdit);
    period->addRow(QStringLiteral("Begindatum"), BeginEdit);
    period->addRow(QStringLiteral("Einddatum"), EndEdit);
    root->addLayout(period);
    auto* note = new QLabel(QStringLiteral("Werknemers wat gemerk is as \"Betaal nie\" word uitgelaat en kan nie later na "
                                           "die periode gepos word nie. Elke werknemer met 'n betaalstaat word gepos, "
                                           "ongeag die werkspan."),
                            this);
    note->setWordWrap(true);
    root->addWidget(note);
    root->addWidget(new QLabel(QStringLiteral("Werknemers gemerk \"Nie Betaal\" :"), this));
    NotPaidList = new QListWidget(this);
    NotPaidList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NotPaidList->setSelectionMode(QAbstractItemView::NoSelection);
    root->addWidget(NotPaidList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(QStringLiteral("Gaan Voort"), this);
    CancelButton = new QPushButton(QStringLiteral("Kanselleer"), this);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    Timer1 = new QTimer(this);
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    setFixedSize(560, 560);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    paintPanel();
    runShowingErrors([this] { FormCreate(); });
    Timer1->start();
}

void TWaarskuwingForm::FormCreate()
{
    PeriodPosted = false;
    if (MainForm()->Eng) {
        OKButton->setText(QStringLiteral("OK"));
        CancelButton->setText(QStringLiteral("Cancel"));
        Panel1->setText(QStringLiteral("WARNING"));
        Label1->setText(QStringLiteral(
            "This procedure will do a Period End, no corrections to this period will be allowed after completion?"));
    }
    TFormdata& d = *Formdata();
    for (TTable* t : {&d.Tablemagt, &d.Table6, &d.Table16})
        if (!t->Active())
            t->Open();
    const int period = d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsInteger();
    PeriodEdit->setText(d.Tablemagt.FieldByName(QStringLiteral("Periode")).AsString());
    if (d.Table6.FindKey({period})) {
        const QString format = sys::shortDateFormat();
        BeginEdit->setText(d.Table6.FieldByName(QStringLiteral("Begindatum")).AsDateTime().date().toString(format));
        EndEdit->setText(d.Table6.FieldByName(QStringLiteral("Einddatum")).AsDateTime().date().toString(format));
    } else {
        BeginEdit->setText(QStringLiteral("Fout!"));
        EndEdit->setText(QStringLiteral("Fout!"));
    }
    TTable& sheets = d.Table16;
    sheets.SetFiltered(false);
    sheets.SetFilter(QString());
    for (sheets.First(); !sheets.Eof(); sheets.Next())
        if (sheets.FieldByName(QStringLiteral("Betaal")).AsString() == QLatin1String("Betaal nie"))
            NotPaidList->addItem(sheets.FieldByName(QStringLiteral("Nommer")).AsString() + QLatin1Char(' ') +
                                 sheets.FieldByName(QStringLiteral("Naam")).AsString());
    sheets.First();
}

void TWaarskuwingForm::paintPanel()
{
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, red ? Qt::red : Qt::white);
    p.setColor(QPalette::WindowText, red ? Qt::white : Qt::red);
    Panel1->setPalette(p);
}

void TWaarskuwingForm::Timer1Timer()
{
    red = !red;
    paintPanel();
}

void TWaarskuwingForm::OKButtonClick()
{
    PeriodPosted = false;
    Timer1->stop();
    hide();
    if (post)
        runShowingErrors(post);
    done(QDialog::Accepted);
}

void TWaarskuwingForm::CancelButtonClick()
{
    PeriodPosted = false;
    done(QDialog::Rejected);
}
