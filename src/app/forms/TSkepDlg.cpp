#include "TSkepDlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "TMainForm.h"
#include "app/payroll_sets.h"
#include "app/startup.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/system/clock.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"

namespace {

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(-1); // the new record's field is empty until a value is chosen
    return c;
}

QLabel* wrapped(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

TSkepDlg::TSkepDlg(TMainForm* mainForm, QWidget* parent) : QDialog(parent), mainForm(mainForm)
{
    setWindowTitle(QStringLiteral("Skep van 'n nuwe loonstelsel"));
    setModal(true);
    for (const char* caption :
         {"Loonstelsel", "Maatskappy", "Adres", "Bank", "Logo", "Periodes", "Wagwoord"}) {
        auto* page = new QGroupBox(QString::fromUtf8(caption), this);
        page->setObjectName(QString::fromUtf8(caption));
        Pages << page;
    }

    // 1: the name
    QGroupBox* p = Pages[0];
    Label1 = new QLabel(QStringLiteral("Naam van nuwe loonstelsel of maatskappy"), p);
    Edit1 = lineEdit(p, "Edit1", payroll_sets::MaxNameLength);
    Edit1->installEventFilter(this);
    Label1->setBuddy(Edit1);
    MaxLengthLabel =
        new QLabel(QStringLiteral("Hoogstens %1 karakters.").arg(payroll_sets::MaxNameLength), p);
    MaxLengthLabel->setObjectName(QStringLiteral("MaxLengthLabel"));
    Label2 = new QLabel(QStringLiteral("Voorbeeld van 'n naam:  LONE2005"), p);
    Label3 = new QLabel(QStringLiteral("Moenie enige spasie, punte of kommas gebruik nie."), p);
    Label4 = new QLabel(QStringLiteral("Die naam/stelsel mag nie al reeds bestaan nie."), p);
    Label5 = wrapped(
        p, QStringLiteral("Skep een loonstelsel vir elke verskillende betaal periode. Bv. indien daar "
                          "WEEKLIKS en MAANDELIKS betaal word, skep dan twee loonstelsels, bv. "
                          "LONE2005 en daarna SAL2005"));
    auto* l1 = new QVBoxLayout(p);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, Edit1, MaxLengthLabel, Label2, Label3, Label4, Label5})
        l1->addWidget(w);
    l1->addStretch();

    // 2: the company
    p = Pages[1];
    MaatskappyNo = lineEdit(p, "MaatskappyNo", 20);
    LBSnommer = lineEdit(p, "LBSnommer", 15);
    LBSnommer->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), LBSnommer));
    WVFNommer = lineEdit(p, "WVFNommer", 30);
    Vraesteller = lineEdit(p, "Vraesteller", 30);
    BelastingTabelle = comboBox(p, "BelastingTabelle", payroll_sets::taxTables());
    Diplomatiek = comboBox(p, "Diplomatiek", {QStringLiteral("Ja"), QStringLiteral("Nee")});
    Diplomatiek->hide();
    auto* f2 = new QFormLayout(p);
    f2->addRow(QStringLiteral("Maatskappy Nommer"), MaatskappyNo);
    f2->addRow(QStringLiteral("LBS Nommer"), LBSnommer);
    f2->addRow(QStringLiteral("WVFNommer"), WVFNommer);
    f2->addRow(QStringLiteral("Personeel Bestuurder"), Vraesteller);
    f2->addRow(QStringLiteral("Belasting tabelle"), BelastingTabelle);

    // 3: the address
    p = Pages[2];
    Adreslyn1 = lineEdit(p, "Adreslyn1", 35);
    Adreslyn2 = lineEdit(p, "Adreslyn2", 35);
    Adreslyn3 = lineEdit(p, "Adreslyn3", 35);
    Adreslyn4 = lineEdit(p, "Adreslyn4", 35);
    Poskode = lineEdit(p, "Poskode", 10);
    Telefoon = lineEdit(p, "Telefoon", 20);
    Faks = lineEdit(p, "Faks", 20);
    Epos = lineEdit(p, "Epos", 100);
    Webadres = lineEdit(p, "Webadres", 100);
    auto* f3 = new QFormLayout(p);
    f3->addRow(QStringLiteral("Adres"), Adreslyn1);
    f3->addRow(QString(), Adreslyn2);
    f3->addRow(QString(), Adreslyn3);
    f3->addRow(QString(), Adreslyn4);
    f3->addRow(QStringLiteral("Poskode"), Poskode);
    f3->addRow(QStringLiteral("Tel"), Telefoon);
    f3->addRow(QStringLiteral("Faks"), Faks);
    f3->addRow(QStringLiteral("Epos adres"), Epos);
    f3->addRow(QStringLiteral("Webadres"), Webadres);

    // 4: the bank
    p = Pages[3];
    Bankier = comboBox(p, "Bankier", payroll_sets::bankNames());
    Banktak = lineEdit(p, "Banktak", 20);
    Bankrek = lineEdit(p, "Bankrek", 20);
    Bankadres1 = lineEdit(p, "Bankadres1", 20);
    Bankadres2 = lineEdit(p, "Bankadres2", 20);
    auto* f4 = new QFormLayout(p);
    f4->addRow(QStringLiteral("Bankier"), Bankier);
    f4->addRow(QStringLiteral("Bank Takkode"), Banktak);
    f4->addRow(QStringLiteral("Bank Rekening nr"), Bankrek);
    f4->addRow(QStringLiteral("Bankadres"), Bankadres1);
    f4->addRow(QString(), Bankadres2);

    // 5: the logo
    p = Pages[4];
    FirmaLogo = new QLabel(p);
    FirmaLogo->setObjectName(QStringLiteral("FirmaLogo"));
    FirmaLogo->setFixedSize(200, 120);
    FirmaLogo->setFrameShape(QFrame::Box);
    FirmaLogo->setAlignment(Qt::AlignCenter);
    SpeedButton3 = new QPushButton(QStringLiteral("Browse Foto"), p);
    SpeedButton4 = new QPushButton(QStringLiteral("Clear Foto"), p);
    auto* l5 = new QVBoxLayout(p);
    l5->addWidget(FirmaLogo);
    auto* logoButtons = new QHBoxLayout;
    logoButtons->addWidget(SpeedButton3);
    logoButtons->addWidget(SpeedButton4);
    logoButtons->addStretch();
    l5->addLayout(logoButtons);
    l5->addStretch();

    // 6: the periods
    p = Pages[5];
    BetaalPeriode = comboBox(p, "BetaalPeriode", payroll_sets::payIntervals());
    DateTimePicker1 = new QDateEdit(p);
    DateTimePicker2 = new QDateEdit(p);
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2})
        setUpDateEdit(*d);
    auto* f6 = new QFormLayout(p);
    f6->addRow(QStringLiteral("Betaalperiode"), BetaalPeriode);
    f6->addRow(QStringLiteral("Begin datum van eerste betaalperiode"), DateTimePicker1);
    f6->addRow(QStringLiteral("Einddatum van eerste betaalperiode"), DateTimePicker2);

    // 7: the password
    p = Pages[6];
    Wagwoord = lineEdit(p, "Wagwoord", 10);
    Edit2 = lineEdit(p, "Edit2", 10);
    for (QLineEdit* e : {Wagwoord, Edit2})
        e->setEchoMode(QLineEdit::Password);
    Edit3 = lineEdit(p, "Edit3", 20);
    auto* l7 = new QVBoxLayout(p);
    l7->addWidget(wrapped(p, QStringLiteral("Lees enige wagwoord in om u loonstelsel te beskerm ( moenie die "
                                            "wagwoord vergeet nie)")));
    l7->addWidget(Wagwoord);
    l7->addWidget(wrapped(p, QStringLiteral("Herhaal wagwoord hieronder om dit te bevestig")));
    l7->addWidget(Edit2);
    l7->addWidget(
        wrapped(p, QStringLiteral("Hoof- en kleinletters is belangrik en moet ook onthou word by die "
                                  "invoer van wagwoorde")));
    l7->addWidget(new QLabel(QStringLiteral("Naam van persoon wat die lone en salarisse doen"), p));
    l7->addWidget(Edit3);
    l7->addStretch();

    BitBtn1 = new QPushButton(QStringLiteral("Terug"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Volgende"), this);
    OKBtn = new QPushButton(QStringLiteral("Aanvaar"), this);
    CancelBtn = new QPushButton(QStringLiteral("Kanselleer"), this);
    // Enter goes to the page's default button only (showStep): a button that merely has the
    // focus, as "Kanselleer" gets it when "Volgende" is disabled under it, must not take it.
    for (QPushButton* b : {BitBtn1, BitBtn2, OKBtn, CancelBtn})
        b->setAutoDefault(false);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(StatusLabel, 1);
    for (QPushButton* b : {BitBtn1, BitBtn2, OKBtn, CancelBtn})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* page : Pages)
        layout->addWidget(page, 1);
    layout->addLayout(buttons);
    setMinimumSize(560, 380);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    FormCreate();
}

