#include "TTabbedOpstelDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/table/table.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_kit.h"

namespace {

const char* const diplomaticHelpText = "HULP SKERM\n"
                                       "\n"
                                       "DIPLOMATIEKE VRYWARING\n"
                                       "\n"
                                       "Sien werknemersbelasting IRP 10(a)";

const char* const gmailHelpText =
    "How to send e-mail through a Gmail account:\n"
    "\n"
    "1. Sign in to your Google account and open its Security settings.\n"
    "2. Turn on 2-Step Verification if it is not on yet: Google gives application passwords only then.\n"
    "3. Open \"App passwords\", give the password a name (for example Velder Lone) and create it.\n"
    "4. Type your Gmail address under Email and the application password Google shows under Password.\n"
    "5. Click \"Send Test Email\": a test message is sent to your own Gmail address.";

const char* const customHelpText =
    "Outlook users find the server and the port of their account in Outlook under \"Account Settings\", "
    "then \"Server Settings\", then \"Outgoing Mail\".\n"
    "\n"
    "The default method should work; if the test message does not go, choose one of the other two methods "
    "and test again.\n"
    "\n"
    "Other e-mail providers publish the server and port of their outgoing mail on their web sites.";

const QStringList bankNames = {
    "ABSA",
    "African Bank",
    "Bank Windhoek",
    "Bidvest Bank",
    "Capitec Bank",
    "Discovery Bank",
    "First National Bank",
    "FNB Namibia",
    "Investec",
    "Nedbank",
    "Nedbank Namibia",
    "Standard Bank",
    "Standard Bank Namibia",
    "TymeBank",
};

QPlainTextEdit* helpText(const char* text, QWidget* parent)
{
    auto* m = new QPlainTextEdit(QString::fromUtf8(text), parent);
    m->setReadOnly(true);
    return m;
}

QLineEdit* passwordBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TTabbedOpstelDlg::TTabbedOpstelDlg(QWidget* parent, const QString& dataFolder,
                                   const sys::SecretStore& secretStore)
    : QDialog(parent), folder(dataFolder), secrets(secretStore)
{
    TFormdata& data = *Formdata();
    TDataSource* firma = &data.DataSource1;
    TDataSource* skepper = &data.DataSource45;

    setWindowTitle(QStringLiteral("OPSTELLING"));
    setModal(true);
    resize(820, 600);

    DoneBtn = new QPushButton(QStringLiteral("Done"), this);
    PageControl1 = new QTabWidget(this);

    // ---- Company ----
    CompanyPages = new QTabWidget;
    auto* mandatory = new QWidget;
    auto* identity = new QFormLayout;
    DbEditRows identityRows(identity, firma, mandatory);
    DBEditFirmaNaam =
        identityRows.add(QStringLiteral("2010:Naam van onderneming"), "FirmaNaam", &LabelFirmaNaam);
    DBEditComplexNo = identityRows.add(QStringLiteral("2061:Complex Nr"), "ComplexNo");
    DBEditComplex = identityRows.add(QStringLiteral("2062:Complex Name"), "Complex");
    DBEditAdreslyn1 = identityRows.add(QStringLiteral("2063:Streetnr"), "Adreslyn1");
    DBEditAdreslyn2 = identityRows.add(QStringLiteral("2064:Street"), "Adreslyn2");
    DBEditAdreslyn3 = identityRows.add(QStringLiteral("2065:Suburb"), "Adreslyn3");
    DBEditAdreslyn4 = identityRows.add(QStringLiteral("2066:City"), "Adreslyn4");
    DBEditPoskode = identityRows.add(QStringLiteral("2080:Postal code"), "Poskode");
    DBEditDiplomatiek = dbEdit(firma, "Diplomatiek", mandatory);
    auto* country = new QHBoxLayout;
    country->addWidget(DBEditDiplomatiek);
    country->addWidget(new QLabel(QStringLiteral("(ZA for South Africa)"), mandatory));
    auto* countryBox = new QWidget(mandatory);
    countryBox->setLayout(country);
    country->setContentsMargins(0, 0, 0, 0);
    addLabelledRow(identity, QStringLiteral("2081 : Country Code"), countryBox)->setBuddy(DBEditDiplomatiek);
    auto* numbers = new QFormLayout;
    DbEditRows numberRows(numbers, firma, mandatory);
    DBEditLBSnommer = numberRows.add(QStringLiteral("2020:PAYE Nommer"), "LBSnommer", &LabelLBSnommer);
    DBEditSDLRefNo = numberRows.add(QStringLiteral("2022:SDL Reference Nr"), "SDLRefNo");
    DBEditUIFRefNo = numberRows.add(QStringLiteral("2024:UIF Reference Nr"), "UIFRefNo");
    DBEditEpos = numberRows.add(QStringLiteral("2027:Epos adres"), "Epos");
    DBEditTradeClass = numberRows.add(QStringLiteral("2035 : Trade Classification"), "TradeClass");
    DBEditSIC = numberRows.add(QStringLiteral("2082 : Employer Industry Classification code"), "SIC");
    numbers->addRow(QString(), new QLabel(QStringLiteral("Use the 5-digit sub-class"), mandatory));
    numbers->addRow(new QLabel(
        QStringLiteral("2083 : Employer Industry Classification code : Defaulted to ZAR"), mandatory));
    DBComboDiplomatic = new TDBComboBox(mandatory);
    DBComboDiplomatic->SetStyle(TDBComboBox::csDropDownList);
    DBComboDiplomatic->SetItems({QStringLiteral("Y"), QStringLiteral("N")});
    DBComboDiplomatic->SetDataSource(firma);
    DBComboDiplomatic->SetDataField(QStringLiteral("Diplomatic"));
    auto* postal = new QFormLayout;
    DbEditRows postalRows(postal, skepper, mandatory);
    DBEditSkepperAdreslyn1 = postalRows.add(QStringLiteral("Adreslyn1"), "Adreslyn1");
    DBEditSkepperAdreslyn2 = postalRows.add(QStringLiteral("Adreslyn2"), "Adreslyn2");
    DBEditSkepperPoskode = postalRows.add(QStringLiteral("Poskode"), "Poskode");
    const QList<TDBNavigator::Button> firstPostCancel = {TDBNavigator::nbFirst, TDBNavigator::nbPost,
                                                         TDBNavigator::nbCancel};
    DBNavigatorFirma = new TDBNavigator(mandatory);
    DBNavigatorFirma->SetVisibleButtons(firstPostCancel);
    DBNavigatorFirma->SetDataSource(firma);
    DBNavigatorSkepper = new TDBNavigator(mandatory);
    DBNavigatorSkepper->SetVisibleButtons(firstPostCancel);
    DBNavigatorSkepper->SetDataSource(skepper);
    IndustryCodesLine =
        new QLabel(QStringLiteral("Mandotory field = Standard Industry Codes are available on "), mandatory);
    IndustryCodesLink = linkLabel(QString(), mandatory);
    InfoBtn = new QPushButton(QStringLiteral("i"), mandatory);
    InfoBtn->setFixedWidth(28);
    DiplomaticHelp = helpText(diplomaticHelpText, mandatory);
    DiplomaticHelp->hide();

    auto* diplomatic = new QHBoxLayout;
    diplomatic->addWidget(DBComboDiplomatic, 1);
    diplomatic->addWidget(InfoBtn);
    auto* diplomaticBox = new QWidget(mandatory);
    diplomaticBox->setLayout(diplomatic);
    diplomatic->setContentsMargins(0, 0, 0, 0);
    LabelDiplomatic = addLabelledRow(numbers, QStringLiteral("2037 Diplomatieke vrywaring"), diplomaticBox);
    LabelDiplomatic->setBuddy(DBComboDiplomatic);
    postal->addRow(DBNavigatorSkepper);

    auto* columns = new QGridLayout;
    columns->addLayout(identity, 0, 0);
    columns->addLayout(numbers, 0, 1);
    columns->addWidget(DBNavigatorFirma, 1, 0);
    columns->addLayout(postal, 2, 0);
    columns->addWidget(DiplomaticHelp, 1, 1, 2, 1);
    auto* industry = new QHBoxLayout;
    industry->addWidget(IndustryCodesLine);
    industry->addWidget(IndustryCodesLink);
    industry->addStretch();
    auto* mandatoryLayout = new QVBoxLayout(mandatory);
    mandatoryLayout->addLayout(columns);
    mandatoryLayout->addLayout(industry);
    mandatoryLayout->addStretch();
    CompanyPages->addTab(mandatory, QStringLiteral("Mandatory Fields"));

    auto* rest = new QWidget;
    DBComboBankier = new TDBComboBox(rest);
    DBComboBankier->SetItems(bankNames);
    DBComboBankier->SetDataSource(firma);
    DBComboBankier->SetDataField(QStringLiteral("Bankier"));
    GroupBank = new QGroupBox(QStringLiteral("Bank"), rest);
    auto* bank = new QFormLayout(GroupBank);
    LabelBankier = addLabelledRow(bank, QStringLiteral("Bankier"), DBComboBankier);
    DbEditRows bankRows(bank, firma, rest);
    DBEditBankrek = bankRows.add(QStringLiteral("Bank Rekening nr"), "Bankrek", &LabelBankrek);
    DBEditBanktak = bankRows.add(QStringLiteral("Bank Takkode"), "Banktak", &LabelBanktak);
    DBEditBankadres1 = bankRows.add(QStringLiteral("Bankadres 1"), "Bankadres1", &LabelBankadres1);
    DBEditBankadres2 = bankRows.add(QStringLiteral("Bankadres 2"), "Bankadres2", &LabelBankadres2);
    GroupFirma = new QGroupBox(QStringLiteral("Firma"), rest);
    auto* company = new QFormLayout(GroupFirma);
    DbEditRows companyRows(company, firma, rest);
    DBEditTelefoon = companyRows.add(QStringLiteral("Tel"), "Telefoon", &LabelTelefoon);
    DBEditFaks = companyRows.add(QStringLiteral("Faks"), "Faks", &LabelFaks);
    DBEditMaatskappyNo = companyRows.add(QStringLiteral("Maatskappy Nommer"), "MaatskappyNo");
    DBEditVraesteller = companyRows.add(QStringLiteral("Personeel Bestuurder"), "Vraesteller");
    DBEditWVFNommer = companyRows.add(QStringLiteral("WVF Nommer"), "WVFNommer");
    DBEditWebadres = companyRows.add(QStringLiteral("Webadres"), "Webadres");
    DBImageFirmaLogo = new TDBImage(rest);
    DBImageFirmaLogo->SetDataSource(firma);
    DBImageFirmaLogo->SetDataField(QStringLiteral("FirmaLogo"));
    DBImageFirmaLogo->Proportional = true;
    DBImageFirmaLogo->setMinimumSize(200, 120);
    BrowseFotoBtn = new QPushButton(QStringLiteral("Browse Foto"), rest);
    ClearFotoBtn = new QPushButton(QStringLiteral("Maak foto skoon"), rest);
    DBNavigatorRest = new TDBNavigator(rest);
    DBNavigatorRest->SetVisibleButtons(firstPostCancel);
    DBNavigatorRest->SetHint(TDBNavigator::nbPost, QStringLiteral("Pos inskrywing"));
    DBNavigatorRest->SetHint(TDBNavigator::nbCancel, QStringLiteral("Kanselleer inskrywing"));
    DBNavigatorRest->SetDataSource(firma);

    auto* logo = new QVBoxLayout;
    logo->addWidget(new QLabel(QStringLiteral("Firma Logo"), rest));
    logo->addWidget(DBImageFirmaLogo, 1);
    auto* logoButtons = new QHBoxLayout;
    logoButtons->addWidget(BrowseFotoBtn);
    logoButtons->addWidget(ClearFotoBtn);
    logo->addLayout(logoButtons);
    auto* restGrid = new QGridLayout;
    restGrid->addWidget(GroupBank, 0, 0);
    restGrid->addWidget(GroupFirma, 0, 1);
    restGrid->addLayout(logo, 1, 0);
    auto* restLayout = new QVBoxLayout(rest);
    restLayout->addLayout(restGrid, 1);
    restLayout->addWidget(DBNavigatorRest);
    restLayout->addWidget(
        new QLabel(QStringLiteral("Kliek op die regmerkie om te stoor indien dit SWART is."), rest));
    CompanyPages->addTab(rest, QStringLiteral("Rest Of Fields"));

    auto* companyPage = new QWidget;
    auto* companyLayout = new QVBoxLayout(companyPage);
    companyLayout->addWidget(CompanyPages);
    PageControl1->addTab(companyPage, QStringLiteral("Firma"));

    // ---- E-Mail Setup ----
    auto* emailPage = new QWidget;
    EmailMethod = new QComboBox(emailPage);
    EmailMethod->addItems({QStringLiteral("Gmail"), QStringLiteral("Custom Email")});
    TutorialLink = linkLabel(QStringLiteral("Email Setup Tutorial"), emailPage);
    EmailPages = new QTabWidget(emailPage);

    auto* gmailPageWidget = new QWidget;
    GmailStack = new QStackedWidget(gmailPageWidget);
    auto* gmailFields = new QWidget;
    GmailUsername = new QLineEdit(gmailFields);
    GmailPassword = passwordBox(gmailFields);
    GmailTestBtn = new QPushButton(QStringLiteral("Send Test Email"), gmailFields);
    auto* gmailForm = new QFormLayout(gmailFields);
    addLabelledRow(gmailForm, QStringLiteral("Email"), GmailUsername);
    addLabelledRow(gmailForm, QStringLiteral("Password"), GmailPassword);
    gmailForm->addRow(QString(), GmailTestBtn);
    GmailHelp = helpText(gmailHelpText, gmailPageWidget);
    GmailStack->addWidget(gmailFields);
    GmailStack->addWidget(GmailHelp);
    GmailHelpBtn = new QPushButton(QStringLiteral("?"), gmailPageWidget);
    GmailHelpBtn->setFixedWidth(28);
    auto* gmailLayout = new QHBoxLayout(gmailPageWidget);
    gmailLayout->addWidget(GmailStack, 1);
    gmailLayout->addWidget(GmailHelpBtn, 0, Qt::AlignTop);
    EmailPages->addTab(gmailPageWidget, QStringLiteral("Gmail"));

    auto* customPageWidget = new QWidget;
    CustomStack = new QStackedWidget(customPageWidget);
    auto* customFields = new QWidget;
    auto* serverGroup = new QGroupBox(QStringLiteral("Server"), customFields);
    CustomServer = new QLineEdit(serverGroup);
    CustomPort = new QLineEdit(serverGroup);
    CustomTls = new QComboBox(serverGroup);
    CustomTls->addItems(
        {QStringLiteral("sslvTLSv1"), QStringLiteral("sslvTLSv1_1"), QStringLiteral("sslvTLSv1_2")});
    CustomTlsHint = new QLabel(
        QStringLiteral("Whichever method is chosen, the connection is made with TLS 1.2 or newer."),
        serverGroup);
    CustomTlsHint->setWordWrap(true);
    auto* serverForm = new QFormLayout(serverGroup);
    addLabelledRow(serverForm, QStringLiteral("Server"), CustomServer);
    addLabelledRow(serverForm, QStringLiteral("Port"), CustomPort);
    addLabelledRow(serverForm, QStringLiteral("Method"), CustomTls);
    serverForm->addRow(QString(), CustomTlsHint);
    auto* accountGroup = new QGroupBox(QStringLiteral("Email"), customFields);
    CustomUsername = new QLineEdit(accountGroup);
    CustomPassword = passwordBox(accountGroup);
    auto* accountForm = new QFormLayout(accountGroup);
    addLabelledRow(accountForm, QStringLiteral("Email"), CustomUsername);
    addLabelledRow(accountForm, QStringLiteral("Password"), CustomPassword);
    CustomTestBtn = new QPushButton(QStringLiteral("Send Test Email"), customFields);
    auto* customFieldsLayout = new QVBoxLayout(customFields);
    customFieldsLayout->addWidget(serverGroup);
    customFieldsLayout->addWidget(accountGroup);
    customFieldsLayout->addWidget(CustomTestBtn, 0, Qt::AlignLeft);
    customFieldsLayout->addStretch();
    CustomHelp = helpText(customHelpText, customPageWidget);
    CustomStack->addWidget(customFields);
    CustomStack->addWidget(CustomHelp);
    CustomHelpBtn = new QPushButton(QStringLiteral("?"), customPageWidget);
    CustomHelpBtn->setFixedWidth(28);
    auto* customLayout = new QHBoxLayout(customPageWidget);
    customLayout->addWidget(CustomStack, 1);
    customLayout->addWidget(CustomHelpBtn, 0, Qt::AlignTop);
    EmailPages->addTab(customPageWidget, QStringLiteral("Custom Email"));

    auto* recipients = new QWidget;
    UIFAddress = new QLineEdit(recipients);
    VelderLoneAddress = new QLineEdit(recipients);
    auto* recipientsForm = new QFormLayout(recipients);
    addLabelledRow(recipientsForm, QStringLiteral("UIF Declarations"), UIFAddress);
    addLabelledRow(recipientsForm, QStringLiteral("Velder Lone Support"), VelderLoneAddress);
    EmailPages->addTab(recipients, QStringLiteral("Setup"));

    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(new QLabel(QStringLiteral("Email Method :"), emailPage));
    methodRow->addWidget(EmailMethod);
    methodRow->addStretch();
    methodRow->addWidget(TutorialLink);
    auto* emailLayout = new QVBoxLayout(emailPage);
    emailLayout->addLayout(methodRow);
    emailLayout->addWidget(EmailPages, 1);
    PageControl1->addTab(emailPage, QStringLiteral("E-Mail Setup"));

    // ---- Upload Setup ----
    auto* uploadPage = new QWidget;
    UploadFolder = new QLineEdit(uploadPage);
    auto* uploadLayout = new QVBoxLayout(uploadPage);
    uploadLayout->addWidget(
        new QLabel(QStringLiteral("Please enter the name given by Velder Lone"), uploadPage));
    uploadLayout->addWidget(UploadFolder);
    uploadLayout->addStretch();
    PageControl1->addTab(uploadPage, QStringLiteral("Upload Setup"));

    // ---- Tables ----
    auto* tablesPage = new QWidget;
    TableList = new QListWidget(tablesPage);
    TableList->addItems(rawTableEntries());
    TableList->setMaximumWidth(140);
    RedigeerBtn = new QPushButton(QStringLiteral("Redigeer"), tablesPage);
    DBNavigatorTables = new TDBNavigator(tablesPage);
    DBGridTables = new TDBGrid(tablesPage);
    auto* tablesLeft = new QVBoxLayout;
    tablesLeft->addWidget(TableList, 1);
    tablesLeft->addWidget(RedigeerBtn);
    auto* tablesRight = new QVBoxLayout;
    tablesRight->addWidget(DBNavigatorTables);
    tablesRight->addWidget(DBGridTables, 1);
    auto* tablesBody = new QHBoxLayout;
    tablesBody->addLayout(tablesLeft);
    tablesBody->addLayout(tablesRight, 1);
    auto* tablesLayout = new QVBoxLayout(tablesPage);
    tablesLayout->addWidget(new QLabel(QStringLiteral("Word net gebruik tydens sekere foute"), tablesPage));
    tablesLayout->addLayout(tablesBody, 1);
    PageControl1->addTab(tablesPage, QStringLiteral("Tables"));

    auto* top = new QHBoxLayout;
    top->addWidget(DoneBtn);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PageControl1, 1);

