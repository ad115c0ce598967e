#include "table_templates.h"

#include <cstdio>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "platform/system/file_lookup.h"

namespace test_templates {

namespace {

const char KeyFile[] = ".key"; // hidden, so a listing of the templates leaves it out

QByteArray readKey(const QString& folder)
{
    QFile f(QDir(folder).filePath(QLatin1String(KeyFile)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString declarationsKey(const QList<TableDeclaration>& declarations)
{
    QByteArray text;
    auto line = [&](const QStringList& parts) { text += parts.join(QLatin1Char('\t')).toUtf8() + '\n'; };
    for (const TableDeclaration& d : declarations) {
        line({QStringLiteral("table"), d.FileName, QString::number(int(d.Location))});
        for (const TFieldDef& f : d.Structure.Fields)
            line({QStringLiteral("field"), f.Name, QString::number(int(f.DataType)), QString::number(f.Size),
                  QString::number(f.Required)});
        for (const TIndexDef& i : d.Structure.Indexes)
            line({QStringLiteral("index"), i.Name, i.Fields.join(QLatin1Char(';')), QString::number(i.Primary),
                  QString::number(i.CaseInsensitive), QString::number(i.Descending), i.LeadField, i.LeadValue});
    }
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

bool writeSet(const QString& folder, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString building = folder + QStringLiteral(".new");
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building))
        return fail(QStringLiteral("cannot make ") + building);
    try {
        catalogue::writeMissingTemplates(building);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    QFile key(QDir(building).filePath(QLatin1String(KeyFile)));
    if (!key.open(QIODevice::WriteOnly) || key.write(declarationsKey().toLatin1()) < 0 || !key.flush())
        return fail(QStringLiteral("cannot write ") + key.fileName());
    key.close();
    QDir(folder).removeRecursively();
    if (!QDir().rename(building, folder))
        return fail(QStringLiteral("cannot rename ") + building);
    return true;
}

QString buildFolder() { return QStringLiteral(VL_TEST_TEMPLATES); }

QString usableSet(const QString& set)
{
    // The key is written last, so a set that has it is complete.
    const QByteArray key = readKey(set);
    return !key.isEmpty() && key == declarationsKey().toLatin1() ? set : QString();
}

QString folder()
{
    static const QString found = [] {
        if (const QString built = usableSet(buildFolder()); !built.isEmpty())
            return built;
        // A program built apart from the set, or a set of other declarations: never use it.
        static QTemporaryDir own;
        std::fprintf(stderr, "The build's table templates in %s are missing or stale; writing them here.\n",
                     qPrintable(buildFolder()));
        catalogue::writeMissingTemplates(own.path());
        return own.path();
    }();
    return found;
}

QStringList copyInto(const QString& target)
{
    QDir().mkpath(target);
    const QDir from(folder());
    QStringList copied;
    for (const QString& file : from.entryList(QDir::Files, QDir::Name)) {
        if (!sys::findNoCase(target, file).isEmpty())
            continue;
        if (!QFile::copy(from.filePath(file), QDir(target).filePath(file))) {
            ADD_FAILURE() << "cannot copy the template " << file.toStdString() << " to " << target.toStdString();
            continue;
        }
        copied << file;
    }
    return copied;
}

} // namespace test_templates
