#include "interview_score.h"

#include "platform/table/dataset.h"

namespace employees {

double scoreApplicant(TDataSet& questions, TDataSet& company)
{
    if (questions.Editing())
        questions.Post();
    double weights = 0, marks = 0;
    for (questions.First(); !questions.Eof(); questions.Next()) {
        const double weight = questions.FieldByName("Gewig").AsFloat();
        weights += weight;
        marks += questions.FieldByName("Punt").AsFloat() * weight / 10;
    }
    if (weights == 0)
        weights = 0.0001;
    if (!company.Editing())
        company.Edit();
    company.FieldByName("AansoekerPunt").SetAsFloat(marks / weights * 100);
    company.Post();
    return weights;
}

} // namespace employees
