/*
 * Builds three pages of the run screen and carries out their commands: letters to the current
 * employee, the employee's photo, and the evaluation export to a spreadsheet. The controls are
 * bound to data sources of the shared Formdata module, so a move there changes what the pages
 * show, and the click methods work on the tables of that same module. The list of earlier letters
 * is filled through a table of its own, refreshed by a data link while it is visible and by an
 * event filter when it appears. Printing posts an edited letter first, unless it is a new one
 * still untouched, and the export posts its tables before it writes.
 */
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFormbstaat.h"
#include "TFormbstaatRatings.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/spreadsheet_setting.h"
#include "employees/evaluation_export.h"
#include "employees/letters.h"
#include "employees/photos.h"
#include "letter_paper.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace {

// Fills the list of earlier letters whenever the letters change with the employee.
class LetterWatch : public TDataLink
{
  public:
    explicit LetterWatch(std::function<void()> refresh) : refresh(std::move(refresh)) {}
    // Opening or closing the letters, a change of their rows and a change of the edit state each
    // rebuild the list. The edit state counts because the list reads stored letters: a heading
    // being typed can show there only after it is posted.
    void dataEvent(TDataEvent event, TField*) override
    {
        if (event == TDataEvent::ActiveChanged || event == TDataEvent::DataSetChanged ||
            event == TDataEvent::EditingChanged)
            refresh();
    }

  private:
    std::function<void()> refresh;
};

// Runs `shown` whenever the watched widget comes into view.
class WhenShown : public QObject
{
  public:
    WhenShown(QObject* parent, std::function<void()> shown) : QObject(parent), shown(std::move(shown)) {}
    // Returning false lets the show event go on to the widget; true would swallow it here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown();
        return false;
    }

  private:
    std::function<void()> shown;
};

} // namespace

// Three data sources meet on this page. DataSource16 supplies the number and name and is moved by
// the arrows, DataSource12 gets the Post and Cancel buttons beside them, and DataSource57 is the
// letter itself, shared by the edits, the letter navigator and the paper.
void TFormbstaat::buildLettersPage(QWidget* page)
{
    TFormdata& d = *Formdata();
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto readOnly = [&](const QString& field, int width) {
        auto* e = new TDBEdit(page);
        e->SetDataSource(&d.DataSource16);
        e->SetDataField(field);
        e->SetReadOnly(true);
        e->setFixedWidth(width);
        top->addWidget(e);
    };
    readOnly(QStringLiteral("Nommer"), 60);
    readOnly(QStringLiteral("Naam"), 200);
    auto* rows = new TDBNavigator(page);
    rows->SetDataSource(&d.DataSource16);
    rows->SetVisibleButtons({TDBNavigator::nbPrior, TDBNavigator::nbNext});
    top->addWidget(rows);
    auto* record = new TDBNavigator(page);
    record->SetDataSource(&d.DataSource12);
    record->SetVisibleButtons({TDBNavigator::nbPost, TDBNavigator::nbCancel});
    top->addWidget(record);
    top->addWidget(captioned(new QLabel(page), QStringLiteral("Vorige briewe"), QStringLiteral("Previous Letters")));
    LetterHeadings = new QComboBox(page);
    LetterHeadings->setObjectName(QStringLiteral("LetterHeadings"));
    LetterHeadings->setMinimumWidth(220);
    top->addWidget(LetterHeadings);
    top->addStretch(1);
    column->addLayout(top);

    auto* letterRow = new QHBoxLayout;
    auto letterEdit = [&](const QString& field, int width, bool readOnlyField = false) {
        auto* e = new TDBEdit(page);
        e->SetDataSource(&d.DataSource57);
        e->SetDataField(field);
        e->SetReadOnly(readOnlyField);
        e->setFixedWidth(width);
        return e;
    };
    letterRow->addWidget(captioned(new QLabel(page), QStringLiteral("Verwysing"), QStringLiteral("Reference")));
    letterRow->addWidget(letterEdit(QStringLiteral("Verwysing"), 110));
    letterRow->addWidget(new QLabel(QStringLiteral("Datum"), page));
    letterRow->addWidget(letterEdit(QStringLiteral("Datum"), 100));
    letterRow->addWidget(new QLabel(QStringLiteral("Nr"), page));
    letterRow->addWidget(letterEdit(QStringLiteral("Nr"), 60, true));
    LetterNavigator = new TDBNavigator(page);
    LetterNavigator->setObjectName(QStringLiteral("LetterNavigator"));
    LetterNavigator->SetDataSource(&d.DataSource57);
    LetterNavigator->SetVisibleButtons(
        {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbPost, TDBNavigator::nbCancel});
    letterRow->addWidget(LetterNavigator);
    PrintLetterButton = captioned(new QPushButton(page), QStringLiteral("Druk Brief"), QStringLiteral("Print Letter"));
    PrintLetterButton->setObjectName(QStringLiteral("PrintLetterButton"));
    letterRow->addWidget(PrintLetterButton);
    letterRow->addStretch(1);
    column->addLayout(letterRow);

    LetterPaper1 = new LetterPaper(&d.DataSource57, page);
    english([this](const QString& t) { LetterPaper1->InsakeLabel->setText(t); }, QStringLiteral("INSAKE:"),
            QStringLiteral("Re"));
    LetterPaper1->onCorner = [this](employees::LetterCorner corner) {
        guarded([this, corner] { LetterCornerClick(corner); });
    };
    column->addWidget(LetterPaper1, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);

    connect(PrintLetterButton, &QPushButton::clicked, this, [this] { guarded([this] { PrintLetterClick(); }); });
    // QComboBox::activated fires only on a choice by the user, so clearing and refilling the list
    // in refreshLetterHeadings does not move the letters.
    connect(LetterHeadings, &QComboBox::activated, this, [this](int index) {
        guarded([this, index] {
            // Copied out before Locate, since a move of the letters may bring a refresh that
            // clears the list.
            const QVariant nr = LetterHeadings->itemData(index);
            TTable& letters = Formdata()->Table57;
            if (nr.isValid() && letters.Active())
                letters.Locate(QStringLiteral("Nr"), {nr});
        });
    });
    // Read only while the list can be seen: the paysheet walks of the pay run move the letters too.
    letterWatch = std::make_unique<LetterWatch>([this] {
        if (LetterHeadings->isVisible())
            refreshLetterHeadings();
    });
    // The watch skips changes that come while the list is hidden, so the list is read afresh
    // whenever it comes into view. The list is also the parent of the filter object, which
    // therefore lives as long as it does.
    LetterHeadings->installEventFilter(new WhenShown(LetterHeadings, [this] { refreshLetterHeadings(); }));
    letterWatch->linkTo(&d.DataSource57);
}

