#pragma once
#include <QString>

// The English or the Afrikaans text, as the user interface's language asks; both texts stay at
// the place that shows them.
inline QString tr2(bool eng, const QString& english, const QString& afrikaans)
{
    return eng ? english : afrikaans;
}
