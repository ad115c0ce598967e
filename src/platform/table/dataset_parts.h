#pragma once

// What the dataset's source files share; no part of the engine's interface.

#include <string>

#include <QString>

#include "dataset.h"
#include "field_types.h"

namespace datasetparts {

constexpr int kWindow = 256;
constexpr int kCacheLimit = 4096;

// Equal in the sense of a key: blank equals blank, texts by code or without regard to case.
inline bool keyEqual(TFieldType t, const Value& a, const Value& b, bool noCase)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    return tablevalues::compare(t, a, b, noCase) == 0;
}

std::string windowSql(const QString& cols, int rows);

// Window statements come in six sizes, so a short detail does not bind 256 parameters.
constexpr int kWindowSizes[6] = {8, 16, 32, 64, 128, 256};

quint64 nextFieldsGeneration();

} // namespace datasetparts

// Keeps a detail dataset in step with its master.
class MasterLink : public TDataLink
{
public:
    explicit MasterLink(TDataSet& d) : detail(d) {}
    void dataEvent(TDataEvent event, TField* field) override
    {
        if (event == TDataEvent::EditingChanged || event == TDataEvent::UpdateRecord)
            return;
        if (event == TDataEvent::RecordChanged && field &&
            !detail.masterFields.contains(field->FieldName(), Qt::CaseInsensitive))
            return;
        detail.masterChanged();
    }
    void sourceDestroyed() override
    {
        // A detail whose master source is gone shows every row, as an unlinked table does.
        detail.masterSource = nullptr;
        if (detail.Active()) {
            detail.currentLinkValues(detail.linkValues, detail.linkRestricted);
            detail.invalidate();
        }
    }
    TDataSet& detail;
};

