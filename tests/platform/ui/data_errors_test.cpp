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
