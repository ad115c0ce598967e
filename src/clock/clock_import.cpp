#include "clock/clock_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/table/dataset.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace clocks {
namespace {

// The file's bytes; an empty optional with the reason shown when it cannot be read.
std::optional<QByteArray> readWhole(const QString& path, Dialogs& dialogs)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        dialogs.error(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        dialogs.error(QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString()));
        return std::nullopt;
    }
    return bytes;
}

bool refused(const TerminalRead& read, const QString& path, Dialogs& dialogs)
{
    if (read.accepted())
        return false;
    dialogs.error(QStringLiteral("%1, line %2: \"%3\"\n%4.\nNothing was imported.")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(read.refusedLine)
                      .arg(read.refusedText, read.fault));
    return true;
}

void tellLeftOut(const TerminalRead& read, Dialogs& dialogs)
{
    if (read.leftOut == 0)
        return;
    dialogs.warning(QStringLiteral("%1 clocking(s) from line %2 on were left out: a line before them has no "
                                   "clock number. The backup copy holds them.")
                        .arg(read.leftOut)
                        .arg(read.leftOutFrom));
}

} // namespace

int nextBackupCounter(int counter)
{
    const int next = counter + 1;
    return next >= 100 || next < 1 ? 1 : next;
}

QString backupCopyName(const QDate& day, int counter)
{
    return QStringLiteral("%1%2%3_%4.dat").arg(day.year()).arg(day.month()).arg(day.day()).arg(counter);
}

void appendClockings(TSession& session, TDataSet& data, const QList<Clocking>& rows)
{
    if (rows.isEmpty())
        return;
    data.DisableControls();
    try {
        RunWholeOrNothing(session, {&data}, [&] {
            TField& datum = data.FieldByName(QStringLiteral("Datum"));
            TField& tyd = data.FieldByName(QStringLiteral("Tyd"));
            TField& number = data.FieldByName(QStringLiteral("Magneetnr"));
            TField& status = data.FieldByName(QStringLiteral("Status"));
            for (const Clocking& c : rows) {
                data.Append();
                datum.SetAsDate(c.date);
                tyd.SetAsTime(c.time);
                number.SetAsString(c.number);
                status.SetAsString(c.status);
                data.Post();
            }
        });
    } catch (...) {
        data.EnableControls();
        throw;
    }
    data.EnableControls();
}

bool importTerminalFile(const ClockImport& to, const QString& path, TerminalLayout layout, bool lineRules,
                        int& counter)
{
    const std::optional<QByteArray> bytes = readWhole(path, to.dialogs);
    if (!bytes)
        return false;
    const TerminalRead read = readTerminalFile(*bytes, layout, lineRules);
    if (refused(read, path, to.dialogs))
        return false;

    // A taken name moves the counter on: a copy is never written over.
    const QDir folder(to.programFolder);
    const QDate today = sys::Clock::today();
    int next = nextBackupCounter(counter);
    for (int tried = 0; QFileInfo::exists(folder.filePath(backupCopyName(today, next))); ++tried) {
        if (tried == 99) {
            to.dialogs.error(QStringLiteral("Every backup copy name of today is taken in \"%1\". Nothing was imported.")
                                 .arg(QDir::toNativeSeparators(to.programFolder)));
            return false;
        }
        next = nextBackupCounter(next);
    }
    const QString copyPath = folder.filePath(backupCopyName(today, next));
    bool written = false;
    try {
        RunWholeOrNothing(to.session, {&to.data}, [&] {
            QFile copy(copyPath);
            if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw sys::SysError(QStringLiteral("Cannot create file \"%1\". %2")
                                        .arg(QDir::toNativeSeparators(copyPath), copy.errorString()));
            written = true;
            if (copy.write(read.backup) != read.backup.size() || !copy.flush())
                throw sys::SysError(QStringLiteral("Cannot write file \"%1\". %2")
                                        .arg(QDir::toNativeSeparators(copyPath), copy.errorString()));
            copy.close();
            appendClockings(to.session, to.data, read.rows);
        });
    } catch (...) {
        if (written)
            QFile::remove(copyPath);
        throw;
    }
    counter = next;
    tellLeftOut(read, to.dialogs);
    return true;
}

