/*
 * Edits the users of the payroll, with their passwords and access levels, in a modal dialog.
 * FormCreate opens two tables of the data module, sets its own BeforePost handler and ties grid,
 * navigator and combo box to one data source, so they share the current record; FormDestroy undoes
 * this. OKBtnClick is the way out: it finishes the row in edit, runs leaveUserDialog with the
 * Login function, calls ClosePayroll if the login was refused, and then closes the dialog.
 */
#include "TFormwagw.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "TPasswordDlg.h"
#include "data/formdata.h"
#include "platform/table/table.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/field_data_link.h"

namespace {

const char* const helpText =
    "Access levels: 5 is the highest level and 1 the lowest.\n"
    "\n"
    "5 = Program opsteller (everything)\n"
    "4 = Personeelbestuurder (personnel manager)\n"
    "3 = Betaalmeester (paymaster)\n"
    "2 = Personeelklerk (personnel clerk)\n"
    "1 = Betaalklerk (pay clerk)\n"
    "\n"
    "In places the paymaster is allowed where the personnel manager is not, and the other way round. "
    "The paymaster has access wherever the pay clerk has, and the personnel manager wherever the "
    "personnel clerk has, but not the other way round.\n"
    "\n"
    "At least one user must have level 5. When none is left, a user \"Gebruiker5\" with level 5 and "
    "the default password is created.\n"
    "\n"
    "Any number of users may share a level, but no two users may share a password.";

// The password column: a stored password shows as a mask, and the editor starts empty and hides
// what is typed, so neither a hash nor a password is ever on screen. An editor left empty keeps
// the stored password.
class PasswordColumn : public QStyledItemDelegate
{
  public:
    // The grid is passed on as the parent, so Qt deletes the delegate together with the grid.
    explicit PasswordColumn(TDBGrid& g) : QStyledItemDelegate(&g), grid(g) {}

    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // The mask has a fixed length of eight characters, so it does not show how long the stored
        // value is.
        return value.toString().isEmpty() ? QString() : QStringLiteral("########");
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(10);
        setHashPasswordMask(*edit);
        // The first key puts the record into edit, as in the other columns.
        connect(edit, &QLineEdit::textEdited, &grid, [g = &grid] {
            // The data set is fetched at each keystroke, because the grid's source can be cleared
            // while an editor exists. Once Edit has succeeded the state is no longer Browse and
            // later keys skip the call; if it fails, the error is shown and the next key tries
            // again.
            TDataSet* ds = g->dataModel().dataSet();
            if (ds && ds->State() == TDataSetState::Browse)
                runShowingErrors([&] { ds->Edit(); });
        });
        return edit;
    }

    // Empty on purpose: the base class would copy the stored value into the editor.
    void setEditorData(QWidget*, const QModelIndex&) const override {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        // Typing something and erasing it again leaves the text empty, so nothing is written. What
        // is written here is the text as typed; protectPasswordBeforePost gets the record before
        // it is posted.
        if (edit && edit->isModified() && !edit->text().isEmpty())
            model->setData(index, edit->text(), Qt::EditRole);
    }

    TDBGrid& grid;
};

} // namespace

// Both tables belong to the data module and are held by reference, so Formdata() must exist before
// this dialog and outlive it.
TFormwagw::TFormwagw(QWidget* parent)
    : QDialog(parent), users(Formdata()->Tablewagwd), levels(Formdata()->Tabletoegangd)
{
    setWindowTitle(QStringLiteral("User access levels"));
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(480, 380);

    DBGrid1 = new TDBGrid(this);
    DBNavigator1 = new TDBNavigator(this);
    DBNavigator1->SetVisibleButtons({TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext,
                                     TDBNavigator::nbLast, TDBNavigator::nbInsert, TDBNavigator::nbDelete,
                                     TDBNavigator::nbPost, TDBNavigator::nbCancel});
    DBNavigator1->setFixedHeight(25);
    Label1 = new QLabel(QStringLiteral("Zoom to access levels"), this);
    DBLookupComboBox1 = new TDBLookupComboBox(this);
    Label1->setBuddy(DBLookupComboBox1);
    Memo1 = new QPlainTextEdit(QString::fromUtf8(helpText), this);
    Memo1->setReadOnly(true);
    Memo1->hide();
    HelpBtn = new QPushButton(QStringLiteral("Help"), this);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);

    auto* area = new QGridLayout;
    // Grid and memo share one cell, so the help text covers the grid and the rest of the layout
    // stays in place.
    area->addWidget(DBGrid1, 0, 0);
    area->addWidget(Memo1, 0, 0);
    auto* lookup = new QHBoxLayout;
    lookup->addWidget(Label1);
    lookup->addWidget(DBLookupComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(area, 1);
    layout->addWidget(DBNavigator1);
    layout->addLayout(lookup);
    layout->addLayout(buttons);

    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });

    // The default login; a Tag other than 1 counts as refused. OKBtnClick reads the member at the
    // click, so a caller can replace it after construction.
    Login = [this] {
        TPasswordDlg dlg(this);
        dlg.exec();
        return dlg.Tag == 1;
    };
    FormCreate();
}

