/*
 * Replaces or clears the picture held in a blob field and saves its row at once. Both commands
 * first check that there is a row to work on, then ask the user, and touch the row only after
 * that, so a cancel or a refusal changes nothing. The import also reads the whole file and checks
 * its headers before the edit begins.
 */
#include "photos.h"

#include <QDir>
#include <QFile>

#include "data/language.h"
#include "platform/table/dataset.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

// A row in edit counts even when the table would report itself empty.
bool hasRow(TDataSet& rows)
{
    return rows.Editing() || (rows.Active() && !rows.IsEmpty());
}

// A row already in edit or insert keeps its state, with what was typed so far.
void editRow(TDataSet& rows)
{
    if (rows.State() != TDataSetState::Edit && rows.State() != TDataSetState::Insert)
        rows.Edit();
}

} // namespace

bool isBitmap(const QByteArray& b)
{
    const auto u16 = [&](int at) { return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    // 26 bytes are the 14 of the file header and the 12 of the smallest info header. The two
    // readers do not check bounds, so this test must come before their first use.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M')
        return false;
    const quint32 header = u32(14);
    // The core header of OS/2 and the Windows headers from version 3 to 5.
    if (header != 12 && header != 40 && header != 52 && header != 56 && header != 64 && header != 108 &&
        header != 124)
        return false;
    // Depth fields of the longer headers end at byte 29, beyond the 26 checked above; this makes
    // them readable.
    if (quint32(b.size()) < 14 + header)
        return false;
    qint64 width = 0, height = 0;
    quint32 planes = 0, bits = 0;
    if (header == 12) {
        width = u16(18);
        height = u16(20);
        planes = u16(22);
        bits = u16(24);
    } else {
        // Signed here, as a negative height marks a picture stored from the top row down.
        width = qint32(u32(18));
        height = qint32(u32(22));
        planes = u16(26);
        bits = u16(28);
    }
    // The pixels start after both headers: with a 40-byte info header, at byte 54 or later.
    const quint32 offset = u32(10);
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return width > 0 && height != 0 && planes == 1 && knownDepth && offset >= 14 + header &&
           offset <= quint32(b.size());
}

bool importPhoto(TField& photo, const QString& programFolder, Dialogs& dialogs)
{
    TDataSet& rows = photo.DataSet();
    if (!hasRow(rows))
        return false;
    const QString path = dialogs.openFile(PhotoDialogTitle, PhotoFilter, programFolder);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.error(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Checked before the row goes into edit, so a refused file leaves the row as it was.
    if (!isBitmap(bytes)) {
        dialogs.error(QStringLiteral("Bitmap image is not valid: \"%1\".").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    editRow(rows);
    photo.SetAsBlob(bytes);
    rows.Post();
    return true;
}

bool removePhoto(TField& photo, Dialogs& dialogs)
{
    TDataSet& rows = photo.DataSet();
    if (!hasRow(rows))
        return false;
    if (!dialogs.yesNo(byLanguage(QStringLiteral("Remove current image ?"), QStringLiteral("Verwyder huidige beeld ?"))))
        return false;
    editRow(rows);
    photo.Clear();
    rows.Post();
    return true;
}

} // namespace employees
