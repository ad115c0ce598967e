#include "piecework_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/formdata.h"
#include "mail/upload_server.h"
#include "platform/net/net_error.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

namespace {

// Every row of `t` in its current order through `line`; the row the screen shows is put back.
QStringList eachRow(TTable& t, const std::function<QString(TTable&)>& line)
{
    ensureOpen(t);
    if (t.Editing())
        t.Post();
    const TBookmark at = t.GetBookmark();
    t.DisableControls();
    QStringList lines;
    try {
        for (t.First(); !t.Eof(); t.Next())
            lines << line(t);
    } catch (...) {
        t.EnableControls();
        throw;
    }
    if (t.BookmarkValid(at))
        t.GotoBookmark(at);
    t.EnableControls();
    return lines;
}

QString numbered(const char* prefix, int k) { return QLatin1String(prefix) + QString::number(k); }

} // namespace

QStringList periodsLines(TFormdata& d)
{
    return eachRow(d.Table6, [](TTable& t) {
        const bool posted = t.FieldByName("Opdateer").AsString().trimmed().compare("JA", Qt::CaseInsensitive) == 0;
        const TField& begin = t.FieldByName("Begindatum");
        const TField& end = t.FieldByName("Einddatum");
        return t.FieldByName("Periodenr").AsString() + QLatin1Char(',') +
               (begin.IsNull() ? QString() : sys::formatDate(begin.AsDate())) + QLatin1Char(',') +
               (end.IsNull() ? QString() : sys::formatDate(end.AsDate())) + QLatin1Char(',') +
               (posted ? QStringLiteral("True") : QStringLiteral("False"));
    });
}

QStringList workersLines(TFormdata& d)
{
    return eachRow(d.Table16, [](TTable& t) {
        return t.FieldByName("Nommer").AsString() + QLatin1Char(',') + t.FieldByName("Naam").AsString() +
               QLatin1Char(',') + t.FieldByName("Werkspan").AsString() + QLatin1Char(',') +
               sys::formatFloat(t.FieldByName("Tarief1").AsFloat());
    });
}

QStringList workgroupsLines(TFormdata& d)
{
    ensureOpen(d.Table4);
    const QString saved = d.Table4.IndexName();
    if (saved.compare("alfabeties", Qt::CaseInsensitive) != 0)
        d.Table4.SetIndexName(QStringLiteral("alfabeties"));
    QStringList lines;
    try {
        lines = eachRow(d.Table4, [](TTable& t) { return t.FieldByName("Werkspan").AsString(); });
    } catch (...) {
        d.Table4.SetIndexName(saved);
        throw;
    }
    if (d.Table4.IndexName() != saved)
        d.Table4.SetIndexName(saved);
    return lines;
}

bool exportForVelderBoer(TFormdata& d, Dialogs& dialogs, const QString& folder)
{
    if (dialogs.message(Dialogs::Kind::Confirmation, VelderBoerQuestion, Dialogs::Buttons::OkCancel) !=
        Dialogs::Answer::Ok)
        return false;
    const std::pair<QString, QStringList (*)(TFormdata&)> steps[] = {{QStringLiteral("Periods.vb2"), periodsLines},
                                                                     {QStringLiteral("Workers.vb2"), workersLines},
                                                                     {QStringLiteral("Workgroups.vb2"), workgroupsLines}};
    for (const auto& [file, lines] : steps) {
        try {
            sys::writeTextFile(QDir(folder).filePath(file), lines(d));
            dialogs.information(QStringLiteral("Exported ") + file);
        } catch (const std::exception&) {
            dialogs.message(Dialogs::Kind::Error, QStringLiteral("Error while exporting ") + file);
        }
    }
    dialogs.information(PieceWorkDone);
    return true;
}

void applyPieceWork(TFormdata& d, const QStringList& lines, SkippedLines& skipped)
{
    TTable& sheets = d.Table16;
    ensureOpen(sheets);
    if (sheets.Editing())
        sheets.Post();
    SessionTransaction tx(d.Session1);
    try {
        PaysheetLookup lookup(sheets);
        for (int n = 0; n < lines.size(); ++n) {
            const QStringList fields = splitFields(lines[n]);
            bool complete = true;
            for (int k = 0; k < 5; ++k)
                complete = complete && !fieldAt(fields, k).isEmpty();
            if (!complete) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::EmptyField};
                continue;
            }
            const int number = toInteger(fields[0]);
            const int slot = toInteger(fields[1]);
            const double quantity = toNumber(fields[3]);
            const double rate = toNumber(fields[4]);
            if (!lookup.find(number)) {
                skipped << SkippedLine{n + 1, SkippedLine::Reason::NoPaysheet, number};
                continue;
            }
            sheets.Edit();
            if (slot >= 1 && slot <= 10) {
                sheets.FieldByName(numbered("Beskr", slot)).SetAsString(fields[2]);
                sheets.FieldByName(numbered("Hoev", slot)).SetAsFloat(quantity);
                sheets.FieldByName(numbered("Tarief", slot)).SetAsCurrency(rate);
            }
            sheets.Post();
        }
    } catch (...) {
        if (sheets.Editing())
            sheets.Cancel();
        tx.Commit(); // the lines before the one that stopped it stay
        throw;
    }
    tx.Commit();
}

