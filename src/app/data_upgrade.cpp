/*
 * Brings a program folder and its payroll folders up to today's tables at program start. First the
 * tables of the original platform are converted: each goes into a work folder, a ready list marks
 * the set as complete, and the originals are then moved aside as the new files take their places.
 * After that the version steps run in list order, migrating tables, copying new ones and writing
 * marker files last, so that a run cut short can be taken up at the next start. What is done is
 * remembered on disk: the ready list for a conversion, a marker for a payroll folder, a key in
 * "reset.ini" for the program folder. Helpers throw; upgradeAll turns exceptions into a list of
 * failures per folder, and runUpgrade shows them at the end.
 */
#include "data_upgrade.h"

#include <cmath>
#include <functional>
#include <limits>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "data/catalogue.h"
#include "platform/paradox/paradox_table.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/table_files.h"
#include "platform/system/text_file.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace upgrade {

namespace {

// A step that failed, with the table it worked on.
struct StepError : std::runtime_error
{
    // The message is held as UTF-8 in the base class; errorText decodes it the same way, so
    // accented text survives the trip through what().
    StepError(const QString& t, const QString& message) : std::runtime_error(message.toStdString()), table(t) {}
    QString table;
};

// sys::SysError carries its text as a QString, which is taken directly; for other exceptions
// what() is read as UTF-8.
QString errorText(const std::exception& e)
{
    if (auto* s = dynamic_cast<const sys::SysError*>(&e))
        return s->message();
    return QString::fromStdString(e.what());
}

// Runs `fn`, naming `table` in whatever it throws.
template <typename Fn> void onTable(const QString& table, Fn&& fn)
{
    try {
        fn();
    } catch (const StepError&) {
        // Already names its table: passed on untouched, so that with nested calls the innermost
        // name is the one reported.
        throw;
    } catch (const std::exception& e) {
        throw StepError(table, errorText(e));
    }
}

// The name is upper-cased before the lookup, so an entry added to the list must be in upper case
// or it will never match.
bool isReservedFolder(const QString& name)
{
    static const QStringList reserved = {"OPG",     "DATAFILES", "DLL",       "COSTINGMODULE",
                                         "SENDMAIL", "WEKEKLOK",  "HELPFILES", "EXCELEXPORT"};
    return reserved.contains(name.toUpper());
}

bool hasFile(const QString& folder, const QString& name) { return !sys::findNoCase(folder, name).isEmpty(); }

// Adds lines to the folder's report, rewriting the file whole.
void addToReport(const QString& folder, const QStringList& lines)
{
    // With nothing to report the file is neither created nor touched, so folders converted without
    // loss get no empty dated entry.
    if (lines.isEmpty())
        return;
    const QString path = sys::resolveNoCase(folder, ReportFile);
    QStringList all;
    if (QFileInfo::exists(path))
        all = sys::readTextLines(path, sys::Encoding::Utf8);
    // One entry is a time stamp, the lines and a blank line, put after the entries already there.
    all << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << lines << QString();
    sys::writeTextFile(path, all, sys::Encoding::Utf8);
}

// ---- values of original tables in ours ----

QString valueText(const paradox::Value& v)
{
    if (auto* s = std::get_if<QString>(&v))
        return *s;
    if (auto* n = std::get_if<qint64>(&v))
        return QString::number(*n);
    // 17 significant digits are enough to read back exactly the same double, so a value listed in
    // the report loses nothing.
    if (auto* d = std::get_if<double>(&v))
        return QString::number(*d, 'g', 17);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    if (auto* date = std::get_if<QDate>(&v))
        return date->toString(Qt::ISODate);
    if (auto* time = std::get_if<QTime>(&v))
        return time->toString(Qt::ISODateWithMs);
    if (auto* dt = std::get_if<QDateTime>(&v))
        return dt->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Binary content is described by its length, not copied into the report: a picture of 2048
    // bytes reads "2048 bytes".
    if (auto* bytes = std::get_if<QByteArray>(&v))
        return QStringLiteral("%1 bytes").arg(bytes->size());
    // An empty value holds none of the kinds above and gives an empty text.
    return QString();
}

// The value of `v` for a field of ours; `problem` says what could not be kept.
Value ours(const paradox::Value& v, const TFieldDef& f, QString& problem)
{
    // An empty field stays empty and is no problem to report, whatever the type of our field.
    if (std::holds_alternative<std::monostate>(v))
        return {};
    const TFieldType t = f.DataType;
    switch (t) {
    case TFieldType::String:
    case TFieldType::Memo: {
        const QString s = valueText(v);
        // A declared size of 0 stands for the default size. With a size of 5, "Johannes" is kept
        // as "Johan" and the problem text shows both; a memo is never cut.
        const int size = f.Size ? f.Size : tablevalues::DefaultStringSize;
        if (t == TFieldType::String && s.size() > size) {
            problem = QStringLiteral("'%1' cut to '%2'").arg(s, s.left(size));
            return s.left(size);
        }
        return s;
    }
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Boolean: {
        // Whole numbers are taken as they are, booleans as 1 or 0, and doubles when they have no
        // fraction and lie below 9e15, where a double still holds each whole number exactly. The
        // rest goes through its text: 12.0 gives 12, while 12.5 becomes "12.5", which is refused
        // and reported.
        qint64 n = 0;
        if (auto* i = std::get_if<qint64>(&v))
            n = *i;
        else if (auto* b = std::get_if<bool>(&v))
            n = *b ? 1 : 0;
        else if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 9e15)
            n = qint64(*d);
        else {
            bool ok = false;
            n = valueText(v).trimmed().toLongLong(&ok);
            if (!ok) {
                problem = QStringLiteral("'%1' is no whole number").arg(valueText(v));
                return {};
            }
        }
        // Any number but 0 counts as true and is stored as 1, so the range check below does not
        // concern booleans.
        if (t == TFieldType::Boolean)
            return qint64(n != 0);
        // A number out of range is left empty and reported instead of wrapping round: 40000 for a
        // SmallInt field would otherwise turn into -25536.
        const qint64 lo = t == TFieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = t == TFieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi) {
            problem = QStringLiteral("%1 lies outside the field's range").arg(n);
            return {};
        }
        return n;
    }
    case TFieldType::Float:
    case TFieldType::Currency: {
        if (auto* d = std::get_if<double>(&v))
            return *d;
        if (auto* i = std::get_if<qint64>(&v))
            return double(*i);
        bool ok = false;
        const double d = valueText(v).trimmed().toDouble(&ok);
        if (!ok) {
            problem = QStringLiteral("'%1' is no number").arg(valueText(v));
            return {};
        }
        return d;
    }
    case TFieldType::Date:
        if (auto* d = std::get_if<QDate>(&v))
            return tablevalues::dateToDays(*d);
        if (auto* dt = std::get_if<QDateTime>(&v))
            return tablevalues::dateToDays(dt->date());
        break;
    case TFieldType::Time:
        if (auto* tm = std::get_if<QTime>(&v))
            return tablevalues::timeToDays(*tm);
        if (auto* dt = std::get_if<QDateTime>(&v))
            return tablevalues::timeToDays(dt->time());
        break;
    // The day number of the date and the time's part of a day are added into one number; a date
    // without a time therefore stands for midnight.
    case TFieldType::DateTime:
        if (auto* dt = std::get_if<QDateTime>(&v))
            return tablevalues::dateToDays(dt->date()) + tablevalues::timeToDays(dt->time());
        if (auto* d = std::get_if<QDate>(&v))
            return tablevalues::dateToDays(*d);
        break;
    case TFieldType::Graphic:
        if (auto* b = std::get_if<QByteArray>(&v))
            return *b;
        if (auto* s = std::get_if<QString>(&v))
            return s->toUtf8();
        break;
    }
    // Reached by the cases above that break, when the value is of a kind the field cannot take,
    // such as a number for a Date field. It is left empty and the report names the field's type.
    problem = QStringLiteral("'%1' does not fit a %2 field").arg(valueText(v), tablevalues::typeName(t));
    return {};
}

