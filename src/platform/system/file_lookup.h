#pragma once
#include <QString>

namespace sys {

// The path of the entry in `folder` whose name equals `name` without regard to case
// (the exact spelling wins when both exist), or an empty string when there is none.
QString findNoCase(const QString& folder, const QString& name);

// The path to use for `name` in `folder`: the existing spelling when there is one, so a
// second spelling of the same file is never created; otherwise folder + name as given.
QString resolveNoCase(const QString& folder, const QString& name);

// Joins a folder and a name that may use "\" as separator, as stored settings and
// the original's paths do.
QString joinPath(const QString& folder, const QString& name);

} // namespace sys
