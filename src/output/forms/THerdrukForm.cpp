/*
 * Shows stored pay sheets and sends either a whole stored sheet or the selected text to a printer
 * port. Choosing an entry in BSList loads its text into View, and what is selected there becomes
 * the input for BitBtn3Click. Both print paths ask for a port first and then hand a file to the
 * same print command; the second writes that file itself. Errors from the handlers are caught and
 * shown, so the dialog stays open.
 */
#include "THerdrukForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "data/language.h"
#include "output/text_print.h"
#include "platform/ui/dialogs.h"

// Captions start in Afrikaans and ToEng replaces them when english is set, so a new caption needs
// a line in both places.
THerdrukForm::THerdrukForm(const QString& payrollFolder, const QString& dataFolder, bool english, QWidget* parent)
    : QDialog(parent), payrollFolder(payrollFolder), dataFolder(dataFolder), english(english)
{
    setObjectName(QStringLiteral("HerdrukForm"));
    setWindowTitle(QStringLiteral("Herdruk Betaalstate"));
    Label1 = new QLabel(QStringLiteral("Beskikbare betaalstaat geskiedenis"), this);
    BSList = new QComboBox(this);
    BSList->setObjectName(QStringLiteral("BSList"));
    BSList->setMinimumWidth(220);
    View = new QPlainTextEdit(this);
    View->setObjectName(QStringLiteral("View"));
    View->setReadOnly(true);
    // Without wrapping and with a fixed-width font, columns made with spaces stay aligned.
    View->setLineWrapMode(QPlainTextEdit::NoWrap);
    View->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    View->setFont(QFont(QStringLiteral("Monospace"), 9));
    // Set after setReadOnly, which changes these flags itself. Selection by keyboard is named
    // explicitly because the selection is what BitBtn3Click prints.
    View->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Temp = new QPlainTextEdit(this);
    Temp->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Druk alle betaalstate"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Druk geselekteerde betaalstate"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Voltooi"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press a print
    // button by accident.
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn2})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(BSList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(View, 1);
    layout->addLayout(buttons);
    resize(760, 520);

    // Wraps a method so that a standard exception ends in a message. Qt does not support
    // exceptions leaving a slot. The inner lambda copies the method pointer, so it stays valid
    // after the constructor returns.
    const auto guarded = [this](void (THerdrukForm::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                showError(dialogs(), e);
            }
        };
    };
    connect(BSList, &QComboBox::currentIndexChanged, this, guarded(&THerdrukForm::BSListChange));
    connect(BitBtn1, &QPushButton::clicked, this, guarded(&THerdrukForm::BitBtn1Click));
    connect(BitBtn3, &QPushButton::clicked, this, guarded(&THerdrukForm::BitBtn3Click));
    connect(BitBtn2, &QPushButton::clicked, this, guarded(&THerdrukForm::BitBtn2Click));
    // Caught here too, so a folder that cannot be read still leaves a usable dialog instead of
    // aborting its construction.
    try {
        FormCreate();
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

void THerdrukForm::FormCreate()
{
    if (english)
        ToEng();
    // Filling an empty combo box selects its first entry and signals a change. Blocking that and
    // calling BSListChange directly loads the first sheet once, not twice. With no stored sheets,
    // View stays empty.
    const QSignalBlocker quiet(BSList);
    BSList->addItems(output::storedSheets(payrollFolder));
    if (BSList->count() > 0) {
        BSList->setCurrentIndex(0);
        BSListChange();
    }
}

void THerdrukForm::ToEng()
{
    setWindowTitle(QStringLiteral("Reprint Pay Sheets"));
    Label1->setText(QStringLiteral("Available Pay Sheet History"));
    BitBtn3->setText(QStringLiteral("Print currently selected pay sheets"));
    BitBtn1->setText(QStringLiteral("Print all current pay sheets"));
    BitBtn2->setText(QStringLiteral("OK"));
}

void THerdrukForm::BSListChange()
{
    View->setPlainText(output::storedSheetText(payrollFolder, BSList->currentText()));
}

// Prints the stored sheet by its list name, whatever is selected in View. An empty port or an
// empty list ends the method without a message; a failed start reports the text left in error.
void THerdrukForm::BitBtn1Click()
{
    const QString port = output::askPrinterPort(
        dialogs(), english, Dialogs::Kind::Error,
        byLanguage(english, "LPT1 and LPT2 is the only ports that can be used", "Daar word slegs voorsiening gemaak vir LPT1 en LPT2"));
    if (port.isEmpty() || BSList->currentText().isEmpty())
        return;
    QString error;
    if (!output::startPrintCommand(dataFolder, payrollFolder, BSList->currentText(), port, error))
        dialogs().error(error);
}

void THerdrukForm::BitBtn3Click()
{
    const QString port = output::askPrinterPort(
        dialogs(), english, Dialogs::Kind::Warning,
        byLanguage(english, "LPT1 and LPT2 is the only ports that can be used", "Daar word slegs voorsiening gemaak vir LPT1 en LPT2"));
    if (port.isEmpty())
        return;
    QString selected = View->textCursor().selectedText();
    // Qt returns a selection with U+2029 between lines instead of a newline. Without this, "A",
    // U+2029, "B" would go to the file as one line; after it, the file has A and B on separate
    // lines.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    Temp->setPlainText(selected);
    // The print command works on files, so the selection is written to one, and the name returned
    // takes the place of the list entry used by BitBtn1Click.
    const QString file = output::writeTempSheet(payrollFolder, selected);
    QString error;
    if (!output::startPrintCommand(dataFolder, payrollFolder, file, port, error))
        dialogs().error(error);
}

void THerdrukForm::BitBtn2Click() { accept(); }