// The field of ours for a table that has no declaration. The length is carried over just for
// Alpha, as the other types here need none. Formatted memos and OLE objects go with the pictures
// as raw bytes, since their content is not plain text.
TFieldDef ownField(const paradox::Field& f)
{
    using FT = paradox::FieldType;
    TFieldDef d;
    d.Name = f.name;
    switch (f.type) {
    case FT::Alpha: d.DataType = TFieldType::String; d.Size = f.size; break;
    case FT::Date: d.DataType = TFieldType::Date; break;
    case FT::Short: d.DataType = TFieldType::SmallInt; break;
    case FT::Long: d.DataType = TFieldType::Integer; break;
    case FT::AutoInc: d.DataType = TFieldType::AutoInc; break;
    case FT::Currency: d.DataType = TFieldType::Currency; break;
    case FT::Number:
    case FT::Bcd: d.DataType = TFieldType::Float; break;
    case FT::Logical: d.DataType = TFieldType::Boolean; break;
    case FT::Time: d.DataType = TFieldType::Time; break;
    case FT::Timestamp: d.DataType = TFieldType::DateTime; break;
    case FT::Memo: d.DataType = TFieldType::Memo; break;
    case FT::Blob:
    case FT::FmtMemo:
    case FT::Ole:
    case FT::Graphic:
    case FT::Bytes: d.DataType = TFieldType::Graphic; break;
    }
    return d;
}

