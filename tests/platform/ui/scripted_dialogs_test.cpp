#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/scripted_dialogs.h"
#include "test_dialogs.h"

using Kind = Dialogs::Kind;
using Buttons = Dialogs::Buttons;
using Answer = Dialogs::Answer;

TEST(ScriptedDialogsTest, AnswersQuestionsAndPromptsInTheOrderScripted)
{
    ScriptedDialogs d;
    QStringList failures;
    d.setFailureHandler([&](const QString& t) { failures << t; });
    // The texts are fragments: "is u seker" matches inside the longer warning asked below.
    d.expect(Kind::Warning, "is u seker", Answer::Yes)
        .expect(Kind::Warning, "LAASTE WAARSKUWING", Answer::No)
        .expect(Kind::Confirmation, "Delete", Answer::Ok)
        .expectInput("Nommer", QString("5"))
        .expectInput("Amount/Quantity", std::nullopt)
        .expectPassword("Enter Pawsword", QString("geheim"))
        .expectOpenFile("Black list", "/data/Afkeur.lys")
        .expectSaveFile("Rekonsiliasie", "")
        .expectFolder("folder", "/data")
        .expectPrint("Print", true);

    EXPECT_EQ(d.message(Kind::Warning, "Verwyder persoon permanent - is u seker? ", Buttons::YesNo), Answer::Yes);
    d.information("Voltooi"); // needs no script entry
    EXPECT_FALSE(d.yesNo("LAASTE WAARSKUWING : Alle inligting ...", Kind::Warning));
    EXPECT_EQ(d.message(Kind::Confirmation, "Delete record?", Buttons::OkCancel), Answer::Ok);
    QString value = "1";
    EXPECT_TRUE(d.inputQuery("SOEK VOLGENS NOMMER", "Nommer", value));
    EXPECT_EQ(value, "5");
    value = "0";
    // The prompt "Bedrag" does not contain the scripted text, so the match has to come from the
    // caption.
    EXPECT_FALSE(d.inputQuery("Amount/Quantity", "Bedrag", value)) << "matched by its caption";
    EXPECT_EQ(value, "0") << "a cancelled input leaves the value";
    EXPECT_TRUE(d.passwordQuery("Input", "Enter Pawsword", value));
    EXPECT_EQ(value, "geheim");
    EXPECT_EQ(d.openFile("Locate Black list = Afkeur.lys", "Teksfiles (*.lys)", "/"), "/data/Afkeur.lys");
    EXPECT_EQ(d.saveFile("Rekonsiliasie", "CSV (*.csv)", "/data", "Rekonsiliasie.csv"), "");
    EXPECT_EQ(d.chooseFolder("Choose a folder", "/"), "/data");
    EXPECT_TRUE(d.printSetup("Print"));
    d.error("Key violation.");
    d.processMessages();

    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(d.allUsed()) << d.unused().join("; ").toStdString();
    EXPECT_EQ(d.processMessagesCalls(), 1);
    // Ten scripted prompts plus the information and the error, which had no entries, make 12;
    // processMessages is counted apart.
    ASSERT_EQ(d.messages().size(), 12);
    const auto& m = d.messages();
    EXPECT_EQ(m[0].answer, "Yes");
    EXPECT_EQ(m[1].kind, Kind::Information);
    EXPECT_EQ(m[1].text, "Voltooi");
    EXPECT_EQ(m[2].answer, "No");
    // Answering No counts as cancelled, as do the input without a value at 5 and the empty save
    // path at 8.
    EXPECT_TRUE(m[2].cancelled);
    EXPECT_EQ(m[4].prompt, ScriptedDialogs::Prompt::Input);
    EXPECT_EQ(m[4].caption, "SOEK VOLGENS NOMMER");
    EXPECT_EQ(m[4].answer, "5");
    EXPECT_TRUE(m[5].cancelled);
    EXPECT_EQ(m[6].answer, "*") << "a password is not recorded";
    EXPECT_TRUE(m[8].cancelled);
    EXPECT_EQ(d.texts(Kind::Error), QStringList{"Key violation."});
    EXPECT_EQ(d.texts().last(), "Key violation.");
}

