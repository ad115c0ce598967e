#include "shared_file_vfs.h"

#include <sys/stat.h>

#include <sqlite3.h>

#include <QFile>

#include "platform/system/folder_access.h"

namespace {

sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs sharedVfs;

int sharedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    struct stat st
    {
    };
    const bool made = name && (flags & SQLITE_OPEN_CREATE) && ::stat(name, &st) != 0;
    const int rc = baseVfs->xOpen(baseVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && made)
        sys::shareLikeFolder(QFile::decodeName(name));
    return rc;
}

} // namespace

void installSharedFileVfs()
{
    static const bool installed = [] {
        baseVfs = sqlite3_vfs_find(nullptr);
        if (!baseVfs)
            return false;
        sharedVfs = *baseVfs; // the base's own data and methods, so it works as it did
        sharedVfs.zName = "velder-shared";
        sharedVfs.pNext = nullptr;
        sharedVfs.xOpen = sharedOpen;
        return sqlite3_vfs_register(&sharedVfs, 1) == SQLITE_OK;
    }();
    (void)installed;
}
