#include "letter_paper.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/db_controls.h"

LetterPaper::LetterPaper(TDataSource* letters, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LetterPaper"));
    setFixedSize(735, 370); // the corners are at fixed pixels of the paper
    setMouseTracking(true);
    InsakeLabel = new QLabel(QStringLiteral("INSAKE:"), this);
    InsakeLabel->setGeometry(40, 24, 70, 22);
    QFont bold = InsakeLabel->font();
    bold.setBold(true);
    InsakeLabel->setFont(bold);
    HeadingEdit = new TDBEdit(this);
    HeadingEdit->setObjectName(QStringLiteral("DBEditOpskrif"));
    HeadingEdit->SetDataSource(letters);
    HeadingEdit->SetDataField(QStringLiteral("Opskrif"));
    HeadingEdit->setGeometry(112, 22, 560, 24);
    BodyMemo = new TDBMemo(this);
    BodyMemo->setObjectName(QStringLiteral("DBMemoBrief"));
    BodyMemo->SetDataSource(letters);
    BodyMemo->SetDataField(QStringLiteral("Brief"));
    BodyMemo->setGeometry(40, 56, 660, 270);
    BodyMemo->setFrameShape(QFrame::NoFrame);
    // The ruled paper shows through the body.
    BodyMemo->viewport()->setAutoFillBackground(false);
    BodyMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
}

void LetterPaper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect paper(0, 0, 735, 370);
    p.fillRect(paper, QColor(252, 250, 240));
    p.setPen(QColor(170, 200, 230));
    for (int y = 70; y < 330; y += 20)
        p.drawLine(36, y, 704, y);
    p.setPen(QColor(220, 120, 120));
    p.drawLine(34, 10, 34, 330);
    // The turned-down corners that page back and on.
    for (const QRect& corner : {QRect(0, 335, 25, 25), QRect(710, 335, 25, 25)}) {
        p.fillRect(corner, QColor(215, 210, 190));
        p.setPen(Qt::darkGray);
        p.drawRect(corner.adjusted(0, 0, -1, -1));
    }
    p.setPen(Qt::black);
    p.drawText(QRect(0, 335, 25, 25), Qt::AlignCenter, QStringLiteral("<"));
    p.drawText(QRect(710, 335, 25, 25), Qt::AlignCenter, QStringLiteral(">"));
}

void LetterPaper::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = employees::letterCornerAt(event->position().toPoint()) != employees::LetterCorner::None;
    setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void LetterPaper::mousePressEvent(QMouseEvent* event)
{
    const employees::LetterCorner corner = employees::letterCornerAt(event->position().toPoint());
    if (corner != employees::LetterCorner::None && event->button() == Qt::LeftButton && onCorner)
        onCorner(corner);
    QWidget::mousePressEvent(event);
}
