/*
 * Tests the printing of text pay statements from row selection to the printer port, and their
 * reprinting from stored copies. A small shell script takes the place of the outside print command
 * and logs its working folder and arguments, which the tests then wait for and compare. Tools.ini
 * in the data folder names that command and the port devices, and VERWERK.INI in the payroll
 * folder can send a run straight to the port. Each fixture works in its own temporary folder, but
 * the chosen port is a global that is set anew for each test.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "output/forms/THerdrukForm.h"
#include "output/text_print.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "platform/system/printer_ports.h"
#include "platform/system/text_codec.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"
#include "test_files.h"
#include "text_fixture.h"

namespace {

using namespace output;
using K = Dialogs::Kind;
using A = Dialogs::Answer;

// A stand-in for an outside command that notes each call in "calls.log" beside itself: its
// working folder, then each argument on a line of its own, then "--". With `copyFrom` the
// argument at that place (from 1) is copied to "copy.bin" beside it.
QString recordingCommand(const QString& folder, int copyFrom = 0)
{
    const QString path = QDir(folder).filePath("record.sh");
    // The script collects its notes in calls.log.part and renames that to calls.log as its last
    // step, so a reader that sees calls.log finds it complete. The next call starts a new part and
    // replaces the log, which therefore holds the latest call and not a history.
    QString script = "#!/bin/sh\nlog=\"$(dirname \"$0\")/calls.log\"\n"
                     "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$log.part\"\n";
    // The copy is made before the rename, so copy.bin is ready by the time the log appears. With
    // 5, the fifth argument is copied.
    if (copyFrom > 0)
        script += QString("eval f=\\${%1}; cp \"$f\" \"$(dirname \"$0\")/copy.bin\"\n").arg(copyFrom);
    script += "mv \"$log.part\" \"$log\"\n";
    putBytes(path, script.toUtf8());
    // The file needs the execute bit to be started as a program; the other permissions stay as
    // they were.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}
// The calls noted, waiting a while for a detached command to finish.
QStringList recordedCalls(const QString& folder, int waitMs = 5000)
{
    const QString log = QDir(folder).filePath("calls.log");
    QElapsedTimer t;
    t.start();
    // A detached command may still be running when the print call returns, so the log is polled
    // every 20 ms until it appears or the time is up.
    while (!QFile::exists(log) && t.elapsed() < waitMs)
        QThread::msleep(20);
    // No log in time gives an empty list, which is how a test tells that the command was not
    // called.
    if (!QFile::exists(log))
        return {};
    QStringList lines = QString::fromUtf8(fileBytes(log)).split('\n');
    // This drops the empty piece after the last newline, but an empty argument would vanish from
    // the list as well.
    lines.removeAll(QString());
    return lines;
}

void setIni(const QString& path, const QString& section, const QString& key, const QString& value)
{
    TIniFile(path).WriteString(section, key, value);
}

QList<TextSheet> sheets(const QList<QMap<QString, QString>>& rows)
{
    // Rows without a Betaal field count as paid, because textSheet fills it in.
    QList<TextSheet> out;
    for (const auto& r : rows)
        out << textSheet(r);
    return out;
}

// The employee numbers whose statements a run holds, by their "A5"/"A6" name lines.
QStringList printedNames(const QByteArray& run)
{
    QStringList names;
    for (const QString& line : QString::fromLatin1(run).split("\r\n"))
        if (const qsizetype at = line.indexOf("Werker "); at >= 0)
            names << line.mid(at, 8).trimmed();
    return names;
}

TEST(TextRunSelection, RangesPaidRowsAndPayGroupsOfTheA5RunOnly)
{
    QTemporaryDir dir;
    // Employee 1 is below the number range and 9 above it. Employee 2 falls out because the
    // lower-case "a" is not within A to M, and 4 because it is not to be paid. Employee 3, on the
    // upper limit M, stays in, so that limit is inclusive.
    TextPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", "Plaas"}, {"BWspan", "A"}, {"EWspan", "M"}, {"BKlok", 2}, {"EKlok", 8}},
                        sheets({{{"Nommer", "1"}, {"Naam", "Werker 1"}, {"Werkspan", "B"}},
                                {{"Nommer", "2"}, {"Naam", "Werker 2"}, {"Werkspan", "a"}},
                                {{"Nommer", "3"}, {"Naam", "Werker 3"}, {"Werkspan", "M"}, {"BetaalGrp", "2"}},
                                {{"Nommer", "4"}, {"Naam", "Werker 4"}, {"Werkspan", "C"}, {"Betaal", "Betaal nie"}},
                                {{"Nommer", "5"}, {"Naam", "Werker 5"}, {"Werkspan", "A"}, {"BetaalGrp", "7"}},
                                {{"Nommer", "9"}, {"Naam", "Werker 9"}, {"Werkspan", "C"}}}));
    TextRunSettings settings;
    settings.english = true;
    // Groups 1 to 3 are asked for. Employee 3 is in group 2 and employee 5 in group 7, so the A5
    // run keeps 3 alone while the other text kinds, which pass over the groups, print both.
    settings.usePayGroups = true;
    settings.payGroupBegin = 1;
    settings.payGroupEnd = 3;
    const struct
    {
        EnvelopeKind kind;
        QStringList printed;
    } cases[] = {
        {EnvelopeKind::A5, {"Werker 3"}},
        {EnvelopeKind::A6, {"Werker 3", "Werker 5"}},
        {EnvelopeKind::A5Hours, {"Werker 3", "Werker 5"}},
        {EnvelopeKind::Urb, {"Werker 3", "Werker 5"}},
        {EnvelopeKind::Report, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printedNames(textRun(payroll.fd, c.kind, settings)), c.printed) << int(c.kind);
}

TEST(EnvelopeKinds, UrbInAnyCaseTheOthersExactly)
{
    EXPECT_EQ(envelopeKind("A5 Teksstaat"), EnvelopeKind::A5);
    // A name that matches no text kind is a report, so here a difference in case turns an A5
    // statement into one.
    EXPECT_EQ(envelopeKind("a5 teksstaat"), EnvelopeKind::Report);
    EXPECT_EQ(envelopeKind("A6 Teksstaat"), EnvelopeKind::A6);
    EXPECT_EQ(envelopeKind("A5 Ure Koevert"), EnvelopeKind::A5Hours);
    EXPECT_EQ(envelopeKind("uRb FORMAAT"), EnvelopeKind::Urb);
    EXPECT_EQ(envelopeKind("A4 Loonstaat"), EnvelopeKind::Report);
}

// The run screen's print command over a payroll "Plaas" in a data folder whose print command is
// the recording one.
class TextPrintCommand : public ::testing::Test
{
  protected:
    // The recording command is entered in Tools.ini before a run can look it up. PrinterPort is a
    // global that a run changes, so each test starts from LPT1.
    TextPrintCommand()
    {
        data = dir.path();
        tools = QDir(data).filePath("Tools.ini");
        setIni(tools, "TextPrint", "Program", recordingCommand(data));
        PrinterPort = "LPT1";
    }
    QString folder() const { return QDir(data).filePath("Plaas"); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    // The payroll is built on demand because the envelope type and the rows differ by test. Ranges
    // missing from the company are filled in by TextPayroll, wide enough to take in the test rows.
    void make(const QString& envelope, const QList<TextSheet>& rows, QVariantMap company = {})
    {
        company["FirmaNaam"] = "Plaas";
        company["Koevert"] = envelope;
        payroll = std::make_unique<TextPayroll>(folder(), company, rows);
    }
    // The callback plays the options dialog: it counts how often it is shown and gives back the
    // answer the test chose. A test may pass its own dialogs in place of the fixture's.
    void run(bool accepted = true, Dialogs* other = nullptr)
    {
        optionsShown = 0;
        printTextStatements(payroll->fd, other ? *other : dialogs, {data, true, options, [&] {
                                                       ++optionsShown;
                                                       return accepted;
                                                   }});
    }
    void answerPorts(A lpt1, A lpt2 = A::No)
    {
        // The second port is asked about only when the first is refused, so an answer for it is
        // lined up only then.
        dialogs.expect(K::Confirmation, "Print to LPT1 ?", lpt1);
        if (lpt1 != A::Yes)
            dialogs.expect(K::Confirmation, "Print to LPT2 ?", lpt2);
    }
    QList<TextSheet> two() const
    {
        return sheets({{{"Nommer", "1"}, {"Naam", "Werker 1"}}, {{"Nommer", "2"}, {"Naam", "Werker 2"}}});
    }

    // Members are destroyed in reverse order, so the payroll closes its tables before the
    // temporary folder holding them is deleted.
    QTemporaryDir dir;
    QString data, tools;
    TestDialogs dialogs;
    TClientDataSet options;
    std::unique_ptr<TextPayroll> payroll;
    int optionsShown = 0;
};

// Each case goes one question further than the one before. An answer left out means that the
// question must not come up, because the run has ended or the port is already chosen.
TEST_F(TextPrintCommand, TheAnswersDecideHowFarItGoes)
{
    const struct
    {
        const char* what;
        bool accepted;
        std::optional<A> printSheets; // none: not asked
        std::optional<A> lpt1, lpt2;
        QString port;      // PrinterPort after
        bool written;      // TSTAAT.TXT
    } cases[] = {
        {"options cancelled", false, std::nullopt, std::nullopt, std::nullopt, "LPT1", false},
        {"no pay sheets", true, A::No, std::nullopt, std::nullopt, "LPT1", false},
        {"neither port", true, A::Yes, A::No, A::No, "", false},
        {"the second port", true, A::Yes, A::No, A::Yes, "LPT2", true},
        {"the first port", true, A::Yes, A::Yes, std::nullopt, "LPT1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh payroll folder, or a statement file of an earlier case
        // would be taken for this one's.
        QDir(folder()).removeRecursively();
        // An old log would satisfy recordedCalls at once, without waiting for this case's command.
        QFile::remove(QDir(data).filePath("calls.log"));
        make("A5 Teksstaat", two(), {{"BKlok", 1}, {"EKlok", 5}});
        PrinterPort = "LPT1";
        TestDialogs asked;
        if (c.printSheets)
            asked.expect(K::Confirmation, "Print pay sheets ?", *c.printSheets);
        if (c.lpt1)
            asked.expect(K::Confirmation, "Print to LPT1 ?", *c.lpt1);
        if (c.lpt2)
            asked.expect(K::Confirmation, "Print to LPT2 ?", *c.lpt2);
        run(c.accepted, &asked);
        EXPECT_EQ(optionsShown, 1);
        // Cancelling or declining the sheets leaves the port alone, while refusing both ports
        // empties it.
        EXPECT_EQ(PrinterPort, c.port);
        EXPECT_EQ(QFile::exists(file(StatementFile)), c.written);
        // An answer that was not given does not equal No, so this holds for the "neither port"
        // case alone.
        if (c.lpt1 == A::No && c.lpt2 == A::No) {
            EXPECT_EQ(asked.texts(K::Error), QStringList{"Printing is only allowed on LPT1 and LPT2"});
        }
        if (c.written) {
            EXPECT_EQ(printedNames(fileBytes(file(StatementFile))), (QStringList{"Werker 1", "Werker 2"}));
            // The command runs in the payroll folder and gets the statement's full path and the
            // port, in that order.
            EXPECT_EQ(recordedCalls(data), (QStringList{folder(), file(StatementFile), c.port, "--"}));
        }
        // the ranges the options dialog stored stay
        EXPECT_EQ(payroll->fd.Tablemagt.FieldByName("EKlok").AsInteger(), 5);
        // The tables have to be closed before the next round removes their folder.
        payroll.reset();
    }
}

TEST_F(TextPrintCommand, AnEmptySelectionWritesAnEmptyFileAndKeepsDatedCopies)
{
    // The range 50 to 60 leaves out both employees, numbers 1 and 2. The run still goes ahead and
    // writes a file of no length.
    make("A6 Teksstaat", two(), {{"BKlok", 50}, {"EKlok", 60}});
    // The copies are named after the day, here 20230125, with a running digit behind it. The
    // second run finds digit 1 taken and uses 2.
    const sys::FixedClock clock(QDate(2023, 1, 25));
    for (const char* copy : {"202301251.bbs", "202301252.bbs"}) {
        dialogs.expect(K::Confirmation, "Print pay sheets ?", A::Yes);
        answerPorts(A::Yes);
        run();
        EXPECT_TRUE(QFile::exists(file(StatementFile)));
        EXPECT_EQ(fileBytes(file(StatementFile)), QByteArray());
        EXPECT_TRUE(QFile::exists(file(copy))) << copy;
    }
    EXPECT_EQ(storedSheets(folder()), (QStringList{"202301251.bbs", "202301252.bbs"}));
}

// With METODE at 1 the run bypasses both the statement file and the print command, and leaves no
// dated copy either.
TEST_F(TextPrintCommand, StraightToThePortWritesTheRunThereAndNoFile)
{
    make("URB Formaat", two());
    const QString port = QDir(data).filePath("lpt1.out");
    // A port's device is just a path, so an ordinary file can receive the bytes and be compared.
    setIni(tools, "Printers", "LPT1", port);
    setIni(QDir(folder()).filePath("VERWERK.INI"), "TEKSSTAAT", "METODE", "1");
    dialogs.expect(K::Confirmation, "Print pay sheets ?", A::Yes);
    answerPorts(A::Yes);
    run();
    EXPECT_FALSE(QFile::exists(file(StatementFile)));
    EXPECT_EQ(fileBytes(port), textRun(payroll->fd, EnvelopeKind::Urb, {}));
    // Each URB statement takes 32 lines, so two employees give 64 line ends.
    EXPECT_EQ(fileBytes(port).count("\r\n"), 2 * 32);
    EXPECT_TRUE(storedSheets(folder()).isEmpty());
}

TEST_F(TextPrintCommand, AFailedPortWriteNamesThePortAndItsDevice)
{
    make("A5 Teksstaat", two());
    // The folder "missing" does not exist, so the device cannot be opened for writing.
    setIni(tools, "Printers", "LPT2", QDir(data).filePath("missing/lp1"));
    setIni(QDir(folder()).filePath("VERWERK.INI"), "TEKSSTAAT", "METODE", "1");
    // An older statement file is put in place to show that a failed direct run does not touch it.
    putBytes(file(StatementFile), "earlier run\r\n");
    dialogs.expect(K::Confirmation, "Print pay sheets ?", A::Yes);
    answerPorts(A::No, A::Yes);
    try {
        run();
        // Reaching this line means that nothing was thrown. The try block is used because the
        // message has to be examined as well as the type.
        FAIL() << "no failure";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().contains("LPT2")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir(data).filePath("missing/lp1"))) << e.message().toStdString();
    }
    EXPECT_EQ(fileBytes(file(StatementFile)), "earlier run\r\n");
}

// The text command handles no report envelopes: after the first question it shows a message and
// stops, without asking for a port or changing PrinterPort.
TEST_F(TextPrintCommand, AReportEnvelopeTypeIsSentToThePayslipCommands)
{
    make("A4 Loonstaat", two());
    dialogs.expect(K::Confirmation, "Print pay sheets ?", A::Yes);
    dialogs.expect(K::Information, ReportTypeMessageEnglish, A::Ok);
    run();
    EXPECT_FALSE(QFile::exists(file(StatementFile)));
    EXPECT_EQ(PrinterPort, "LPT1");
}

TEST(StoredSheetNames, TheFirstFreeDatedNameOrNoneWithoutAFolder)
{
    QTemporaryDir dir;
    const QDate day(2023, 1, 25);
    EXPECT_EQ(nextStoredSheetName(dir.path(), day), QDir(dir.path()).filePath("202301251.bbs"));
    putBytes(QDir(dir.path()).filePath("202301251.bbs"), "x");
    // Leaving a gap at 2 shows that the first free digit is taken and not the one after the
    // highest.
    putBytes(QDir(dir.path()).filePath("202301253.bbs"), "x");
    EXPECT_EQ(nextStoredSheetName(dir.path(), day), QDir(dir.path()).filePath("202301252.bbs"));
    // Without a folder there is no name to give, and the result is empty rather than an error.
    EXPECT_EQ(nextStoredSheetName(QString(), day), QString());
}

// The ports and our print command.
class PrinterPorts : public ::testing::Test
{
  protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PrinterPorts, DefaultsADeviceFileAndAQueue)
{
    // With no Tools.ini yet the built-in devices apply, and the port's name is accepted in lower
    // case. A port other than the two throws.
    EXPECT_EQ(sys::printerPort(dir.path(), "lpt1").device, "/dev/lp0");
    EXPECT_EQ(sys::printerPort(dir.path(), "LPT2").device, "/dev/lp1");
    EXPECT_THROW(sys::printerPort(dir.path(), "COM1"), sys::SysError);

    setIni(path("Tools.ini"), "Printers", "LPT1", path("port.out"));
    sys::sendToPort(dir.path(), "LPT1", "one\r\ntwo\r\n");
    EXPECT_EQ(fileBytes(path("port.out")), "one\r\ntwo\r\n");

    // The prefix "queue:" sends the output to the named print queue through QueueCommand instead
    // of writing to a device. The data file is that command's fifth argument, which is why the
    // script copies number 5.
    setIni(path("Tools.ini"), "Printers", "LPT2", "queue:kantoor");
    setIni(path("Tools.ini"), "Printers", "QueueCommand", recordingCommand(dir.path(), 5));
    // The form feed shows that control bytes pass unchanged. The space after it is needed in the
    // literal, since a "b" directly behind it would be read as another hex digit.
    sys::sendToPort(dir.path(), "LPT2", "raw\x0c bytes");
    const QStringList call = recordedCalls(dir.path());
    // Seven entries are the working folder, five arguments and the closing "--". The fifth
    // argument is the data file's path, which is not compared.
    ASSERT_EQ(call.size(), 7);
    EXPECT_EQ(call.mid(1, 4), (QStringList{"-d", "kantoor", "-o", "raw"}));
    EXPECT_EQ(fileBytes(path("copy.bin")), "raw\x0c bytes");
}

// Two ways to fail are tried: a program that does not exist, where the message must name both port
// and queue, and one that starts but ends with a non-zero exit code.
TEST_F(PrinterPorts, AQueueCommandThatFailsOrIsMissingIsNamed)
{
    setIni(path("Tools.ini"), "Printers", "LPT1", "queue:kantoor");
    setIni(path("Tools.ini"), "Printers", "QueueCommand", path("no-such-lp"));
    try {
        sys::sendToPort(dir.path(), "LPT1", "x");
        FAIL();
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().contains("LPT1") && e.message().contains("queue:kantoor")) << e.message().toStdString();
    }
    // The standard command "false" does nothing but report failure through its exit code.
    setIni(path("Tools.ini"), "Printers", "QueueCommand", "false");
    EXPECT_THROW(sys::sendToPort(dir.path(), "LPT1", "x"), sys::SysError);
}

TEST_F(PrinterPorts, OurPrintCommandSendsToAPortOrCopiesToAFile)
{
    setIni(path("Tools.ini"), "Printers", "LPT2", path("lpt2.out"));
    QDir().mkpath(path("Plaas"));
    // The byte eb is an accented letter in code page 1252 and not valid UTF-8 in this place, so it
    // would be altered by a text conversion on the way.
    putBytes(path("Plaas/TSTAAT.TXT"), "statement\r\n\xeb\r\n");
    const auto runIt = [&](const QStringList& args) {
        QProcess p;
        // The file names below are relative, so they depend on this working folder. The data
        // folder, where Tools.ini is, is passed separately in the environment.
        p.setWorkingDirectory(path("Plaas"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELDER_DATA_FOLDER", dir.path());
        p.setProcessEnvironment(env);
        p.start(DOSPRINT_PROGRAM, args);
        EXPECT_TRUE(p.waitForFinished());
        return p.exitCode();
    };
    EXPECT_EQ(runIt({"TSTAAT.TXT", "lpt2"}), 0);
    EXPECT_EQ(fileBytes(path("lpt2.out")), "statement\r\n\xeb\r\n");
    // A second argument that is not a port is taken as the name of a file to copy to, in the
    // working folder.
    EXPECT_EQ(runIt({"TSTAAT.TXT", "202301251.bbs"}), 0);
    EXPECT_EQ(fileBytes(path("Plaas/202301251.bbs")), "statement\r\n\xeb\r\n");
    // The exit codes tell the failures apart: 1 for a source that does not exist, 2 for a missing
    // argument.
    EXPECT_EQ(runIt({"missing.txt", "LPT2"}), 1);
    EXPECT_EQ(runIt({"TSTAAT.TXT"}), 2);
}

// The reprint dialog over a payroll folder with stored sheets and the recording print command.
class ReprintDialog : public ::testing::Test
{
  protected:
    // The payroll folder is made here because no payroll is built in these tests; the dialog needs
    // nothing but the stored files.
    ReprintDialog()
    {
        QDir().mkpath(folder());
        setIni(QDir(dir.path()).filePath("Tools.ini"), "TextPrint", "Program", recordingCommand(dir.path()));
    }
    QString folder() const { return QDir(dir.path()).filePath("Plaas"); }
    QTemporaryDir dir;
    TestDialogs dialogs;
};

TEST_F(ReprintDialog, ListsTheStoredSheetsAndPrintsEachNameAsOneArgument)
{
    // Spaces and the characters &, | and ^ would be split or interpreted by a command shell, so
    // these names show that each one reaches the program whole. The second also shows that the
    // extension is recognised in capitals.
    const QStringList names{"20230125 & del.bbs", "a|b.BBS", "c ^ d.bbs"};
    for (const QString& n : names)
        putBytes(QDir(folder()).filePath(n), QByteArray("sheet ") + n.toLatin1() + "\r\nline two \xeb\r\n");
    // The current statement file has another extension and must not appear in the list.
    putBytes(QDir(folder()).filePath("TSTAAT.TXT"), "not stored");
    THerdrukForm form(folder(), dir.path(), true);
    EXPECT_EQ(form.windowTitle(), "Reprint Pay Sheets");
    EXPECT_EQ(form.BitBtn1->text(), "Print all current pay sheets");
    QStringList listed;
    for (int i = 0; i < form.BSList->count(); ++i)
        listed << form.BSList->itemText(i);
    EXPECT_EQ(listed, names);
    // The first sheet is shown as soon as the dialog is built, decoded from code page 1252 and
    // with plain newlines.
    EXPECT_EQ(form.View->toPlainText(), "sheet 20230125 & del.bbs\nline two \u00eb\n");
    renderToPng(form, "THerdrukForm.png");
    for (int i = 0; i < names.size(); ++i) {
        // The log of the previous name has to go, or it would be read before the new call is
        // finished.
        QFile::remove(QDir(dir.path()).filePath("calls.log"));
        form.BSList->setCurrentIndex(i);
        EXPECT_TRUE(form.View->toPlainText().startsWith("sheet " + names[i]));
        dialogs.expect(K::Confirmation, "Print to LPT1 ?", A::No).expect(K::Confirmation, "Print to LPT2 ?", A::Yes);
        form.BitBtn1->click();
        // The sheet is passed by its bare name, which works because the command runs in the
        // payroll folder.
        EXPECT_EQ(recordedCalls(dir.path()), (QStringList{folder(), names[i], "LPT2", "--"}));
    }
    // Refusing both ports gives an error message and no printing.
    dialogs.expect(K::Confirmation, "Print to LPT1 ?", A::No).expect(K::Confirmation, "Print to LPT2 ?", A::No);
    form.BitBtn1->click();
    EXPECT_EQ(dialogs.texts(K::Error), QStringList{"LPT1 and LPT2 is the only ports that can be used"});
}

// The other print button writes the selected text to temp.bbs and prints that file, passing its
// full path where the whole-sheet button passes a bare name.
TEST_F(ReprintDialog, TheSelectionGoesToTempBbsAndNothingSelectedIsOneEmptyLine)
{
    putBytes(QDir(folder()).filePath("202301251.bbs"), "first\r\nsecond\r\nthird\r\n");
    THerdrukForm form(folder(), dir.path(), false);
    EXPECT_EQ(form.windowTitle(), "Herdruk Betaalstate");
    const QString temp = QDir(folder()).filePath("temp.bbs");
    dialogs.expect(K::Confirmation, "Druk na LPT1 ?", A::Yes);
    form.BitBtn3->click();
    // An empty selection still gets a line end and is still printed, so the file holds one empty
    // line.
    EXPECT_EQ(fileBytes(temp), "\r\n");
    EXPECT_EQ(recordedCalls(dir.path()), (QStringList{folder(), temp, "LPT1", "--"}));

    QFile::remove(QDir(dir.path()).filePath("calls.log"));
    QTextCursor c = form.View->textCursor();
    // Positions count each line break as one character: 2 is after "fi", and 12 is the end of
    // "second", as that word starts at 6.
    c.setPosition(2);
    c.setPosition(12, QTextCursor::KeepAnchor); // "rst\nsecond"
    form.View->setTextCursor(c);
    dialogs.expect(K::Confirmation, "Druk na LPT1 ?", A::No).expect(K::Confirmation, "Druk na LPT2 ?", A::No);
    form.BitBtn3->click();
    // This button reports the refused ports as a warning, while the whole-sheet button reports an
    // error.
    EXPECT_EQ(dialogs.texts(K::Warning), QStringList{"Daar word slegs voorsiening gemaak vir LPT1 en LPT2"});
    dialogs.expect(K::Confirmation, "Druk na LPT1 ?", A::Yes);
    form.BitBtn3->click();
    // The break inside the selection turns into a carriage return and line feed, and one more pair
    // closes the last line.
    EXPECT_EQ(fileBytes(temp), "rst\r\nsecond\r\n");
    // Entry 0 is the working folder and 1 the file, so 2 is the port.
    EXPECT_EQ(recordedCalls(dir.path()).value(2), "LPT1");
}

TEST_F(ReprintDialog, ShowsAStoredStatementLineForLine)
{
    // An expected result of the text statement cases serves as the stored sheet, so the view is
    // tried with a full statement and its real layout.
    const QByteArray stored = fileBytes(QStringLiteral(VL_FIXTURES) + "/text_statements/a5_afrikaans_day_tariff/expected/TSTAAT.TXT");
    putBytes(QDir(folder()).filePath("202301251.bbs"), stored);
    THerdrukForm form(folder(), dir.path(), false);
    EXPECT_EQ(form.BitBtn1->text(), "Druk alle betaalstate");
    EXPECT_EQ(form.View->toPlainText(), sys::fromCp1252(stored).replace("\r\n", "\n"));
    renderToPng(form, "THerdrukForm_statement.png");
}

TEST_F(ReprintDialog, NoStoredSheetGivesAnEmptyListAndPrintsNothing)
{
    THerdrukForm form(folder(), dir.path(), true);
    EXPECT_EQ(form.BSList->count(), 0);
    EXPECT_EQ(form.View->toPlainText(), "");
    // Yes is the answer that would print, so the missing sheet and not a refusal is what keeps the
    // command from running.
    dialogs.expect(K::Confirmation, "Print to LPT1 ?", A::Yes);
    form.BitBtn1->click();
    // The whole wait is spent when the test passes, so it is cut from 5000 to 500 ms.
    EXPECT_EQ(recordedCalls(dir.path(), 500), QStringList());
}

TEST_F(ReprintDialog, AMissingPrintCommandIsReportedByBothButtons)
{
    putBytes(QDir(folder()).filePath("202301251.bbs"), "x\r\n");
    // This replaces the recording command entered by the fixture with a path where no program
    // exists.
    setIni(QDir(dir.path()).filePath("Tools.ini"), "TextPrint", "Program", QDir(dir.path()).filePath("no-such-print"));
    THerdrukForm form(folder(), dir.path(), true);
    dialogs.expect(K::Confirmation, "Print to LPT1 ?", A::Yes);
    form.BitBtn1->click();
    dialogs.expect(K::Confirmation, "Print to LPT1 ?", A::Yes);
    form.BitBtn3->click();
    // One error for each button shows that both report the failed start and that the first failure
    // leaves the dialog usable.
    EXPECT_EQ(dialogs.texts(K::Error).size(), 2);
}

} // namespace