TFormwagw::~TFormwagw()
{
    // Must run here in the destructor body: the controls are child widgets that Qt deletes later,
    // in the base class, and they must not still point at closed tables.
    FormDestroy();
}

void TFormwagw::FormCreate()
{
    users.Open();
    levels.Open();
    // The table outlives the dialog, so its handler is kept here for FormDestroy to put back.
    // While the dialog exists the old handler is replaced, not chained.
    previousBeforePost = users.BeforePost;
    users.BeforePost = [](TDataSet& ds) { protectPasswordBeforePost(ds, dialogs()); };

    TDataSource* usersSource = &Formdata()->DataSourceWagwd;
    DBGrid1->SetDataSource(usersSource);
    TColumn user, password, access;
    user.FieldName = QStringLiteral("Gebruiker");
    user.Title = QStringLiteral("User");
    password.FieldName = QStringLiteral("Wagwoord");
    password.Title = QStringLiteral("Password");
    password.Width = 100;
    access.FieldName = QStringLiteral("Toegang");
    access.Title = QStringLiteral("Access");
    DBGrid1->SetColumns({user, password, access});
    // Column 1 is the place of the password in the list given to SetColumns; if the columns are
    // reordered, this index must follow.
    DBGrid1->setItemDelegateForColumn(1, new PasswordColumn(*DBGrid1));
    DBNavigator1->SetDataSource(usersSource);

    // The list source supplies the choices, the data source takes the pick: choosing a row of the
    // levels stores its Toegangsvlak in the Toegang field of the current user.
    DBLookupComboBox1->SetListSource(&Formdata()->DataSourceToegangd);
    DBLookupComboBox1->SetKeyField(QStringLiteral("Toegangsvlak"));
    DBLookupComboBox1->SetListField(QStringLiteral("Toegangsvlak;Beskrywing"));
    DBLookupComboBox1->SetDataSource(usersSource);
    DBLookupComboBox1->SetDataField(QStringLiteral("Toegang"));
}

void TFormwagw::FormDestroy()
{
    // The controls let go of the tables before they close.
    DBGrid1->SetDataSource(nullptr);
    DBNavigator1->SetDataSource(nullptr);
    DBLookupComboBox1->SetDataSource(nullptr);
    DBLookupComboBox1->SetListSource(nullptr);
    users.BeforePost = previousBeforePost;
    users.Close();
    levels.Close();
}

void TFormwagw::HelpBtnClick()
{
    // The memo is raised when shown because it shares its cell with the grid and could otherwise
    // lie beneath it.
    Memo1->setVisible(Memo1->isHidden());
    if (!Memo1->isHidden())
        Memo1->raise();
}

void TFormwagw::OKBtnClick()
{
    const BuiltInPasswords builtIn = loadBuiltInPasswords(dialogs());
    // The order matters: writeAll comes first, and if it returns false the && skips
    // finishPendingEdit, so an incomplete row is not finished.
    const bool finished =
        PendingEdit::writeAll(&users) && runShowingErrors([&] { finishPendingEdit(users); });
    if (!finished)
        return; // the row in edit was refused: the user corrects it first
    bool loggedIn = false;
    if (!runShowingErrors([&] { loggedIn = leaveUserDialog(users, builtIn, Login); }))
        return;
    // A refused login does not keep the dialog open. ClosePayroll runs if the caller has set it,
    // and accept follows in both cases, so the dialog's result does not tell the caller how the
    // login went.
    if (!loggedIn && ClosePayroll)
        ClosePayroll();
    QDialog::accept();
}

void TFormwagw::reject() {}

void TFormwagw::closeEvent(QCloseEvent* event)
{
    // Covers close requests that do not need the removed title bar button, such as Alt+F4.
    event->ignore();
}
