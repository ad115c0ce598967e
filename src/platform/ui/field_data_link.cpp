#include "field_data_link.h"

#include "platform/table/errors.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QLocale>

#include "data_errors.h"
#include "platform/system/date_format.h"

QString fieldDisplayText(const TField& field)
{
    const TFieldType t = field.DataType();
    if (!field.DisplayFormat.isEmpty() &&
        (t == TFieldType::Date || t == TFieldType::DateTime || t == TFieldType::Time)) {
        if (field.IsNull())
            return QString();
        const QString pattern = qtDateTimePattern(field.DisplayFormat);
        const QLocale c = QLocale::c();
        if (t == TFieldType::Date)
            return c.toString(QDateTime(field.AsDate(), QTime(0, 0)), pattern);
        if (t == TFieldType::Time)
            return c.toString(QDateTime(QDate(1899, 12, 30), field.AsTime()), pattern);
        return c.toString(field.AsDateTime(), pattern);
    }
    return field.DisplayText();
}

namespace {
std::vector<PendingEdit*>& pendingEdits()
{
    static std::vector<PendingEdit*> list;
    return list;
}
} // namespace

PendingEdit::PendingEdit() { pendingEdits().push_back(this); }

PendingEdit::~PendingEdit()
{
    auto& l = pendingEdits();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

bool PendingEdit::writeAll(TDataSet* ds)
{
    if (!ds)
        return true;
    bool ok = true;
    const std::vector<PendingEdit*> copy = pendingEdits();
    for (PendingEdit* p : copy) {
        // One may go away while another writes.
        const auto& live = pendingEdits();
        if (std::find(live.begin(), live.end(), p) != live.end() && p->pendingDataSet() == ds)
            ok = p->writePending() && ok;
    }
    return ok;
}

FieldDataLink::FieldDataLink() = default;

FieldDataLink::~FieldDataLink()
{
    if (source_)
        source_->removeLink(this);
}

void FieldDataLink::setDataSource(TDataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    modified_ = false;
    if (onStateChange)
        onStateChange();
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::setFieldName(const QString& name)
{
    fieldName_ = name;
    modified_ = false;
    if (onStateChange)
        onStateChange();
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::setReadOnly(bool r)
{
    readOnly_ = r;
    if (onStateChange)
        onStateChange();
}

TDataSet* FieldDataLink::dataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool FieldDataLink::active() const
{
    return source_ && source_->State() != TDataSetState::Inactive;
}

TField* FieldDataLink::field() const
{
    if (!active() || fieldName_.isEmpty())
        return nullptr;
    return dataSet()->FindField(fieldName_);
}

bool FieldDataLink::editing() const
{
    if (!active())
        return false;
    const TDataSetState s = dataSet()->State();
    return s == TDataSetState::Edit || s == TDataSetState::Insert;
}

bool FieldDataLink::canModify() const
{
    TField* f = field();
    return f && !readOnly_ && !f->ReadOnly && !f->Calculated() && !dataSet()->ReadOnly() &&
           !(f->DataType() == TFieldType::AutoInc);
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    if (editing())
        return true;
    return runShowingErrors([this] { dataSet()->Edit(); }) && editing();
}

bool FieldDataLink::beginChange()
{
    if (modified_ && editing())
        return true;
    modified_ = true;
    if (edit())
        return true;
    modified_ = false;
    if (onDataChange)
        onDataChange();
    return false;
}

bool FieldDataLink::updateRecord()
{
    if (!modified_)
        return true;
    if (!onUpdateData || !field()) {
        modified_ = false;
        return true;
    }
    bool ok = edit();
    if (ok) {
        writing_ = true;
        ok = runShowingErrors(onUpdateData);
        writing_ = false;
    }
    if (ok) {
        modified_ = false;
        if (onDataChange)
            onDataChange();
    }
    return ok;
}

void FieldDataLink::dataEvent(TDataEvent event, TField* changed)
{
    switch (event) {
    case TDataEvent::ActiveChanged:
        modified_ = false;
        if (onStateChange)
            onStateChange();
        if (onDataChange)
            onDataChange();
        break;
    case TDataEvent::EditingChanged:
        if (onStateChange)
            onStateChange();
        if (!editing())
            modified_ = false;
        if (onDataChange && !modified_)
            onDataChange();
        break;
    case TDataEvent::RecordChanged: {
        // The control's own write, or another field: nothing to show again.
        if (writing_ || (changed && field() != changed))
            break;
        modified_ = false;
        if (onDataChange)
            onDataChange();
        break;
    }
    case TDataEvent::UpdateRecord:
        // The record is about to be posted: what the user typed goes in first, or the post stops.
        if (modified_ && !writing_ && !updateRecord())
            throw EAbort();
        break;
    case TDataEvent::DataSetChanged:
    case TDataEvent::DataSetScrolled:
        modified_ = false;
        if (onStateChange)
            onStateChange();
        if (onDataChange)
            onDataChange();
        break;
    }
}

void FieldDataLink::sourceDestroyed()
{
    source_ = nullptr;
    modified_ = false;
    if (onStateChange)
        onStateChange();
    if (onDataChange)
        onDataChange();
}
