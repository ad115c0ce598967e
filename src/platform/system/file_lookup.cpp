#include "file_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace sys {

QString joinPath(const QString& folder, const QString& name)
{
    QString n = name;
    n.replace('\\', '/');
    if (folder.isEmpty() || QDir::isAbsolutePath(n))
        return QDir::cleanPath(n);
    QString f = folder;
    f.replace('\\', '/');
    return QDir::cleanPath(f + '/' + n);
}

QString findNoCase(const QString& folder, const QString& name)
{
    const QString direct = joinPath(folder, name);
    if (QFileInfo::exists(direct))
        return direct;
    // The name may carry folders of its own; each step is matched without regard to case.
    QString n = name;
    n.replace('\\', '/');
    QString base = folder.isEmpty() ? QStringLiteral(".") : folder;
    base.replace('\\', '/');
    const QStringList parts = n.split('/', Qt::SkipEmptyParts);
    if (QDir::isAbsolutePath(n))
        base = QStringLiteral("/");
    QString current = QDir::cleanPath(base);
    for (const QString& part : parts) {
        if (part == "." || part == "..") {
            current = QDir::cleanPath(current + '/' + part);
            continue;
        }
        const QString exact = current + '/' + part;
        if (QFileInfo::exists(exact)) {
            current = QDir::cleanPath(exact);
            continue;
        }
        QDir dir(current);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty())
            return QString();
        current = QDir::cleanPath(current + '/' + found);
    }
    return current;
}

QString resolveNoCase(const QString& folder, const QString& name)
{
    const QString found = findNoCase(folder, name);
    return found.isEmpty() ? joinPath(folder, name) : found;
}

} // namespace sys