bool reloadBackupCopy(const ClockImport& to, const QString& path)
{
    const std::optional<QByteArray> bytes = readWhole(path, to.dialogs);
    if (!bytes)
        return false;
    const std::optional<TerminalLayout> layout = backupLayout(*bytes);
    if (!layout) {
        to.dialogs.error(QStringLiteral("%1, line 1: no date and time where a clock file holds them.\nNothing was "
                                        "imported.")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const TerminalRead read = readTerminalFile(*bytes, *layout, false);
    if (refused(read, path, to.dialogs))
        return false;
    appendClockings(to.session, to.data, read.rows);
    tellLeftOut(read, to.dialogs);
    return true;
}

void fillClockNames(TSession& session, TDataSet& data, TDataSet& paysheet)
{
    // Each number looked up once: the first paysheet row holding it, as Magneetnr or Alfanommer.
    QHash<QString, QString> names;
    {
        TField& magneet = paysheet.FieldByName(QStringLiteral("Magneetnr"));
        TField& alfa = paysheet.FieldByName(QStringLiteral("Alfanommer"));
        TField& naam = paysheet.FieldByName(QStringLiteral("Naam"));
        const TBookmark at = paysheet.GetBookmark();
        paysheet.DisableControls();
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            const QString name = naam.AsString();
            for (const QString& key : {magneet.AsString(), alfa.AsString()})
                if (!key.isEmpty() && !names.contains(key))
                    names.insert(key, name);
        }
        if (paysheet.BookmarkValid(at))
            paysheet.GotoBookmark(at);
        paysheet.EnableControls();
    }
    data.DisableControls();
    try {
        RunWholeOrNothing(session, {&data}, [&] {
            TField& number = data.FieldByName(QStringLiteral("Magneetnr"));
            TField& naam = data.FieldByName(QStringLiteral("Naam"));
            for (data.First(); !data.Eof(); data.Next()) {
                const auto found = names.constFind(number.AsString());
                if (found == names.constEnd() || number.AsString().isEmpty() || naam.AsString() == *found)
                    continue;
                data.Edit();
                naam.SetAsString(*found);
                data.Post();
            }
            data.First();
        });
    } catch (...) {
        data.EnableControls();
        throw;
    }
    data.EnableControls();
}

void askAndFillNames(TSession& session, TDataSet& data, TDataSet& paysheet, Dialogs& dialogs)
{
    // Every paysheet row of the payroll is looked in, so the filter goes before the question.
    paysheet.SetFiltered(false);
    if (dialogs.yesNo(QStringLiteral("Fill in the names?"), Dialogs::Kind::Information))
        fillClockNames(session, data, paysheet);
}

void downloadTerminalFile(const ClockImport& to, TDataSet& paysheet, TerminalLayout layout, bool lineRules,
                          int& counter)
{
    const QString path =
        to.dialogs.openFile(QStringLiteral("Get 5000A Datafile"), QStringLiteral("*attlog.dat"), QDir::homePath());
    if (!path.isEmpty() && !importTerminalFile(to, path, layout, lineRules, counter))
        return;
    askAndFillNames(to.session, to.data, paysheet, to.dialogs);
}

void reloadBackupCopyFile(const ClockImport& to, TDataSet& paysheet)
{
    // Backup copies are named by their date: the second filter shows them.
    const QString path = to.dialogs.openFile(QStringLiteral("Get Backup Datafile"),
                                             QStringLiteral("*attlog.dat;;*.dat"), QDir::homePath());
    if (!path.isEmpty() && !reloadBackupCopy(to, path))
        return;
    askAndFillNames(to.session, to.data, paysheet, to.dialogs);
}

void askResetCounter(Dialogs& dialogs, int& counter)
{
    if (dialogs.yesNo(QStringLiteral("Reset the backup counter?"), Dialogs::Kind::Information))
        counter = 1;
}

} // namespace clocks