    connect(DoneBtn, &QPushButton::clicked, this, [this] { DoneBtnClick(); });
    connect(BrowseFotoBtn, &QPushButton::clicked, this, [this] { BrowseFotoClick(); });
    connect(ClearFotoBtn, &QPushButton::clicked, this, [this] { ClearFotoClick(); });
    connect(InfoBtn, &QPushButton::clicked, this, [this] { InfoBtnClick(); });
    connect(GmailHelpBtn, &QPushButton::clicked, this, [this] { GmailHelpClick(); });
    connect(CustomHelpBtn, &QPushButton::clicked, this, [this] { CustomHelpClick(); });
    connect(GmailTestBtn, &QPushButton::clicked, this, [this] { GmailTestClick(); });
    connect(CustomTestBtn, &QPushButton::clicked, this, [this] { CustomTestClick(); });
    connect(IndustryCodesLink, &QLabel::linkActivated, this, [this] { IndustryCodesClick(); });
    connect(TutorialLink, &QLabel::linkActivated, this, [this] { TutorialClick(); });
    connect(RedigeerBtn, &QPushButton::clicked, this, [this] { RedigeerClick(); });
    connect(TableList, &QListWidget::currentRowChanged, this, [this] { TableListClick(); });
    focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Only a move within this window counts: the password prompt takes the focus too.
        if (unlocked && old && now && now->window() == this && PageControl1->isAncestorOf(old) &&
            !PageControl1->isAncestorOf(now))
            PageControl1Exit();
    });

    OpenUrl = [](const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    FormCreate();
}

