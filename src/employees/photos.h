#pragma once
#include <QByteArray>
#include <QString>

class Dialogs;
class TField;

// The employee's photo (AANSTEL.DB FotoKlein) from the photo's popup on the employee form.
namespace employees {

inline const QString PhotoDialogTitle = QStringLiteral("Selekteer die beeld wat u wil invoer...");
inline const QString PhotoFilter = QStringLiteral("Bitmaps (*.bmp)");

// "Import photo": the picture dialog in `programFolder`; the bitmap chosen goes into `photo` and
// its row is saved. A file that is not a bitmap is refused with a message and the row keeps its
// photo. False when cancelled or refused, or when there is no row.
bool importPhoto(TField& photo, const QString& programFolder, Dialogs& dialogs);
// "Remove photo": after "Remove current image ?" (confirmation, Yes/No, in the user's language)
// the photo is cleared and its row saved. False when answered No or when there is no row.
bool removePhoto(TField& photo, Dialogs& dialogs);

// The bytes of a BMP file: the file header and an info header of a known version with sizes a
// picture can have.
bool isBitmap(const QByteArray& bytes);

} // namespace employees
