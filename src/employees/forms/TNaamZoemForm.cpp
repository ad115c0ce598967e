#include "TNaamZoemForm.h"

#include <algorithm>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFormIndiens.h"
#include "TUitwisForm.h"
#include "data/formdata.h"
#include "data/language.h"
#include "employee_form_hooks.h"
#include "employees/employee_removal.h"
#include "employees/employee_search.h"
#include "platform/system/scope_exit.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/dialogs.h"

namespace {

TTable& employeeTable()
{
    return Formdata()->Table12;
}

// The grid's columns, in their order.
// clang-format off
const char* const gridFields[] = {
    "Nommer", "Van & voorletters", "Werksure", "Uurtarief", "ID nommer", "Posbenaming",
    "Departement", "Verlofinkrement", "Aktief", "LBS", "WVF", "Betaalmetode",
    "Gradering", "Taalvoorkeur", "Bankrekeningnr", "Tipe rekening", "Taknommer", "Bank",
    "Huistelefoon", "Geslag", "Huwelikstatus", "Vakbond", "Magneetnr", "Volle voorname",
    "Belasting nr", "Posadreslyn1", "Posadreslyn2", "IRP5", "AardPersoon", "Handelsnaam",
    "Voorletters", "Posadreslyn3", "Posadreslyn4", "Geboortedatum", "Poskode", "Paspoortno",
    "BKnommer", "Bloedgroep", "Allergie", "Naasbestaande", "NaasbTel", "HuisDokter",
    "DokterTel", "SkillsDev", "Kwalifikasie", "IDGebore", "MoederTaal", "Epos",
    "Webadres", "Alfanommer",
};
// clang-format on

QPushButton* redButton(QWidget* parent)
{
    auto* b = new QPushButton(parent);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, Qt::red);
    b->setPalette(p);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

TNaamZoemForm::TNaamZoemForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NaamZoemForm"));
    setSizeGripEnabled(true);
    auto* column = new QVBoxLayout(this);
    // "Terug" keeps its distance from the right edge however wide the dialog is.
    column->setContentsMargins(6, 6, 5, 6);

    auto* searches = new QGridLayout;
    Label1 = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    searches->addWidget(Label1, 0, 0);
    searches->addWidget(Edit1, 0, 1);
    searches->addWidget(Label2, 1, 0);
    searches->addWidget(Edit2, 1, 1);
    searches->setColumnStretch(1, 1);
    column->addLayout(searches);

