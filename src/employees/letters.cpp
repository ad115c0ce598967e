#include "letters.h"

#include "platform/report/report.h"
#include "platform/table/dataset.h"

namespace employees {

namespace {

bool within(int v, int from, int to) { return v >= from && v < to; }

} // namespace

LetterCorner letterCornerAt(const QPoint& p)
{
    if (!within(p.y(), 335, 360))
        return LetterCorner::None;
    if (within(p.x(), 0, 25))
        return LetterCorner::Previous;
    if (within(p.x(), 710, 735))
        return LetterCorner::Next;
    return LetterCorner::None;
}

bool untouchedNewLetter(const TDataSet& letters)
{
    return letters.State() == TDataSetState::Insert && !letters.Modified();
}

bool previousLetter(TDataSet& letters)
{
    if (!letters.Active())
        return false;
    if (untouchedNewLetter(letters)) {
        letters.Cancel();
        return true;
    }
    if (letters.Editing())
        letters.Post();
    if (letters.IsEmpty() || letters.RecNo() <= 1)
        return false;
    letters.Prior();
    return true;
}

bool nextLetter(TDataSet& letters)
{
    if (!letters.Active() || untouchedNewLetter(letters))
        return false;
    if (letters.Editing())
        letters.Post();
    if (!letters.IsEmpty() && letters.RecNo() < letters.RecordCount()) {
        letters.Next();
        return true;
    }
    letters.Append();
    return true;
}

rpt::Document letterReport(TDataSet& company, TDataSet& employee, TDataSet& letter)
{
    rpt::Report report(rpt::PageSetup::a4());
    report.title = QStringLiteral("Brief");
    const double width = report.page.printableWidth(); // 190 mm

    rpt::Band& header = report.addPageHeader(13);
    header.addField(QRectF(0, 0, width, 8), company, QStringLiteral("FirmaNaam")).setBold().setFontSize(14);

    rpt::Band& body = report.addSummary(47 + 158);
    body.addText(QRectF(0, 0, 20, 5), QStringLiteral("Ref No:"));
    body.addField(QRectF(21, 0, 74, 5), letter, QStringLiteral("Verwysing"));
    body.addText(QRectF(0, 10, 20, 5), QStringLiteral("Tel No:"));
    body.addField(QRectF(21, 10, 74, 5), company, QStringLiteral("Telefoon"));
    body.addText(QRectF(0, 15, 20, 5), QStringLiteral("Fax No:"));
    body.addField(QRectF(21, 15, 74, 5), company, QStringLiteral("Faks"));
    for (int k = 0; k < 4; ++k)
        body.addField(QRectF(95, 5 * k, width - 95, 5), company, QStringLiteral("Adreslyn%1").arg(k + 1));
    body.addField(QRectF(0, 22, 60, 5), letter, QStringLiteral("Datum"));
    body.addField(QRectF(0, 29, width, 5), employee, QStringLiteral("Van & voorletters"));
    body.addText(QRectF(0, 35, width, 5), QStringLiteral("Mr / Me"));
    body.addField(QRectF(0, 41, width, 5), letter, QStringLiteral("Opskrif")).setBold();
    body.addField(QRectF(0, 47, width, 158), letter, QStringLiteral("Brief")).setWordWrap();

    rpt::Band& footer = report.addPageFooter(report.page.printableHeight() - 249);
    footer.addText(QRectF(0, 0, 60, 5), QStringLiteral("Sincerely"));
    footer.addLine(QPointF(0, 12), QPointF(59, 12), 0.3);
    footer.addLine(QPointF(0, 22), QPointF(59, 22), 0.3);
    return report.layout();
}

} // namespace employees