// Rebuilds the list for the employee on the current row of Table12. The list is emptied before the
// checks, so a closed or empty Table12 leaves no headings of an earlier employee behind.
void TFormbstaat::refreshLetterHeadings()
{
    LetterHeadings->clear();
    TFormdata& d = *Formdata();
    if (!d.Table12.Active() || d.Table12.IsEmpty())
        return;
    // Read beside the page's own cursor, which stays on the letter shown.
    TTable letters;
    // Database and table name are taken from Table57, so both cursors read the same letters while
    // each keeps its own position, filter and index.
    letters.SetDatabaseName(d.Table57.DatabaseName());
    letters.SetTableName(d.Table57.TableName());
    letters.SetIndexName(QStringLiteral("perNo"));
    // Only this employee's letters pass: for Nommer 125 the filter reads "No = 125". The value is
    // taken once, so a move to another employee needs a new refresh.
    letters.SetFilter(QStringLiteral("No = %1").arg(d.Table12.FieldByName(QStringLiteral("Nommer")).AsInteger()));
    letters.SetFiltered(true);
    letters.Open();
    // Each entry shows Opskrif and carries Nr as its item data; the choice handler finds the
    // letter by that number, so two letters with the same heading stay distinct.
    for (letters.First(); !letters.Eof(); letters.Next())
        LetterHeadings->addItem(letters.FieldByName(QStringLiteral("Opskrif")).AsString(),
                                letters.FieldByName(QStringLiteral("Nr")).AsInteger());
}

// Handles a click on a corner of the letter paper. The letters are opened first, because both
// moves work on that table; a corner other than Previous or Next changes no row.
void TFormbstaat::LetterCornerClick(employees::LetterCorner corner)
{
    TTable& letters = Formdata()->Table57;
    if (!letters.Active())
        letters.Open();
    if (corner == employees::LetterCorner::Previous)
        employees::previousLetter(letters);
    else if (corner == employees::LetterCorner::Next)
        employees::nextLetter(letters);
}