// Files of one original family in `folder`: the .DB and its companions (indexes, memo, validity,
// view), found without regard to case.
QStringList familyMembers(const QString& folder, const QString& base)
{
    // Anchored at both ends, so that a copy such as REKENING.BAK does not count as part of the
    // family, while REKENING.PX, REKENING.X0A and REKENING.YG0 do.
    static const QRegularExpression companion(QStringLiteral("^(PX|MB|VAL|TV|FAM|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]+|YG[0-9A-F]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList members;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The base name runs up to the last dot: "A.B.DB" belongs to "A.B", not to "A".
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) != 0)
            continue;
        if (fi.suffix().compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0 || companion.match(fi.suffix()).hasMatch())
            members << fi.fileName();
    }
    return members;
}

// A file that cannot be opened counts as different, so callers treat it as a conflict and never
// delete a source on the strength of it. Sizes are compared before either file is read into
// memory.
bool sameBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    return fa.readAll() == fb.readAll();
}

// The file of `to` that would stand in the way of moving the family of `dbName` there: one of
// the same name and other bytes. Empty when none.
QString familyConflict(const QString& from, const QString& dbName, const QString& to)
{
    // Looks without changing anything, so convertFolder can ask it for every table before work
    // starts. A target folder that does not exist yet holds no conflict, and neither does an
    // identical file, which moveFamily clears up.
    for (const QString& m : familyMembers(from, QFileInfo(dbName).completeBaseName())) {
        const QString there = QDir(to).filePath(m);
        if (QFileInfo::exists(there) && !sameBytes(QDir(from).filePath(m), there))
            return there;
    }
    return QString();
}

// Moves a family whole from `from` to `to`, the .DB last, so that an interrupted move leaves the
// .DB beside the others still to be moved. A file already there with the same bytes is the one
// an interrupted move left behind.
void moveFamily(const QString& from, const QString& dbName, const QString& to)
{
    const QString base = QFileInfo(dbName).completeBaseName();
    QStringList members = familyMembers(from, base);
    const QString db = sys::findNoCase(from, dbName);
    // The .DB goes to the end of the list because later runs recognise a family by it: while it is
    // still in `from`, install and restoreStranded find the table there and carry on with the
    // members that are left.
    if (!db.isEmpty()) {
        members.removeAll(QFileInfo(db).fileName());
        members << QFileInfo(db).fileName();
    }
    for (const QString& m : members) {
        const QString source = QDir(from).filePath(m);
        const QString target = QDir(to).filePath(m);
        // The bytes are compared before the source is removed, so of two different files with one
        // name neither is lost.
        if (QFileInfo::exists(target)) {
            if (!sameBytes(source, target))
                throw sys::SysError(QStringLiteral("Cannot move %1: %2 holds another file of that name")
                                        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
            if (!QFile::remove(source))
                throw sys::SysError(QStringLiteral("Cannot move %1").arg(QDir::toNativeSeparators(source)));
            continue;
        }
        if (!QFile::rename(source, target))
            throw sys::SysError(QStringLiteral("Cannot move %1 to %2")
                                    .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
    }
}

bool isDbFile(const QFileInfo& fi) { return fi.suffix().compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0; }

// Written by builds that moved each original aside before converting it.
const QString ConvertedList = QStringLiteral("converted.txt");
// In the work folder once every table converted: the names to put in place, one a line.
const QString ReadyList = QStringLiteral("ready.txt");

// Originals that an earlier run moved aside with no table in their place go back first, so that
// the folder is converted whole from what it holds.
void restoreStranded(const QString& folder, const QString& originals)
{
    if (!QFileInfo(originals).isDir())
        return;
    for (const QFileInfo& fi : QDir(originals).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // A name the folder already holds is skipped, since a table stands in its place and the
        // original aside is then just the kept copy. Files that are not original tables are left
        // where they are.
        if (!isDbFile(fi) || !isOriginalTable(fi.filePath()) || hasFile(folder, fi.fileName()))
            continue;
        moveFamily(originals, fi.fileName(), folder);
    }
    // The old list has no more use once the stranded tables are back; when it does not exist this
    // does nothing.
    QFile::remove(QDir(originals).filePath(ConvertedList));
}

void removeFolder(const QString& path)
{
    // A folder that is not there counts as removed, so callers need not look first.
    if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
        throw sys::SysError(QStringLiteral("Cannot remove the folder %1").arg(QDir::toNativeSeparators(path)));
}

// Puts the converted tables of `work` in place, each original family moved aside just before.
// Cut short, it goes on at the next start from the ready list.
QStringList install(const QString& folder, const QString& work, const QString& originals, QString* failedTable)
{
    if (!QFileInfo(originals).isDir() && !QDir().mkdir(originals))
        throw sys::SysError(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(originals)));
    // The names come from the list on disk, not from the caller, so a first run and one that
    // resumes take the same path through the loop.
    const QStringList names = sys::readTextLines(QDir(work).filePath(ReadyList), sys::Encoding::Utf8);
    QStringList installed;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // Set before the table is touched, so that whatever throws below leaves its name with the
        // caller; cleared after the loop.
        if (failedTable)
            *failedTable = name;
        const QString converted = QDir(work).filePath(name);
        const QString target = QDir(folder).filePath(name);
        // Each state an interruption can leave is covered. No file in the work folder: an earlier
        // run already put the table in place. Both files there: the original still has to go
        // aside. Converted file alone: the original has gone and the rename is all that remains.
        if (QFileInfo::exists(converted)) {
            if (QFileInfo::exists(target)) {
                // A table in our format under this name may hold data that the converted one
                // lacks, so it is not overwritten or moved aside.
                if (!isOriginalTable(target))
                    throw sys::SysError(QStringLiteral("Cannot put the converted %1 in place: the folder holds another table of that name")
                                            .arg(QDir::toNativeSeparators(target)));
                moveFamily(folder, name, originals);
            }
            if (!QFile::rename(converted, target))
                throw sys::SysError(QStringLiteral("Cannot move %1 to %2")
                                        .arg(QDir::toNativeSeparators(converted), QDir::toNativeSeparators(target)));
        }
        installed << name;
    }
    // The ready list goes with the work folder, so this must come after the last rename; removed
    // sooner, an interruption would leave nothing to resume from.
    removeFolder(work);
    if (failedTable)
        failedTable->clear();
    return installed;
}

} // namespace

