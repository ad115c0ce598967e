/*
 * Stands in for the real dialogs by answering from a queue of expected entries and recording what
 * was asked. The expect functions append entries; the prompt functions, and message() for a real
 * question, record the dialog and call take(), which compares it with the front entry alone and
 * removes that entry on a match. On a mismatch fail() notes the text and either calls the handler
 * or throws; if the handler returns, the dialog gets a refusing answer. Scripts therefore have to
 * follow the order in which the dialogs appear, and unused() shows what is left at the end.
 */
#include "scripted_dialogs.h"

#include <QDebug>

namespace {
// Guards against a script that gives an answer the user could not have clicked, such as Cancel to
// a Yes/No question.
bool offers(Dialogs::Buttons buttons, Dialogs::Answer a)
{
    using B = Dialogs::Buttons;
    using A = Dialogs::Answer;
    switch (buttons) {
    case B::Ok: return a == A::Ok;
    case B::YesNo: return a == A::Yes || a == A::No;
    case B::OkCancel: return a == A::Ok || a == A::Cancel;
    case B::YesNoCancel: return a == A::Yes || a == A::No || a == A::Cancel;
    }
    return false;
}

// The answer used until a script entry supplies another. Yes/No has no Cancel button, so declining
// it means No; the default covers both sets that do have one.
Dialogs::Answer refusal(Dialogs::Buttons buttons)
{
    switch (buttons) {
    case Dialogs::Buttons::Ok: return Dialogs::Answer::Ok;
    case Dialogs::Buttons::YesNo: return Dialogs::Answer::No;
    default: return Dialogs::Answer::Cancel;
    }
}
} // namespace

ScriptedDialogs& ScriptedDialogs::expect(Kind kind, const QString& textContains, Answer answer)
{
    Entry e;
    e.prompt = Prompt::Message;
    e.kind = kind;
    e.contains = textContains;
    e.answer = answer;
    script.append(e);
    return *this;
}

