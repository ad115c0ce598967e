#pragma once

// SQLite's default file layer, with one addition: a file it creates (a table, its journal, a
// super-journal) takes the group and the rights of its folder (sys::shareLikeFolder), which
// SQLite's own layer would give from the creator's group and umask. Installed once; later calls
// do nothing.
void installSharedFileVfs();