TTabbedOpstelDlg::~TTabbedOpstelDlg()
{
    // The children give up their focus while the window is taken down, when it is no longer one.
    disconnect(focusWatch);
    FormDestroy();
}

void TTabbedOpstelDlg::FormCreate()
{
    installation = readCompanySetupInstallation(folder);
    Route = testMailRoute(folder);
    setLinkCaption(IndustryCodesLink, installation.IndustryCodesText);
    TutorialLink->setEnabled(!installation.TutorialVideo.isEmpty());

    settings = loadSetupSettings(secrets, dialogs(), folder);
    showSettings();

    lockTables();
    openTables();
    if (MainForm()->Eng)
        ToEng();
}

void TTabbedOpstelDlg::openTables()
{
    TFormdata& data = *Formdata();
    // The codes are shared by all payrolls and lie in the data folder.
    if (!data.Table43.Active()) {
        kodesFolder = data.Table43.DatabaseName();
        kodesMoved = true;
        data.Table43.SetDatabaseName(folder);
    }
    TTable* const tables[] = {&data.Tablemagt, &data.Table18, &data.Table43, &data.Table45,
                              &data.Table12,   &data.Table16, &data.Table7,  &data.Table50,
                              &data.Table51,   &data.Table1,  &data.Table6};
    for (TTable* t : tables) {
        if (t->Active())
            continue;
        if (runShowingErrors([t] { t->Open(); }))
            openedTables.push_back(t);
    }
    if (data.Tablemagt.Active())
        runShowingErrors([&] { data.Tablemagt.First(); });
}

void TTabbedOpstelDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Setup"));
    DoneBtn->setText(QStringLiteral("Done"));
    LabelFirmaNaam->setText(QStringLiteral("Company name"));
    LabelTelefoon->setText(QStringLiteral("Tel"));
    LabelFaks->setText(QStringLiteral("Fax"));
    GroupFirma->setTitle(QStringLiteral("Company"));
    LabelBankier->setText(QStringLiteral("Company Bank"));
    LabelBanktak->setText(QStringLiteral("Branch code"));
    LabelBankrek->setText(QStringLiteral("Account no"));
    LabelBankadres1->setText(QStringLiteral("Bank address 1"));
    LabelBankadres2->setText(QStringLiteral("Bank address 2"));
    LabelLBSnommer->setText(QStringLiteral("PAYE number"));
    LabelDiplomatic->setText(QStringLiteral("Diplomatic indemnity"));
    BrowseFotoBtn->setText(QStringLiteral("Browse photo"));
    ClearFotoBtn->setText(QStringLiteral("Clear photo"));
    PageControl1->setTabText(0, QStringLiteral("Company"));
}

void TTabbedOpstelDlg::showSettings()
{
    const MailSettings& s = settings.Values;
    UploadFolder->setText(s.Upload.Folder);
    EmailMethod->setCurrentIndex(s.Method);
    UIFAddress->setText(s.Emails.UIF);
    VelderLoneAddress->setText(s.Emails.VelderLone);
    GmailUsername->setText(s.Gmail.Username);
    GmailPassword->setText(s.Gmail.Password);
    CustomServer->setText(s.CustomEmail.Server);
    CustomPort->setText(s.CustomEmail.Port);
    CustomTls->setCurrentIndex(s.CustomEmail.Method);
    CustomUsername->setText(s.CustomEmail.Username);
    CustomPassword->setText(s.CustomEmail.Password);
}

