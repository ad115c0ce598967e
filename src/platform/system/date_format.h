#pragma once
#include <QString>

// Converts a date and time display format of the form the program's tables and forms give
// ("yyyy/mm/dd", "dd mmm yyyy", "hh:nn", "hh:mm:ss") into a QDateTime pattern. As there, the
// letters ignore case, "m" after an hour is the minute, "n" is the minute, "am/pm" gives a
// 12-hour clock, "ddddd"/"c"/"t"/"tt" stand for the user's short date and time formats, and text
// in quotes is copied. Qt's own patterns ("yyyy/MM/dd", "HH:mm") come through unchanged in
// meaning.
QString qtDateTimePattern(const QString& format);
