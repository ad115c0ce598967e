#include "db_lookup_combo_box.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include "data_errors.h"

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : QComboBox(parent), listModel(new DataSetModel(this)), listView(new QTableView(this))
{
    listView->horizontalHeader()->hide();
    listView->verticalHeader()->hide();
    listView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    listView->setShowGrid(false);
    listView->setWordWrap(false);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listModel->setReadOnly(true);
    setModel(listModel);
    setView(listView);
    setMaxVisibleItems(7);
    // The box's width does not depend on reading every list row.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);

    listModel->onRowsChanged = [this](bool) {
        applyColumns();
        showField();
    };
    link.onDataChange = [this] { showField(); };
    link.onUpdateData = [this] {
        if (TField* f = link.field())
            f->SetAsVariant(chosenKey);
    };
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (loading)
            return;
        select(row);
        if (closeUpPending)
            closeUp();
    });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    listModel->onRowsChanged = nullptr;
    listModel->setDataSource(nullptr);
}

void TDBLookupComboBox::SetListSource(TDataSource* source) { listModel->setDataSource(source); }

void TDBLookupComboBox::SetKeyField(const QString& name)
{
    keyField = name.trimmed();
    showField();
}

void TDBLookupComboBox::SetListField(const QString& names)
{
    listFields.clear();
    QList<TColumn> cols;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        listFields << n.trimmed();
        TColumn c;
        c.FieldName = n.trimmed();
        cols << c;
    }
    listModel->setColumns(cols);
    setModelColumn(0);
}

void TDBLookupComboBox::SetDropDownWidth(int width)
{
    dropDownWidth = width;
    applyColumns();
}

void TDBLookupComboBox::applyColumns()
{
    const QFontMetrics fm = fontMetrics();
    int total = 0;
    for (int c = 0; c < listModel->columnCount(); ++c) {
        TField* f = listModel->fieldAt(c);
        int chars = 10;
        if (f && f->DataType() == TFieldType::String)
            chars = std::clamp(f->Size(), 1, 40);
        else if (f && f->DataType() == TFieldType::SmallInt)
            chars = 6;
        const int w = chars * fm.horizontalAdvance(QLatin1Char('0')) + 8;
        listView->setColumnWidth(c, w);
        total += w;
    }
    listView->horizontalHeader()->setStretchLastSection(true);
    listView->setMinimumWidth(std::max(total + 20, dropDownWidth));
}

int TDBLookupComboBox::rowOfKey(const QString& key) const
{
    TDataSet* list = listModel->dataSet();
    if (!list || keyField.isEmpty())
        return -1;
    TField* k = list->FindField(keyField);
    if (!k)
        return -1;
    for (int row = 0; row < listModel->rows(); ++row) {
        bool same = false;
        try {
            listModel->withRow(row, [&] { same = !k->IsNull() && k->AsString() == key; });
        } catch (const std::exception&) {
        }
        if (same)
            return row;
    }
    return -1;
}

void TDBLookupComboBox::showField()
{
    loading = true;
    TField* f = link.field();
    setCurrentIndex(f && !f->IsNull() ? rowOfKey(f->AsString()) : -1);
    loading = false;
}

QVariant TDBLookupComboBox::KeyValue() const
{
    TField* f = link.field();
    return f && !f->IsNull() && currentIndex() >= 0 ? f->AsVariant() : QVariant();
}

void TDBLookupComboBox::Choose(int row)
{
    select(row);
    closeUp();
}

void TDBLookupComboBox::select(int row)
{
    TDataSet* list = listModel->dataSet();
    if (list && row >= 0 && row < listModel->rows() && link.canModify()) {
        // The list follows the choice, then the key goes into the field.
        if (runShowingErrors([&] { list->SetRecNo(row + 1); })) {
            TField* k = list->FindField(keyField);
            chosenKey = k ? k->AsVariant() : QVariant();
            if (link.beginChange())
                link.updateRecord();
            chosenKey.clear();
        }
    }
    showField();
}

void TDBLookupComboBox::closeUp()
{
    closeUpPending = false;
    if (OnCloseUp)
        runShowingErrors([&] { OnCloseUp(*this); });
}

void TDBLookupComboBox::showPopup()
{
    if (!link.canModify())
        return;
    QComboBox::showPopup();
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // A choice comes right after as `activated`; closing without one still reports the close.
    closeUpPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (closeUpPending)
                closeUp();
        },
        Qt::QueuedConnection);
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // A read-only box does not change its row by the keyboard either.
    const int k = event->key();
    const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
                       k == Qt::Key_Home || k == Qt::Key_End;
    if (moves && !link.canModify()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
