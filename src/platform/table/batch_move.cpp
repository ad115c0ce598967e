#include "batch_move.h"

#include "errors.h"
#include "platform/system/scope_exit.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table.h"

void TBatchMove::Execute()
{
    moved = 0;
    problems = 0;
    if (!Source || !Destination)
        throw EDatabaseError(QStringLiteral("A batch move needs a source and a destination"));
    const bool srcWasActive = Source->Active();
    const bool dstWasActive = Destination->Active();
    Source->Open();
    Destination->Open();
    Source->DisableControls();
    Destination->DisableControls();
    const sys::ScopeExit restore([&] {
        Destination->EnableControls();
        Source->EnableControls();
        if (!dstWasActive)
            Destination->Close();
        if (!srcWasActive)
            Source->Close();
    });
    const int n = std::min(Source->storedCount, Destination->storedCount);
    // One write transaction for speed; on a failure the rows before it are kept.
    TSession* s = static_cast<TDataSet*>(Destination)->session();
    const bool ownTx = s && !s->InTransaction();
    if (ownTx)
        s->StartTransaction();
    const sys::ScopeExit finish([&] {
        if (Destination->State() == TDataSetState::Insert)
            Destination->Cancel();
        if (ownTx)
            s->Commit();
    });
    Source->First();
    int done = 0;
    while (!Source->Eof()) {
        try {
            Destination->Append();
            for (int i = 0; i < n; ++i) {
                TField& to = Destination->Field(i);
                const TField& from = Source->Field(i);
                if (to.DataType() == TFieldType::AutoInc && from.DataType() != TFieldType::AutoInc)
                    continue;
                to.setValue(from.value());
            }
            Destination->Post();
            ++moved;
        } catch (const EDatabaseError& e) {
            // Only the row's own faults leave it out; a file that cannot be written stops the move.
            const bool rowProblem =
                dynamic_cast<const EKeyViolation*>(&e) != nullptr || dynamic_cast<const ERangeError*>(&e) != nullptr;
            if (AbortOnProblem || !rowProblem)
                throw;
            if (Destination->State() == TDataSetState::Insert)
                Destination->Cancel();
            ++problems;
            if (OnProblem)
                OnProblem(*Source, e);
        }
        if (OnProgress)
            OnProgress(++done);
        Source->Next();
    }
}
