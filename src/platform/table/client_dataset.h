#pragma once
#include "dataset.h"

// A dataset held in memory: fields made at run time, an optional order and master link.
// Its rows are gone when it closes.
class TClientDataSet : public TDataSet
{
public:
    TClientDataSet() = default;
    ~TClientDataSet() override;

    QList<TFieldDef> FieldDefs;
    QList<TIndexDef> IndexDefinitions;
    // Builds the empty dataset from FieldDefs and opens it.
    void CreateDataSet();
    void EmptyDataSet();

protected:
    void openStore() override;
    TSession* session() const override;

private:
    std::shared_ptr<SqliteConnection> created;
};
