#pragma once

class TFormdata;

namespace payrun {

// How the pay run's tables show their fields wherever they are bound: the leave rows' dates and
// day counts.
void installRules(TFormdata& d);

} // namespace payrun
