#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include "data/globals.h"
#include "payrun/debt_table_check.h"
#include "payrun/forms/TWaarskuwingForm.h"
#include "payrun/posting.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/progress_form.h"
#include "run_screen_fixture.h"

// The screen's opening checks the debt-entry table: a sound one says nothing, a damaged one is
// rebuilt with the two messages.
TEST_F(RunScreenForm, OpeningChecksTheDebtEntriesAndRebuildsADamagedTable)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha");
    showScreen().close();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(QDir(payroll()).filePath("SKULD3.DB")));
    screen.reset();

    // Enough entries for an index of several pages, and one page of it spoilt: its last page,
    // which the opening never reads, or its first, which stopped the opening before the check.
    const QString ledger = QDir(payroll()).filePath("SKULD2.DB");
    for (const bool rootPage : {false, true}) {
        SCOPED_TRACE(rootPage ? "the index's first page" : "the index's last page");
        QFile::remove(QDir(payroll()).filePath("SKULD3.DB"));
        formdata.closeAll();
        {
            TTable entries;
            open(entries, "SKULD2.DB");
            entries.EmptyTable();
            SessionTransaction tx(TSession::Default());
            for (int n = 1; n <= 2000; ++n) {
                entries.Append();
                entries.FieldByName("Rekening").SetAsInteger(11 + n % 10);
                entries.FieldByName("Klok").SetAsInteger(1 + n % 100);
                entries.Post();
            }
            tx.Commit();
        }
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(ledger).constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ix_0'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const int root = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile f(ledger);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray page = f.readAll().mid((root - 1) * 4096, 4096);
        ASSERT_EQ(page[0], 2) << "an interior page";
        int last = 0;
        for (int i = 8; i < 12; ++i)
            last = last * 256 + static_cast<unsigned char>(page[i]);
        f.seek(qint64((rootPage ? root : last) - 1) * 4096);
        f.write(QByteArray(4096, '\xee'));
        f.close();

        const int before = int(dialogs.texts().size());
        TFormbstaat& s = showScreen();
        EXPECT_EQ(dialogs.texts().mid(before), QStringList({payrun::DebtTableDamaged, payrun::DebtTableRepaired}));
        EXPECT_TRUE(QFile::exists(QDir(payroll()).filePath("SKULD3.DB")));
        EXPECT_TRUE(formdata.Table19.Active());
        EXPECT_TRUE(s.Button6->isHidden());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        s.close();
        screen.reset();
    }
}

// "O&pdateer", hidden, posts the period through the screen's bar and label and leaves them hidden,
// with the picture display on again.
TEST_F(RunScreenForm, TheHiddenUpdateButtonPostsThePeriod)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha", {{"Hoev1", 10}, {"Tarief1", 50}});
    setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 6);
    {
        TTable periods;
        open(periods, "PERIODES.DB");
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(6);
        periods.FieldByName("Begindatum").SetAsDate(QDate(2026, 6, 1));
        periods.FieldByName("Einddatum").SetAsDate(QDate(2026, 6, 30));
        periods.FieldByName("Opdateer").SetAsString("NEE");
        periods.Post();
    }
    setTable("FIRMA.DB", "BetaalPeriode", "Maandeliks");
    TFormbstaat& s = showScreen();
    dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
    PeriodPosted = false;
    EXPECT_TRUE(s.BitBtn19->isHidden());
    s.BitBtn19->click();
    EXPECT_TRUE(PeriodPosted);
    EXPECT_TRUE(s.ProgressBar1->isHidden());
    EXPECT_TRUE(s.Label97->isHidden());
    EXPECT_TRUE(s.DBImage1->AutoDisplay());
    EXPECT_EQ(companyText("Periode"), "7");
    TTable history;
    open(history, "TRSAKSIE.DB");
    ASSERT_EQ(history.RecordCount(), 1);
    EXPECT_EQ(history.FieldByName("Krediet").AsFloat(), 500);
    PeriodPosted = false;
}