// std::nullopt cancels the box, while an empty string counts as text typed and accepted; in the
// file pickers an empty path means Cancel.
ScriptedDialogs& ScriptedDialogs::expectInput(const QString& textContains, const std::optional<QString>& value)
{
    Entry e;
    e.prompt = Prompt::Input;
    e.contains = textContains;
    e.value = value;
    script.append(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPassword(const QString& textContains, const std::optional<QString>& value)
{
    Entry e;
    e.prompt = Prompt::Password;
    e.contains = textContains;
    e.value = value;
    script.append(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(const QString& titleContains, const QString& path)
{
    Entry e;
    e.prompt = Prompt::OpenFile;
    e.contains = titleContains;
    e.value = path;
    script.append(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(const QString& titleContains, const QString& path)
{
    Entry e;
    e.prompt = Prompt::SaveFile;
    e.contains = titleContains;
    e.value = path;
    script.append(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectFolder(const QString& titleContains, const QString& path)
{
    Entry e;
    e.prompt = Prompt::Folder;
    e.contains = titleContains;
    e.value = path;
    script.append(e);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectPrint(const QString& titleContains, bool accept)
{
    Entry e;
    e.prompt = Prompt::Print;
    e.contains = titleContains;
    e.accept = accept;
    script.append(e);
    return *this;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList out;
    // The prompt has to be tested too: records of other dialogs keep the default kind,
    // Information, and would otherwise be listed as information messages.
    for (const Shown& s : shown)
        if (s.prompt == Prompt::Message && s.kind == kind)
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::unused() const
{
    QStringList out;
    for (const Entry& e : script)
        out << describe(e);
    return out;
}

QString ScriptedDialogs::promptName(Prompt p)
{
    switch (p) {
    case Prompt::Message: return QStringLiteral("message");
    case Prompt::Input: return QStringLiteral("input box");
    case Prompt::Password: return QStringLiteral("password box");
    case Prompt::OpenFile: return QStringLiteral("open dialog");
    case Prompt::SaveFile: return QStringLiteral("save dialog");
    case Prompt::Folder: return QStringLiteral("folder dialog");
    case Prompt::Print: return QStringLiteral("print dialog");
    }
    return QString();
}

// An open dialog entry for "Import" with the path "a.csv" reads: open dialog containing "Import"
// answered "a.csv".
QString ScriptedDialogs::describe(const Entry& e)
{
    QString what = e.prompt == Prompt::Message ? kindName(e.kind) : promptName(e.prompt);
    QString answer;
    switch (e.prompt) {
    case Prompt::Message: answer = answerName(e.answer); break;
    case Prompt::Print: answer = e.accept ? QStringLiteral("OK") : QStringLiteral("Cancel"); break;
    default:
        answer = !e.value || e.value->isEmpty() ? QStringLiteral("Cancel") : QLatin1Char('"') + *e.value + '"';
    }
    return QStringLiteral("%1 containing \"%2\" answered %3").arg(what, e.contains, answer);
}

void ScriptedDialogs::fail(const QString& text)
{
    // Noted before the handler or the throw, so failures() has it however this ends.
    failed << text;
    // A handler that returns lets the caller go on with its refusing answer; one that throws ends
    // the dialog call here.
    if (onFailure) {
        onFailure(text);
        return;
    }
    // A test runner names an exception of another kind without its text.
    qCritical("Unexpected dialog: %s", qUtf8Printable(text));
    throw UnexpectedDialog(text);
}

bool ScriptedDialogs::matches(const Entry& e, Prompt prompt, const QString& text, const QString& caption,
                              std::optional<Kind> kind) const
{
    // Prompts other than messages pass no kind, which skips that comparison.
    if (e.prompt != prompt || (kind && e.kind != *kind))
        return false;
    // The match is a case-sensitive substring test. Captions count for prompts but not for
    // messages, whose text alone must match.
    return text.contains(e.contains) || (prompt != Prompt::Message && caption.contains(e.contains));
}

std::optional<ScriptedDialogs::Entry> ScriptedDialogs::take(Prompt prompt, const QString& what,
                                                            const QString& text, const QString& caption,
                                                            std::optional<Kind> kind)
{
    // Later entries are not searched. With an open and then a save dialog scripted, a save dialog
    // shown first fails and the open entry stays at the front.
    if (!script.isEmpty() && matches(script.first(), prompt, text, caption, kind))
        return script.takeFirst();
    QString msg = QStringLiteral("Unexpected %1: \"%2\"").arg(what, text);
    if (!caption.isEmpty())
        msg += QStringLiteral(" (caption \"%1\")").arg(caption);
    msg += script.isEmpty() ? QStringLiteral("; nothing more was scripted")
                            : QStringLiteral("; the script expected: ") + describe(script.first());
    fail(msg);
    return std::nullopt;
}

Dialogs::Answer ScriptedDialogs::message(Kind kind, const QString& text, Buttons buttons, const QString& caption)
{
    Shown s;
    s.prompt = Prompt::Message;
    s.kind = kind;
    s.buttons = buttons;
    s.caption = caption;
    s.text = text;
    Answer answer = refusal(buttons);
    if (buttons == Buttons::Ok) {
        // Needs no script; a matching next entry is used up, so a test can check the order.
        if (!script.isEmpty() && matches(script.first(), Prompt::Message, text, caption, kind))
            script.removeFirst();
        answer = Answer::Ok;
    } else {
        // Record first: the failure handler may throw.
        const qsizetype at = shown.size();
        s.answer = answerName(answer);
        shown.append(s);
        const QString what = QStringLiteral("question (%1, %2)").arg(kindName(kind), buttonsName(buttons));
        if (auto e = take(Prompt::Message, what, text, caption, kind)) {
            // The entry is already used up at this point, so a wrong answer in the script fails
            // once and does not block the entries after it.
            if (offers(buttons, e->answer))
                answer = e->answer;
            else
                fail(QStringLiteral("The scripted answer %1 is not a button of the question (%2): \"%3\"")
                         .arg(answerName(e->answer), buttonsName(buttons), text));
        }
        // Reached through the index because a reference would dangle if the failure handler caused
        // another dialog to be recorded and the list to grow.
        shown[at].answer = answerName(answer);
        // No counts as cancelled as well as Cancel; the answer text still tells them apart.
        shown[at].cancelled = answer == Answer::Cancel || answer == Answer::No;
        return answer;
    }
    s.answer = answerName(answer);
    shown.append(s);
    return answer;
}

// Records the box as cancelled first and corrects that only once a typed value is found, so a
// throw from take() leaves a true record. The caller's value is untouched unless true is returned.
bool ScriptedDialogs::textPrompt(Prompt prompt, const QString& caption, const QString& label, QString& value)
{
    Shown s;
    s.prompt = prompt;
    s.caption = caption;
    s.text = label;
    s.cancelled = true;
    const qsizetype at = shown.size();
    shown.append(s);
    auto e = take(prompt, promptName(prompt), label, caption, std::nullopt);
    if (!e || !e->value)
        return false;
    value = *e->value;
    shown[at].cancelled = false;
    // A password is recorded as a single asterisk whatever its length, so it does not show up in
    // messages().
    shown[at].answer = prompt == Prompt::Password ? QStringLiteral("*") : value;
    return true;
}

bool ScriptedDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return textPrompt(Prompt::Input, caption, prompt, value);
}

bool ScriptedDialogs::passwordQuery(const QString& caption, const QString& prompt, QString& value)
{
    return textPrompt(Prompt::Password, caption, prompt, value);
}

// Pickers are recorded and matched by title alone; the caption stays empty, and take() then leaves
// it out of its failure text.
QString ScriptedDialogs::pathPrompt(Prompt prompt, const QString& title)
{
    Shown s;
    s.prompt = prompt;
    s.text = title;
    s.cancelled = true;
    const qsizetype at = shown.size();
    shown.append(s);
    auto e = take(prompt, promptName(prompt), title, QString(), std::nullopt);
    if (!e || !e->value || e->value->isEmpty())
        return QString();
    shown[at].cancelled = false;
    shown[at].answer = *e->value;
    return *e->value;
}

// Filter and folder are neither recorded nor checked, so a test cannot see them here.
QString ScriptedDialogs::openFile(const QString& title, const QString&, const QString&)
{
    return pathPrompt(Prompt::OpenFile, title);
}

QString ScriptedDialogs::saveFile(const QString& title, const QString&, const QString&, const QString&)
{
    return pathPrompt(Prompt::SaveFile, title);
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString&)
{
    return pathPrompt(Prompt::Folder, title);
}

bool ScriptedDialogs::printSetup(const QString& title)
{
    Shown s;
    s.prompt = Prompt::Print;
    s.text = title;
    s.cancelled = true;
    const qsizetype at = shown.size();
    shown.append(s);
    auto e = take(Prompt::Print, promptName(Prompt::Print), title, QString(), std::nullopt);
    if (!e || !e->accept)
        return false;
    shown[at].cancelled = false;
    shown[at].answer = QStringLiteral("OK");
    return true;
}
