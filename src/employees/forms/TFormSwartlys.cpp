#include "TFormSwartlys.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/date_edit.h"

namespace {

void colour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

const QColor Yellow(255, 255, 0);
const QColor Silver(192, 192, 192);

} // namespace

TFormSwartlys::TFormSwartlys(const QString& dataFolder, QWidget* parent) : QDialog(parent), folder(dataFolder)
{
    setObjectName(QStringLiteral("FormSwartlys"));
    setWindowTitle(QStringLiteral("FormSwartlys"));
    if (TFormdata* d = Formdata()) {
        Blacklist.SetSessionName(d->Session1.SessionName());
        Firma.SetSessionName(d->Session1.SessionName());
    }
    Blacklist.Name = QStringLiteral("Blacklist");
    Firma.Name = QStringLiteral("Firma");
    employees::openBlacklist(Blacklist, folder);
    catalogue::writeTemplate(folder, QStringLiteral("Firma.DB"));
    Firma.SetDatabaseName(folder);
    Firma.SetTableName(QStringLiteral("Firma.DB"));
    Firma.Open();
    Firma.First();

    auto* column = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    column->addWidget(PageControl1);

    // "Invoer en Uitvoer"
    auto* entryPage = new QWidget(PageControl1);
    PageControl1->addTab(entryPage, QStringLiteral("Invoer en Uitvoer"));
    auto* entryGrid = new QGridLayout(entryPage);
    auto line = [](QWidget* parent, const char* name, bool required) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        if (required)
            colour(e, Yellow);
        return e;
    };
    auto* person =
        new QGroupBox(QStringLiteral("Besonderhede van persoon wat op die lys geplaas word"), entryPage);
    auto* personForm = new QFormLayout(person);
    IDEdit = line(person, "IDEdit", true);
    VanEdit = line(person, "VanEdit", true);
    NaamEdit = line(person, "NaamEdit", true);
    RedeEdit = line(person, "RedeEdit", true);
    Adres1Edit = line(person, "Adres1Edit", false);
    Adres2Edit = line(person, "Adres2Edit", false);
    Adres3Edit = line(person, "Adres3Edit", false);
    PoskodeEdit = line(person, "PoskodeEdit", false);
    personForm->addRow(QStringLiteral("ID nommer"), IDEdit);
    personForm->addRow(QStringLiteral("Van"), VanEdit);
    personForm->addRow(QStringLiteral("Volle naam"), NaamEdit);
    personForm->addRow(QStringLiteral("Rede"), RedeEdit);
    personForm->addRow(QStringLiteral("Adreslyn1"), Adres1Edit);
    personForm->addRow(QStringLiteral("Adreslyn2"), Adres2Edit);
    personForm->addRow(QStringLiteral("Adreslyn3"), Adres3Edit);
    personForm->addRow(QStringLiteral("Poskode"), PoskodeEdit);
    auto* note = new QLabel(QStringLiteral("Die geelblokkies is verpligtend om in te vul"), person);
    note->setObjectName(QStringLiteral("RequiredNote"));
    personForm->addRow(note);

    auto* company = new QGroupBox(QStringLiteral("Maatskappy wat die persoon lys"), entryPage);
    auto* companyForm = new QFormLayout(company);
    DatumEdit = new QDateEdit(sys::Clock::today(), company);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setCalendarPopup(true);
    installDateTyping(*DatumEdit);
    DatumEdit->setDisplayFormat(sys::shortDateFormat());
    colour(DatumEdit, Yellow);
    auto bound = [this](QWidget* parent, const char* name, const char* fieldName) {
        auto* e = new TDBEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(&FirmaSource);
        e->SetDataField(QLatin1String(fieldName));
        colour(e, Silver);
        return e;
    };
    FirmaNaamEdit = bound(company, "FirmaNaamEdit", "FirmaNaam");
    TelefoonEdit = bound(company, "TelefoonEdit", "Telefoon");
    FaksEdit = bound(company, "FaksEdit", "Faks");
    EposEdit = bound(company, "EposEdit", "Epos");
    KontakEdit = line(company, "KontakEdit", true);
    SelfoonEdit = line(company, "SelfoonEdit", false);
    companyForm->addRow(QStringLiteral("Datum"), DatumEdit);
    companyForm->addRow(QStringLiteral("Firma naam"), FirmaNaamEdit);
    companyForm->addRow(QStringLiteral("Telefoon"), TelefoonEdit);
    companyForm->addRow(QStringLiteral("Faks"), FaksEdit);
    companyForm->addRow(QStringLiteral("Epos"), EposEdit);
    companyForm->addRow(QStringLiteral("Kontak persoon"), KontakEdit);
    companyForm->addRow(QStringLiteral("Selfoon"), SelfoonEdit);
    entryGrid->addWidget(person, 0, 0);
    entryGrid->addWidget(company, 0, 1);

    auto* actions = new QGridLayout;
    auto button = [entryPage](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, entryPage);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    PlaasButton = button(QStringLiteral("Plaas op lys"), "PlaasButton");
    InvoerButton = button(QStringLiteral("Invoer"), "InvoerButton");
    UitvoerButton = button(QStringLiteral("Bou uitvoer l\u00eaer om per epos te versend"), "UitvoerButton");
    ExcelButton = button(QStringLiteral("Uitvoer na EXCEL"), "ExcelButton");
    UitgangButton = button(QStringLiteral("&Uitgang"), "UitgangButton");
    auto label = [entryPage](const QString& text) {
        auto* l = new QLabel(text, entryPage);
        l->setWordWrap(true);
        return l;
    };
    actions->addWidget(PlaasButton, 0, 0);
    actions->addWidget(InvoerButton, 1, 0);
    actions->addWidget(label(QStringLiteral("Slegs tekslêers met die naam \"Afkeur.lys\" kan ingevoer word")),
                       1, 1);
    actions->addWidget(UitvoerButton, 2, 0);
    actions->addWidget(
        label(QStringLiteral("Skep 'n tekslêer met die naam \"Afkeur.lys\" wat per epos aan ander "
                             "gebruikers van die program of aan 'n sentrale kantoor gestuur kan word "
                             "om 'n databasis op te bou")),
        2, 1);
    actions->addWidget(ExcelButton, 3, 0);
    actions->addWidget(UitgangButton, 4, 0);
    actions->setColumnStretch(1, 1);
    entryGrid->addLayout(actions, 1, 0, 1, 2);
    entryGrid->setRowStretch(2, 1);

    // "Lys"
    auto* listPage = new QWidget(PageControl1);
    PageControl1->addTab(listPage, QStringLiteral("Lys"));
    auto* listColumn = new QVBoxLayout(listPage);
    DBNavigator1 = new TDBNavigator(listPage);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                     TDBNavigator::nbLast, TDBNavigator::nbDelete, TDBNavigator::nbPost,
                                     TDBNavigator::nbCancel});
    DBNavigator1->SetDataSource(&BlacklistSource);
    DBGrid1 = new TDBGrid(listPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(&BlacklistSource);
    DBNavigator1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    listColumn->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    listColumn->addWidget(DBGrid1, 1);

    // "Toets of ID op lys verskyn"
    auto* checkPage = new QWidget(PageControl1);
    PageControl1->addTab(checkPage, QStringLiteral("Toets of ID op lys verskyn"));
    auto* checkForm = new QFormLayout(checkPage);
    ToetsIDEdit = line(checkPage, "ToetsIDEdit", false);
    CheckButton = new QPushButton(QStringLiteral("Check"), checkPage);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    CheckButton->setAutoDefault(false);
    UitslagEdit = line(checkPage, "UitslagEdit", false);
    UitslagEdit->setReadOnly(true);
    ToetsIDEdit->setMaximumWidth(200);
    UitslagEdit->setMaximumWidth(200);
    CheckButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    checkForm->addRow(QStringLiteral("ID Nommer"), ToetsIDEdit);
    checkForm->addRow(QString(), CheckButton);
    checkForm->addRow(QStringLiteral("Uitslag"), UitslagEdit);

    connect(PlaasButton, &QPushButton::clicked, this, [this] { guarded([this] { PlaasButtonClick(); }); });
    connect(InvoerButton, &QPushButton::clicked, this, [this] { guarded([this] { InvoerButtonClick(); }); });
    connect(UitvoerButton, &QPushButton::clicked, this,
            [this] { guarded([this] { UitvoerButtonClick(); }); });
    connect(ExcelButton, &QPushButton::clicked, this, [this] { guarded([this] { ExcelButtonClick(); }); });
    connect(UitgangButton, &QPushButton::clicked, this,
            [this] { guarded([this] { UitgangButtonClick(); }); });
    connect(CheckButton, &QPushButton::clicked, this, [this] { guarded([this] { CheckButtonClick(); }); });
    resize(900, 560);
}

