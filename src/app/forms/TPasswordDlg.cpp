#include "TPasswordDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/dialogs.h"

namespace {
class HashMaskStyle : public QProxyStyle
{
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void setHashPasswordMask(QLineEdit& edit)
{
    auto* style = new HashMaskStyle;
    style->setParent(&edit); // a widget does not own its style
    edit.setStyle(style);
    edit.setEchoMode(QLineEdit::Password);
}

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent), users(Formdata()->Tablewagwd)
{
    setWindowTitle(QStringLiteral("Security"));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("Password:"), this);
    Password = new QLineEdit(this);
    Password->setMaxLength(10);
    setHashPasswordMask(*Password);
    Label1->setBuddy(Password);
    HintLabel = new QLabel(QStringLiteral("The initial password is still in use: please change it under "
                                          "\"Change Passwords\"."),
                           this);
    HintLabel->setWordWrap(true);
    QFont small = HintLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    HintLabel->setFont(small);
    HintLabel->hide();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Password);
    layout->addWidget(HintLabel);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedWidth(300);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    FormCreate();
}

TPasswordDlg::~TPasswordDlg()
{
    FormDestroy();
}

void TPasswordDlg::FormCreate()
{
    builtIn = loadBuiltInPasswords(dialogs());
    // A screen that asks for a confirmation keeps its own use of the table.
    if (!users.Active()) {
        users.Open();
        openedUsers = true;
    }
}

void TPasswordDlg::FormShow()
{
    bool hint = false;
    runShowingErrors([&] { hint = defaultPasswordInUse(users, builtIn); });
    HintLabel->setVisible(hint);
    Password->setFocus();
}

void TPasswordDlg::FormDestroy()
{
    if (openedUsers && users.Active())
        users.Close();
    openedUsers = false;
}

void TPasswordDlg::OKBtnClick()
{
    bool accepted = false;
    runShowingErrors([&] { accepted = passwordLogin(users, Password->text(), builtIn, dialogs()); });
    if (accepted) {
        Tag = 1;
        QDialog::accept();
        return;
    }
    Tag = 2;
    Password->clear();
    Password->setFocus();
}

void TPasswordDlg::CancelBtnClick()
{
    Tag = 2;
    QDialog::reject();
}

void TPasswordDlg::reject()
{
    CancelBtnClick();
}

void TPasswordDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}
