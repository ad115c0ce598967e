#pragma once
#include <optional>

#include <QString>

namespace workbook {

// Rows and columns count from 1, as a spreadsheet shows them.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

struct CellPosition
{
    int row = 0;
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// "AB12" is row 12, column 28; "$A$1" is row 1, column 1. Nothing for a reference
// outside the sheet or not of that form.
std::optional<CellPosition> parseCellReference(const QString& reference);

// 1 is "A", 27 is "AA".
QString columnName(int column);

} // namespace workbook
