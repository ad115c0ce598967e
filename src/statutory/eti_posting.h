#pragma once
#include <QString>

class TFormdata;

// The ETI of the month rows into the payment history: one account-24 row per employee and
// month selected, carrying what the month's rows still lack to reach the calculated figure.
namespace statutory::eti {

enum class PostingOption {
    NewMonth,  // "New month ETI Update"
    Correction // "Correction on ETI"
};

struct PostingSelection
{
    int firstMonth = 0;
    int lastMonth = 0;
    int firstEmployee = 0;
    int lastEmployee = 0;
    PostingOption option = PostingOption::NewMonth;
};

// A box's text as a whole number; throws the conversion error when it is none.
int wholeNumber(const QString& text);

// Appends the rows in one commit and returns how many. The ETI already posted is read from the
// employees' account-24 rows of each month's periods inside the commit, so a second posting books
// nothing twice; the month's total becomes the calculated ETI rounded to cents. A month without
// pay periods is passed over.
int postEti(TFormdata& d, const PostingSelection& selection);

// The hidden month posting: each paid paysheet's ETI_m of `month` as it stands, in one commit.
int postMonthEti(TFormdata& d, const QString& month);

} // namespace statutory::eti