void TSkepDlg::FormCreate()
{
    DateTimePicker1->setDate(sys::Clock::today());
    DateTimePicker2->setDate(sys::Clock::today());
    Step = 1;
    if (MainForm()->Eng) {
        setWindowTitle(QStringLiteral("Create a new company"));
        Label1->setText(QStringLiteral("Name of new company"));
        MaxLengthLabel->setText(QStringLiteral("At most %1 characters.").arg(payroll_sets::MaxNameLength));
        Label2->setText(QStringLiteral("Example of a company name:  WAGE2019"));
        Label3->setText(QStringLiteral("Don't use any full stops or commas"));
        Label4->setText(QStringLiteral("The company must not already exist"));
        Label5->setText(
            QStringLiteral("See the manual for more information about grouping employees into companies"));
        OKBtn->setText(QStringLiteral("OK"));
        CancelBtn->setText(QStringLiteral("Cancel"));
    }
    showStep();
}

void TSkepDlg::showStep()
{
    const bool last = Step == 7;
    QPushButton* forward = last ? OKBtn : BitBtn2;
    const bool forwardHadFocus = BitBtn2->hasFocus() || OKBtn->hasFocus();
    for (int i = 0; i < Pages.size(); ++i)
        Pages[i]->setVisible(i + 1 == Step);
    BitBtn1->setEnabled(Step > 1);
    forward->setEnabled(true);
    (last ? BitBtn2 : OKBtn)->setEnabled(false);
    CancelBtn->setEnabled(true);
    // Enter moves on, or accepts on the last page.
    (last ? BitBtn2 : OKBtn)->setDefault(false);
    forward->setDefault(true);
    QWidget* focused = focusWidget();
    if (forwardHadFocus || (focused && (!focused->isEnabled() || !focused->isVisibleTo(this))))
        forward->setFocus();
}

