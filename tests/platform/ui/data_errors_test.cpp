#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include "platform/system/errors.h"
#include "platform/table/errors.h"
#include "platform/ui/data_errors.h"
#include "test_dialogs.h"

namespace {

// A receiver whose handler runs on an event, delivered as the program's application does. The
// handler throws straight out of our own code: Qt's own widgets are not exception safe, so a
// throw through their event code would leave some of their memory behind.
class Handler : public QObject
{
public:
    std::function<void()> run;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        run();
        return true;
    }
};

bool deliver(Handler& handler)
{
    QEvent e(QEvent::User);
    return notifyShowingErrors(&handler, &e);
}

} // namespace

TEST(DataErrorsTest, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn)
{
    TestDialogs dlg;
    Handler handler;
    int runs = 0;
    const std::function<void()> handlers[] = {
        [] { throw sys::SysError("Unable to read /data/Update.ini: it is UTF-16 text."); },
        [] { throw EDatabaseError("Record locked by another user."); },
        [] { throw EAbort(); },
        [] {},
    };
    for (const auto& h : handlers) {
        handler.run = [&] {
            ++runs;
            h();
        };
        deliver(handler);
    }

    EXPECT_EQ(runs, 4);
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