// The order of this list is the order of the upgrade, so a new step belongs at the end. The key is
// written to "reset.ini" for the program folder; the marker is a file in each payroll folder that
// has had the step. Changing either for an existing step makes it run again where it was already
// done.
const QList<Step>& steps()
{
    // A step migrates each changed table straight to today's structure, so a later step that
    // migrates it again leaves a table already there as it is. FIRMA.DB stops at the 2014
    // structure in "2014" (a record already past it keeps its fields) and reaches today's in
    // "2019d"; only the company record is kept.
    static const Migration firma2014{.table = "FIRMA.DB", .structure = "Firma2.DB", .label = "Firma",
                                     .firstRecordOnly = true, .forwardOnly = true, .programFolderToo = true};
    static const Migration firma{.table = "FIRMA.DB", .structure = "FIRMA.DB", .label = "Firma", .firstRecordOnly = true,
                                 .programFolderToo = true};
    static const Migration aanstel{"AANSTEL.DB", "AANSTEL.DB", "Aanstel"};
    static const Migration bstaat{"BSTAAT.DB", "BSTAAT.DB", "Bstaat"};
    static const Migration bstaat1{"BSTAAT1.DB", "BSTAAT1.DB", "Bstaat1"};
    static const Migration periodes{"PERIODES.DB", "PERIODES.DB", "Periodes"};
    // The payroll's own pay items only: new payrolls here take theirs from the declaration, so
    // the program folder's copy is not refilled from this payroll.
    static const Migration rekening{"REKENING.DB", "REKENING.DB", "Rekening"};
    static const Migration rekon{"REKON.DB", "REKON.DB", "Recon"};
    static const QStringList eti = {"ETIReport.DB", "ETIReport1.DB", "ETIMaand.DB", "ETI_split.DB"};

    // key, marker, markers written before it, migrations, new tables
    static const QList<Step> table = {
        {"2014", "Ver2014.txt", {}, {firma2014, aanstel, bstaat, bstaat1, periodes, rekening}, {}},
        {"2014n", "Ver2014n.txt", {}, {rekon}, {"ETIReport.DB"}},
        {"2015h", "Ver2015h.txt", {}, {}, eti},
        {"2015ii", "Ver2015ii.txt", {"Ver2015i.txt"}, {}, eti},
        {"2015r", "Ver2015r.txt", {}, {rekon}, {"ETIReport1.DB"}},
        {"2015u", "Ver2015u.txt", {}, {bstaat}, {}},
        {"2016g", "Ver2016g.txt", {}, {aanstel}, {"Kodes.DB"}},
        {"2016i", "Ver2016i.txt", {}, {}, {"Kodes.DB"}},
        {"2019", "Ver2019.txt", {}, {}, {"UI19_Schedule.DB"}},
        {"2019d", "Ver2019d.txt", {}, {firma}, {}},
        {"2021d", "Ver2021d.txt", {}, {}, {"NamKodes.DB"}},
    };
    return table;
}

// A missing file or key is no error: the phone number is then empty, which failureText words
// differently, and the code page is 1252.
Settings readSettings(const QString& folder)
{
    Settings s;
    const TIniFile ini(sys::resolveNoCase(folder, QStringLiteral("Installation.ini")));
    s.supportPhone = ini.ReadString(QStringLiteral("Upgrade"), QStringLiteral("SupportPhone"), QString());
    s.codePage = ini.ReadInteger(QStringLiteral("Upgrade"), QStringLiteral("CodePage"), 1252);
    return s;
}

