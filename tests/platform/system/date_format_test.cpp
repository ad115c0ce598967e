/*
 * Checks qtDateTimePattern by its effect: one moment is formatted with the returned pattern and
 * the shown text is compared, so the pattern itself may be spelled in more than one way.
 */
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include "platform/system/locale_settings.h"
#include "platform/system/date_format.h"

TEST(DateFormatTest, ProgramFormatsBecomeQtPatterns)
{
    sys::ScopedLocaleSettings keep;
    sys::setShortDateFormat("yyyy/MM/dd");
    // Month 3 and minute 7 differ, which shows how mm was read: "yyyy/mm/dd hh:mm" must give 03
    // first and 07 after the hour.
    const QDateTime when(QDate(2023, 3, 5), QTime(14, 7, 9));
    struct Case
    {
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {"yyyy/mm/dd", "2023/03/05"},
        {"YYYY/MM/DD", "2023/03/05"},
        {"dd/mm/yy", "05/03/23"},
        {"d/m/yyyy", "5/3/2023"},
        {"dd mmm yyyy", "05 Mar 2023"},
        {"mmmm yyyy", "March 2023"},
        {"dddd", "Sunday"},
        {"hh:nn", "14:07"},
        {"hh:mm:ss", "14:07:09"},
        {"yyyy/mm/dd hh:mm", "2023/03/05 14:07"},
        {"h:nn am/pm", "2:07 pm"},
        {"ddddd", "2023/03/05"},
        {"\"Datum: \"yyyy", "Datum: 2023"},
        {"'at' hh", "at 14"},
        // Qt's own patterns keep their meaning.
        {"yyyy/MM/dd", "2023/03/05"},
        {"HH:mm", "14:07"},
        {"dd MMM yyyy", "05 Mar 2023"},
    };
    for (const Case& c : cases) {
        const QString pattern = qtDateTimePattern(QString::fromUtf8(c.format));
        // The C locale keeps month and day names English on every machine.
        EXPECT_EQ(QLocale::c().toString(when, pattern), QString::fromUtf8(c.shown))
            << c.format << " -> " << pattern.toStdString();
    }
}
