// The "WVF / UIF" page's declaration files: the inputs they carry, the builds of the UIF and the
// social security file, their spreadsheet copies, the hand-over to the sender and the mail.
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QVBoxLayout>

#include "TTabbedJoernaalDlg.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/send_data.h"
#include "data/spreadsheet_setting.h"
#include "mail/mail_settings.h"
#include "platform/system/secret_store.h"
#include "platform/system/text_file.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"
#include "statutory/declaration_sender.h"
#include "statutory/fault_list.h"
#include "statutory/uif_declaration.h"

namespace {

// Looks the data module up at each use instead of keeping a reference. The module must exist by
// then, as the pointer is dereferenced unchecked.
TFormdata& fd() { return *Formdata(); }

// Runs a click handler and shows a std::exception as an error box. The handlers below have no try
// block of their own, so code calling them directly receives their exceptions.
template <class F> void guarded(F work)
{
    try {
        work();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The object name lets the button be found with findChild. Buttons created with enabled false wait
// for an earlier step, whose handler enables them.
QPushButton* declarationButton(const QString& caption, const char* name, QWidget* parent, bool enabled)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(26);
    b->setEnabled(enabled);
    return b;
}

// Both texts must be UTF-8, as the Afrikaans ones contain letters such as ê. The language is read
// on each call, so a switch applies from the next message on.
QString byLanguage(const char* english, const char* afrikaans)
{
    return QString::fromUtf8(MainForm()->Eng ? english : afrikaans);
}

} // namespace

// DeclarationSheet and the buttons BitBtn9, BitBtn14 and BitBtn24 must exist before this is
// called: the sheet becomes the parent of both groups, and the three buttons are connected here
// though they are not created here.
void TTabbedJoernaalDlg::buildDeclarationControls(QHBoxLayout* top, QVBoxLayout* side)
{
    QWidget* sheet = DeclarationSheet;
    auto* inputs = new QGroupBox(sheet);
    auto* form = new QFormLayout(inputs);
    // The one name serves as both object name and table field, so it must match a field of the
    // source. Each call also appends to declarationInputs, which makes the order of the calls the
    // order of that list.
    const auto field = [&](const QString& caption, TDataSource* source, const char* name) {
        auto* e = new TDBEdit(inputs);
        e->setObjectName(QLatin1String(name));
        e->SetDataSource(source);
        e->SetDataField(QLatin1String(name));
        form->addRow(caption, e);
        declarationInputs << e;
    };
    field(QStringLiteral(" WVF nommer"), &fd().DataSource1, "WVFNommer");
    // The field helper makes plain edits only, so this drop-down is set up by hand. Adding it
    // between the helper calls keeps it at index 1 of declarationInputs, after WVFNommer and
    // before Kontakpersoon.
    auto* indicator = new TDBComboBox(inputs);
    indicator->setObjectName(QStringLiteral("Indikator"));
    indicator->SetDataSource(&fd().DataSource45);
    indicator->SetDataField(QStringLiteral("Indikator"));
    indicator->SetItems({QStringLiteral("LIVE"), QStringLiteral("TEST")});
    form->addRow(QStringLiteral("Indikator"), indicator);
    declarationInputs << indicator;
    field(QStringLiteral("Kontak persoon"), &fd().DataSource45, "Kontakpersoon");
    field(QStringLiteral("Telefoonnr "), &fd().DataSource45, "Telefoon");
    field(QStringLiteral("LBS nommer"), &fd().DataSource1, "LBSnommer");
    field(QStringLiteral("Epos adres"), &fd().DataSource1, "Epos");
    // The address is read once, while the page is built; a later change to the mail installation
    // shows only in a newly created dialog.
    GuidanceLabel = new QLabel(readMailInstallation().UIF + QStringLiteral("\nSubject : Declarations"), inputs);
    GuidanceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(GuidanceLabel);

    auto* files = new QGroupBox(sheet);
    auto* grid = new QGridLayout(files);
    // The disabled buttons open up in steps: BitBtn12 after a UIF build, BitBtn25 after a social
    // security build, BitBtn20 after a build of either kind that passed validation, and BitBtn22
    // once BitBtn24 has processed the history.
    BitBtn12 = declarationButton(QStringLiteral("Vertoon WVF verslag"), "BitBtn12", files, false);
    BitBtn20 = declarationButton(QStringLiteral("Send UIF File"), "BitBtn20", files, false);
    BitBtn5 = declarationButton(QStringLiteral("Send E-Mail"), "BitBtn5", files, true);
    Button9 = declarationButton(QStringLiteral("Hulp prosedure"), "Button9", files, true);
    BitBtn22 = declarationButton(QStringLiteral("Namibia Social Security"), "BitBtn22", files, false);
    BitBtn25 = declarationButton(QStringLiteral("Show Namibia SS Report"), "BitBtn25", files, false);
    grid->addWidget(BitBtn12, 0, 0);
    grid->addWidget(BitBtn20, 1, 0);
    grid->addWidget(BitBtn5, 2, 0);
    grid->addWidget(BitBtn22, 0, 1);
    grid->addWidget(BitBtn25, 1, 1);
    grid->addWidget(Button9, 2, 1);

    top->addWidget(inputs, 2);
    side->addWidget(files);

    openSpreadsheet = [](const QString& path) { workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder)); };
    mailRoute = [] { return output::programMailRoute(sys::SecretStore()); };
    connect(BitBtn9, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn9Click(); }); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn12Click(); }); });
    // BitBtn14 opens the same report as BitBtn12, but a build changes the enabled state of
    // BitBtn12 only.
    connect(BitBtn14, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn12Click(); }); });
    connect(BitBtn20, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn20Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn5Click(); }); });
    connect(Button9, &QPushButton::clicked, this, [this] { guarded([this] { Button9Click(); }); });
    connect(BitBtn24, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn24Click(); }); });
    connect(BitBtn22, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn22Click(); }); });
    connect(BitBtn25, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn25Click(); }); });
}

