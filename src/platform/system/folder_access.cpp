#include "folder_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace sys {

void shareLikeFolder(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    struct stat f
    {
    };
    struct stat d
    {
    };
    if (::stat(file.constData(), &f) != 0 || !S_ISREG(f.st_mode) || ::stat(folder.constData(), &d) != 0)
        return;
    if (f.st_gid != d.st_gid && ::chown(file.constData(), static_cast<uid_t>(-1), d.st_gid) != 0)
        return; // without the folder's group, its group's rights would go to the wrong users
    // Read and write for each class that may write the folder; nothing is taken away.
    mode_t wanted = f.st_mode & 07777;
    for (const mode_t write : {mode_t(S_IWUSR), mode_t(S_IWGRP), mode_t(S_IWOTH)})
        if (d.st_mode & write)
            wanted |= write | (write << 1);
    if ((f.st_mode & 07777) != wanted)
        ::chmod(file.constData(), wanted);
}

} // namespace sys
