/*
 * Shows and edits the eleven ratings of the current employee as list boxes on one tab. Loading
 * goes one way, from the record to the boxes, on a tab change, a navigator click or a data event;
 * storing goes the other way, on a click in an enabled box. The flag onTab ties these together:
 * data events are ignored while another tab is in front, and the boxes are loaded afresh on
 * return. Box, label and rating field share one index, whatever the box's place on the screen.
 */
#include "TFormbstaatRatings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/evaluations.h"
#include "platform/ui/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_navigator.h"

namespace {

// One caption in both languages; the constructor picks one when it builds the labels, so a later
// change of language does not reach them.
struct RatingLabel
{
    const char* afrikaans;
    const char* english;
};

// In the order of employees::ratingFields().
const RatingLabel RatingLabels[11] = {
    {"Bekwaamheid", "Competent"},    {"Gedrag", "Conduct"},          {"Houding", "Attitude"},
    {"Lojaliteit", "Loyalty"},       {"Fisieke toestand", "Physique"}, {"Geestes toestand", "Emotional"},
    {"Kwaliteit werk", "Work quality"}, {"Werktempo", "Work pace"},  {"Netheid", "Neat and orderly"},
    {"Teenwoordigheid", "Attendance"}, {"Betroubaarheid", "Trustworthy"}};

// Where each box stands on the tab, by the qualities of the work first.
const int Placement[11] = {0, 5, 6, 7, 8, 9, 1, 2, 3, 4, 10};

TDataSet& employee() { return Formdata()->Table12; }

} // namespace

// The employee record follows the paysheet row; while the tab is shown the boxes follow it too,
// whichever control moved the row.
class TEvaluationRatings::EmployeeLink : public TDataLink
{
  public:
    explicit EmployeeLink(TEvaluationRatings& r) : ratings(r) {}
    void dataEvent(TDataEvent event, TField*) override
    {
        // Skipping events while the tab is hidden loses nothing, since coming to the tab reloads
        // the boxes.
        if (ratings.onTab && (event == TDataEvent::DataSetScrolled || event == TDataEvent::DataSetChanged))
            ratings.DBNavigator6Click();
    }
    TEvaluationRatings& ratings;
};

TEvaluationRatings::TEvaluationRatings(QTabWidget* pages, QWidget* tabSheet) : QWidget(tabSheet), tab(tabSheet)
{
    setObjectName(QStringLiteral("EvaluationRatings"));
    const bool eng = MainForm()->Eng;
    TFormdata& d = *Formdata();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    // Each call also adds its edit to the top row, so the order of the calls is the order from
    // left to right.
    auto edit = [&](const char* field, int width) {
        auto* e = new TDBEdit(this);
        e->SetDataSource(&d.DataSource12);
        e->SetDataField(QString::fromLatin1(field));
        e->SetReadOnly(true);
        e->setFixedWidth(width);
        top->addWidget(e);
        return e;
    };
    NommerEdit = edit("Nommer", 60);
    NaamEdit = edit("Van & voorletters", 200);
    DBNavigator6 = new TDBNavigator(this);
    DBNavigator6->setObjectName(QStringLiteral("DBNavigator6"));
    DBNavigator6->SetDataSource(&d.DataSource16);
    DBNavigator6->SetVisibleButtons({TDBNavigator::nbPrior, TDBNavigator::nbNext});
    DBNavigator6->OnClick = [this](TDBNavigator&, TDBNavigator::Button) { DBNavigator6Click(); };
    top->addWidget(DBNavigator6);
    BitBtn29 = new QPushButton(QStringLiteral("Redigeer"), this);
    BitBtn29->setObjectName(QStringLiteral("BitBtn29"));
    BitBtn29->setAutoDefault(false);
    top->addWidget(BitBtn29);
    top->addSpacing(16);
    AverageLabel = new QLabel(eng ? QStringLiteral("Rating - max = 5") : QStringLiteral("Gemiddeld - totaal uit 5"), this);
    top->addWidget(AverageLabel);
    EvalpuntEdit = edit("evalpunt", 60);
    top->addStretch(1);
    column->addLayout(top);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(8);
    boxes->setVerticalSpacing(2);
    for (int i = 0; i < 11; ++i) {
        auto* box = new QListWidget(this);
        box->setObjectName(QStringLiteral("ListBox%1").arg(i + 1));
        box->addItems(employees::ratingItems());
        box->setSelectionMode(QAbstractItemView::SingleSelection);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Six row heights plus the frame on both sides. The items must be added first, as
        // sizeHintForRow gives -1 for an empty list.
        box->setFixedSize(135, box->sizeHintForRow(0) * 6 + 2 * box->frameWidth() + 2);
        auto* label = new QLabel(QString::fromUtf8(eng ? RatingLabels[i].english : RatingLabels[i].afrikaans), this);
        label->setBuddy(box);
        // Six boxes to a band, each band taking a grid row for labels and one for boxes. Index 1
        // has place 5: rows 0 and 1, column 5. Index 2 has place 6: rows 2 and 3, column 0.
        const int place = Placement[i];
        boxes->addWidget(label, (place / 6) * 2, place % 6);
        boxes->addWidget(box, (place / 6) * 2 + 1, place % 6);
        ListBoxes[size_t(i)] = box;
        Labels[size_t(i)] = label;
        // itemClicked comes only from the mouse, so filling the boxes from the record never stores
        // anything back.
        connect(box, &QListWidget::itemClicked, this, [this, i] { ListBoxClick(i + 1); });
    }
    boxes->setColumnStretch(6, 1);
    column->addLayout(boxes);
    column->addStretch(1);

    connect(BitBtn29, &QPushButton::clicked, this, [this] { BitBtn29Click(); });
    // Coming to the tab loads the boxes; leaving it shuts them.
    connect(pages, &QTabWidget::currentChanged, this, [this, pages] {
        const bool now = pages->currentWidget() == tab;
        if (onTab && !now)
            TabSheet22Exit();
        onTab = now;
        if (now)
            DBNavigator6Click();
    });
    // currentChanged does not fire for a page that is already in front, so the starting state is
    // read here.
    onTab = pages->currentWidget() == tab;
    // Made after the boxes, because an event through the link can reach DBNavigator6Click, which
    // uses every entry of ListBoxes.
    link = std::make_unique<EmployeeLink>(*this);
    link->linkTo(&d.DataSource12);
    setEditable(false);
}

