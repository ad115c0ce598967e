/*
 * Checks where each navigation key leads from a box of the entry grid, which has three columns
 * (quantity, tariff, deduction) of ten lines. A table pairs a key and a starting box with the
 * expected move, and gridMove is called once per row. The expected result is either a box to focus
 * or a step to the previous or next row.
 */
#include <gtest/gtest.h>

#include "paysheet/entry_grid.h"

using namespace paysheet;

namespace {

GridBox Q(int line) { return {GridColumn::Quantity, line}; }
GridBox T(int line) { return {GridColumn::Tariff, line}; }
GridBox D(int line) { return {GridColumn::Deduction, line}; }
GridMove to(GridBox box) { return {GridMove::Focus, box}; }

const char* columnName(GridColumn c)
{
    switch (c) {
    case GridColumn::Quantity: return "Q";
    case GridColumn::Tariff: return "T";
    case GridColumn::Deduction: return "D";
    }
    // Reached only by a value outside the three enumerators, since each case returns.
    return "?";
}

std::string describe(const GridMove& m)
{
    // The target box has meaning only for Focus, so the two row moves return before it is read.
    switch (m.kind) {
    case GridMove::PreviousRow: return "previous row";
    case GridMove::NextRow: return "next row";
    case GridMove::Focus: break;
    }
    return columnName(m.target.column) + std::to_string(m.target.line);
}

} // namespace

TEST(EntryGrid, EachKeyMovesToItsBoxAndWrapsAtTheEdges)
{
    // Left and Right read along a line and carry on to the next or previous one: D4 to Q5, Q5 to
    // D4. Up and Down stay in their column, wrapping between 1 and 10. Enter alternates quantity
    // and tariff down to T10, then runs down the deductions from D1 and returns from D10 to Q1.
    const struct
    {
        const char* name;
        GridKey key;
        GridBox from;
        GridMove expected;
    } cases[] = {
        {"Left in Q5", GridKey::Left, Q(5), to(D(4))},
        {"Left in Q1", GridKey::Left, Q(1), to(D(10))},
        {"Left in T3", GridKey::Left, T(3), to(Q(3))},
        {"Left in D7", GridKey::Left, D(7), to(T(7))},
        {"Right in Q2", GridKey::Right, Q(2), to(T(2))},
        {"Right in T2", GridKey::Right, T(2), to(D(2))},
        {"Right in D4", GridKey::Right, D(4), to(Q(5))},
        {"Right in D10", GridKey::Right, D(10), to(Q(1))},
        {"Up in Q1", GridKey::Up, Q(1), to(Q(10))},
        {"Up in T1", GridKey::Up, T(1), to(T(10))},
        {"Up in D1", GridKey::Up, D(1), to(D(10))},
        {"Up in T6", GridKey::Up, T(6), to(T(5))},
        {"Down in Q10", GridKey::Down, Q(10), to(Q(1))},
        {"Down in T10", GridKey::Down, T(10), to(T(1))},
        {"Down in D10", GridKey::Down, D(10), to(D(1))},
        {"Down in D3", GridKey::Down, D(3), to(D(4))},
        {"Enter in Q4", GridKey::Enter, Q(4), to(T(4))},
        {"Enter in T4", GridKey::Enter, T(4), to(Q(5))},
        {"Enter in T10", GridKey::Enter, T(10), to(D(1))},
        {"Enter in D3", GridKey::Enter, D(3), to(D(4))},
        {"Enter in D10", GridKey::Enter, D(10), to(Q(1))},
        {"Page Up in T5", GridKey::PageUp, T(5), {GridMove::PreviousRow, {}}},
        {"Page Up in Q1", GridKey::PageUp, Q(1), {GridMove::PreviousRow, {}}},
        {"Page Down in D10", GridKey::PageDown, D(10), {GridMove::NextRow, {}}},
        {"Page Down in Q3", GridKey::PageDown, Q(3), {GridMove::NextRow, {}}},
    };
    for (const auto& c : cases) {
        const GridMove got = gridMove(c.key, c.from);
        EXPECT_EQ(got, c.expected) << c.name << ": went to " << describe(got) << ", expected "
                                   << describe(c.expected);
    }
}
