#pragma once
#include <gtest/gtest.h>

#include "platform/ui/scripted_dialogs.h"
#include "qt_printers.h"

// Scripted dialogs installed as the program's dialogs for one test. A question the script does
// not expect fails the test with its text (and is answered No / Cancel); answers scripted but
// never asked fail it when the object goes.
class TestDialogs : public ScriptedDialogs
{
public:
    TestDialogs() : previous(installedDialogs())
    {
        setFailureHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        setDialogs(this);
    }
    ~TestDialogs() override
    {
        if (checkUnused) {
            EXPECT_TRUE(allUsed()) << "Scripted answers not used: " << unused().join("; ").toStdString();
        }
        setDialogs(previous);
    }
    TestDialogs(const TestDialogs&) = delete;
    TestDialogs& operator=(const TestDialogs&) = delete;

    // Off for a test that checks the unused answers itself.
    bool checkUnused = true;

private:
    Dialogs* previous;
};