// After a build: the fault list on the warnings page, the file in the text-file viewer.
void TTabbedJoernaalDlg::declarationBuilt(const QString& path)
{
    // Edit1 keeps the full path because the send record, the mail and the viewer command read it
    // back from there.
    Edit1->setText(path);
    showFaultList();
    // Only the file name goes into this box: a path ending in uif/decl.txt shows as decl.txt.
    Edit3->setText(QFileInfo(path).fileName());
    Memo2->setPlainText(sys::readTextLines(path).join(QLatin1Char('\n')));
}

// Builds at once, without a question or a check of the month; BitBtn9Click does both before
// calling it.
void TTabbedJoernaalDlg::BitBtn4Click()
{
    const statutory::uif::DeclarationFiles built =
        statutory::uif::buildDeclaration(statutory::uif::DeclarationFormat::Uif, fd(), payrollFolder(),
                                         ComboBox2->currentText(), ComboBox1->currentText(), MainForm()->Eng);
    // The verdict is stored before the results are shown, so it is already right if reading a file
    // back fails. If the build itself throws, the flag keeps its earlier value, and the exception
    // also ends the calling handler before it looks at the flag.
    DeclarationRejected = built.rejected;
    declarationBuilt(built.path);
}

// The social security counterpart of BitBtn4Click. It writes to the same flag and the same path
// box, so these describe the latest build, whichever format that was.
void TTabbedJoernaalDlg::BitBtn23Click()
{
    const statutory::uif::DeclarationFiles built =
        statutory::uif::buildDeclaration(statutory::uif::DeclarationFormat::SocialSecurity, fd(), payrollFolder(),
                                         ComboBox2->currentText(), ComboBox1->currentText(), MainForm()->Eng);
    DeclarationRejected = built.rejected;
    declarationBuilt(built.path);
}

void TTabbedJoernaalDlg::BitBtn9Click()
{
    if (!dialogs().yesNo(byLanguage("Create UIF Declaration report?", "Genereer WVF Deklarasie verslag?")))
        return;
    // Without a month there is nothing to build for, so the command stops before any file or flag
    // is touched.
    if (ComboBox1->currentText().isEmpty()) {
        dialogs().information(byLanguage("First select the month", "Kies eers die betrokke maand"));
        return;
    }
    BitBtn4Click();
    // The flag was set by the build just above, so this test must stay behind that call.
    if (DeclarationRejected) {
        dialogs().information(byLanguage(
            "File failed validation and shall be aborted by the UIF Office. See page with ERRORS.",
            "Lêer onsuksesvol gevalideer en sal deur WVF Kantoor verwerp word. Sien die FOUTE bladsy."));
    } else {
        dialogs().information(byLanguage(
            "File validation successful and will be accepted by UIF Office. However see ERROR page for WARNINGS "
            "that must be corrected for the next return.",
            "Lêer suksesvol gevalideer en sal deur WVF Kantoor aanvaar word. Sien egter die FOUTE bladsy vir "
            "waarskuwings wat reggestel moet word vir die volgende opgawe."));
        BitBtn20->setEnabled(true);
        // Records the new path under the program folder, the same folder BitBtn20Click gives to
        // the sender. Edit1 holds that path only after the build, and a rejected file is not
        // recorded.
        send_data::write(ProgramFolder, send_data::UifDeclaration, Edit1->text());
    }
    // Placed outside the branches, so the report can be opened after a rejection too, when its
    // contents help in finding the faults.
    BitBtn12->setEnabled(true);
}

