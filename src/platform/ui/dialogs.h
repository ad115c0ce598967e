#pragma once
#include <exception>

#include <QString>
#include <QStringList>

// Every message box, question and prompt of the program goes through one Dialogs object, so
// logic can ask without a window and tests can answer without one.
class Dialogs
{
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    // A message or question; the answer is the button the user pressed.
    virtual Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok,
                           const QString& caption = QString()) = 0;
    // An input box; false when cancelled. `value` holds the initial text and receives the typed one.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // As inputQuery, with the typed text hidden.
    virtual bool passwordQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // File pickers: the chosen path, or empty when cancelled. `filter` as "Text files (*.txt)".
    virtual QString openFile(const QString& title, const QString& filter, const QString& folder) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& folder,
                             const QString& defaultName = QString()) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
    // The print dialog; false when cancelled.
    virtual bool printSetup(const QString& title) = 0;
    // Lets the window repaint during a long loop.
    virtual void processMessages() = 0;

    // Short forms.
    void information(const QString& text) { message(Kind::Information, text); }
    void warning(const QString& text) { message(Kind::Warning, text); }
    void error(const QString& text) { message(Kind::Error, text); }
    bool yesNo(const QString& text, Kind kind = Kind::Confirmation)
    {
        return message(kind, text, Buttons::YesNo) == Answer::Yes;
    }

    // Names for messages and logs: "Warning", "Yes/No", "Cancel".
    static QString kindName(Kind kind);
    static QString buttonsName(Buttons buttons);
    static QString answerName(Answer answer);
};

// Shows a failure to the user as an error message: the exception's own text (every failure of
// ours words it for the user), after `lead` when one is given.
void showError(Dialogs& dialogs, const std::exception& e, const QString& lead = QString());

// The program's Dialogs; tests install a scripted one.
Dialogs& dialogs();
void setDialogs(Dialogs* d);
// The installed Dialogs, or null when none is.
Dialogs* installedDialogs();

// Installs a Dialogs for its lifetime and puts back the one installed before.
class ScopedDialogs
{
public:
    explicit ScopedDialogs(Dialogs& d) : previous(installedDialogs()) { setDialogs(&d); }
    ~ScopedDialogs() { setDialogs(previous); }
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

private:
    Dialogs* previous;
};