GmailSettings TTabbedOpstelDlg::gmailPage() const
{
    return {GmailUsername->text(), GmailPassword->text()};
}

CustomEmailSettings TTabbedOpstelDlg::customPage() const
{
    CustomEmailSettings c;
    c.Server = CustomServer->text();
    c.Port = CustomPort->text();
    c.Method = CustomTls->currentIndex();
    c.Username = CustomUsername->text();
    c.Password = CustomPassword->text();
    return c;
}

void TTabbedOpstelDlg::takeSettings()
{
    MailSettings& s = settings.Values;
    s.Upload.Folder = UploadFolder->text();
    s.Method = EmailMethod->currentIndex();
    s.Emails.UIF = UIFAddress->text();
    s.Emails.VelderLone = VelderLoneAddress->text();
    s.Gmail = gmailPage();
    s.CustomEmail = customPage();
}

void TTabbedOpstelDlg::FormClose()
{
    if (closed)
        return;
    closed = true;
    takeSettings();
    runShowingErrors([this] { saveSetupSettings(settings, secrets, folder); });
}

void TTabbedOpstelDlg::DoneBtnClick()
{
    // The box being typed in hands its text to its field first.
    for (FieldControl* c : childrenOfType<FieldControl>(this))
        if (c->Modified() && !c->UpdateRecord())
            return;
    TFormdata& data = *Formdata();
    std::vector<TTable*> editing;
    for (TTable* t : {&data.Tablemagt, &data.Table45})
        if (t->Active() && t->Editing())
            editing.push_back(t);
    if (!editing.empty()) {
        const QString question = byLanguage(QStringLiteral("The changes have not been stored. Store them?"),
                                            QStringLiteral("Die veranderinge is nie gestoor nie. Stoor dit?"));
        const Dialogs::Answer answer =
            dialogs().message(Dialogs::Kind::Confirmation, question, Dialogs::Buttons::YesNoCancel);
        if (answer == Dialogs::Answer::Cancel)
            return;
        for (TTable* t : editing) {
            if (answer == Dialogs::Answer::Yes) {
                if (!runShowingErrors([t] { t->Post(); }))
                    return; // refused: the dialog stays open on the edit
            } else {
                t->Cancel();
            }
        }
    }
    accept();
}

