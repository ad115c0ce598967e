/*
 * Lets the user choose a first and a last employee in two lookup boxes that are bound directly to
 * fields of a record. A choice therefore becomes a pending edit, which postRange writes, both from
 * the OK button and from done.
 */
#include "clock/forms/TFormAttendanceOptions.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_lookup_combo_box.h"

TFormAttendanceOptions::TFormAttendanceOptions(TFormdata& data, QWidget* parent) : QDialog(parent), d(data)
{
    setObjectName(QStringLiteral("FormAttendanceOptions"));
    setWindowTitle(QStringLiteral("Attendance options"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The list comes from DataSource16 and the result goes to DataSource1: choosing a row puts its
    // Nommer into the named field.
    const auto lookup = [this](const char* name, const char* field) {
        auto* box = new TDBLookupComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->SetListSource(&d.DataSource16);
        box->SetKeyField(QStringLiteral("Nommer"));
        box->SetListField(QStringLiteral("Nommer;Naam"));
        box->SetDropDownRows(12);
        box->SetDropDownWidth(400);
        box->SetDataSource(&d.DataSource1);
        box->SetDataField(QLatin1String(field));
        return box;
    };
    DBLookupComboBox1 = lookup("DBLookupComboBox1", "BKlok");
    DBLookupComboBox2 = lookup("DBLookupComboBox2", "EKlok");
    form->addRow(QStringLiteral("From"), DBLookupComboBox1);
    form->addRow(QStringLiteral("to"), DBLookupComboBox2);
    column->addLayout(form);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    column->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runShowingErrors([this] { BitBtn1Click(); }); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    if (!d.Tablemagt.Active())
        d.Tablemagt.Open();
    // Puts the table that postRange posts on its first record before the user can choose.
    d.Tablemagt.First();
    // The size has to be final before centring. On a 1920 by 1080 area, centre 959,539, a 400 by
    // 200 dialog with centre 199,99 moves to 760,440.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormAttendanceOptions::postRange()
{
    // Posts only when an edit is pending. After OK this runs a second time through done and then
    // finds nothing left to post.
    if (d.Tablemagt.Active() && d.Tablemagt.Editing())
        d.Tablemagt.Post();
}

void TFormAttendanceOptions::BitBtn1Click()
{
    // Posting comes first, so an exception from it skips accept and the dialog stays open.
    postRange();
    accept();
}

void TFormAttendanceOptions::done(int result)
{
    // The close box too stores the range.
    runShowingErrors([this] { postRange(); });
    QDialog::done(result);
}
