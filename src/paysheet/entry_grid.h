#pragma once

// How the keyboard moves through the paysheet's entry grid: ten lines of three boxes, the
// earning line's quantity and tariff and the deduction line's amount.
namespace paysheet {

enum class GridColumn { Quantity, Tariff, Deduction };

struct GridBox
{
    GridColumn column = GridColumn::Quantity;
    int line = 1; // 1..10
    friend bool operator==(const GridBox&, const GridBox&) = default;
};

enum class GridKey { Left, Right, Up, Down, Enter, PageUp, PageDown };

// Where a key pressed in `from` goes: another box, or the previous or next paysheet row. The
// moves wrap around at the grid's edges.
struct GridMove
{
    enum Kind { Focus, PreviousRow, NextRow };
    Kind kind = Focus;
    GridBox target; // for Focus
    friend bool operator==(const GridMove&, const GridMove&) = default;
};

GridMove gridMove(GridKey key, GridBox from);

} // namespace paysheet