void TSkepDlg::BitBtn2Click()
{
    Step = std::min(Step + 1, 7);
    showStep();
}

void TSkepDlg::BitBtn1Click()
{
    Step = std::max(Step - 1, 1);
    showStep();
}

bool TSkepDlg::Edit1KeyPress(QChar key)
{
    if (payroll_sets::isNameCharacter(key))
        return true;
    dialogs().warning(
        byLanguage(QStringLiteral("Only use A-Z and 0-9"), QStringLiteral("Gebruik slegs A-Z en 0-9")));
    clearNameOnKeyUp = true;
    return false;
}

void TSkepDlg::Edit1KeyUp()
{
    if (clearNameOnKeyUp)
        Edit1->clear();
    clearNameOnKeyUp = false;
}

bool TSkepDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1) {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // Editing keys carry no text or a control character.
            if (!text.isEmpty() && text.at(0).isPrint() && !Edit1KeyPress(text.at(0)))
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            Edit1KeyUp();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSkepDlg::SpeedButton3Click()
{
    const QString path = dialogs().openFile(QStringLiteral("Kies Firma Logo..."),
                                            QStringLiteral("Bitmap Leêr (*.BMP)"), ProgramFolder);
    if (path.isEmpty())
        return;
    QFile file(path);
    QPixmap picture;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (bytes.isEmpty() || !picture.loadFromData(bytes)) {
        dialogs().error(QStringLiteral("'%1' is not a valid picture").arg(path));
        return;
    }
    logo = bytes;
    FirmaLogo->setPixmap(picture.scaled(FirmaLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TSkepDlg::SpeedButton4Click()
{
    if (!dialogs().yesNo(byLanguage(QStringLiteral("Are you sure ?"), QStringLiteral("Is u seker ?"))))
        return;
    logo.clear();
    FirmaLogo->clear();
}

void TSkepDlg::OKBtnClick()
{
    payroll_sets::NewPayroll v;
    v.name = Edit1->text();
    for (QLineEdit* e : {MaatskappyNo, WVFNommer, Vraesteller, Adreslyn1, Adreslyn2, Adreslyn3, Adreslyn4,
                         Poskode, Telefoon, Faks, Epos, Webadres, Banktak, Bankrek, Bankadres1, Bankadres2}) {
        if (!e->text().isEmpty())
            v.company.insert(e->objectName(), e->text());
    }
    if (!LBSnommer->text().isEmpty())
        v.company.insert(QStringLiteral("LBSnommer"), LBSnommer->text().toDouble());
    for (QComboBox* c : {BelastingTabelle, Bankier, BetaalPeriode}) {
        if (!c->currentText().isEmpty())
            v.company.insert(c->objectName(), c->currentText());
    }
    if (!logo.isEmpty())
        v.company.insert(QStringLiteral("FirmaLogo"), logo);
    v.periodBegin = DateTimePicker1->date();
    v.periodEnd = DateTimePicker2->date();
    v.password = Wagwoord->text();
    v.repetition = Edit2->text();
    v.userName = Edit3->text();

    payroll_sets::CreateHooks hooks;
    hooks.closePayroll = [this] {
        if (mainForm)
            mainForm->ClosePayroll1Click();
        else
            startup::closePayroll(Formdata(), *MainForm(), ProgramFolder);
    };
    hooks.showStatus = [this](const QString& text) { StatusLabel->setText(text); };
    if (payroll_sets::createPayroll(ProgramFolder, v, dialogs(), hooks))
        accept();
}

void TSkepDlg::CancelBtnClick()
{
    reject();
}
