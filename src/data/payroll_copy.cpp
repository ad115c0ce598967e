#include "payroll_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "data/formdata.h"
#include "platform/system/file_lookup.h"
#include "platform/ui/dialogs.h"

namespace payroll_copy {

namespace {

struct Failure : std::runtime_error
{
    explicit Failure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

} // namespace

void copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read '%1': %2").arg(source, in.errorString()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("Cannot write '%1': %2").arg(target, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            throw Failure(QStringLiteral("Cannot read '%1': %2").arg(source, in.errorString()));
        if (out.write(block) != block.size())
            throw Failure(QStringLiteral("Cannot write '%1': %2").arg(target, out.errorString()));
    }
    if (!out.flush())
        throw Failure(QStringLiteral("Cannot write '%1': %2").arg(target, out.errorString()));
}

void copyEntry(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    if (!info.isDir()) {
        copyFile(source, target);
        return;
    }
    if (!QDir().mkdir(target))
        throw Failure(QStringLiteral("Cannot make the folder '%1'").arg(target));
    const QDir dir(source);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        copyEntry(dir.filePath(name), QDir(target).filePath(name));
}

FolderGuard::~FolderGuard()
{
    if (!path.isEmpty())
        QDir(path).removeRecursively();
}

Duplicate duplicatePayroll(TFormdata& data, const QString& programFolder, const QString& payroll,
                         const QString& suffix, Dialogs& dialogs,
                         const std::function<void(const QString& entry)>& copied)
{
    const QString source = QDir(programFolder).filePath(payroll);
    const QString target = QDir(programFolder).filePath(payroll + suffix);
    if (payroll.isEmpty() || !sys::findNoCase(programFolder, payroll + suffix).isEmpty() ||
        !QDir().mkdir(target)) {
        dialogs.error(QStringLiteral("The name of the new payroll already exists"));
        return {Duplicate::Refused, {}};
    }
    // No file of the payroll may be held open while it is copied.
    for (TTable* t : data.tables())
        t->Close();
    for (TQuery* q : data.queries())
        q->Close();
    bool done = true;
    try {
        FolderGuard guard(target);
        for (const QString& name : QDir(source).entryList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
            if (name.startsWith(QLatin1Char('.')))
                continue; // the engine's lock and work files
            copyEntry(QDir(source).filePath(name), QDir(target).filePath(name));
            if (copied)
                copied(name);
            dialogs.processMessages();
        }
        guard.release();
    } catch (const std::exception&) {
        done = false;
    }
    if (done)
        dialogs.information("Close this payroll and open " + target +
                            " just created to run the IRP5 reconciliation!");
    else
        dialogs.error(QStringLiteral("Incorrect source path or destination path"));
    data.Tablemagt.Close();
    data.Tablemagt.SetDatabaseName(source);
    data.Tablemagt.Open();
    return done ? Duplicate{Duplicate::Copied, target} : Duplicate{Duplicate::Failed, {}};
}

} // namespace payroll_copy
