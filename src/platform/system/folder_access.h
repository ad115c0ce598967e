#pragma once
#include <QString>

namespace sys {

// Gives a file the group of its folder, and read and write to every class of user the folder
// lets write (adding rights, never taking any away), so that every clerk who may write a shared data folder
// may write the tables and journals in it, whoever made them and whatever their umask. Where
// the system refuses (a group the owner is not in), the file stays as it is.
void shareLikeFolder(const QString& path);

} // namespace sys
