#include <QApplication>

#include <gtest/gtest.h>

#include "test_dialogs.h"

// The main of test executables with widgets: Qt runs offscreen (also when the test list is read
// at build time), and dialogs are scripted so that nothing can wait for a user.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Tests that show questions install their own; this one fails any question they forgot.
    ScriptedDialogs fallback;
    fallback.setFailureHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    setDialogs(&fallback);
    const int result = RUN_ALL_TESTS();
    setDialogs(nullptr);
    return result;
}
