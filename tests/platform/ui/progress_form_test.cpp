/*
 * Checks the small status window shown during long work: its look, its refusal to close, and a bar
 * that stays within its range. The form is used both as a local object and through the global
 * ProgressForm pointer, which the test creates, deletes and resets itself. Position is checked
 * after steps past the end, a negative value and a maximum of zero.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"

TEST(ProgressFormTest, IsTheStatusToolWindowWithoutACloseBox)
{
    TProgressForm form;
    EXPECT_EQ(form.windowTitle(), "Status");
    EXPECT_EQ(form.size(), QSize(350, 77));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed size";
    EXPECT_EQ(form.font().family(), "Arial");
    const Qt::WindowFlags flags = form.windowFlags();
    // The window type is a value within a mask, not a single bit, so it is compared after masking.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    ASSERT_NE(form.StatusLabel, nullptr);
    EXPECT_EQ(form.StatusLabel->objectName(), "StatusLabel");
    EXPECT_EQ(form.StatusLabel->text(), "Velder Lone is in the process of processing. Please wait ...");
    EXPECT_TRUE(form.StatusLabel->wordWrap());
    EXPECT_EQ(form.StatusLabel->size(), QSize(330, 36));
    EXPECT_EQ(form.Progress->objectName(), "Progress");
    EXPECT_EQ(form.Progress->size(), QSize(330, 7));
    EXPECT_EQ(form.Progress->Min(), 0);
    EXPECT_EQ(form.Progress->Position(), 0);
    EXPECT_EQ(form.Progress->Step(), 1);
    EXPECT_TRUE(form.findChildren<QAbstractButton*>().isEmpty()) << "no buttons";

    form.show();
    // Sent directly first, to see that the form itself rejects the event; close() then takes the
    // usual route.
    QCloseEvent close;
    QApplication::sendEvent(&form, &close);
    EXPECT_FALSE(close.isAccepted());
    form.close();
    EXPECT_TRUE(form.isVisible()) << "the work cannot be cancelled by closing";
}

TEST(ProgressFormTest, TheBarStepsOncePerRecordWithinItsRange)
{
    ProgressForm = new TProgressForm;
    ProgressForm->show();
    ProgressForm->StatusLabel->setText("Besig om te pos ...");
    ProgressForm->Progress->SetMax(3);
    // With a maximum of 3 the positions run 1, 2, 3, 3: the fourth step neither wraps nor
    // overshoots.
    for (int i = 0; i < 4; ++i) { // one more step than records
        ProgressForm->Progress->StepIt();
        QApplication::processEvents();
    }
    EXPECT_EQ(ProgressForm->Progress->Position(), 3) << "a full bar stays full";
    EXPECT_EQ(ProgressForm->Progress->value(), 3);
    ProgressForm->Progress->SetPosition(-5);
    EXPECT_EQ(ProgressForm->Progress->Position(), 0);
    // A QProgressBar whose minimum and maximum are both 0 shows a moving busy indicator, so an
    // empty job must still leave a range above zero.
    ProgressForm->Progress->SetMax(0); // no records
    EXPECT_EQ(ProgressForm->Progress->Position(), 0);
    EXPECT_GT(ProgressForm->Progress->maximum(), ProgressForm->Progress->minimum()) << "no busy indicator";
    delete ProgressForm;
    // The pointer is global; left set, it would dangle for later code in the same process.
    ProgressForm = nullptr;
}

TEST(ProgressFormTest, IsRenderedForAReviewer)
{
    TProgressForm form;
    form.Progress->SetMax(10);
    for (int i = 0; i < 4; ++i)
        form.Progress->StepIt();
    const QString path = renderToPng(form, "TProgressForm.png");
    EXPECT_EQ(path, QStringLiteral(VL_ARTIFACTS "/TProgressForm.png"));
    const QImage png(path);
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(350, 77));
}
