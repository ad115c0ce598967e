#include "TTerugVoeringForm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/language.h"

TTerugVoeringForm::TTerugVoeringForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TerugVoeringForm"));
    setWindowTitle(QStringLiteral("Terugvoering"));
    setFixedSize(353, 195);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(byLanguage(
        QStringLiteral("Should you experience any problem with VELDER LONE, please visit the program's "
                       "forum, where your question will be answered.\n\n"
                       "Please also send us your suggestions for improvements, new reports and "
                       "functions that you would like to see."),
        QStringLiteral("Indien u enige probleem met VELDER LONE ondervind, besoek asseblief die "
                       "program se forum, waar u vraag beantwoord sal word.\n\n"
                       "Stuur ook gerus u voorstelle vir verbeterings, nuwe verslae en funksies wat "
                       "u graag wil sien aan ons.")));
    column->addWidget(Memo1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Gaan Terug"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    column->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
