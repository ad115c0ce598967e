#include "send_data.h"

#include <QDir>
#include <QFileInfo>

#include "platform/system/file_lookup.h"
#include "platform/system/text_file.h"

namespace send_data {

void write(const QString& folder, const QString& prefix, const QString& file)
{
    sys::writeTextFile(sys::resolveNoCase(folder, FileName),
                       {prefix + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())});
}

} // namespace send_data
