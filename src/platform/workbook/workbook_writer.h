#pragma once
#include <memory>
#include <optional>

#include <QDate>
#include <QString>

#include "workbook_error.h"

namespace workbook {

struct CellStyle
{
    QString numberFormat; // an Excel format code such as "0.00"; empty: General, for dates the short date
    std::optional<quint32> fill; // solid fill colour 0xRRGGBB
    bool border = false;         // a thin continuous line on all four sides
};

// A new .xlsx workbook built cell by cell. Rows and columns count from 1. A later write
// to a cell replaces the earlier one. Nothing reaches `path` before save(), which writes
// the workbook whole or not at all. Every failure throws WorkbookError.
class WorkbookWriter
{
  public:
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a sheet after the others and makes it the one the cells go to.
    void addSheet(const QString& name);

    void setText(int row, int column, const QString& text, const CellStyle& style = {});
    void setNumber(int row, int column, double value, const CellStyle& style = {});
    // An invalid (empty) date writes the date value 0.
    void setDate(int row, int column, const QDate& date, const CellStyle& style = {});
    // A formula in Excel's English notation, with or without the leading "=".
    void setFormula(int row, int column, const QString& formula, const CellStyle& style = {});
    // A cell with a style and no value.
    void setBlank(int row, int column, const CellStyle& style);
    // Merges the range, puts `text` in it and gives every cell of it the style.
    void mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text,
                    const CellStyle& style = {});
    // In Excel's character units.
    void setColumnWidth(int firstColumn, int lastColumn, double width);

    void save();

  private:
    struct Data;
    std::unique_ptr<Data> d;
};

// The date value Excel gives a day: 1 Jan 1900 is 1, 1 Mar 1900 is 61 (Excel counts a
// 29 Feb 1900); -1 for days before 1900, which a workbook cannot hold.
double excelDateValue(const QDate& date);

} // namespace workbook
