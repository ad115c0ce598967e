/*
 * Builds the list of field objects, finds them by name, and turns outside values into stored ones.
 * A field's column is its index both in `fields` and in a row buffer: stored columns come first,
 * calculated ones after them, and storedCount marks the border. Name lookup goes through
 * fieldIndex, keyed by lower-cased name, with spelledIndex as a shortcut in front of it, so both
 * must follow each change to the list. Writes go through setFieldValue, which picks the target
 * buffer by the kind of field.
 */
#include "dataset.h"

#include <algorithm>

#include "dataset_parts.h"
#include "errors.h"
#include "filter.h"
#include "lock_registry.h"
#include "platform/system/scope_exit.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

using namespace tablevalues;
using tablestorage::quoteIdent;
using namespace datasetparts;

// ---- fields ----

void TDataSet::SetFieldDefs(const QList<TFieldDef>& defs)
{
    checkInactive("change the fields");
    declaredDefs = defs;
    buildFields();
}

TField& TDataSet::AddCalculatedField(const QString& name, TFieldType type, int size)
{
    checkInactive("add a field");
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    // The definition is remembered here because buildFields rebuilds the whole list and recreates
    // the calculated fields from calcDefs.
    calcDefs.append({d, name});
    // Keep existing field objects: rebuild only appends.
    const int col = int(fields.size());
    fields.push_back(std::make_unique<TField>(*this, d, TFieldKind::Calculated, col));
    fieldIndex.insert(name.toLower(), col);
    // A spelling looked up earlier could still lead to another column if the new name replaced an
    // entry in fieldIndex.
    spelledIndex.clear();
    fieldsGeneration = nextFieldsGeneration();
    return *fields.back();
}

void TDataSet::buildFields()
{
    // Field objects stay the same objects while their definitions stay the same, so references
    // that callers keep remain valid across Close and Open.
    const QList<TFieldDef>& defs = declaredDefs.isEmpty() ? structure.Fields : declaredDefs;
    std::vector<std::unique_ptr<TField>> old;
    old.swap(fields);
    // Hands over an old object of the same kind, name (in any case) and type. The moved-out slot
    // becomes null, so no object is taken twice; objects still in `old` at the end are destroyed,
    // and references to them end there.
    auto takeOld = [&](const TFieldDef& d, TFieldKind kind) -> std::unique_ptr<TField> {
        for (auto& f : old) {
            if (f && f->kind == kind && f->def.Name.compare(d.Name, Qt::CaseInsensitive) == 0 &&
                f->def.DataType == d.DataType) {
                return std::move(f);
            }
        }
        return nullptr;
    };
    fieldIndex.clear();
    spelledIndex.clear();
    fieldsGeneration = nextFieldsGeneration();
    int col = 0;
    for (const TFieldDef& d : defs) {
        auto f = takeOld(d, TFieldKind::Data);
        if (!f)
            f = std::make_unique<TField>(*this, d, TFieldKind::Data, col);
        // A reused object takes the new definition and column, since its size, spelling or place
        // may have changed.
        f->def = d;
        if (f->def.DataType == TFieldType::String && f->def.Size == 0)
            f->def.Size = DefaultStringSize;
        f->column = col;
        fieldIndex.insert(d.Name.toLower(), col);
        fields.push_back(std::move(f));
        ++col;
    }
    // With 5 stored and 2 calculated fields, the stored ones hold columns 0 to 4, storedCount is
    // 5, and the calculated ones get 5 and 6.
    storedCount = col;
    for (const auto& [d, name] : calcDefs) {
        auto f = takeOld(d, TFieldKind::Calculated);
        if (!f)
            f = std::make_unique<TField>(*this, d, TFieldKind::Calculated, col);
        f->column = col;
        fieldIndex.insert(name.toLower(), col);
        fields.push_back(std::move(f));
        ++col;
    }
}

TField* TDataSet::FindField(const QString& name)
{
    // An exact spelling seen before skips the lower-casing. Only names that were found are
    // remembered, so a miss is looked up afresh each time.
    auto spelled = spelledIndex.constFind(name);
    if (spelled != spelledIndex.constEnd())
        return fields[size_t(spelled.value())].get();
    auto it = fieldIndex.constFind(name.toLower());
    if (it == fieldIndex.constEnd())
        return nullptr;
    spelledIndex.insert(name, it.value());
    return fields[size_t(it.value())].get();
}

TField& TDataSet::FieldByName(const QString& name)
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), name));
}

QStringList TDataSet::FieldNames() const
{
    QStringList n;
    for (const auto& f : fields)
        n << f->FieldName();
    return n;
}

// Picks the stored form from the type of the incoming value; the field matters only for a
// date-time, which loses its time part in a Date field. Fitting the result to the field is a
// separate step, done with normalise in FindKey and Locate.
Value TDataSet::convertToField(const TField& f, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(qint64(v.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong: return Value(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QDate: return Value(dateToDays(v.toDate()));
    case QMetaType::QTime: return Value(timeToDays(v.toTime()));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (f.DataType() == TFieldType::Date)
            return Value(dateToDays(dt.date()));
        return Value(dateTimeToDays(dt));
    }
    case QMetaType::QByteArray: return Value(v.toByteArray());
    default: return Value(v.toString());
    }
}

void TDataSet::setFieldValue(TField& field, const Value& v)
{
    checkActive();
    const bool calcField = field.kind == TFieldKind::Calculated;
    if (calcField) {
        // Calculated values may be written outside edit mode only when activeBuffer points to a
        // buffer other than the current row, as it does inside withRecordAt. Such a write neither
        // sets `modified` nor notifies.
        if (state == TDataSetState::Browse && activeBuffer == &current)
            throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
        (*activeBuffer)[size_t(field.column)] = v;
        return;
    }
    if (state != TDataSetState::Edit && state != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
    // An AutoInc field can be given a value while inserting, but not once the row is being edited.
    if (field.ReadOnly || (field.DataType() == TFieldType::AutoInc && state == TDataSetState::Edit))
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field.FieldName()));
    current[size_t(field.column)] = v;
    modified = true;
    // Runs before the notification, so listeners are told only after the calculation is done.
    if (AutoCalcFields)
        runCalc();
    notify(TDataEvent::RecordChanged, &field);
}
