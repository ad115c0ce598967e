#include "date_format.h"

#include "platform/system/locale_settings.h"

namespace {
QString quoted(const QString& literal)
{
    if (literal.isEmpty())
        return QString();
    bool plain = true;
    for (QChar c : literal)
        plain = plain && !c.isLetter() && c != QLatin1Char('\'');
    if (plain)
        return literal;
    QString s = literal;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

bool startsWithNoCase(const QString& s, qsizetype at, const char* what)
{
    return s.mid(at, qsizetype(qstrlen(what))).compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}
} // namespace

QString qtDateTimePattern(const QString& format)
{
    QString out;
    QString literal;
    auto flush = [&] {
        out += quoted(literal);
        literal.clear();
    };
    auto put = [&](const QString& pattern) {
        flush();
        out += pattern;
    };
    QChar lastToken;
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("ap"), Qt::CaseInsensitive);
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            literal += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (!c.isLetter()) {
            literal += c;
            ++i;
            continue;
        }
        const QChar token = c.toUpper();
        qsizetype run = 1;
        while (i + run < n && format.at(i + run).toUpper() == token)
            ++run;
        switch (token.unicode()) {
        case 'Y': put(run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy")); break;
        case 'D':
            if (run >= 6)
                put(QStringLiteral("dddd d MMMM yyyy"));
            else if (run == 5)
                put(sys::shortDateFormat());
            else
                put(QString(run, QLatin1Char('d')));
            break;
        case 'M':
            if (lastToken == QLatin1Char('H') && run <= 2)
                put(QString(run, QLatin1Char('m')));
            else
                put(QString(std::min<qsizetype>(run, 4), QLatin1Char('M')));
            break;
        case 'N': put(run >= 2 ? QStringLiteral("mm") : QStringLiteral("m")); break;
        case 'H': put(QString(std::min<qsizetype>(run, 2), twelveHour ? QLatin1Char('h') : QLatin1Char('H'))); break;
        case 'S': put(run >= 2 ? QStringLiteral("ss") : QStringLiteral("s")); break;
        case 'Z': put(run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z")); break;
        case 'C': put(sys::shortDateFormat() + QStringLiteral(" HH:mm:ss")); break;
        case 'T': put(run >= 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm")); break;
        case 'A':
            if (startsWithNoCase(format, i, "am/pm")) {
                put(format.at(i).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
                i += 5;
                continue;
            }
            if (startsWithNoCase(format, i, "a/p")) {
                put(format.at(i).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
                i += 3;
                continue;
            }
            if (startsWithNoCase(format, i, "ap")) { // Qt's own
                put(format.at(i).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap"));
                i += 2;
                continue;
            }
            literal += format.mid(i, run);
            break;
        default: literal += format.mid(i, run); break;
        }
        if (token != QLatin1Char('A'))
            lastToken = token;
        i += run;
    }
    flush();
    return out;
}
