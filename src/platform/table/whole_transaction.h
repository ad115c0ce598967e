#pragma once
#include <initializer_list>

#include "dataset.h"
#include "session.h"

// Saves the edits the datasets hold before work that reads and writes their files.
inline void PostPending(std::initializer_list<TDataSet*> sets)
{
    for (TDataSet* t : sets)
        if (t->Active() && t->Editing())
            t->Post();
}

// Runs `work` in one transaction of `session` (joining one that runs). When it fails, the datasets
// drop their edits and read their files again, so none shows work that was rolled back, and the
// error goes on.
template <class Fn> void RunWholeOrNothing(TSession& session, std::initializer_list<TDataSet*> sets, Fn work)
{
    RunWholeOrNothing(session, QStringList(), sets, work);
}

// The same with `atomicFiles` write-locked at once, so a commit over several files is one.
template <class Fn>
void RunWholeOrNothing(TSession& session, const QStringList& atomicFiles, std::initializer_list<TDataSet*> sets,
                       Fn work)
{
    try {
        SessionTransaction tx(session, atomicFiles);
        work();
        tx.Commit();
    } catch (...) {
        // Every edit is dropped before any dataset reads again: a master's refresh would post
        // its detail's pending row, after the rollback.
        for (TDataSet* t : sets)
            if (t->Active() && t->Editing())
                t->Cancel();
        for (TDataSet* t : sets)
            if (t->Active())
                t->Refresh();
        throw;
    }
}
