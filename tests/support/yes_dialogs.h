#pragma once
#include <cstdio>

#include "platform/ui/dialogs.h"

// For programs that run a command alone, without a person to answer: Yes to every question, OK
// to every message, nothing typed or chosen; errors go to the standard error.
class YesDialogs : public Dialogs
{
  public:
    Answer message(Kind kind, const QString& text, Buttons buttons, const QString&) override
    {
        if (kind == Kind::Error)
            std::fprintf(stderr, "%s\n", qPrintable(text));
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool passwordQuery(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool printSetup(const QString&) override { return false; }
    void processMessages() override {}
};