// ---- tables of the original platform ----

bool isOriginalTable(const QString& dbPath)
{
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Decided by content, as both kinds of table bear the .DB extension. The length of 16 is given
    // so that the zero byte ending the SQLite header is compared too. A file that cannot be opened
    // or has fewer than 88 bytes (0x58) is not taken for an original.
    const QByteArray head = f.read(16);
    return f.size() >= 0x58 && head != QByteArray("SQLite format 3\0", 16);
}

// With `declared` null the structure is built from the source table itself. Values that do not fit
// do not stop the conversion: they are cut or left empty and a line goes to `report`. An exception
// means that `target` was not written.
void convertTable(const QString& originalDb, const QString& target, const TableDeclaration* declared,
                  int fallbackCodePage, QStringList& report)
{
    const paradox::Table source(originalDb, fallbackCodePage);
    const QString name = QFileInfo(target).fileName();

    TTableStructure structure;
    if (declared) {
        structure = declared->Structure;
    } else {
        // The key is made of the first `keyFields` fields: with a count of 2 the first two fields
        // form the primary index, in that order. With 0 the table gets no index.
        QStringList key;
        for (const paradox::Field& f : source.fields()) {
            structure.Fields << ownField(f);
            if (key.size() < source.header().keyFields)
                key << f.name;
        }
        if (!key.isEmpty()) {
            TIndexDef k;
            k.Fields = key;
            k.Primary = true;
            structure.Indexes << k;
        }
    }
    // Where each of our fields takes its value from, by name.
    QList<int> from;
    // Holds one source position for each of our fields, below 0 where the source has no such
    // field; those fields stay unset in each record.
    for (const TFieldDef& f : structure.Fields)
        from << source.fieldIndex(f.Name);
    // Source fields without a place in ours. Their values are written to the report below, so they
    // can still be looked up there.
    QList<int> dropped;
    for (int i = 0; i < source.fields().size(); ++i)
        if (!from.contains(i))
            dropped << i;

    const QString folder = QFileInfo(target).absolutePath();
    // The table is built under a name like ".REKENING.DB.converting", whose extension is not DB,
    // so a half-written one is not taken for a table by isDbFile. What an earlier run left under
    // that name is removed first.
    const QString temp = QStringLiteral(".") + name + QStringLiteral(".converting");
    QFile::remove(QDir(folder).filePath(temp));
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(temp);
    t.FieldDefs = structure.Fields;
    t.IndexDefinitions = structure.Indexes;
    try {
        t.CreateTable();
        t.Open();
        QList<TField*> fields;
        for (const TFieldDef& f : structure.Fields)
            fields << &t.FieldByName(f.Name);
        // One transaction spans all the records, and it is committed after the last one is posted.
        SessionTransaction tx(TSession::Default());
        int row = 0;
        source.forEach([&](const QList<paradox::Value>& record) {
            ++row;
            t.Append();
            for (int i = 0; i < fields.size(); ++i) {
                if (from[i] < 0)
                    continue;
                // Declared inside the loop so that it starts empty for each field; otherwise one
                // bad value would be reported again for the fields after it.
                QString problem;
                const Value v = ours(record[from[i]], structure.Fields[i], problem);
                if (!problem.isEmpty())
                    report << QStringLiteral("%1, record %2, field %3: %4").arg(name).arg(row).arg(structure.Fields[i].Name, problem);
                if (!isNull(v))
                    fields[i]->setValue(v);
            }
            for (int j : dropped)
                if (!std::holds_alternative<std::monostate>(record[j]))
                    report << QStringLiteral("%1, record %2: the field %3 is not in the current structure; its value was '%4'")
                                  .arg(name).arg(row).arg(source.fields()[j].name, valueText(record[j]));
            t.Post();
            return true;
        });
        for (const QString& odd : source.oddValues())
            report << QStringLiteral("%1, %2, read as empty").arg(name, odd);
        tx.Commit();
        t.Close();
    } catch (...) {
        // The transaction has left its scope by now. The table is closed before its file is
        // removed because Windows does not delete a file that is still open.
        t.Close();
        QFile::remove(QDir(folder).filePath(temp));
        throw;
    }
    // The finished table gets its real name in one step. QFile::rename does not overwrite, so
    // `target` must not exist beforehand; convertFolder sees to that by starting with a new work
    // folder.
    if (!QFile::rename(QDir(folder).filePath(temp), target)) {
        QFile::remove(QDir(folder).filePath(temp));
        throw sys::SysError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target)));
    }
}

