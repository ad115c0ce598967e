#pragma once
#include <functional>
#include <map>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Golden files for the formats the program writes for its peers (bank files, statutory files,
// text statements). tests/fixtures/<format>/<case>/ holds one case: its inputs, and in
// expected/ every file the format must produce from them, byte for byte. The cases are the
// folders found there, each registered as the test Golden/<format>.<case>:
//
//   const bool registered = golden::registerCases("bank_file", [](const QDir& c) {
//       return golden::Files{{"BANK.TXT", bankFile(readPayments(c.filePath("payments.csv")))}};
//   });
//
// With VL_REGENERATE_GOLDEN=1 in the environment (scripts/regenerate-golden <format>) the
// cases write what they produce over their expected files instead, for review with git diff
// before they are committed. CI never sets it.
namespace golden {

// Files by name (relative to their folder, "/" between folders) with their bytes.
using Files = std::map<QString, QByteArray>;
// What a format produces from the inputs in a case folder.
using Producer = std::function<Files(const QDir& caseDir)>;

// Registers one test per case folder of `formatFolder` (tests/fixtures/<format> when empty);
// a folder without cases registers a test that fails. Call it before the tests run, as the
// initialiser of a variable at namespace scope.
bool registerCases(const QString& format, Producer produce, const QString& formatFolder = QString());

// The case folders of `formatFolder`, by name.
QStringList caseNames(const QString& formatFolder);
// The inputs of a case: every file outside expected/.
Files inputs(const QDir& caseDir);
// The expected files of a case.
Files expected(const QDir& caseDir);

// Whether `produced` is exactly the expected files of the case: the same names, each byte for
// byte. A failure names every file missing on either side and, for a file that differs, shows
// the first differing line of both. A case without expected files never matches.
::testing::AssertionResult matchesExpected(const QDir& caseDir, const Files& produced);
// The first line (counted from 1, its line end included) where the two differ, shown on both
// sides with control bytes escaped; empty when they are equal.
QString firstDifference(const QByteArray& expected, const QByteArray& produced);

// Makes `produced` the expected files of the case: each written whole, any other expected file
// removed.
void writeExpected(const QDir& caseDir, const Files& produced);
// VL_REGENERATE_GOLDEN is set (to anything but "0").
bool regenerating();

} // namespace golden