// "<== Update period" on the end date: "Gaan Voort" on the warning posts the period, every
// paysheet starts the next one without hours, and the screen closes.
TEST_F(RunScreenForm, UpdatePeriodPostsResetsAndClosesTheScreen)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha", {{"Hoev1", 10}, {"Tarief1", 50}});
    setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 6);
    {
        TTable periods;
        open(periods, "PERIODES.DB");
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(6);
        periods.FieldByName("Begindatum").SetAsDate(QDate(2026, 6, 1));
        periods.FieldByName("Einddatum").SetAsDate(QDate(2026, 6, 30));
        periods.FieldByName("Opdateer").SetAsString("NEE");
        periods.Post();
    }
    setTable("FIRMA.DB", "BetaalPeriode", "Maandeliks");
    const sys::FixedClock clock(QDate(2026, 6, 30), QTime(16, 0));
    TFormbstaat& s = showScreen();
    EXPECT_EQ(s.BitBtn5->text(), "<== Update period");
    dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
    QString warning;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TWaarskuwingForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        warning = form->windowTitle();
        form->OKButton->click();
    });
    s.BitBtn5->click();
    EXPECT_EQ(warning, "Waarskuwing");
    EXPECT_TRUE(PeriodPosted);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(companyText("Periode"), "7");
    TTable sheets;
    open(sheets, "BSTAAT.DB");
    EXPECT_EQ(sheets.FieldByName("Hoev1").AsFloat(), 0);
    EXPECT_EQ(sheets.FieldByName("Tarief1").AsFloat(), 0);
    PeriodPosted = false;
}

// A screen opened before another computer closed the period: coming back to it shows the new
// period and the reset paysheets with a word to the clerk, and a command pressed on it after a
// further close does not run on the period it showed.
TEST_F(RunScreenForm, AScreenOpenBeforeAnotherComputersCloseShowsTheNewPeriod)
{
    addEmployee(1, "Plukker", "M");
    addPaysheet(1, "A Botha", {{"Hoev1", 12}});
    TFormbstaat& s = showScreen();
    const int period = companyText("Periode").toInt();
    ASSERT_EQ(s.PeriodEdit->text(), QString::number(period));
    const qsizetype seen = dialogs.messages().size();

    TSession clerk("Clerk");
    clerk.SetNetFileDir(formdata.Session1.lockFolder()); // another user of the same payroll
    const auto closeElsewhere = [&](int to) {
        SessionTransaction tx(clerk);
        for (const char* file : {"FIRMA.DB", "BSTAAT.DB"}) {
            TTable t;
            t.SetSessionName("Clerk");
            t.SetDatabaseName(payroll());
            t.SetTableName(file);
            t.Open();
            t.Edit();
            if (QLatin1String(file) == "FIRMA.DB")
                t.FieldByName("Periode").SetAsInteger(to);
            else
                t.FieldByName("Hoev1").SetAsFloat(0);
            t.Post();
        }
        tx.Commit();
    };
    closeElsewhere(period + 1);
    // Nothing is said while the clerk works elsewhere.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().size(), seen);

    QApplication::setActiveWindow(&s);
    QCoreApplication::processEvents();
    const QString told =
        QStringLiteral("Periode %1 is op 'n ander rekenaar afgesluit. Hierdie skerm wys nou periode %2.");
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information).mid(seen),
              QStringList{told.arg(period).arg(period + 1)});
    EXPECT_EQ(s.PeriodEdit->text(), QString::number(period + 1));
    EXPECT_EQ(formdata.Table16.FieldByName("Hoev1").AsFloat(), 0);

    // Activated again with nothing changed: nothing more is said.
    QApplication::setActiveWindow(&elsewhere);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&s);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().size(), seen + 1);

    // The hidden update button pressed after a further close: told, and nothing posted.
    closeElsewhere(period + 2);
    const QByteArray history = payrollFile("Trsaksie.DB");
    s.BitBtn19->click();
    EXPECT_EQ(dialogs.texts().mid(seen + 1), QStringList{told.arg(period + 1).arg(period + 2)});
    EXPECT_EQ(companyText("Periode").toInt(), period + 2);
    EXPECT_EQ(payrollFile("Trsaksie.DB"), history);
    s.close();
}
