/*
 * Asks for the reasons and date of a dismissal and carries it out for the employee that
 * DataSource12 currently shows. The top of the dialog displays that record read-only; the two
 * lists and the date picker hold the input, which OntslaanButtonClick passes to
 * employees::dismissEmployee. The flag "leaving" controls the way out: the buttons set it before
 * they end the dialog, and until then reject() does nothing and closeEvent refuses. A dismissal
 * that fails or is not carried out leaves the dialog open with its input.
 */
#include "TFormOntslag.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "employees/dismissal.h"
#include "platform/system/clock.h"
#include "platform/system/date_format.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"

namespace {

const QColor Purple(128, 0, 128);
const QColor Silver(192, 192, 192);

// Shows one field of the record DataSource12 stands on. Read-only and without focus, it serves as
// a label: the user can neither edit it nor reach it with Tab.
TDBEdit* boundEdit(const char* name, const char* field, QWidget* parent)
{
    auto* e = new TDBEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetDataSource(&Formdata()->DataSource12);
    e->SetDataField(QLatin1String(field));
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QComboBox* reasonList(const char* name, const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->addItems(items);
    // Must follow addItems, because filling an empty combo box selects its first entry. With -1
    // nothing is preselected, and chosen() can tell that no reason was picked.
    box->setCurrentIndex(-1);
    box->setMinimumContentsLength(30);
    return box;
}

// Gives an empty string while nothing is selected, so dismissEmployee receives a missing reason as
// empty text.
QString chosen(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace

TFormOntslag::TFormOntslag(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormOntslag"));
    setWindowTitle(QStringLiteral("Ontslag"));
    // No close box: the two buttons leave it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* column = new QVBoxLayout(this);

    // The employee at the top, the photo at the right.
    auto* top = new QGridLayout;
    NommerEdit = boundEdit("NommerEdit", "Nommer", this);
    NommerEdit->setFixedWidth(70);
    NaamEdit = boundEdit("NaamEdit", "Van & voorletters", this);
    for (TDBEdit* e : {NommerEdit, NaamEdit}) {
        QFont f = e->font();
        f.setBold(true);
        // Relative to the default font, so a 10 point font becomes 12.
        f.setPointSizeF(f.pointSizeF() * 1.2);
        e->setFont(f);
        e->setFrame(false);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Purple);
        // With the window's colour as background and no frame, the two fields look like a heading.
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        e->setPalette(p);
    }
    FotoKlein = new TDBImage(this);
    FotoKlein->setObjectName(QStringLiteral("FotoKlein"));
    FotoKlein->SetDataSource(&Formdata()->DataSource12);
    FotoKlein->SetDataField(QStringLiteral("FotoKlein"));
    FotoKlein->SetReadOnly(true);
    FotoKlein->Stretch = true;
    FotoKlein->Proportional = true;
    FotoKlein->setFixedSize(90, 105);
    auto* employee = new QHBoxLayout;
    employee->addWidget(NommerEdit);
    employee->addWidget(NaamEdit, 1);
    top->addLayout(employee, 0, 0, Qt::AlignTop);
    // Spans rows 0 and 1, so the photo stands beside both the name and the service status below
    // it.
    top->addWidget(FotoKlein, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);

    auto* status = new QVBoxLayout;
    status->addWidget(
        new QLabel(QStringLiteral("Huidige diensstatus vir elektroniese WVF deklarasie"), this));
    DiensstatusEdit = boundEdit("DiensstatusEdit", "Diensstatus", this);
    QPalette silver = DiensstatusEdit->palette();
    silver.setColor(QPalette::Base, Silver);
    DiensstatusEdit->setPalette(silver);
    status->addWidget(DiensstatusEdit);
    top->addLayout(status, 1, 0, Qt::AlignBottom);
    top->setColumnStretch(0, 1);
    column->addLayout(top);

    auto* form = new QFormLayout;
    // Places each caption above its field, which leaves the long captions the full width.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    UifReasonBox = reasonList("UifReasonBox", employees::UifDismissalReasons, this);
    form->addRow(QStringLiteral("Nuwe diensstatus vir elektroniese WVF deklarasie"), UifReasonBox);
    EquityReasonBox = reasonList("EquityReasonBox", employees::EquityDismissalReasons, this);
    form->addRow(QStringLiteral("Equity dismissal reason"), EquityReasonBox);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    setUpDateEdit(*DateTimePicker1);
    // Set after setUpDateEdit, so this format is the one that holds, whatever format that helper
    // may choose.
    DateTimePicker1->setDisplayFormat(qtDateTimePattern(QStringLiteral("dddddd")));
    DateTimePicker1->setDate(sys::Clock::today());
    form->addRow(QStringLiteral("Ontslag datum"), DateTimePicker1);
    column->addLayout(form);

    NoticeLabel = new QLabel(
        QStringLiteral("A person should be dismissed only if his/her last period paid has been updated. "),
        this);
    NoticeLabel->setObjectName(QStringLiteral("NoticeLabel"));
    NoticeLabel->setWordWrap(true);
    QFont bold = NoticeLabel->font();
    bold.setBold(true);
    NoticeLabel->setFont(bold);
    QPalette red = NoticeLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    NoticeLabel->setPalette(red);
    column->addWidget(NoticeLabel);

    auto* buttons = new QHBoxLayout;
    OntslaanButton = new QPushButton(QStringLiteral("&Ontslaan"), this);
    OntslaanButton->setObjectName(QStringLiteral("OntslaanButton"));
    UitgangButton = new QPushButton(QStringLiteral("Uitgang sonder ontslag"), this);
    UitgangButton->setObjectName(QStringLiteral("UitgangButton"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them and
    // dismiss the employee by accident.
    for (QPushButton* b : {OntslaanButton, UitgangButton})
        b->setAutoDefault(false);
    buttons->addWidget(OntslaanButton);
    buttons->addStretch(1);
    buttons->addWidget(UitgangButton);
    column->addLayout(buttons);

    connect(OntslaanButton, &QPushButton::clicked, this, [this] { OntslaanButtonClick(); });
    connect(UitgangButton, &QPushButton::clicked, this, [this] { UitgangButtonClick(); });
    // Taken once the layout is complete, so the height fits the contents; the width is fixed at
    // 470 to start with.
    resize(470, sizeHint().height());
}

// An error raised by the dismissal is handled inside runShowingErrors. The flag then keeps its
// initial false and the dialog stays open, just as when dismissEmployee itself returns false.
void TFormOntslag::OntslaanButtonClick()
{
    bool dismissed = false;
    runShowingErrors([&] {
        dismissed = employees::dismissEmployee(
            *Formdata(), dialogs(), {DateTimePicker1->date(), chosen(UifReasonBox), chosen(EquityReasonBox)});
    });
    if (dismissed) {
        // Set before accept(), so that a close event on the way out is let through by closeEvent.
        leaving = true;
        accept();
    }
}

void TFormOntslag::UitgangButtonClick()
{
    leaving = true;
    // Named with its class because this dialog's own reject() does nothing; a plain reject() would
    // leave the dialog open.
    QDialog::reject();
}

// Escape does not leave it either.
void TFormOntslag::reject() {}

// Ignoring the event keeps the window open when the close request comes from outside the buttons,
// for instance from the window system.
void TFormOntslag::closeEvent(QCloseEvent* event)
{
    if (leaving)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

namespace employees {

// Blocks until one of the buttons ends the dialog. The result of exec() is not passed on, and
// DataSource12 must already stand on the employee concerned.
void runDismissal(QWidget* parent)
{
    TFormOntslag dialog(parent);
    dialog.exec();
}

} // namespace employees
