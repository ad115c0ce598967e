#pragma once
#include <optional>
#include <string>
#include <vector>

namespace taxtables {

enum class Country { SouthAfrica, Namibia, Eswatini };

// One row of an annual table: income above `above` pays `base` plus `rate` percent of the excess.
struct Bracket
{
    double above;
    double base;
    double rate;
};

// An annual rebate for everyone at least `fromAge` years old; the rebates of all ages reached add up.
struct Rebate
{
    double fromAge;
    double amount;
};

// The tables in force for the tax years `firstYear` to `lastYear`.
struct YearTable
{
    int firstYear;
    int lastYear;
    std::vector<Bracket> brackets; // lowest first
    std::vector<Rebate> rebates;
};

// The dated tables of one country, oldest first, without gaps.
const std::vector<YearTable>& tablesOf(Country country);

// The table for `taxYear`, or the nearest year held when the year lies outside them.
struct Chosen
{
    const YearTable* table;
    int year; // the year whose table is used
};
Chosen tableFor(Country country, int taxYear);

// Annual tax on `annualIncome` for someone aged `age`: the bracket's tax less the rebates,
// never below zero.
double annualTax(const YearTable& table, double annualIncome, double age);

// The question of "Vraag.txt": amount of one period, age, periods in a year, tax year.
struct Question
{
    double amount = 0;
    double age = 0;
    double periodsPerYear = 0;
    int taxYear = 0;
    char decimalSeparator = '.'; // as the asker wrote its numbers
};

// Parses the four lines; nullopt when a line is missing or is not a number.
std::optional<Question> parseQuestion(const std::string& text);

// The answer: line 1 the tax of one period, line 2 a note (empty when there is nothing to say).
struct Answer
{
    double tax = 0;
    std::string note;
};
Answer answer(Country country, const Question& q);

// A number as the asker reads it: up to 15 significant digits, no trailing zeros, the separator given.
std::string formatNumber(double value, char decimalSeparator);

// Reads "Vraag.txt" of the current folder and writes "Antwoord.txt" there. A question that
// cannot be read gets no answer, so the asker never takes a stale or made-up figure.
void answerInCurrentFolder(Country country);

} // namespace taxtables
