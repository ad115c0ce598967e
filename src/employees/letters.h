#pragma once
#include <QPoint>

#include "platform/report/document.h"

class TDataSet;

// The letters to an employee (Briewe.DB, a detail of the employee record) on the run screen's
// letters page: paged by two corners of the letter-paper picture, printed on the letterhead.
namespace employees {

enum class LetterCorner { None, Previous, Next };

// The corner under a point of the picture, in the picture's own pixels: x 0 to 25 (previous) or
// 710 to 735 (next), y 335 to 360, left and top edges in, right and bottom edges out.
LetterCorner letterCornerAt(const QPoint& picturePixel);

// Back one letter: a letter begun and not typed into is dropped first. False at the first letter.
bool previousLetter(TDataSet& letters);
// On one letter; after the last a new letter for the employee is begun. A letter begun and not
// typed into stays as it is; a typed one is stored first. False when nothing moved.
bool nextLetter(TDataSet& letters);
// Whether the letter shown is a begun one nobody typed into; such a letter is never stored.
bool untouchedNewLetter(const TDataSet& letters);

// FR_Briewe: A4 portrait, 10 mm margins; the company's name in the page header, the reference,
// telephone, fax and address, the date, the employee's name, the heading and the body of the
// current letter, and "Sincerely" with two signature lines in the page footer.
rpt::Document letterReport(TDataSet& company, TDataSet& employee, TDataSet& letter);

} // namespace employees