TEvaluationRatings::~TEvaluationRatings()
{
    // The link holds a reference to this widget, so it is detached while the boxes' array still
    // exists.
    if (link)
        link->linkTo(nullptr);
}

void TEvaluationRatings::setEditable(bool editable)
{
    for (QListWidget* box : ListBoxes) {
        box->setEnabled(editable);
        QPalette p = box->palette();
        const QColor colour = editable ? QColor(Qt::white) : QColor(192, 192, 192);
        // A disabled box paints from the Disabled group, so setting the active colours alone would
        // not show the shut state.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::Base, colour);
        // Shut boxes still show their items legibly on the silver.
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
        box->setPalette(p);
    }
}

void TEvaluationRatings::ListBoxClick(int box)
{
    // `box` counts from 1 and the arrays from 0. A number outside 1 to 11 makes at() throw; 0
    // wraps to a huge index and is caught too.
    QListWidget* list = ListBoxes.at(size_t(box - 1));
    if (!list->isEnabled())
        return;
    const QString field = employees::ratingFields().at(size_t(box - 1));
    // A Ctrl+click can deselect the item while it stays the current row, so the selection is
    // tested first and -1 stands for no rating chosen.
    const int index = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    runShowingErrors([&] { employees::storeRating(employee(), field, index); });
}

void TEvaluationRatings::DBNavigator6Click()
{
    TDataSet& e = employee();
    // With the table closed or empty every index becomes -1, which clears the boxes instead of
    // leaving the last employee's ratings.
    const bool rows = e.Active() && !e.IsEmpty();
    for (size_t i = 0; i < ListBoxes.size(); ++i) {
        QListWidget* box = ListBoxes[i];
        const int index = rows ? employees::ratingIndex(e, employees::ratingFields()[i]) : -1;
        // Holds back the box's own signals until the end of this pass of the loop.
        const QSignalBlocker quiet(box);
        box->clearSelection();
        box->setCurrentRow(index);
        if (index < 0)
            box->setCurrentItem(nullptr);
    }
}

void TEvaluationRatings::BitBtn29Click()
{
    // Moving to another row does not shut the boxes again, as loading leaves their enabled state
    // alone; only leaving the tab does.
    setEditable(true);
}

void TEvaluationRatings::TabSheet22Exit()
{
    setEditable(false);
}