// Converts the folder's original tables as one set and returns the names put in place, an empty
// list when there was nothing to do. On an exception `failedTable` holds the table being worked
// on, if one was reached, and `folderUnchanged` tells whether the swap of files had yet to begin.
QStringList convertFolder(const QString& folder, int fallbackCodePage, QString* failedTable, bool* folderUnchanged)
{
    const QString originals = QDir(folder).filePath(OriginalsFolder);
    const QString work = QDir(folder).filePath(ConvertingFolder);
    if (folderUnchanged)
        *folderUnchanged = true;

    // Every table converted by a run cut short while putting them in place: finish that.
    if (QFileInfo::exists(QDir(work).filePath(ReadyList))) {
        // The earlier run may already have moved some originals, so the folder can no longer be
        // called unchanged.
        if (folderUnchanged)
            *folderUnchanged = false;
        return install(folder, work, originals, failedTable);
    }
    // Whatever else a run cut short left there is begun again.
    removeFolder(work);
    restoreStranded(folder, originals);

    QStringList names;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
        if (isDbFile(fi) && isOriginalTable(fi.filePath()))
            names << fi.fileName();
    if (names.isEmpty())
        return names;
    // Conflicts are looked for across the whole set before the first conversion, so that one is
    // found here and not halfway through install, when some tables would already be swapped.
    for (const QString& name : names) {
        const QString conflict = familyConflict(folder, name, originals);
        if (!conflict.isEmpty()) {
            if (failedTable)
                *failedTable = name;
            throw sys::SysError(QStringLiteral("The folder %1 already holds another %2")
                                    .arg(QDir::toNativeSeparators(originals), QFileInfo(conflict).fileName()));
        }
    }

    // Every table into the work folder; the folder itself is touched only once all converted.
    if (!QDir().mkpath(work))
        throw sys::SysError(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(work)));
    // Lines are collected in memory and written after the whole set has converted; a run that
    // fails here and is repeated does not list the same losses twice.
    QStringList report;
    try {
        for (const QString& name : names) {
            if (failedTable)
                *failedTable = name;
            QStringList lines;
            convertTable(QDir(folder).filePath(name), QDir(work).filePath(name), catalogue::find(name), fallbackCodePage, lines);
            report << lines;
        }
        // The turning point: before this file exists, the next start throws the work folder away
        // and begins again; once it exists, the next start completes the installation instead.
        sys::writeTextFile(QDir(work).filePath(ReadyList), names, sys::Encoding::Utf8);
    } catch (...) {
        QDir(work).removeRecursively();
        throw;
    }
    if (folderUnchanged)
        *folderUnchanged = false;
    // Written ahead of install, because a run that resumes from the ready list does not convert
    // again and would have no lines to add.
    addToReport(folder, report);
    return install(folder, work, originals, failedTable);
}

// ---- the version steps ----

QStringList payrollFolders(const QString& programFolder, const QString& marker)
{
    // A folder counts as a payroll when it holds both aanstel1.db and firma.db, in any case of
    // letters. Those that already have `marker` are left out; an empty marker lists them all.
    QStringList folders;
    for (const QFileInfo& fi : QDir(programFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = fi.fileName();
        if (name.startsWith('.') || isReservedFolder(name))
            continue;
        const QString path = fi.filePath();
        if (!hasFile(path, QStringLiteral("aanstel1.db")) || !hasFile(path, QStringLiteral("firma.db")))
            continue;
        if (!marker.isEmpty() && hasFile(path, marker))
            continue;
        folders << path;
    }
    return folders;
}

// Returns false when the table was left alone, true when it was restructured. A step that is run
// again can therefore call it for tables it has already migrated.
bool migrateTable(const QString& folder, const QString& fileName, const TTableStructure& target, bool forwardOnly,
                  bool firstRecordOnly, Progress* progress, const QString& label)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(fileName);
    if (!t.Exists())
        throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(QDir::toNativeSeparators(t.FilePath())));
    const TTableStructure current = t.ReadStructure();
    if (current == target)
        return false;
    auto findIn = [](const QList<TFieldDef>& list, const QString& name) -> const TFieldDef* {
        for (const TFieldDef& f : list)
            if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    // Having each of the target's fields is enough here, whatever else differs: a FIRMA.DB with
    // the fields of Firma2.DB and newer ones besides is left alone, where a restructure would drop
    // the newer ones.
    if (forwardOnly) {
        bool all = true;
        for (const TFieldDef& f : target.Fields)
            all = all && findIn(current.Fields, f.Name);
        if (all)
            return false;
    }

    // What the new structure cannot hold, listed before anything changes.
    QStringList report;
    const QString name = QFileInfo(t.FilePath()).fileName();
    t.Open();
    if (progress)
        progress->tableStarted(label, t.RecordCount());
    int row = 0;
    for (t.First(); !t.Eof(); t.Next()) {
        ++row;
        for (const TFieldDef& f : current.Fields) {
            const TField* field = &t.FieldByName(f.Name);
            if (field->IsNull())
                continue;
            const TFieldDef* n = findIn(target.Fields, f.Name);
            // With `firstRecordOnly` the records from the second on are deleted below, so each of
            // their filled fields is listed: a second record with three filled fields gives three
            // lines.
            if (!n || (firstRecordOnly && row > 1)) {
                report << QStringLiteral("%1, record %2: the field %3 is not in the current structure; its value was '%4'")
                              .arg(name).arg(row).arg(f.Name, field->AsString());
            } else if (n->DataType == TFieldType::String && tablevalues::isTextType(f.DataType)) {
                const QString s = field->AsString();
                const int size = n->Size ? n->Size : tablevalues::DefaultStringSize;
                if (s.size() > size)
                    report << QStringLiteral("%1, record %2, field %3: '%4' cut to '%5'").arg(name).arg(row).arg(f.Name, s, s.left(size));
            }
        }
    }
    // The report is on disk before the restructure drops or cuts anything, so the old values can
    // be read there even if what follows fails.
    t.Close();
    addToReport(folder, report);

    // The new structure and the deletion of the surplus records share one transaction and are
    // committed together.
    SessionTransaction tx(TSession::Default());
    t.Restructure(target);
    if (firstRecordOnly) {
        t.Open();
        t.First();
        // Steps past the record that is kept. The loop has no Next because Delete leaves the
        // cursor on the following record, or at the end after the last one; an added Next would
        // skip every second record.
        if (!t.Eof())
            t.Next();
        while (!t.Eof())
            t.Delete();
        t.Close();
    }
    tx.Commit();
    if (progress)
        progress->tableFinished();
    return true;
}

