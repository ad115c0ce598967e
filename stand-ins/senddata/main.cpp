// Our stand-in for the outside sender: started without arguments in the data folder, it reads the
// one line of "SendData.inf" there ("ZIP", "UIF" or "SS" followed by a full path) and appends to
// "SendData.log" there the line, whether the named file exists and its size, separated by tabs.
// Exit status 1 when "SendData.inf" is missing or cannot be read, 2 when the log cannot be written.
#include <cstdio>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main()
{
    QFile inf(QDir::current().absoluteFilePath(QStringLiteral("SendData.inf")));
    if (!inf.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "SendData.inf cannot be read in %s\n", qPrintable(QDir::currentPath()));
        return 1;
    }
    QByteArray line = inf.readAll();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString text = QString::fromLatin1(line);
    QString path = text;
    for (const char* prefix : {"ZIP", "UIF", "SS"})
        if (text.startsWith(QLatin1String(prefix))) {
            path = text.mid(int(qstrlen(prefix)));
            break;
        }
    const QFileInfo file(path);
    const bool exists = file.isFile();
    QFile log(QDir::current().absoluteFilePath(QStringLiteral("SendData.log")));
    if (!log.open(QIODevice::Append)) {
        std::fprintf(stderr, "SendData.log cannot be written\n");
        return 2;
    }
    log.write(line + '\t' + (exists ? "exists" : "missing") + '\t' + QByteArray::number(exists ? file.size() : 0) +
              '\n');
    return 0;
}
