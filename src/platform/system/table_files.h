#pragma once
#include <functional>

#include <QString>

namespace sys {

// The table engine registers this; it answers whether the table file at `absPath`
// (absolute, in the spelling found on disk) is open. Copying from, copying over or deleting
// an open table raises SysError "Table is open: <path>", as the original platform refused
// with a sharing violation. An empty function (the default) means nothing is open.
void setOpenTableCheck(std::function<bool(const QString& absPath)> check);

// A table of the original is a family of files sharing one base name: "X.DB" with the
// companions "X.PX", "X.XG0".."X.XGn", "X.YG0".."X.YGn", "X.MB" and "X.VAL". Ours is the one
// SQLite file named as the .DB; the companions are never written, and these helpers treat
// them as present exactly when the .DB is. Names are looked up without regard to case.
namespace TableFiles {

// True for the companion extensions (without the dot, any case): PX, MB, VAL, XGn, YGn.
bool isCompanionSuffix(const QString& suffix);

// The path of table `name` in `folder`: ".DB" is added when the name has no extension, and
// the existing spelling on disk is used when there is one.
QString resolveTable(const QString& folder, const QString& name);

bool tableExists(const QString& folder, const QString& base);

// A ".DB": the file exists. A companion: the .DB of its base exists. Anything else: the
// file exists.
bool memberExists(const QString& path);

// Copies table `srcBase` of `srcDir` byte for byte to `dstBase` in `dstDir`, replacing a
// table there whole or not at all under its existing spelling. Throws SysError naming the
// source when it is missing, and when either table is open.
void copyFamily(const QString& srcDir, const QString& srcBase, const QString& dstDir, const QString& dstBase);

// Deletes the .DB of `base` (".DB" optional) and any companion files of that base that exist
// on disk. Returns whether the .DB was there. Throws SysError when the table is open or a
// file cannot be deleted.
bool deleteFamily(const QString& dir, const QString& base);

struct CopyResult
{
    enum Status {
        Copied,        // the file was copied
        Companion,     // a companion of an existing table: nothing to copy
        SourceMissing, // the source (or, for a companion, its table) does not exist
        Failed,        // the copy could not be written; `error` says why
    };
    Status status = Failed;
    QString error;
    explicit operator bool() const { return status == Copied || status == Companion; }
};

// One member, as the original's single file copies: a companion is a success without any
// work when the source's .DB exists; a .DB or any other file is copied over the destination
// (whole or not at all, keeping the destination's spelling). Throws SysError only when a
// table involved is open.
CopyResult copyMember(const QString& srcPath, const QString& dstPath);

} // namespace TableFiles
} // namespace sys