// The first of two steps: it processes the month figures and then unlocks the file build on
// BitBtn22. If the processing throws, the unlocking is skipped.
void TTabbedJoernaalDlg::BitBtn24Click()
{
    if (dialogs().message(Dialogs::Kind::Confirmation, QStringLiteral("Process Namibia Social Security declaration ?"),
                          Dialogs::Buttons::YesNo) == Dialogs::Answer::No)
        return;
    BitBtn3Click();
    BitBtn22->setEnabled(true);
}

// Follows the order of BitBtn9Click: question, month, build, verdict. The differences are the
// format, the kind of send record and the report button it enables.
void TTabbedJoernaalDlg::BitBtn22Click()
{
    if (!dialogs().yesNo(QStringLiteral("Create the Social Security Submission File?")))
        return;
    if (ComboBox1->currentText().isEmpty()) {
        dialogs().information(QStringLiteral("First select the month"));
        return;
    }
    BitBtn23Click();
    if (DeclarationRejected) {
        dialogs().information(byLanguage(
            "File failed validation and shall be aborted by the SS Office. See page with ERRORS.",
            "Lêer onsuksesvol gevalideer en sal deur WVF Kantoor verwerp word. Sien die FOUTE bladsy."));
    } else {
        dialogs().information(byLanguage(
            "File validation successful and will be accepted by SS Office. However see ERROR page for WARNINGS "
            "that must be corrected for the next return.",
            "Lêer suksesvol gevalideer en sal deur WVF Kantoor aanvaar word. Sien egter die FOUTE bladsy vir "
            "waarskuwings wat reggestel moet word vir die volgende opgawe."));
        BitBtn20->setEnabled(true);
        // The separate kind tells this record from a UIF declaration, although both take their
        // path from Edit1.
        send_data::write(ProgramFolder, send_data::SocialSecurity, Edit1->text());
    }
    BitBtn25->setEnabled(true);
}

// The copy's name depends on the format alone, so it is the same for every month and suffix. It is
// looked for in the payroll folder, not derived from the path in Edit1.
void TTabbedJoernaalDlg::BitBtn12Click()
{
    openSpreadsheet(QDir(payrollFolder()).filePath(statutory::uif::declarationCopyName(statutory::uif::DeclarationFormat::Uif)));
}

void TTabbedJoernaalDlg::BitBtn25Click()
{
    openSpreadsheet(QDir(payrollFolder()).filePath(
        statutory::uif::declarationCopyName(statutory::uif::DeclarationFormat::SocialSecurity)));
}

void TTabbedJoernaalDlg::BitBtn20Click()
{
    // A false result is reported as the sender being missing; a successful start gives no message.
    if (!statutory::uif::startSender(ProgramFolder))
        dialogs().information(statutory::uif::SenderMissing);
}

// The mail route is obtained anew at each click. This button is enabled from the start, so it can
// be used before a build in this session, and then passes on the path Edit1 already holds.
void TTabbedJoernaalDlg::BitBtn5Click()
{
    statutory::uif::emailUifFile(mailRoute(), dialogs(), Edit1->text(), ProgramFolder, payrollFolder(),
                                 ComboBox2->currentText(), ComboBox1->currentText());
}

void TTabbedJoernaalDlg::Button9Click() { openProcedure(QStringLiteral("WVFDeklarasie.pdf")); }

// Shows the file named in Edit1 as it is on disk, without building it again or reloading the fault
// list. Unlike after a build, Edit3 receives the full path.
void TTabbedJoernaalDlg::BitBtn10Click()
{
    const QString path = Edit1->text();
    Edit3->setText(path);
    Memo2->setPlainText(sys::readTextLines(path).join(QLatin1Char('\n')));
}