namespace {

void copyTables(const QString& programFolder, const QString& folder, const QStringList& names)
{
    for (const QString& n : names)
        onTable(n, [&] { catalogue::copyTemplate(programFolder, n, folder, n); });
}

void writeMarker(const QString& programFolder, const QString& folder, const QString& marker)
{
    // The marker's name is passed as the table, so a failure to write it shows which marker it
    // was.
    onTable(marker, [&] {
        const QString source = sys::findNoCase(programFolder, marker);
        const QString target = sys::resolveNoCase(folder, marker);
        if (source.isEmpty()) {
            // Only a marker's presence counts.
            sys::writeFileAtomically(target, QByteArray());
        } else {
            const auto r = sys::TableFiles::copyMember(source, target);
            if (!r)
                throw sys::SysError(r.error);
        }
    });
}

void migrate(const QString& folder, const Migration& m, Progress* progress)
{
    // `structure` names the declaration and may differ from `table`: in "2014" FIRMA.DB is given
    // the structure declared as Firma2.DB.
    onTable(m.table, [&] {
        migrateTable(folder, m.table, catalogue::get(m.structure).Structure, m.forwardOnly, m.firstRecordOnly, progress,
                     m.label);
    });
}

} // namespace

// Throws at the first failure and writes no marker then, so payrollFolders lists the folder for
// the same step at the next start. Migrations that were completed find their structure already
// right and return at once.
void upgradePayrollFolder(const Step& step, const QString& programFolder, const QString& folder, Progress* progress)
{
    for (const Migration& m : step.migrations)
        migrate(folder, m, progress);
    copyTables(programFolder, folder, step.newTables);
    // Last, and only now that everything else succeeded.
    for (const QString& m : step.earlierMarkers)
        writeMarker(programFolder, folder, m);
    // The step's own marker follows the earlier ones, as it is the one that takes the folder off
    // the list for this step.
    writeMarker(programFolder, folder, step.marker);
}

