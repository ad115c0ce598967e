#pragma once
#include <QString>

#include "data/main_state.h"

// The English or the Afrikaans text, as the user interface's language asks: the window's
// (`MainForm()->Eng`), or `eng` where a rule is given the language. Both texts stay side by side
// at the place that shows them.
inline QString byLanguage(bool eng, const QString& english, const QString& afrikaans)
{
    return eng ? english : afrikaans;
}

inline QString byLanguage(const QString& english, const QString& afrikaans)
{
    return byLanguage(MainForm()->Eng, english, afrikaans);
}
