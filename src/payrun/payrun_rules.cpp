/*
 * Hooks Table34's AfterOpen to give its date and number fields their display formats, so it has to
 * be installed before the table opens; fields the table lacks are skipped.
 */
#include "payrun_rules.h"

#include "data/formdata.h"

void payrun::installRules(TFormdata& d)
{
    d.Table34.AfterOpen = [](TDataSet& ds) {
        const std::pair<const char*, const char*> shown[] = {
            {"BDatum", "yyyy/mm/dd"}, {"EDatum", "yyyy/mm/dd"}, {"Inkrement", "#0.00"}, {"BV", "#0.00"},
            {"OV", "#0.00"},          {"SV", "#0.00"},          {"MV", "#0.00"},        {"ASV", "#0.00"},
        };
        for (const auto& [name, format] : shown)
            if (TField* f = ds.FindField(QLatin1String(name)))
                f->DisplayFormat = QLatin1String(format);
    };
}
