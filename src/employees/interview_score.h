#pragma once

class TDataSet;

// The interview sheet's score of one applicant.
namespace employees {

// Over the questions `questions` shows (those of the chosen job title): W = the sum of Gewig
// (0 taken as 0.0001) and S = the sum of Punt x Gewig / 10; the company record `company` gets
// AansoekerPunt := S / W x 100 and is posted, with whatever else was typed into it. Returns W as
// it divided (for "Gewig Totaal"). The questions' cursor ends past the last row.
double scoreApplicant(TDataSet& questions, TDataSet& company);

} // namespace employees
