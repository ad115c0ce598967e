#include "workbook_writer.h"

#include <cstdio>
#include <map>
#include <tuple>

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "cell_reference.h"

namespace workbook {

struct WorkbookWriter::Data
{
    QString path;
    QString temporaryPath;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    QString sheetName;
    using StyleKey = std::tuple<QString, bool, bool, quint32, bool>;
    std::map<StyleKey, lxw_format*> formats;

    lxw_format* format(const CellStyle& style, bool date)
    {
        if (style.numberFormat.isEmpty() && !date && !style.fill && !style.border)
            return nullptr;
        const StyleKey key{style.numberFormat, date, style.fill.has_value(), style.fill.value_or(0),
                           style.border};
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(book);
        if (!style.numberFormat.isEmpty())
            format_set_num_format(f, style.numberFormat.toUtf8().constData());
        else if (date)
            format_set_num_format_index(f, 14); // the short date of the user's locale
        if (style.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, static_cast<lxw_color_t>(*style.fill));
        }
        if (style.border)
            format_set_border(f, LXW_BORDER_THIN);
        formats.emplace(key, f);
        return f;
    }

    void check(int row, int column) const
    {
        if (!sheet)
            throw WorkbookError(QStringLiteral("The workbook \"%1\" has no sheet to write to.").arg(path));
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            throw WorkbookError(
                QStringLiteral("Row %1, column %2 lies outside the sheet.").arg(row).arg(column));
    }

    void result(lxw_error error, int row, int column) const
    {
        if (error != LXW_NO_ERROR)
            throw WorkbookError(QStringLiteral("Cell %1%2 of the sheet \"%3\" cannot be written: %4")
                                    .arg(columnName(column))
                                    .arg(row)
                                    .arg(sheetName, QString::fromUtf8(lxw_strerror(error))));
    }
};

WorkbookWriter::WorkbookWriter(const QString& path) : d(std::make_unique<Data>())
{
    d->path = path;
    const QFileInfo info(path);
    QTemporaryFile reserve(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw WorkbookError(
            QStringLiteral("The workbook \"%1\" cannot be written: %2").arg(path, reserve.errorString()));
    d->temporaryPath = reserve.fileName();
    reserve.close();
    QFile::remove(d->temporaryPath); // the name is what we need; the file is made with the usual rights
    d->book = workbook_new(QFile::encodeName(d->temporaryPath).constData());
    if (!d->book) {
        QFile::remove(d->temporaryPath);
        throw WorkbookError(QStringLiteral("The workbook \"%1\" cannot be written.").arg(path));
    }
}

WorkbookWriter::~WorkbookWriter()
{
    if (d->book) {
        lxw_workbook_free(d->book);
        QFile::remove(d->temporaryPath);
    }
}

void WorkbookWriter::addSheet(const QString& name)
{
    if (!d->book)
        throw WorkbookError(QStringLiteral("The workbook \"%1\" is already saved.").arg(d->path));
    const QByteArray utf8 = name.toUtf8();
    const lxw_error error = workbook_validate_sheet_name(d->book, utf8.constData());
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("\"%1\" cannot name a sheet: %2")
                                .arg(name, QString::fromUtf8(lxw_strerror(error))));
    d->sheet = workbook_add_worksheet(d->book, utf8.constData());
    if (!d->sheet)
        throw WorkbookError(QStringLiteral("\"%1\" cannot name a sheet.").arg(name));
    d->sheetName = name;
}

void WorkbookWriter::setText(int row, int column, const QString& text, const CellStyle& style)
{
    d->check(row, column);
    lxw_format* f = d->format(style, false);
    // libxlsxwriter takes an empty string for a blank cell.
    const lxw_error e =
        text.isEmpty() ? worksheet_write_blank(d->sheet, row - 1, column - 1, f)
                       : worksheet_write_string(d->sheet, row - 1, column - 1, text.toUtf8().constData(), f);
    d->result(e, row, column);
}

void WorkbookWriter::setNumber(int row, int column, double value, const CellStyle& style)
{
    d->check(row, column);
    d->result(worksheet_write_number(d->sheet, row - 1, column - 1, value, d->format(style, false)), row,
              column);
}

void WorkbookWriter::setDate(int row, int column, const QDate& date, const CellStyle& style)
{
    d->check(row, column);
    const double value = date.isValid() ? excelDateValue(date) : 0;
    if (value < 0)
        throw WorkbookError(QStringLiteral("The date %1 lies before 1900, which a workbook cannot hold.")
                                .arg(date.toString(Qt::ISODate)));
    d->result(worksheet_write_number(d->sheet, row - 1, column - 1, value, d->format(style, true)), row,
              column);
}

void WorkbookWriter::setFormula(int row, int column, const QString& formula, const CellStyle& style)
{
    d->check(row, column);
    d->result(worksheet_write_formula(d->sheet, row - 1, column - 1, formula.toUtf8().constData(),
                                      d->format(style, false)),
              row, column);
}

void WorkbookWriter::setBlank(int row, int column, const CellStyle& style)
{
    d->check(row, column);
    lxw_format* f = d->format(style, false);
    d->result(f ? worksheet_write_blank(d->sheet, row - 1, column - 1, f) : LXW_NO_ERROR, row, column);
}

void WorkbookWriter::mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn,
                                const QString& text, const CellStyle& style)
{
    d->check(firstRow, firstColumn);
    d->check(lastRow, lastColumn);
    if (firstRow == lastRow && firstColumn == lastColumn) {
        setText(firstRow, firstColumn, text, style);
        return;
    }
    d->result(worksheet_merge_range(d->sheet, firstRow - 1, firstColumn - 1, lastRow - 1, lastColumn - 1,
                                    text.toUtf8().constData(), d->format(style, false)),
              firstRow, firstColumn);
}

void WorkbookWriter::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    d->check(1, firstColumn);
    d->check(1, lastColumn);
    d->result(worksheet_set_column(d->sheet, firstColumn - 1, lastColumn - 1, width, nullptr), 1,
              firstColumn);
}

void WorkbookWriter::save()
{
    if (!d->book)
        throw WorkbookError(QStringLiteral("The workbook \"%1\" is already saved.").arg(d->path));
    if (!d->sheet)
        throw WorkbookError(QStringLiteral("The workbook \"%1\" has no sheet.").arg(d->path));
    const lxw_error error = workbook_close(d->book); // frees the workbook whatever happens
    d->book = nullptr;
    const QByteArray from = QFile::encodeName(d->temporaryPath);
    if (error != LXW_NO_ERROR || std::rename(from.constData(), QFile::encodeName(d->path).constData()) != 0) {
        QFile::remove(d->temporaryPath);
        throw WorkbookError(QStringLiteral("The workbook \"%1\" cannot be written%2")
                                .arg(d->path, error != LXW_NO_ERROR
                                                  ? ": " + QString::fromUtf8(lxw_strerror(error))
                                                  : QStringLiteral(".")));
    }
}

double excelDateValue(const QDate& date)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    // Excel counts a 29 February 1900 that never was.
    return static_cast<double>(date < QDate(1900, 3, 1) ? (date.year() < 1900 ? -1 : days - 1) : days);
}

} // namespace workbook
