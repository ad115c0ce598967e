#pragma once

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

    // Rows written before a failure (a key violation, a value out of range) stay written.
    void Execute();
    int MovedCount() const { return moved; }

private:
    int moved = 0;
};