void TFormbstaat::PrintLetterClick()
{
    TFormdata& d = *Formdata();
    // Only closed tables are opened; those already open keep their row, so the report is on the
    // employee and letter being shown.
    for (TTable* t : {&d.Tablemagt, &d.Table12, &d.Table57})
        if (!t->Active())
            t->Open();
    // Pending typing is posted before the report is made. A new letter nobody has filled in is
    // left unposted, so that printing does not store it.
    if (d.Table57.Editing() && !employees::untouchedNewLetter(d.Table57))
        d.Table57.Post();
    // Whatever row Tablemagt stood on, the report gets it on the first.
    d.Tablemagt.First();
    rpt::showPreview(employees::letterReport(d.Tablemagt, d.Table12, d.Table57), dialogs(), this);
}

// Shows the photo of the DataSource12 row and puts loading and removing it on a context menu. Both
// commands ask the image for its field at the moment they run, so they act on the row then
// current, and do nothing if there is no field.
void TFormbstaat::buildPhotoPage(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    FotoKlein = new TDBImage(page);
    FotoKlein->setObjectName(QStringLiteral("FotoKlein"));
    FotoKlein->SetDataSource(&Formdata()->DataSource12);
    FotoKlein->SetDataField(QStringLiteral("FotoKlein"));
    FotoKlein->Proportional = true;
    FotoKlein->setMinimumSize(200, 240);
    column->addWidget(FotoKlein, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
    PhotoMenu = new QMenu(FotoKlein);
    QAction* load = PhotoMenu->addAction(QStringLiteral("Voer nuwe beeld in..."));
    QAction* remove = PhotoMenu->addAction(QStringLiteral("Verwyder huidige beeld"));
    connect(load, &QAction::triggered, this, [this] {
        guarded([this] {
            if (TField* photo = FotoKlein->Field())
                employees::importPhoto(*photo, ProgramFolder, dialogs());
        });
    });
    connect(remove, &QAction::triggered, this, [this] {
        guarded([this] {
            if (TField* photo = FotoKlein->Field())
                employees::removePhoto(*photo, dialogs());
        });
    });
    FotoKlein->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point relative to the image, while popup expects screen coordinates.
    connect(FotoKlein, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PhotoMenu->popup(FotoKlein->mapToGlobal(at)); });
}

// Puts the ratings beside the range of the export. The four limits are fields of the DataSource1
// row, not loose edits, and ExcelClick passes none of them on as arguments.
void TFormbstaat::buildEvaluationExport(QWidget* page)
{
    auto* beside = new QHBoxLayout(page);
    Ratings = new TEvaluationRatings(PageControl1, page);
    beside->addWidget(Ratings);
    auto* column = new QVBoxLayout;
    beside->addLayout(column);
    auto* range = new QFormLayout;
    TDataSource* company = &Formdata()->DataSource1;
    auto bound = [&](const char* field) {
        auto* e = new TDBEdit(page);
        e->SetDataSource(company);
        e->SetDataField(QLatin1String(field));
        e->setMaximumWidth(140);
        return e;
    };
    range->addRow(captioned(new QLabel(page), QStringLiteral("Vanaf werkspan"), QStringLiteral("From work group")),
                  bound("BWspan"));
    range->addRow(captioned(new QLabel(page), QStringLiteral("Tot werkspan"), QStringLiteral("To work group")),
                  bound("EWspan"));
    range->addRow(captioned(new QLabel(page), QStringLiteral("Vanaf nommer"), QStringLiteral("From number")),
                  bound("BKlok"));
    range->addRow(captioned(new QLabel(page), QStringLiteral("Tot nommer"), QStringLiteral("To number")),
                  bound("EKlok"));
    column->addLayout(range);
    ExcelButton = new QPushButton(QStringLiteral("Excel"), page);
    ExcelButton->setObjectName(QStringLiteral("ExcelButton"));
    column->addWidget(ExcelButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    connect(ExcelButton, &QPushButton::clicked, this, [this] { guarded([this] { ExcelClick(); }); });
}

void TFormbstaat::ExcelClick()
{
    TFormdata& d = *Formdata();
    // The export gets only the payroll folder, not these tables, so values still being edited must
    // be posted first. If a Post throws, no file is written and no spreadsheet is opened.
    for (TTable* t : {&d.Tablemagt, &d.Table16, &d.Table12})
        if (t->Active() && t->Editing())
            t->Post();
    const QString path = employees::writeEvaluationExport(payrollFolder());
    workbook::openInSpreadsheet(path, SpreadsheetProgram(ProgramFolder));
}
