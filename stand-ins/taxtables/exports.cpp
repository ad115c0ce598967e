#include "tax_tables.h"

// The three operations the payroll program calls, without arguments, in the payroll folder.
// Nothing may escape into the caller: a failure leaves no answer file, which the caller reports.
#define TAXTABLES_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void answerSafely(taxtables::Country country) noexcept
{
    try {
        taxtables::answerInCurrentFolder(country);
    } catch (...) {
    }
}
} // namespace

TAXTABLES_EXPORT void BelastRSA() { answerSafely(taxtables::Country::SouthAfrica); }
TAXTABLES_EXPORT void BelastNAM() { answerSafely(taxtables::Country::Namibia); }
TAXTABLES_EXPORT void BelastSWAZ() { answerSafely(taxtables::Country::Eswatini); }
