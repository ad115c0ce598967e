/*
 * Converts between spreadsheet references and numbers counted from 1, reading column letters as
 * base 26 without a zero digit: A is 1 and Z is 26.
 */
#include "cell_reference.h"

namespace workbook {

std::optional<CellPosition> parseCellReference(const QString& reference)
{
    qsizetype i = 0;
    const qsizetype n = reference.size();
    const auto dollar = [&] {
        if (i < n && reference.at(i) == '$')
            ++i;
    };
    dollar();
    qint64 column = 0;
    const qsizetype letters = i;
    // The ASCII test is needed because isLetter() also accepts other alphabets, for which the
    // offset from 'A' means nothing.
    for (; i < n && reference.at(i).unicode() < 128 && reference.at(i).isLetter(); ++i)
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
    if (i == letters || i - letters > 3)
        return std::nullopt;
    dollar();
    qint64 row = 0;
    const qsizetype digits = i;
    for (; i < n && reference.at(i).unicode() >= '0' && reference.at(i).unicode() <= '9'; ++i)
        row = row * 10 + (reference.at(i).unicode() - '0');
    // Comparing i with n turns away anything after the digits, as in "A1:B2".
    if (i == digits || i != n || i - digits > 7 || row < 1 || row > kMaxRows || column > kMaxColumns)
        return std::nullopt;
    return CellPosition{static_cast<int>(row), static_cast<int>(column)};
}

QString columnName(int column)
{
    QString name;
    // Subtracting 1 makes up for the missing zero: for 28, 27 % 26 = 1 gives B, then 27 / 26 = 1
    // gives A.
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

} // namespace workbook
