#pragma once
#include <functional>

#include <QComboBox>

#include "dataset_model.h"
#include "db_controls.h"

class QTableView;

// A drop-down list of another dataset's rows (ListSource) that sets a field (DataField) to the
// KeyField of the row chosen. ListField names the fields shown as columns ("a;b;c"), the first
// in the box. Choosing a row writes its key into DataField (the dataset goes into edit) and
// moves the list dataset to that row, then OnCloseUp runs. The box shows the row whose key
// equals the field without moving the list.
class TDBLookupComboBox : public QComboBox, public FieldControl
{
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;

    TDataSource* ListSource() const { return listModel->dataSource(); }
    void SetListSource(TDataSource* source);
    QString KeyField() const { return keyField; }
    void SetKeyField(const QString& name);
    QString ListField() const { return listFields.join(QLatin1Char(';')); }
    void SetListField(const QString& names);
    int DropDownRows() const { return maxVisibleItems(); }
    void SetDropDownRows(int rows) { setMaxVisibleItems(rows); }
    // The least width of the dropped-down list in pixels; 0: as wide as its columns.
    void SetDropDownWidth(int width);

    // The key of the row shown, or null.
    QVariant KeyValue() const;
    // Does what choosing list row `row` does.
    void Choose(int row);

    // After the list closed, whether or not a row was chosen.
    std::function<void(TDBLookupComboBox&)> OnCloseUp;

    void showPopup() override;
    void hidePopup() override;

    DataSetModel& listDataModel() const { return *listModel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    void select(int row);
    void applyColumns();
    int rowOfKey(const QString& key) const;
    void closeUp();

    DataSetModel* listModel;
    QTableView* listView;
    QString keyField;
    QStringList listFields;
    int dropDownWidth = 0;
    QVariant chosenKey;
    bool loading = false;
    bool closeUpPending = false;
};
