/*
 * Supplies what report tests share: small client data sets filled from literal rows, paths for
 * input and output files, and a check on the wording of a finished PDF. For that check pdfText
 * turns the file into plain text through the external pdftotext program, and inOrder then looks
 * for the expected texts in reading order.
 */
#pragma once
#include <memory>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include "platform/report/report.h"
#include "platform/table/client_dataset.h"
#include "qt_printers.h"
#include "test_dialogs.h"
#include "test_files.h"

// Scripted dialogs whose unexpected questions fail the test.
inline std::unique_ptr<ScriptedDialogs> scriptedDialogs()
{
    return std::make_unique<TestDialogs>();
}

inline TFieldDef fieldDef(const QString& name, TFieldType type, int size = 0)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    return d;
}

// A client dataset with these fields and rows (values in field order, as variants).
inline std::unique_ptr<TClientDataSet> makeDataSet(const QString& name, const QList<TFieldDef>& fields,
                                                   const QList<QVariantList>& rows)
{
    auto ds = std::make_unique<TClientDataSet>();
    ds->Name = name;
    ds->FieldDefs = fields;
    ds->CreateDataSet();
    for (const QVariantList& row : rows) {
        ds->Append();
        // Null values are skipped, so such a field keeps what Append gave it; a row shorter than
        // the field list leaves its last fields the same way.
        for (int i = 0; i < row.size(); ++i)
            if (!row[i].isNull())
                ds->Field(i).SetAsVariant(row[i]);
        ds->Post();
    }
    // Appending leaves the data set on the last row, so a reader that starts at the current record
    // needs this step back.
    ds->First();
    return ds;
}

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(VL_FIXTURES "/report/") + name;
}

inline QString artifactPath(const QString& name)
{
    // The folder is made on demand; mkpath also succeeds when it is already there.
    QDir().mkpath(QStringLiteral(VL_ARTIFACTS "/report"));
    return QStringLiteral(VL_ARTIFACTS "/report/") + name;
}

// The text pdftotext finds in a PDF, page breaks as form feeds.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished also returns false when the program could not be started, so a machine
    // without pdftotext gets a failed test and an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether every text appears in `haystack` in the given order.
inline ::testing::AssertionResult inOrder(const QString& haystack, const QStringList& texts)
{
    qsizetype at = 0;
    for (const QString& t : texts) {
        const qsizetype found = haystack.indexOf(t, at);
        if (found < 0)
            return ::testing::AssertionFailure()
                   << "\"" << t.toStdString() << "\" not found after position " << at << " in:\n"
                   << haystack.toStdString();
        // The search goes on behind the match, so a text listed twice must occur twice: {"Total",
        // "Total"} fails on a page with one "Total".
        at = found + t.size();
    }
    return ::testing::AssertionSuccess();
}
