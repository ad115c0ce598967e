/*
 * Checks the real Qt message boxes in two ways. makeMessageBox builds a box that is inspected
 * without being shown, and message() runs one to its end while a timer presses a button. The
 * mapping from Qt buttons to answers and the event pump are checked as well.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/qt_dialogs.h"

using Kind = Dialogs::Kind;
using Buttons = Dialogs::Buttons;

TEST(QtDialogsTest, MessageBoxesHaveTheKindsIconCaptionAndButtons)
{
    struct Case
    {
        Kind kind;
        Buttons buttons;
        const char* caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton byDefault;
        const char* title;
    };
    // An empty caption takes the title of the kind, which for Confirmation is "Confirm"; a given
    // caption replaces it, as in the last case. The first button of each set is the default.
    const Case cases[] = {
        {Kind::Information, Buttons::Ok, "", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, "Information"},
        {Kind::Warning, Buttons::YesNo, "", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, "Warning"},
        {Kind::Error, Buttons::Ok, "", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, "Error"},
        {Kind::Confirmation, Buttons::OkCancel, "", QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok, "Confirm"},
        {Kind::Confirmation, Buttons::YesNo, "Velder Lone", QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, "Velder Lone"},
    };
    for (const Case& c : cases) {
        auto box = QtDialogs::makeMessageBox(c.kind, "Teks", c.buttons, c.caption);
        EXPECT_EQ(box->icon(), c.icon) << c.title;
        EXPECT_EQ(box->standardButtons(), c.shown) << c.title;
        EXPECT_EQ(box->defaultButton(), box->button(c.byDefault)) << c.title;
        EXPECT_EQ(box->windowTitle(), c.title);
        EXPECT_EQ(box->text(), "Teks");
    }
    auto yesNo = QtDialogs::makeMessageBox(Kind::Warning, "?", Buttons::YesNo, "");
    // The platform style may put a shortcut ampersand into the text, so it is removed before
    // comparing.
    EXPECT_EQ(yesNo->button(QMessageBox::Yes)->text().remove('&'), "Yes");
    EXPECT_EQ(yesNo->button(QMessageBox::No)->text().remove('&'), "No");
    EXPECT_EQ(QtDialogs::answerFor(QMessageBox::No), Dialogs::Answer::No);
    EXPECT_EQ(QtDialogs::answerFor(QMessageBox::Cancel), Dialogs::Answer::Cancel);
}

TEST(QtDialogsTest, AQuestionReturnsTheButtonPressed)
{
    QtDialogs d;
    // Presses "No" on whatever box is up; after a few tries it closes any box, so nothing waits.
    int tries = 0;
    // message() does not return until the box is answered, so the click has to come from a timer
    // that fires inside the box's own event loop.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        ++tries;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // At 10 ms a tick, the first 49 tries press No for about half a second; from the
                // 50th on the box is rejected instead.
                if (tries < 50)
                    box->button(QMessageBox::No)->click();
                else
                    box->reject();
            }
        }
    });
    presser.start(10);
    EXPECT_EQ(d.message(Kind::Warning, "Print to LPT1 ?", Buttons::YesNo), Dialogs::Answer::No);
    presser.stop();
    // Shows that the answer came from the No button and not from the fallback.
    EXPECT_LT(tries, 50);

    bool ran = false;
    // A zero timer fires only when events are processed, so `ran` stays false until the pump runs.
    QTimer::singleShot(0, [&] { ran = true; });
    d.processMessages();
    EXPECT_TRUE(ran) << "the message pump runs waiting events";
}