void TTabbedOpstelDlg::FormDestroy()
{
    FormClose();
    // The controls let go of the tables before they close.
    DBGridTables->SetDataSource(nullptr);
    DBNavigatorTables->SetDataSource(nullptr);
    for (FieldControl* c : std::initializer_list<FieldControl*>{
             DBEditFirmaNaam,      DBEditComplexNo,        DBEditComplex,
             DBEditAdreslyn1,      DBEditAdreslyn2,        DBEditAdreslyn3,
             DBEditAdreslyn4,      DBEditPoskode,          DBEditDiplomatiek,
             DBEditLBSnommer,      DBEditSDLRefNo,         DBEditUIFRefNo,
             DBEditEpos,           DBEditTradeClass,       DBEditSIC,
             DBComboDiplomatic,    DBEditSkepperAdreslyn1, DBEditSkepperAdreslyn2,
             DBEditSkepperPoskode, DBComboBankier,         DBEditBankrek,
             DBEditBanktak,        DBEditTelefoon,         DBEditFaks,
             DBEditBankadres1,     DBEditBankadres2,       DBEditMaatskappyNo,
             DBEditVraesteller,    DBEditWVFNommer,        DBEditWebadres,
             DBImageFirmaLogo})
        c->SetDataSource(nullptr);
    DBNavigatorFirma->SetDataSource(nullptr);
    DBNavigatorSkepper->SetDataSource(nullptr);
    DBNavigatorRest->SetDataSource(nullptr);
    for (TTable* t : openedTables)
        t->Close();
    openedTables.clear();
    TFormdata& data = *Formdata();
    if (kodesMoved && !data.Table43.Active())
        data.Table43.SetDatabaseName(kodesFolder);
    kodesMoved = false;
}