    Label3 = new QLabel(
        QStringLiteral("Merk eers die name deur hulle te klik terwyl die Control-sleutel ingedruk "
                       "word, en druk dan \"Multi Verwyder\". Hierdie is nie 'n multi-ontslag nie.\n"
                       "DIE MULTI VERWYDER OPSIE VERWYDER ALLE L\u00eaERS PERMANENT VAN DIE GEMERKTE "
                       "PERSONE"),
        this);
    Label3->setWordWrap(true);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);
    column->addWidget(Label3);

    auto* removal = new QHBoxLayout;
    BitBtn2 = redButton(this);
    BitBtn2->setText(QStringLiteral("Multi Verwyder"));
    DBText1 = new TDBEdit(this);
    DBText1->SetDataSource(&Formdata()->DataSource12);
    DBText1->SetDataField(QStringLiteral("Van & voorletters"));
    DBText1->SetReadOnly(true);
    // Shown as a caption, not as a box to type in.
    DBText1->setFrame(false);
    DBText1->setFocusPolicy(Qt::NoFocus);
    QPalette plain = DBText1->palette();
    plain.setColor(QPalette::Base, plain.color(QPalette::Window));
    DBText1->setPalette(plain);
    Label4 = new QLabel(this);
    Label4->hide();
    removal->addWidget(BitBtn2);
    removal->addWidget(DBText1, 1);
    removal->addWidget(Label4, 1);
    column->addLayout(removal);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetOptions(TDBGrid::dgTitles | TDBGrid::dgIndicator | TDBGrid::dgColumnResize |
                        TDBGrid::dgColLines | TDBGrid::dgRowLines | TDBGrid::dgTabs | TDBGrid::dgRowSelect |
                        TDBGrid::dgAlwaysShowSelection | TDBGrid::dgMultiSelect);
    DBGrid1->SetReadOnly(true);
    QList<TColumn> columns;
    for (const char* field : gridFields)
        columns << TColumn{QString::fromUtf8(field), QString()};
    DBGrid1->SetColumns(columns);
    DBGrid1->SetDataSource(&Formdata()->DataSource12);
    DBGrid1->viewport()->installEventFilter(this);
    column->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    BitBtn1 = new QPushButton(this);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    column->addLayout(bottom);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { runShowingErrors([this] { Edit1Change(); }); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { runShowingErrors([this] { Edit2Change(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn2Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(760, 520);
    FormCreate();
}

void TNaamZoemForm::FormCreate()
{
    employeeTable().SetIndexName(QStringLiteral("SNumeries"));
    const bool eng = MainForm()->Eng;
    setWindowTitle(byLanguage(eng, QStringLiteral("Zoom Employee"), QStringLiteral("Zoem name")));
    Label1->setText(byLanguage(eng, QStringLiteral("Search number"), QStringLiteral("Soek nommer")));
    Label2->setText(byLanguage(eng, QStringLiteral("Search name"), QStringLiteral("Soek naam")));
    BitBtn1->setText(byLanguage(eng, QStringLiteral("E&xit"), QStringLiteral("Terug")));
    if (eng) {
        DBGrid1->SetColumnTitle(0, QStringLiteral("No"));
        DBGrid1->SetColumnTitle(1, QStringLiteral("Surname & Initials"));
        DBGrid1->SetColumnTitle(2, QStringLiteral("Hours"));
    }
}

void TNaamZoemForm::Edit1Change()
{
    employees::findEmployeeNumber(employeeTable(), Edit1->text());
}

void TNaamZoemForm::Edit2Change()
{
    employees::findEmployeeName(employeeTable(), Edit2->text());
}

QList<int> TNaamZoemForm::MarkedNumbers() const
{
    TTable& employees = employeeTable();
    QList<int> numbers;
    const QList<TBookmark> marked = DBGrid1->SelectedRows();
    if (marked.isEmpty())
        return numbers;
    const TBookmark was = employees.GetBookmark();
    employees.DisableControls();
    const sys::ScopeExit back([&] {
        if (was != 0 && employees.BookmarkValid(was))
            employees.GotoBookmark(was);
        employees.EnableControls();
    });
    for (TBookmark b : marked) {
        if (!employees.BookmarkValid(b))
            continue;
        employees.GotoBookmark(b);
        numbers << employees.FieldByName(QStringLiteral("Nommer")).AsInteger();
    }
    return numbers;
}

void TNaamZoemForm::BitBtn2Click()
{
    // The grid forgets its marks once a row goes: the numbers are taken first.
    const QList<int> numbers = MarkedNumbers();
    TUitwisForm remover(this);
    remover.SearchProgress = Label4;
    employees::removeMarkedEmployees(*Formdata(), dialogs(), numbers, [&] { return remover.BitBtn1Click(); });
}

void TNaamZoemForm::FormResize()
{
    // The name takes what the number and the hours leave of the grid's width.
    if (DBGrid1->ColumnCount() < 3)
        return;
    const int left = DBGrid1->viewport()->width() - DBGrid1->columnWidth(0) - DBGrid1->columnWidth(2) - 7;
    DBGrid1->SetColumnWidth(1, std::max(left, 40));
}

bool TNaamZoemForm::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's visible width is known once its viewport has its new size.
    if (watched == DBGrid1->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QDialog::eventFilter(watched, event);
}

void TNaamZoemForm::done(int result)
{
    employeeTable().SetIndexName(QStringLiteral("Numeries"));
    QDialog::done(result);
}

void employees::showNameSearch(TFormIndiens& form)
{
    TNaamZoemForm dialog(&form);
    dialog.exec();
}
