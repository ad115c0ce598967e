#pragma once
#include <exception>
#include <functional>

class TDataSet;
class TTable;

enum class TBatchMode { Append };

// Copies every visible row of a source into a destination table, field by field in position order.
class TBatchMove
{
public:
    TDataSet* Source = nullptr;
    TTable* Destination = nullptr;
    TBatchMode Mode = TBatchMode::Append;
    // Off: a row the destination refuses (a key violation, a value out of range) is left out
    // and counted, and the move goes on with the next. Any other failure stops the move.
    bool AbortOnProblem = true;
    // A row left out, with the source on it and the destination's error.
    std::function<void(TDataSet& source, const std::exception& error)> OnProblem;
    // After each source row, with the number of rows done.
    std::function<void(int done)> OnProgress;

    // Rows written before a failure stay written, unless the destination's session runs a
    // transaction, which then decides.
    void Execute();
    int MovedCount() const { return moved; }
    int ProblemCount() const { return problems; }

private:
    int moved = 0;
    int problems = 0;
};
