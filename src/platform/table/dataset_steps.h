#pragma once
#include "dataset.h"

// What a step of work over shared datasets does first and last: open what it needs, settle a
// row left in edit, and leave a dataset closed that it found closed.

// Opens `ds` when it is closed.
inline void ensureOpen(TDataSet& ds)
{
    if (!ds.Active())
        ds.Open();
}

// Posts a row left in edit or insert; a closed dataset has none.
inline void postPending(TDataSet& ds)
{
    if (ds.Editing())
        ds.Post();
}

// Cancels a row left in edit or insert; a closed dataset has none.
inline void cancelPending(TDataSet& ds)
{
    if (ds.Editing())
        ds.Cancel();
}

// Opens a dataset for one step when it is closed, and closes it again afterwards.
class OpenForStep
{
  public:
    explicit OpenForStep(TDataSet& ds) : dataset(ds), opened(!ds.Active())
    {
        if (opened)
            dataset.Open();
    }
    ~OpenForStep()
    {
        if (opened)
            dataset.Close();
    }
    OpenForStep(const OpenForStep&) = delete;
    OpenForStep& operator=(const OpenForStep&) = delete;

  private:
    TDataSet& dataset;
    bool opened;
};
