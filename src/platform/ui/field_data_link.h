#pragma once
#include <functional>

#include <QString>

#include "platform/table/dataset.h"

// The text a control shows for a field: its DisplayText, with date and time display formats
// read in the program's form ("yyyy/mm/dd").
QString fieldDisplayText(const TField& field);

// A control holding text the user typed that is not yet in its field. Whatever posts or moves
// the record from a control (navigator, grid) writes that text first, as the original's
// UpdateRecord did.
class PendingEdit
{
public:
    PendingEdit();
    virtual ~PendingEdit();
    PendingEdit(const PendingEdit&) = delete;
    PendingEdit& operator=(const PendingEdit&) = delete;

    virtual TDataSet* pendingDataSet() const = 0;
    // Writes the pending text; true when nothing is pending any more (errors are shown).
    virtual bool writePending() = 0;

    // Writes the pending text of every control on the dataset; false when one refused.
    static bool writeAll(TDataSet* dataSet);
};

// The link of a control that shows and edits one field of a data source's current record.
class FieldDataLink : public TDataLink, public PendingEdit
{
public:
    FieldDataLink();
    ~FieldDataLink() override;
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    TDataSource* dataSource() const { return source_; }
    void setDataSource(TDataSource* source);
    QString fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);

    // The dataset, when the source has one.
    TDataSet* dataSet() const;
    // True when the source is enabled and its dataset open.
    bool active() const;
    // The field, when the link is active and the dataset has it.
    TField* field() const;
    // True while the dataset is in edit or insert.
    bool editing() const;
    // True when the field can be changed: the link, the dataset and the field allow it.
    bool canModify() const;
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool r);

    // Puts the dataset into edit (errors shown); true when the field may now be changed.
    bool edit();
    // The user starts changing the control's text: the dataset goes into edit without the
    // control being shown the field again. False (and the field shown again) when refused.
    bool beginChange();

    // The control's own text differs from the field's.
    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }
    // Writes the control's pending text into the field (through onUpdateData); errors shown.
    // True when nothing is pending any more.
    bool updateRecord();
    TDataSet* pendingDataSet() const override { return modified_ ? dataSet() : nullptr; }
    bool writePending() override { return updateRecord(); }

    // The field's value changed or the record moved: the control shows the field again.
    std::function<void()> onDataChange;
    // The dataset went into or out of edit, or opened or closed.
    std::function<void()> onStateChange;
    // The control writes its text into field(); may throw the engine's errors.
    std::function<void()> onUpdateData;

    void dataEvent(TDataEvent event, TField* field) override;
    void sourceDestroyed() override;

private:
    TDataSource* source_ = nullptr;
    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool writing_ = false;
};
