#pragma once
#include <memory>

#include "dialogs.h"

class QMessageBox;
class QPrinter;
class QWidget;

// The program's Dialogs on Qt's standard dialogs, shown modally over the active window.
class QtDialogs : public Dialogs
{
public:
    QtDialogs();
    ~QtDialogs() override;

    Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok,
                   const QString& caption = QString()) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool passwordQuery(const QString& caption, const QString& prompt, QString& value) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& defaultName = QString()) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    bool printSetup(const QString& title) override;
    void processMessages() override;

    // The printer the print dialog sets up, for the printing that follows it.
    QPrinter& printer();

    // The box message() shows: the kind's icon and caption ("Information", "Warning", "Error",
    // "Confirm") unless a caption is given, and the buttons asked for, the first the default.
    static std::unique_ptr<QMessageBox> makeMessageBox(Kind kind, const QString& text, Buttons buttons,
                                                       const QString& caption, QWidget* parent = nullptr);
    // The answer a button of such a box stands for.
    static Answer answerFor(int standardButton);

private:
    bool textQuery(const QString& caption, const QString& prompt, QString& value, bool hidden);
    std::unique_ptr<QPrinter> printer_;
};
