#include "progress_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setTextVisible(false);
    apply();
}

void TProgressBar::apply()
{
    // Qt shows a busy indicator for an empty range; one empty step looks like the original.
    if (max_ > min_) {
        setRange(min_, max_);
        setValue(position_);
    } else {
        setRange(0, 1);
        setValue(0);
    }
}

void TProgressBar::SetMin(int v)
{
    min_ = v;
    if (max_ < min_)
        max_ = min_;
    position_ = std::clamp(position_, min_, max_);
    apply();
}

void TProgressBar::SetMax(int v)
{
    max_ = v;
    if (min_ > max_)
        min_ = max_;
    position_ = std::clamp(position_, min_, max_);
    apply();
}

void TProgressBar::SetPosition(int v)
{
    position_ = std::clamp(v, min_, max_);
    apply();
}

void TProgressBar::StepIt() { SetPosition(position_ + step_); }

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Status"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(350, 77);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setText(QStringLiteral("Velder Lone is in the process of processing. Please wait ..."));
    StatusLabel->setWordWrap(true);
    StatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StatusLabel->setGeometry(10, 8, 330, 36);

    Progress = new TProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(10, 56, 330, 7);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    FormCreate();
}

void TProgressForm::FormCreate()
{
    Progress->SetMin(0);
    Progress->SetPosition(0);
    Progress->SetStep(1);
}

void TProgressForm::closeEvent(QCloseEvent* event)
{
    // The work it shows cannot be cancelled.
    event->ignore();
}