void TTabbedOpstelDlg::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TTabbedOpstelDlg::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// ---- the logo ----

void TTabbedOpstelDlg::BrowseFotoClick()
{
    const QString path = dialogs().openFile(
        QStringLiteral("Kies Firma Logo..."),
        byLanguage(QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif);;All files (*)"),
                   QStringLiteral("Prente (*.bmp *.jpg *.jpeg *.png *.gif);;Alle lêers (*)")),
        folder);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().error(byLanguage(QStringLiteral("The file \"%1\" could not be read."),
                                   QStringLiteral("Die lêer \"%1\" kon nie gelees word nie."))
                            .arg(path));
        return;
    }
    const QByteArray picture = file.readAll();
    if (QImage::fromData(picture).isNull()) {
        dialogs().error(byLanguage(QStringLiteral("The file \"%1\" is not a picture."),
                                   QStringLiteral("Die lêer \"%1\" is nie 'n prent nie."))
                            .arg(path));
        return;
    }
    runShowingErrors([&] { storeCompanyLogo(Formdata()->Tablemagt, picture); });
}

void TTabbedOpstelDlg::ClearFotoClick()
{
    if (!dialogs().yesNo(byLanguage(QStringLiteral("Are you sure ?"), QStringLiteral("Is u seker ?"))))
        return;
    runShowingErrors([] { storeCompanyLogo(Formdata()->Tablemagt, QByteArray()); });
}