QList<Failure> upgradeAll(const QString& programFolder, const QStringList& conversionFolders, Progress& progress)
{
    QList<Failure> failures;
    QSet<QString> failed;
    // A folder that fails is left out of the steps that follow in this run, since each step builds
    // on those before it. Paths are made absolute so that different spellings relative to the
    // current folder match. A failure of the program folder does not hold back the payrolls
    // beneath it, whose paths differ.
    auto fail = [&](const QString& folder, const QString& table, const QString& error, bool unchanged = false) {
        failures << Failure{folder, table, error, unchanged};
        failed.insert(QFileInfo(folder).absoluteFilePath());
    };

    // The original platform's tables first: those of the given folders and of every folder that
    // is, or was before its conversion began, a payroll.
    QStringList folders = conversionFolders;
    for (const QFileInfo& fi : QDir(programFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (fi.fileName().startsWith('.') || isReservedFolder(fi.fileName()))
            continue;
        // An installation cut short may have moved one of the two tables aside already: with
        // AANSTEL1.DB among the originals and FIRMA.DB still in place, the folder must still be
        // found so that its conversion can be completed.
        const QString kept = QDir(fi.filePath()).filePath(OriginalsFolder);
        if ((hasFile(fi.filePath(), "aanstel1.db") || hasFile(kept, "aanstel1.db")) &&
            (hasFile(fi.filePath(), "firma.db") || hasFile(kept, "firma.db")))
            folders << fi.filePath();
    }
    const int codePage = readSettings(programFolder).codePage;
    // A folder may be given by the caller and found by the search as well; it is converted once,
    // at its first place in the list.
    QSet<QString> seen;
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).absoluteFilePath();
        if (folder.isEmpty() || seen.contains(canonical) || !QFileInfo(folder).isDir())
            continue;
        seen.insert(canonical);
        // Both are fresh for each folder, and convertFolder fills them in as it goes, so the
        // handler knows how far it came.
        QString table;
        bool unchanged = true;
        try {
            convertFolder(folder, codePage, &table, &unchanged);
        } catch (const std::exception& e) {
            fail(folder, table, errorText(e), unchanged);
        }
    }

    const QString iniPath = sys::resolveNoCase(programFolder, QStringLiteral("reset.ini"));
    for (const Step& step : steps()) {
        // Listed anew for each step, so that a folder that failed in an earlier step, or in the
        // conversion, is missing from it.
        QStringList list;
        for (const QString& f : payrollFolders(programFolder, step.marker))
            if (!failed.contains(QFileInfo(f).absoluteFilePath()))
                list << f;
        try {
            // A missing key reads as 0, meaning not done. The 1 is written after the migrations,
            // so a failure leaves the step to be tried again at the next start, while the payroll
            // folders below still get their turn now.
            TIniFile ini(iniPath);
            if (ini.ReadInteger(QStringLiteral("UPGRADE"), step.key, 0) == 0) {
                // The program folder's own tables, those it has.
                for (const Migration& m : step.migrations)
                    if (m.programFolderToo && hasFile(programFolder, m.table))
                        migrate(programFolder, m, &progress);
                ini.WriteInteger(QStringLiteral("UPGRADE"), step.key, 1);
            }
        } catch (const StepError& e) {
            fail(programFolder, e.table, errorText(e));
        } catch (const std::exception& e) {
            fail(programFolder, QStringLiteral("reset.ini"), errorText(e));
        }
        // Progress is not told of a step that has no folders, so passStarted never gets an empty
        // list.
        if (list.isEmpty())
            continue;
        progress.passStarted(list);
        for (int i = 0; i < list.size(); ++i) {
            progress.folderStarted(list[i], i);
            // Exceptions end the work on this folder alone; the loop goes on to the next, and
            // passFinished is still reached.
            try {
                upgradePayrollFolder(step, programFolder, list[i], &progress);
            } catch (const StepError& e) {
                fail(list[i], e.table, errorText(e));
            } catch (const std::exception& e) {
                fail(list[i], QString(), errorText(e));
            }
        }
        progress.passFinished();
    }
    return failures;
}

QString failureText(const Failure& f, const Settings& settings)
{
    // Puts together a general line, where to telephone, the folder with the table if one is known,
    // the error itself and what happens next.
    QString text = QStringLiteral("Daar is 'n fout met die oordra van leêrs.\n");
    text += settings.supportPhone.isEmpty()
                ? QStringLiteral("Please telephone the support desk.")
                : QStringLiteral("Please telephone the support desk at %1.").arg(settings.supportPhone);
    text += QStringLiteral("\n\n%1").arg(QDir::toNativeSeparators(f.folder));
    if (!f.table.isEmpty())
        text += QStringLiteral(", %1").arg(f.table);
    text += QStringLiteral(":\n%1\n\n").arg(f.error);
    // upgradeAll passes true just for a conversion that stopped before its ready list was
    // complete; failures of the version steps get the second wording.
    text += f.folderUnchanged
                ? QStringLiteral("No table of the folder was converted: the folder is unchanged, every original table "
                                 "where it was. Its conversion is tried again at the next start.")
                : QStringLiteral("The upgrade of the folder stopped at this table; it goes on at the next start.");
    return text;
}

void runUpgrade(const QString& programFolder, const QStringList& conversionFolders, Progress& progress, Dialogs& dialogs)
{
    // Both stand outside the try so that the loop below can use them after an exception: if the
    // settings could not be read, the message goes out without a phone number.
    QList<Failure> failures;
    Settings settings;
    try {
        settings = readSettings(programFolder);
        failures = upgradeAll(programFolder, conversionFolders, progress);
    } catch (const std::exception& e) {
        failures << Failure{programFolder, QString(), errorText(e)};
    }
    // Shown after all the work is over, one message for each failure, so that no dialog holds up
    // the folders still to be upgraded.
    for (const Failure& f : failures)
        dialogs.error(failureText(f, settings));
}

} // namespace upgrade