TFormSwartlys::~TFormSwartlys()
{
    closeTables();
}

void TFormSwartlys::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void TFormSwartlys::closeTables()
{
    Blacklist.Close();
    Firma.Close();
}

void TFormSwartlys::done(int result)
{
    guarded([this] { closeTables(); });
    QDialog::done(result);
}

employees::BlacklistEntry TFormSwartlys::entry() const
{
    employees::BlacklistEntry e;
    e.idNumber = IDEdit->text();
    e.surname = VanEdit->text();
    e.fullNames = NaamEdit->text();
    e.reason = RedeEdit->text();
    e.address1 = Adres1Edit->text();
    e.address2 = Adres2Edit->text();
    e.address3 = Adres3Edit->text();
    e.postalCode = PoskodeEdit->text();
    e.date = DatumEdit->date();
    e.contact = KontakEdit->text();
    e.cellPhone = SelfoonEdit->text();
    return e;
}

void TFormSwartlys::PlaasButtonClick()
{
    for (TDBEdit* e : {FirmaNaamEdit, TelefoonEdit, FaksEdit, EposEdit})
        e->UpdateRecord();
    if (!employees::listPerson(Blacklist, entry(), employees::listingCompany(Firma), dialogs()))
        return;
    for (QLineEdit* e :
         {IDEdit, VanEdit, NaamEdit, Adres1Edit, Adres2Edit, Adres3Edit, PoskodeEdit, RedeEdit})
        e->clear();
}

void TFormSwartlys::InvoerButtonClick()
{
    employees::importExchangeFile(Blacklist, folder, dialogs());
}

void TFormSwartlys::UitvoerButtonClick()
{
    employees::writeExchangeFile(Blacklist, folder, dialogs());
}

void TFormSwartlys::ExcelButtonClick()
{
    employees::exportBlacklistToSpreadsheet(Blacklist, folder, dialogs());
}

void TFormSwartlys::UitgangButtonClick()
{
    if (Firma.Editing())
        Firma.Post();
    accept();
}

void TFormSwartlys::CheckButtonClick()
{
    UitslagEdit->setText(
        employees::blacklistResult(employees::isBlacklisted(Blacklist, ToetsIDEdit->text())));
}
