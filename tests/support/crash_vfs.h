#pragma once
#include <csignal>
#include <cstring>
#include <strings.h>

#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <unistd.h>

// A file layer over SQLite's own that kills the process with SIGKILL in the middle of a commit
// over several files: at the nth file operation (a write, sync, truncate or delete) once the
// super-journal that ties the files' journals together exists, or just after that super-journal
// is deleted, which is the moment the commit takes effect. Installed as the default layer before
// any table is opened, in the process that is to die. A commit over one file has no
// super-journal: installForFile counts that file's operations from its rollback journal on.
namespace crashvfs {

// `operation` from 1; AfterCommitPoint for the moment after the super-journal is gone.
inline constexpr int AfterCommitPoint = -1;

// How many file operations a test that samples a long commit skips between two kills after its
// first ones: each kill costs a process and a recovery, several times dearer under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int SampleStride = 16;
#else
inline constexpr int SampleStride = 4;
#endif

namespace detail {

struct File
{
    sqlite3_file base; // must be first
    sqlite3_file* real;
    bool tracked; // the one file of installForFile, or its journal
};

inline sqlite3_vfs* realVfs = nullptr;
inline sqlite3_vfs vfs{};
inline sqlite3_io_methods methods{};
inline int killAt = 0;
inline int counted = 0;
inline bool superJournal = false;
inline char superPath[4096] = {};
inline char trackedName[256] = {}; // the file name of installForFile; empty: every file counts

inline bool isTracked(const char* path, bool journal)
{
    if (!trackedName[0] || !path)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const size_t n = std::strlen(trackedName);
    if (strncasecmp(name, trackedName, n) != 0)
        return false;
    return journal ? strcasecmp(name + n, "-journal") == 0 : name[n] == 0;
}

inline void die()
{
    kill(getpid(), SIGKILL);
}

inline void count()
{
    if (superJournal && killAt > 0 && ++counted == killAt)
        die();
}

inline sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

inline void count(sqlite3_file* f)
{
    if (!trackedName[0] || reinterpret_cast<File*>(f)->tracked)
        count();
}

inline int xClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    sqlite3_free(real(f));
    return rc;
}
inline int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o)
{
    return real(f)->pMethods->xRead(real(f), p, n, o);
}
inline int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    count(f);
    return real(f)->pMethods->xWrite(real(f), p, n, o);
}
inline int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    count(f);
    return real(f)->pMethods->xTruncate(real(f), size);
}
// A kill leaves what was written in the system's cache, so a sync is counted but not waited for.
inline int xSync(sqlite3_file* f, int)
{
    count(f);
    return SQLITE_OK;
}
inline int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
inline int xLock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xLock(real(f), l);
}
inline int xUnlock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xUnlock(real(f), l);
}
inline int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
inline int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
inline int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
inline int xShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
}
inline int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
inline int xShmUnmap(sqlite3_file* f, int del)
{
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
inline int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
{
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
inline int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p)
{
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

inline int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    file->real = static_cast<sqlite3_file*>(sqlite3_malloc(realVfs->szOsFile));
    std::memset(file->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    // Our methods even on failure: SQLite calls xClose, which frees the real file.
    file->base.pMethods = &methods;
    file->tracked = isTracked(name, false) || isTracked(name, true);
    if (rc == SQLITE_OK && trackedName[0] && (flags & SQLITE_OPEN_MAIN_JOURNAL) && isTracked(name, true)) {
        superJournal = true;
        std::strncpy(superPath, name, sizeof superPath - 1);
        count();
    } else if (rc == SQLITE_OK && !trackedName[0] && (flags & SQLITE_OPEN_SUPER_JOURNAL) && name) {
        superJournal = true;
        std::strncpy(superPath, name, sizeof superPath - 1);
        count();
    }
    return rc;
}

inline int xDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    const bool isSuper = superJournal && name && std::strcmp(name, superPath) == 0;
    if (!trackedName[0] || isTracked(name, false) || isTracked(name, true))
        count();
    (void)syncDir;
    const int rc = realVfs->xDelete(realVfs, name, 0);
    if (isSuper && killAt == AfterCommitPoint)
        die();
    return rc;
}

inline int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return realVfs->xAccess(realVfs, name, flags, out);
}
inline int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return realVfs->xFullPathname(realVfs, name, n, out);
}
inline int xRandomness(sqlite3_vfs*, int n, char* out)
{
    return realVfs->xRandomness(realVfs, n, out);
}
inline int xSleep(sqlite3_vfs*, int us)
{
    return realVfs->xSleep(realVfs, us);
}
inline int xCurrentTime(sqlite3_vfs*, double* t)
{
    return realVfs->xCurrentTime(realVfs, t);
}
inline int xGetLastError(sqlite3_vfs*, int n, char* out)
{
    return realVfs->xGetLastError(realVfs, n, out);
}
inline int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    return realVfs->xCurrentTimeInt64(realVfs, t);
}

} // namespace detail

// Makes the layer the default; `operation` as above, 0 for never.
inline void install(int operation)
{
    using namespace detail;
    killAt = operation;
    trackedName[0] = 0;
    realVfs = sqlite3_vfs_find(nullptr);
    methods = {};
    methods.iVersion = 3;
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    methods.xShmMap = xShmMap;
    methods.xShmLock = xShmLock;
    methods.xShmBarrier = xShmBarrier;
    methods.xShmUnmap = xShmUnmap;
    methods.xFetch = xFetch;
    methods.xUnfetch = xUnfetch;
    vfs = {};
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(File));
    vfs.mxPathname = realVfs->mxPathname;
    vfs.zName = "crashvfs";
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
}

// As install, for a commit that writes the one table file `fileName` (any case): the operations
// on it and its rollback journal count from the moment that journal is opened, and the commit
// takes effect when the journal is deleted.
inline void installForFile(int operation, const char* fileName)
{
    install(operation);
    std::strncpy(detail::trackedName, fileName, sizeof detail::trackedName - 1);
}

// Every row of one table file as text, read as another program would after a kill (a hot
// journal is rolled back first): what a test compares before and after.
inline QString tableDump(const QString& path)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<cannot open>");
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY _seq", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* v = sqlite3_column_text(st, i);
                out += v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QStringLiteral("<null>");
                out += '|';
            }
            out += '\n';
        }
    } else {
        out = QStringLiteral("<no table>");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace crashvfs
