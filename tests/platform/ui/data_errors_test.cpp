#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/system/errors.h"
#include "platform/table/errors.h"
#include "platform/ui/data_errors.h"
#include "test_dialogs.h"

namespace {

// Space pressed and released on the button, delivered as the program's application does.
bool pressSpace(QPushButton& button)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    notifyShowingErrors(&button, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    return notifyShowingErrors(&button, &release);
}

} // namespace

TEST(DataErrorsTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    TestDialogs dlg;
    QPushButton button("OK");
    int clicks = 0;
    std::function<void()> onClick;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++clicks;
        onClick();
    });

    onClick = [] { throw sys::SysError("Unable to read /data/Update.ini: it is UTF-16 text."); };
    pressSpace(button);
    onClick = [] { throw EDatabaseError("Record locked by another user."); };
    pressSpace(button);
    onClick = [] { throw EAbort(); };
    pressSpace(button);
    onClick = [] {};
    pressSpace(button);

    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error),
              (QStringList{"Unable to read /data/Update.ini: it is UTF-16 text.",
                           "Record locked by another user."}));
}

TEST(DataErrorsTest, AnUnscriptedQuestionReachesTheTestThroughHandlersThatShowErrors)
{
    ScriptedDialogs script; // no failure handler: an unscripted question throws
    ScopedDialogs installed(script);
    // The shape of the program's own handlers, which show a failure and carry on.
    auto handler = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& e) {
            showError(dialogs(), e);
        }
    };
    auto ask = [] { dialogs().yesNo("Print to LPT1 ?"); };

    EXPECT_THROW(runShowingErrors(ask), UnexpectedDialog);
    EXPECT_THROW(handler(ask), UnexpectedDialog);
    EXPECT_EQ(script.texts(Dialogs::Kind::Error), QStringList());
    EXPECT_EQ(script.failures().size(), 2);
}