TEST(ScriptedDialogsTest, AnUnexpectedQuestionIsReportedWithItsTextAndRefused)
{
    ScriptedDialogs d;
    QStringList failures;
    d.setFailureHandler([&](const QString& t) { failures << t; });

    // With an empty script each kind of prompt must still return, and with the answer that does
    // least: No, Cancel, false or an empty path.
    EXPECT_FALSE(d.yesNo("Verwyder die betaalgroep nommer?"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("Verwyder die betaalgroep nommer?")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("nothing more was scripted"));

    EXPECT_EQ(d.message(Kind::Confirmation, "Continue?", Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(d.message(Kind::Warning, "Save?", Buttons::YesNoCancel), Answer::Cancel);
    QString v = "x";
    EXPECT_FALSE(d.inputQuery("Betaalgroep te reset", "Nommer", v));
    EXPECT_EQ(d.openFile("Open", "", ""), "");
    EXPECT_FALSE(d.printSetup("Print"));
    // One failure for each of the six prompts so far; a refused prompt does not stop the next from
    // being reported.
    EXPECT_EQ(failures.size(), 6);

    // A question that is not the one scripted next: the entry stays, named in the failure.
    d.expect(Kind::Warning, "LAASTE WAARSKUWING", Answer::Yes);
    // The kind fits but the text does not, so the entry is kept and the question refused.
    EXPECT_FALSE(d.yesNo("Gemerkte persone word ontslaan - is u seker?", Kind::Warning));
    EXPECT_TRUE(failures.last().contains("Gemerkte persone word ontslaan"));
    EXPECT_TRUE(failures.last().contains("LAASTE WAARSKUWING"));
    EXPECT_FALSE(d.allUsed());
    EXPECT_EQ(d.unused(), QStringList{"Warning containing \"LAASTE WAARSKUWING\" answered Yes"});

    // Of the right kind only.
    EXPECT_FALSE(d.yesNo("LAASTE WAARSKUWING", Kind::Confirmation));
    EXPECT_FALSE(d.allUsed());
    EXPECT_EQ(d.failures(), failures);
}

TEST(ScriptedDialogsTest, AnAnswerThatIsNoButtonOfTheQuestionFails)
{
    ScriptedDialogs d;
    QStringList failures;
    d.setFailureHandler([&](const QString& t) { failures << t; });
    // The entry matches by kind and text, but the box offers only OK and Cancel, so Yes could
    // never be pressed. The failure names both the answer and the question.
    d.expect(Kind::Confirmation, "Delete record?", Answer::Yes);
    EXPECT_EQ(d.message(Kind::Confirmation, "Delete record?", Buttons::OkCancel), Answer::Cancel);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("Yes")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("Delete record?"));
}

TEST(ScriptedDialogsTest, WithoutAHandlerAnUnexpectedQuestionThrowsItsText)
{
    ScriptedDialogs d;
    d.information("Information needs no script");
    try {
        // Must throw before returning an answer; otherwise code under test would carry on with a
        // reply nobody scripted.
        d.yesNo("Print to LPT1 ?");
        FAIL() << "no exception";
    } catch (const UnexpectedDialog& e) {
        EXPECT_TRUE(e.text().contains("Print to LPT1 ?"));
    }
}

TEST(ScriptedDialogsTest, AnOkMessageScriptedNextIsUsedUpSoTheOrderCanBeChecked)
{
    ScriptedDialogs d;
    d.setFailureHandler([](const QString& t) { ADD_FAILURE() << t.toStdString(); });
    // Messages with only an OK button may be scripted too, which fixes their place among the
    // questions.
    d.expect(Kind::Error, "Key violation", Answer::Ok).expect(Kind::Information, "Voltooi", Answer::Ok);
    d.warning("Something else first"); // not the next entry: only recorded
    d.error("Key violation.");
    // The warning consumed nothing and the error took the first entry, which leaves the
    // information.
    EXPECT_EQ(d.unused().size(), 1);
    d.information("Voltooi");
    EXPECT_TRUE(d.allUsed());
}

TEST(ScriptedDialogsTest, TestDialogsFailTheRunningTestAndComeOffAtTheEnd)
{
    // Remembered so that the last line can tell whether each TestDialogs put back what was
    // installed before it.
    Dialogs* before = installedDialogs();
    // The macro passes only if the block raises exactly one non-fatal failure containing the given
    // text. The object lives inside the block so that its destructor is covered too.
    EXPECT_NONFATAL_FAILURE(
        {
            TestDialogs d;
            d.yesNo("Alle data van die gemerkte persone word permanent verwyder - is u seker? .");
        },
        "Alle data van die gemerkte persone");
    // Nothing is asked here: the failure comes from the destructor, which reports the entry left
    // over.
    EXPECT_NONFATAL_FAILURE(
        {
            TestDialogs d;
            d.expect(Dialogs::Kind::Warning, "never asked", Dialogs::Answer::Yes);
        },
        "never asked");
    {
        TestDialogs d;
        EXPECT_EQ(&dialogs(), &d);
        // Asked through dialogs(), as application code does, to show that the installed object is
        // the one answering.
        d.expect(Kind::Warning, "seker", Answer::Yes);
        EXPECT_TRUE(dialogs().yesNo("is u seker?", Kind::Warning));
    }
    EXPECT_EQ(installedDialogs(), before);
}
