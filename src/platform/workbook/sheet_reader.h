#pragma once
#include <optional>

#include <QHash>
#include <QString>

#include "workbook_error.h"

namespace workbook {

struct CellValue
{
    enum class Type { Empty, Number, Text, Boolean, Error };
    Type type = Type::Empty;
    double number = 0; // Number; Boolean as 1 or 0
    QString text;      // Text; Error as "#N/A" and the like
};

// The cells of one sheet, read whole. Rows and columns count from 1.
class SheetData
{
  public:
    // An .xlsx workbook (its active sheet, normally the first) or else a comma-separated
    // text file, told apart by their content. Throws WorkbookError naming the file.
    static SheetData read(const QString& path);
    static SheetData readXlsx(const QString& path);
    static SheetData readCsv(const QString& path);

    QString sheetName() const { return m_name; }
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    CellValue cell(int row, int column) const;
    // The value as the sheet shows it in the General format: numbers with up to 15
    // significant digits ("12", "7.5"), TRUE or FALSE, "" for an empty cell.
    QString text(int row, int column) const;
    // The value as a number: an empty cell is 0, a text is read as a number written with
    // "." (blanks around it allowed); nothing for any other text or an error.
    std::optional<double> number(int row, int column) const;

  private:
    void setCell(int row, int column, const CellValue& value);

    QString m_name;
    QHash<quint64, CellValue> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace workbook
