// Our stand-in for the clocking program: one line added to "Clocking.log" in the current folder,
// with the arguments it was given (none are expected). Exit status 1 when the log cannot be
// written.
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    QFile log(QDir::current().filePath(QStringLiteral("Clocking.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "Clocking.log cannot be written: %s\n", qPrintable(log.errorString()));
        return 1;
    }
    const QString line = QStringLiteral("velder-clocking started with %1 arguments\r\n").arg(arguments.size());
    const QByteArray bytes = line.toUtf8();
    return log.write(bytes) == bytes.size() && log.flush() ? 0 : 1;
}
