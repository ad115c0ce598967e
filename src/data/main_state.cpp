#include "main_state.h"

int AccessLevel = 0;

void TMainFormState::SetStelsel(const QString& v)
{
    if (v == stelsel)
        return;
    stelsel = v;
    if (OnStelselChanged)
        OnStelselChanged();
}

void TMainFormState::SetGebruiker(const QString& v)
{
    if (v == gebruiker)
        return;
    gebruiker = v;
    if (OnGebruikerChanged)
        OnGebruikerChanged();
}

TMainFormState* MainForm()
{
    static TMainFormState state;
    return &state;
}
