#pragma once
#include <map>
#include <vector>

#include "report.h"

namespace rpt {

// What a layout leaves behind in its report: the page being filled and the running sums.
struct Report::State
{
    struct Totals
    {
        std::vector<long double> all;   // by field index
        std::vector<long double> group; // since the band's rows last started under their master
    };
    int page = 0;
    std::map<const Band*, Totals> totals;
};

} // namespace rpt
