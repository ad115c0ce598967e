#pragma once
#include <functional>
#include <optional>

#include <QList>

#include "dialogs.h"

// Thrown for a question nobody scripted when no failure handler is set, so a test cannot pass
// over it. Not a std::exception: the program's handlers catch those to show them or carry on,
// and this one must reach the test without any of them knowing it.
class UnexpectedDialog
{
public:
    explicit UnexpectedDialog(const QString& text) : msg(text) {}
    QString text() const { return msg; }

private:
    QString msg;
};

// Dialogs for tests: questions and prompts are answered from a script given in advance, in
// order; every message and prompt shown is recorded. Messages with only an OK button need no
// script entry. A question the script does not expect is reported to the failure handler with
// its text and answered No / Cancel (an input, a file or the print dialog as cancelled).
class ScriptedDialogs : public Dialogs
{
public:
    enum class Prompt { Message, Input, Password, OpenFile, SaveFile, Folder, Print };

    struct Shown
    {
        Prompt prompt = Prompt::Message;
        Kind kind = Kind::Information; // messages only
        Buttons buttons = Buttons::Ok; // messages only
        QString caption;
        QString text;   // the message, the input's prompt or the dialog's title
        QString answer; // "Yes", "OK", the text typed, the path chosen; empty when cancelled
        bool cancelled = false;
    };

    ScriptedDialogs() = default;

    // The next question of this kind whose text contains `textContains` gets `answer`.
    // A message with only an OK button is matched too when it is the next entry.
    ScriptedDialogs& expect(Kind kind, const QString& textContains, Answer answer);
    // Input and password boxes whose prompt or caption contains the text: the value typed,
    // or std::nullopt for Cancel.
    ScriptedDialogs& expectInput(const QString& textContains, const std::optional<QString>& value);
    ScriptedDialogs& expectPassword(const QString& textContains, const std::optional<QString>& value);
    // File and folder pickers by their title: the path chosen, or an empty path for Cancel.
    ScriptedDialogs& expectOpenFile(const QString& titleContains, const QString& path);
    ScriptedDialogs& expectSaveFile(const QString& titleContains, const QString& path);
    ScriptedDialogs& expectFolder(const QString& titleContains, const QString& path);
    ScriptedDialogs& expectPrint(const QString& titleContains, bool accept);

    // Everything shown, in order.
    const QList<Shown>& messages() const { return shown; }
    // The texts of everything shown, in order.
    QStringList texts() const;
    // The texts of the messages of one kind.
    QStringList texts(Kind kind) const;

    // Scripted answers not used yet, described for a failure message.
    QStringList unused() const;
    bool allUsed() const { return script.isEmpty(); }
    // The failures reported so far.
    const QStringList& failures() const { return failed; }
    int processMessagesCalls() const { return pumped; }

    // Called with the text of each failure; without one an UnexpectedDialog is thrown.
    void setFailureHandler(std::function<void(const QString&)> handler) { onFailure = std::move(handler); }

    Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok,
                   const QString& caption = QString()) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool passwordQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& defaultName = QString()) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    bool printSetup(const QString& title) override;
    void processMessages() override { ++pumped; }

private:
    struct Entry
    {
        Prompt prompt = Prompt::Message;
        Kind kind = Kind::Information;
        QString contains;
        Answer answer = Answer::Ok;
        std::optional<QString> value; // input, password, paths
        bool accept = false;          // print
    };
    static QString describe(const Entry& e);
    static QString promptName(Prompt p);
    bool matches(const Entry& e, Prompt prompt, const QString& text, const QString& caption,
                 std::optional<Kind> kind) const;
    // Takes the next entry when it matches; otherwise reports the failure and returns nothing.
    std::optional<Entry> take(Prompt prompt, const QString& what, const QString& text, const QString& caption,
                              std::optional<Kind> kind);
    bool textPrompt(Prompt prompt, const QString& caption, const QString& label, QString& value);
    QString pathPrompt(Prompt prompt, const QString& title);
    void fail(const QString& text);

    QList<Entry> script;
    QList<Shown> shown;
    QStringList failed;
    int pumped = 0;
    std::function<void(const QString&)> onFailure;
};
