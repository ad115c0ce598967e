#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "data/catalogue.h"

// The table templates, written once per build instead of once per test case: writing them costs
// a disk sync per table, copying them does not. The build writes them (write_test_templates)
// into a folder of the build tree, keyed on the declarations they come from; a test copies them.
namespace test_templates {

// A text that changes with every declared table's name, place, fields and indexes.
QString declarationsKey(const QList<TableDeclaration>& declarations = catalogue::all());

// Writes every template, as catalogue::writeMissingTemplates writes them, into `folder`,
// replacing what it held: built beside it and renamed into place, so no test ever finds half
// a set. False, with `error` set, when it cannot.
bool writeSet(const QString& folder, QString* error = nullptr);

// The folder the build writes its set into.
QString buildFolder();

// `set` when it holds a complete set written from this program's declarations; empty otherwise.
QString usableSet(const QString& set);

// The folder holding every template as writing them gives them, byte for byte. The build's set
// when it was written from the declarations this program has; otherwise (a stale set, or none)
// a set this program writes once for itself, and says so on stderr.
QString folder();

// Copies every template into `folder` (made when missing), as writing the templates there
// would leave it; a template already there in any spelling is kept, as the writer keeps it.
// Returns the files copied; a file that cannot be copied fails the test.
QStringList copyInto(const QString& folder);

} // namespace test_templates