// ---- help texts and links ----

void TTabbedOpstelDlg::InfoBtnClick()
{
    DiplomaticHelp->setVisible(DiplomaticHelp->isHidden());
}

void TTabbedOpstelDlg::GmailHelpClick()
{
    GmailStack->setCurrentIndex(GmailStack->currentIndex() == 0 ? 1 : 0);
}

void TTabbedOpstelDlg::CustomHelpClick()
{
    CustomStack->setCurrentIndex(CustomStack->currentIndex() == 0 ? 1 : 0);
}

void TTabbedOpstelDlg::IndustryCodesClick()
{
    if (OpenUrl && !installation.IndustryCodesPage.isEmpty())
        OpenUrl(installation.IndustryCodesPage);
}

void TTabbedOpstelDlg::TutorialClick()
{
    if (OpenUrl && !installation.TutorialVideo.isEmpty())
        OpenUrl(installation.TutorialVideo);
}

// ---- test messages ----

void TTabbedOpstelDlg::GmailTestClick()
{
    const GmailSettings page = gmailPage();
    reportTestMail([&] { sendGmailTestMail(page, Route); }, dialogs());
}

void TTabbedOpstelDlg::CustomTestClick()
{
    const CustomEmailSettings page = customPage();
    reportTestMail([&] { sendCustomTestMail(page, Route); }, dialogs());
}

// ---- the raw-table editor ----

void TTabbedOpstelDlg::RedigeerClick()
{
    QString typed;
    if (!dialogs().passwordQuery(QStringLiteral("Password Dialog"), QStringLiteral("Enter password:"), typed))
        return;
    if (rawTablePasswordAccepted(typed, installation))
        unlockTables();
}

void TTabbedOpstelDlg::TableListClick()
{
    TDataSource* source = rawTableSource(*Formdata(), TableList->currentRow());
    if (!source)
        return;
    DBGridTables->SetDataSource(source);
    DBNavigatorTables->SetDataSource(source);
}

void TTabbedOpstelDlg::PageControl1Exit()
{
    lockTables();
}

void TTabbedOpstelDlg::lockTables()
{
    unlocked = false;
    DBGridTables->SetReadOnly(true);
    QPalette grey = DBGridTables->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Button));
    DBGridTables->setPalette(grey);
    // Its insert and delete would still reach the table the grid shows.
    DBNavigatorTables->setEnabled(false);
    TableList->setCurrentRow(-1);
    TableList->clearSelection();
    TableList->setEnabled(false);
}

void TTabbedOpstelDlg::unlockTables()
{
    unlocked = true;
    DBGridTables->SetReadOnly(false);
    QPalette window = DBGridTables->palette();
    window.setColor(QPalette::Base, palette().color(QPalette::Base));
    DBGridTables->setPalette(window);
    DBNavigatorTables->setEnabled(true);
    TableList->setEnabled(true);
}
