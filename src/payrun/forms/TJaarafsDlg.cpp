/*
 * Builds the year end dialog in code, hands the open payroll and the typed new name to
 * payrun::runYearEnd, and shows the log that run leaves. The constructor creates the widgets
 * first, because paintBanner and FormCreate write into them, and starts the timer last. One flag,
 * red, holds the phase of the banner: the timer flips it and paintBanner turns it into colours.
 * The dialog stays open after a run so that the log can be read.
 */
#include "TJaarafsDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "payrun/year_end.h"
#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/dialogs.h"

namespace {

// The label starts without text, since ToEng supplies the captions. Word wrap lets the long ones
// break inside the fixed width of the dialog instead of being cut off.
QLabel* wrapped(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

// Palette and font are changed on copies and set back, so the button keeps its other colours and
// its font family and size.
void colourButton(QPushButton* b, const QColor& text)
{
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, text);
    b->setPalette(p);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
}

} // namespace

TJaarafsDlg::TJaarafsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("JaarafsDlg"));
    // Qt deletes the dialog once a close is accepted, so it must be created with new, and a
    // pointer kept by the caller is dangling after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    // A QLabel does not fill its own background by default; without this the Window colour set by
    // paintBanner would not show.
    Panel2->setAutoFillBackground(true);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    QFont banner(QStringLiteral("Arial"));
    banner.setPixelSize(22);
    banner.setBold(true);
    Panel2->setFont(banner);
    Panel2->setMinimumHeight(48);
    root->addWidget(Panel2);

    L1 = wrapped(this, "L1");
    root->addWidget(L1);
    root->addSpacing(6);
    Label1 = wrapped(this, "Label1");
    root->addWidget(Label1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    // Kept out of the tab order as well as read-only, because BitBtn1Click reads this text back as
    // the payroll to work on.
    Edit2->setFocusPolicy(Qt::NoFocus);
    QPalette silver = Edit2->palette();
    silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Edit2->setPalette(silver);
    Label5 = wrapped(this, "Label5");
    auto* oldRow = new QHBoxLayout;
    oldRow->addWidget(Edit2);
    oldRow->addWidget(Label5, 1);
    root->addLayout(oldRow);
    root->addSpacing(6);
    Label8 = wrapped(this, "Label8");
    root->addWidget(Label8);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label4 = wrapped(this, "Label4");
    auto* newRow = new QHBoxLayout;
    newRow->addWidget(Edit1);
    newRow->addWidget(Label4, 1);
    root->addLayout(newRow);
    // Equal widths make the notes to the right of both boxes start at the same position.
    for (QLineEdit* e : {Edit1, Edit2})
        e->setFixedWidth(140);
    root->addSpacing(6);
    Label3 = wrapped(this, "Label3");
    root->addWidget(Label3);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    colourButton(BitBtn1, Qt::red);
    root->addWidget(BitBtn1);
    Label2 = wrapped(this, "Label2");
    root->addWidget(Label2);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette info = Memo1->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    Memo1->setPalette(info);
    root->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    colourButton(CancelBtn, QColor(0x00, 0x80, 0x00));
    // Escape clicks this button, so it takes the same way out through close() and closeEvent as
    // the mouse does.
    CancelBtn->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(CancelBtn);
    root->addLayout(buttons);

    Timer1 = new QTimer(this);
    // Each colour phase lasts 300 ms, so a full blink from white to red and back takes 600 ms.
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { close(); });

    setFixedSize(520, 520);
    // The size must be fixed before this, as rect() is used to centre. On a free area of 1920 by
    // 1040 at the origin the centres are (959, 519) and (259, 259), which puts the window at (700,
    // 260). Without a primary screen the position is left to the system.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Gives the banner its first colours, red text on white, so that it is not plain until the
    // first tick.
    paintBanner();
    FormCreate();
    Timer1->start();
}

// The payroll name is taken once, when the dialog is built. The memo is emptied here and stays so
// until a run has written a log.
void TJaarafsDlg::FormCreate()
{
    Memo1->clear();
    ToEng();
    Edit1->clear();
    Edit2->setText(MainForm()->Stelsel());
}

// The only place where the captions are set. It is called whatever the language setting is, while
// that setting still travels to the run in the request.
void TJaarafsDlg::ToEng()
{
    setWindowTitle(QStringLiteral("Year End Procedure"));
    Panel2->setText(QStringLiteral("WARNING - YEAR END PROCEDURE"));
    L1->setText(QStringLiteral(
        "Year End creates a new year.  Do not use any commas, full stops or spaces in the new name."));
    Label1->setText(QStringLiteral("Company Name of the current year (Example : Wage2003)"));
    Label5->setText(QStringLiteral("This set will remain unchanged for future reference"));
    Label8->setText(QStringLiteral("Company Name for the new year (Example : Wage2004)"));
    Label4->setText(QStringLiteral("A company or dataset by this name will be created for the new year"));
    Label3->setText(QStringLiteral(
        "Click on the button below to start the year end. - Perform this operation only on the Main computer"));
    BitBtn1->setText(QStringLiteral("Proceed with Year End"));
    Label2->setText(QStringLiteral("Files not in use"));
    CancelBtn->setText(QStringLiteral("Cancel"));
}

// Background and text swap together, so the text contrasts with the banner in both phases.
void TJaarafsDlg::paintBanner()
{
    QPalette p = Panel2->palette();
    p.setColor(QPalette::Window, red ? Qt::red : Qt::white);
    p.setColor(QPalette::WindowText, red ? Qt::white : Qt::red);
    Panel2->setPalette(p);
    Panel2->update();
}

void TJaarafsDlg::Timer1Timer()
{
    red = !red;
    paintBanner();
}

// Both names are passed on exactly as they stand in the boxes, without trimming.
void TJaarafsDlg::BitBtn1Click()
{
    payrun::YearEndRequest request;
    request.programFolder = ProgramFolder;
    request.payroll = Edit2->text();
    request.newName = Edit1->text();
    request.eng = MainForm()->Eng;
    payrun::YearEndHooks hooks;
    // Qt keeps override cursors on a stack, so each call with true needs one with false, or the
    // wait cursor stays.
    hooks.hourglass = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    // The lambda holds request and hooks by reference and must therefore run before this method
    // returns. An exception from the run leaves it before the log is read, and the memo keeps its
    // text.
    runShowingErrors([&] {
        const payrun::YearEndOutcome outcome = payrun::runYearEnd(*Formdata(), request, dialogs(), hooks);
        if (!outcome.logWritten)
            return;
        // The log is looked up in the folder of the old payroll, not the new one, and without
        // regard to case. When it is not found the memo is blanked rather than left with the log
        // of an earlier run.
        const QString log = sys::findNoCase(QDir(ProgramFolder).filePath(request.payroll), payrun::YearEndLogFile);
        Memo1->setPlainText(log.isEmpty() ? QString() : sys::readTextLines(log).join(QLatin1Char('\n')));
    });
}

// Stops the blinking before the accepted close leads to the deletion of the dialog.
void TJaarafsDlg::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    event->accept();
}
