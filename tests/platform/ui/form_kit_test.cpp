/*
 * Checks the helpers that build form rows and link labels. DbEditRows puts a caption and a
 * data-bound edit into a form layout, and the edit then follows the current record of the data
 * source. Links are compared by the text a reader sees, not by their markup.
 */
#include <QFormLayout>
#include <QLabel>
#include <QTextDocument>

#include "platform/ui/db_controls.h"
#include "platform/ui/form_kit.h"
#include "ui_fixture.h"

namespace {

// The widgets under `w` that Tab reaches, in the order it reaches them.
QList<QWidget*> tabOrder(QWidget* w)
{
    // The focus chain is a ring, so the walk ends on coming back to `w`.
    QList<QWidget*> out;
    for (QWidget* x = w->nextInFocusChain(); x != w; x = x->nextInFocusChain())
        if (x->focusPolicy() & Qt::TabFocus)
            out << x;
    return out;
}

QString shownText(const QLabel* label)
{
    // Parsing the label as HTML turns entities back into characters, so escaped captions compare
    // as plain text.
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

} // namespace

using FormKitTest = UiFixture;

TEST_F(FormKitTest, EditRowsShowTheirFieldsBesideTheirCaptionsInTheOrderOfTheRows)
{
    QWidget page;
    auto* form = new QFormLayout(&page);
    DbEditRows rows(form, &src, &page);
    QLabel* nameLabel = nullptr;
    // The ampersand in the caption marks the shortcut key; the one in the second argument is part
    // of the field's name.
    TDBEdit* name = rows.add("&Naam", "Van & voorletters", &nameLabel);
    TDBEdit* team = rows.add("Werkspan", "Werkspan");

    EXPECT_EQ(nameLabel->text(), "&Naam");
    EXPECT_EQ(nameLabel->buddy(), name);
    EXPECT_EQ(qobject_cast<QLabel*>(form->labelForField(team))->text(), "Werkspan");
    EXPECT_EQ(tabOrder(&page), (QList<QWidget*>{name, team}));
    EXPECT_EQ(name->text(), "Drie");
    emp.Next();
    EXPECT_EQ(name->text(), "Sewe");
    EXPECT_EQ(team->text(), "B");
}

TEST_F(FormKitTest, ALinkShowsItsCaptionAsPlainTextAndTheKeyboardCanFollowIt)
{
    QWidget page;
    QLabel* link = linkLabel("Terms & <conditions>", &page);
    EXPECT_EQ(shownText(link), "Terms & <conditions>");
    EXPECT_TRUE(link->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    setLinkCaption(link, "www.stats.test");
    EXPECT_EQ(shownText(link), "www.stats.test");
    EXPECT_TRUE(link->text().startsWith("<a href="));
}
