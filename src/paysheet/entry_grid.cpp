#include "entry_grid.h"

namespace paysheet {

namespace {

constexpr int Lines = 10;

int lineBefore(int line) { return line <= 1 ? Lines : line - 1; }
int lineAfter(int line) { return line >= Lines ? 1 : line + 1; }

GridMove focus(GridColumn column, int line) { return {GridMove::Focus, {column, line}}; }

} // namespace

GridMove gridMove(GridKey key, GridBox from)
{
    using enum GridColumn;
    const int k = from.line;
    switch (key) {
    case GridKey::PageUp: return {GridMove::PreviousRow, {}};
    case GridKey::PageDown: return {GridMove::NextRow, {}};
    case GridKey::Up: return focus(from.column, lineBefore(k));
    case GridKey::Down: return focus(from.column, lineAfter(k));
    case GridKey::Left:
        // Left and Right read the grid as one row of thirty boxes, line after line.
        switch (from.column) {
        case Quantity: return focus(Deduction, lineBefore(k));
        case Tariff: return focus(Quantity, k);
        case Deduction: return focus(Tariff, k);
        }
        break;
    case GridKey::Right:
        switch (from.column) {
        case Quantity: return focus(Tariff, k);
        case Tariff: return focus(Deduction, k);
        case Deduction: return focus(Quantity, lineAfter(k));
        }
        break;
    case GridKey::Enter:
        // Enter fills in the earnings first, quantity then tariff, then goes down the deductions.
        switch (from.column) {
        case Quantity: return focus(Tariff, k);
        case Tariff: return k >= Lines ? focus(Deduction, 1) : focus(Quantity, k + 1);
        case Deduction: return k >= Lines ? focus(Quantity, 1) : focus(Deduction, k + 1);
        }
        break;
    }
    return focus(from.column, k);
}

} // namespace paysheet
