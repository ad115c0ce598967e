#include "golden.h"

#include <iostream>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "test_files.h"

namespace golden {

namespace {

const QString kExpected = QStringLiteral("expected");

Files filesBelow(const QString& folder, const QString& skipped = QString())
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (!skipped.isEmpty() && name.startsWith(skipped + '/'))
            continue;
        files[name] = fileBytes(path);
    }
    return files;
}

QString shown(const QByteArray& line)
{
    QString out = QStringLiteral("\"");
    for (const char c : line) {
        switch (c) {
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            if (quint8(c) >= 0x20 && quint8(c) < 0x7F)
                out += QLatin1Char(c);
            else
                out += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
        }
    }
    return out + '"';
}

// The lines of `bytes`, each with its line end.
QList<QByteArray> lines(const QByteArray& bytes)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        out << bytes.mid(from, next - from);
        from = next;
    }
    return out;
}

// A test name from a folder name: letters, digits and underscores only.
std::string testName(const QString& folder)
{
    QString name = folder;
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != '_')
            c = '_';
    return name.toStdString();
}

class GoldenCase : public ::testing::Test
{
  public:
    GoldenCase(const QString& format, const QString& caseDir, Producer produce)
        : format(format), caseDir(caseDir), produce(std::move(produce))
    {
    }
    void TestBody() override
    {
        const QDir dir(caseDir);
        const Files produced = produce(dir);
        if (regenerating()) {
            const Files before = expected(dir);
            writeExpected(dir, produced);
            for (const auto& [name, bytes] : produced)
                if (before.count(name) == 0 || before.at(name) != bytes)
                    std::cout << "rewritten: " << dir.filePath(kExpected + '/' + name).toStdString() << '\n';
            return;
        }
        EXPECT_TRUE(matchesExpected(dir, produced))
            << "Where the change is meant, scripts/regenerate-golden " << format.toStdString()
            << " writes the produced files over the expected ones, to be reviewed with git diff.";
    }

  private:
    QString format;
    QString caseDir;
    Producer produce;
};

class NoCases : public ::testing::Test
{
  public:
    explicit NoCases(const QString& folder) : folder(folder) {}
    void TestBody() override { ADD_FAILURE() << "No case folders in " << folder.toStdString(); }

  private:
    QString folder;
};

} // namespace

bool registerCases(const QString& format, Producer produce, const QString& formatFolder)
{
    const QString folder = formatFolder.isEmpty() ? QStringLiteral(VL_FIXTURES "/") + format : formatFolder;
    const std::string suite = "Golden/" + format.toStdString();
    const QStringList cases = caseNames(folder);
    if (cases.isEmpty())
        ::testing::RegisterTest(suite.c_str(), "NoCases", nullptr, nullptr, __FILE__, __LINE__,
                                [folder]() -> ::testing::Test* { return new NoCases(folder); });
    for (const QString& c : cases) {
        const QString caseDir = QDir(folder).filePath(c);
        ::testing::RegisterTest(suite.c_str(), testName(c).c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [format, caseDir, produce]() -> ::testing::Test* {
                                    return new GoldenCase(format, caseDir, produce);
                                });
    }
    return true;
}

QStringList caseNames(const QString& formatFolder)
{
    return QDir(formatFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

Files inputs(const QDir& caseDir)
{
    return filesBelow(caseDir.path(), kExpected);
}

Files expected(const QDir& caseDir)
{
    return filesBelow(caseDir.filePath(kExpected));
}

::testing::AssertionResult matchesExpected(const QDir& caseDir, const Files& produced)
{
    const Files wanted = expected(caseDir);
    if (wanted.empty())
        return ::testing::AssertionFailure()
               << "The case " << caseDir.path().toStdString() << " has no expected files (in "
               << kExpected.toStdString() << "/).";
    QStringList problems;
    for (const auto& [name, bytes] : produced) {
        const auto it = wanted.find(name);
        if (it == wanted.end())
            problems << QStringLiteral("\"%1\" was produced, but there is no expected file %2/%1.")
                            .arg(name, kExpected);
        else if (it->second != bytes)
            problems << QStringLiteral("\"%1\" differs from %2/%1 (%3 bytes expected, %4 produced) at %5")
                            .arg(name, kExpected)
                            .arg(it->second.size())
                            .arg(bytes.size())
                            .arg(firstDifference(it->second, bytes));
    }
    for (const auto& [name, bytes] : wanted)
        if (produced.count(name) == 0)
            problems
                << QStringLiteral("\"%1\" is expected (%2/%1), but was not produced.").arg(name, kExpected);
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "In the case " << caseDir.path().toStdString() << ":\n"
                                         << problems.join('\n').toStdString();
}

QString firstDifference(const QByteArray& expected, const QByteArray& produced)
{
    if (expected == produced)
        return QString();
    const QList<QByteArray> want = lines(expected);
    const QList<QByteArray> got = lines(produced);
    qsizetype i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i])
        ++i;
    const QString endOfFile = QStringLiteral("<end of file>");
    return QStringLiteral("line %1:\n  expected: %2\n  produced: %3")
        .arg(i + 1)
        .arg(i < want.size() ? shown(want[i]) : endOfFile, i < got.size() ? shown(got[i]) : endOfFile);
}

void writeExpected(const QDir& caseDir, const Files& produced)
{
    const QDir folder(caseDir.filePath(kExpected));
    for (const auto& [name, bytes] : produced) {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    for (const auto& [name, bytes] : expected(caseDir))
        if (produced.count(name) == 0 && !QFile::remove(folder.filePath(name)))
            ADD_FAILURE() << "cannot remove " << folder.filePath(name).toStdString();
}

bool regenerating()
{
    const QByteArray value = qgetenv("VL_REGENERATE_GOLDEN");
    return !value.isEmpty() && value != "0";
}

} // namespace golden
