/*
 * Shows the program's messages, text queries, file pickers and print setup through Qt's ready-made
 * dialogs, each blocking until the user closes it. Messages are built by makeMessageBox(), run,
 * and turned by answerFor() from Qt's button code into the program's own answer. The dialogs take
 * the window active at that moment as their parent. The one state kept between calls is the
 * printer, created on first use: printSetup() changes its settings and later printing reads them
 * through printer().
 */
#include "qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

QString defaultCaption(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information: return QStringLiteral("Information");
    case Dialogs::Kind::Warning: return QStringLiteral("Warning");
    case Dialogs::Kind::Error: return QStringLiteral("Error");
    case Dialogs::Kind::Confirmation: return QStringLiteral("Confirm");
    }
    return QString();
}

QMessageBox::Icon iconFor(Dialogs::Kind kind)
{
    switch (kind) {
    case Dialogs::Kind::Information: return QMessageBox::Information;
    case Dialogs::Kind::Warning: return QMessageBox::Warning;
    case Dialogs::Kind::Error: return QMessageBox::Critical;
    case Dialogs::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

// Constructor and destructor are defined here, where QPrinter is a complete type; the header only
// forward-declares it, and the unique_ptr member cannot delete an incomplete type.
QtDialogs::QtDialogs() = default;
QtDialogs::~QtDialogs() = default;

std::unique_ptr<QMessageBox> QtDialogs::makeMessageBox(Kind kind, const QString& text, Buttons buttons,
                                                       const QString& caption, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(iconFor(kind));
    box->setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
    box->setText(text);
    // Without this Qt guesses the format, and text that looks like HTML would be rendered instead
    // of shown literally.
    box->setTextFormat(Qt::PlainText);
    switch (buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        // The escape button is also the result when the box is closed by its frame, so dismissing
        // this question counts as No.
        box->setEscapeButton(QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return box;
}

Dialogs::Answer QtDialogs::answerFor(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Takes in the Cancel button and also any code not named above, so an unknown result never
    // counts as consent.
    default: return Answer::Cancel;
    }
}

Dialogs::Answer QtDialogs::message(Kind kind, const QString& text, Buttons buttons, const QString& caption)
{
    auto box = makeMessageBox(kind, text, buttons, caption, dialogParent());
    const int result = box->exec();
    const Answer a = answerFor(result);
    // Closing a box with only OK by its frame still means OK.
    return buttons == Buttons::Ok ? Answer::Ok : a;
}

// The value is both the text first shown and the result; it is written only on OK, so after Cancel
// the caller still has what it passed in.
bool QtDialogs::textQuery(const QString& caption, const QString& prompt, QString& value, bool hidden)
{
    QInputDialog dlg(dialogParent());
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.textValue();
    return true;
}

bool QtDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return textQuery(caption, prompt, value, false);
}

bool QtDialogs::passwordQuery(const QString& caption, const QString& prompt, QString& value)
{
    return textQuery(caption, prompt, value, true);
}

QString QtDialogs::openFile(const QString& title, const QString& filter, const QString& folder)
{
    return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
}

QString QtDialogs::saveFile(const QString& title, const QString& filter, const QString& folder,
                            const QString& defaultName)
{
    // Folder "/data" and name "a.csv" open the dialog at "/data/a.csv"; with no name it opens in
    // the folder itself.
    const QString start = defaultName.isEmpty() ? folder : QDir(folder).filePath(defaultName);
    // Callers decide what an existing file means, so the dialog does not ask.
    return QFileDialog::getSaveFileName(dialogParent(), title, start, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::chooseFolder(const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
}

// The same printer is returned for the life of this object, so settings chosen in one print dialog
// are still there in the next.
QPrinter& QtDialogs::printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

bool QtDialogs::printSetup(const QString& title)
{
    QPrintDialog dlg(&printer(), dialogParent());
    if (!title.isEmpty())
        dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

// Handlers and timers may run before this returns, so a caller must be ready for its own state to
// change meanwhile.
void QtDialogs::processMessages() { QCoreApplication::processEvents(); }