void importPieceWorkFrom(TFormdata& d, Dialogs& dialogs, const QString& path)
{
    const QStringList lines = sys::readTextLines(path);
    SkippedLines skipped;
    try {
        applyPieceWork(d, lines, skipped);
    } catch (...) {
        reportSkippedLines(dialogs, skipped);
        throw;
    }
    reportSkippedLines(dialogs, skipped);
}

bool importPieceWorkFile(TFormdata& d, Dialogs& dialogs)
{
    const QString path = dialogs.openFile(QStringLiteral("Open"), QString(), QString());
    if (path.isEmpty())
        return false;
    importPieceWorkFrom(d, dialogs, path);
    return true;
}

QString uploadFolderFile(const QString& folder) { return sys::resolveNoCase(folder, QStringLiteral("UploadFolder.txt")); }

QString clientFolderName(const QString& folder)
{
    const QStringList lines = sys::readTextLines(uploadFolderFile(folder));
    return lines.isEmpty() ? QString() : lines.first();
}

QString pieceWorkLogName(const QString& payroll, int period)
{
    return payroll + QLatin1Char('_') + QString::number(period) + QStringLiteral("_BoerLogFile.txt");
}

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")) || name.contains(QLatin1Char(':')))
        return false;
    return !QDir::isAbsolutePath(name);
}

QString logLineFileName(const QString& line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? QString() : line.left(comma);
}

QStringList loadPieceWorkList(const UploadServerSettings& server, const PieceWorkPlace& place, Dialogs& dialogs)
{
    const QString listFile = uploadFolderFile(place.dataFolder);
    if (!QFileInfo::exists(listFile)) {
        dialogs.message(Dialogs::Kind::Information, QStringLiteral("File ") + listFile +
                                                        QStringLiteral(" not found. Contact support if File ") +
                                                        listFile + QStringLiteral("does not exists."));
        return {};
    }
    try {
        const QString client = clientFolderName(place.dataFolder);
        const QString logName = pieceWorkLogName(place.payroll, place.period);
        const QString local = QDir(place.payrollFolder).filePath(logName);
        // No old log stands in for one the server did not give.
        const QString old = sys::resolveNoCase(place.payrollFolder, logName);
        if (QFileInfo::exists(old) && !QFile::remove(old))
            throw sys::SysError(QStringLiteral("Unable to remove ") + old);
        try {
            downloadFromUploadFolder(server, client, logName, local);
        } catch (const net::NetError&) {
            dialogs.message(Dialogs::Kind::Information, ServerProblem);
            return {};
        }
        return sys::readTextLines(local);
    } catch (const std::exception&) {
        dialogs.message(Dialogs::Kind::Information, ListProblem);
        return {};
    }
}

QString downloadSelectedPieceWork(const UploadServerSettings& server, const PieceWorkPlace& place,
                                  const QString& selectedLine, Dialogs& dialogs)
{
    QString client;
    try {
        client = clientFolderName(place.dataFolder);
    } catch (const std::exception&) {
        dialogs.message(Dialogs::Kind::Information, DownloadProblem);
        return {};
    }
    if (selectedLine.isEmpty()) {
        dialogs.message(Dialogs::Kind::Information, SelectAFile);
        return {};
    }
    const QString name = logLineFileName(selectedLine);
    if (name.isEmpty()) {
        dialogs.message(Dialogs::Kind::Information, DownloadServerProblem);
        return {};
    }
    // The name comes from the server: it may only name a file of the payroll folder.
    if (!isPlainFileName(name)) {
        dialogs.message(Dialogs::Kind::Information, DownloadProblem);
        return {};
    }
    const QString local = sys::resolveNoCase(place.payrollFolder, name);
    try {
        downloadFromUploadFolder(server, client, name, local);
    } catch (const net::NetError&) {
        dialogs.message(Dialogs::Kind::Information, DownloadServerProblem);
        return {};
    } catch (const std::exception&) {
        dialogs.message(Dialogs::Kind::Information, DownloadProblem);
        return {};
    }
    return local;
}

} // namespace paysheet
