/*
 * Shows a splash window with a progress bar during the start. The constructor lays out two panels
 * at fixed pixel positions, centres the window and ends with FormCreate, which picks the texts by
 * the command line and fits the title to its panel. The caller then moves the gauge with advance,
 * which paints at once and so needs no running event loop.
 */
#include "TLaai.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QRegion>
#include <QScreen>

#include "app/startup.h"
#include "platform/ui/progress_form.h"

TLaai::TLaai(const QStringList& parameters, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Laai"));
    setWindowTitle(startup::Title);
    setFixedSize(789, 147);

    P1 = new QFrame(this);
    P1->setObjectName(QStringLiteral("P1"));
    // P1 is 117 high and P2 starts at 117 with another 30, which together make the window's 147.
    // FormCreate builds the mask from these geometries, so a change must keep all three in step.
    P1->setGeometry(0, 0, 789, 117);
    P1->setFrameShape(QFrame::Panel);
    P1->setFrameShadow(QFrame::Raised);
    P1->setAutoFillBackground(true);

    Label3 = new QLabel(P1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 6, 773, 22);
    Label3->setAlignment(Qt::AlignCenter);
    QFont lineFont = Label3->font();
    lineFont.setPointSize(11);
    lineFont.setBold(true);
    Label3->setFont(lineFont);

    Panel1 = new QLabel(P1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 32, 773, 77);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    QFont titleFont = Panel1->font();
    titleFont.setPointSize(24);
    titleFont.setBold(true);
    Panel1->setFont(titleFont);
    QPalette titlePalette = Panel1->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Panel1->setPalette(titlePalette);

    P2 = new QFrame(this);
    P2->setObjectName(QStringLiteral("P2"));
    P2->setGeometry(0, 117, 789, 30);
    P2->setFrameShape(QFrame::Panel);
    P2->setFrameShadow(QFrame::Raised);
    P2->setAutoFillBackground(true);

    Progress = new TProgressBar(P2);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(7, 7, 775, 16);
    Progress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid gray; background: white; }"
                                           "QProgressBar::chunk { background-color: rgb(255, 144, 45); }"));

    // Without a screen the position is left to the window system. On a free area of 1920 x 1080
    // the centres are (959, 539) and (394, 73), so the window goes to (565, 466).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(parameters);
}

void TLaai::FormCreate(const QStringList& parameters)
{
    // Only the two panels are part of the window.
    setMask(QRegion(P1->geometry()) + QRegion(P2->geometry()));
    if (startup::engSwitch(parameters)) {
        Label3->setText(QStringLiteral("Program loading . . . Please wait"));
        Panel1->setText(QStringLiteral("PROGRAM DISPLAYS BEST AT 1024 X 768 PIXELS"));
    } else {
        Label3->setText(QStringLiteral("Loading . . . Please Wait"));
        Panel1->setText(startup::Title);
    }
    // The largest title font that fits the panel.
    QFont f = Panel1->font();
    f.setPointSize(24);
    // The panel is 773 wide, so the text may take 757 pixels. A wider one is tried at 23, 22 and
    // so on; the loop stops at 8 even if the text is still too wide.
    while (f.pointSize() > 8 && QFontMetrics(f).horizontalAdvance(Panel1->text()) > Panel1->width() - 16)
        f.setPointSize(f.pointSize() - 1);
    Panel1->setFont(f);
}

void TLaai::advance(int amount)
{
    for (int i = 0; i < amount; ++i) {
        // Counts on from the present position, so calls add up: advance(3) and then advance(2) ask
        // for five steps. An amount of zero or less does nothing.
        Progress->SetPosition(Progress->Position() + 1);
        Progress->repaint();
    }
}
