#pragma once
#include <optional>

#include <QFile>
#include <QStringList>

#include "payrun/paye.h"

// Stands in for the library: records each operation with the question it found, and answers
// with `answer` (or, when it is unset, writes no answer at all).
class FakeTaxTables : public TaxTablesLibrary
{
  public:
    bool loadable = true;
    std::optional<QByteArray> answer = QByteArray("0");
    QStringList calls;
    QList<QByteArray> questions;
    int loaded = 0;
    int released = 0;

    bool load() override
    {
        loaded += loadable;
        return loadable;
    }
    QString errorString() const override { return QStringLiteral("/opt/lone/libtaxtables.so not found"); }
    void call(const QString& operation) override
    {
        calls << operation;
        QFile q(QStringLiteral("Vraag.txt"));
        questions << (q.open(QIODevice::ReadOnly) ? q.readAll() : QByteArray());
        if (answer) {
            QFile a(QStringLiteral("Antwoord.txt"));
            if (a.open(QIODevice::WriteOnly))
                a.write(*answer + "\r\n");
        }
    }
    void release() override { ++released; }
};
