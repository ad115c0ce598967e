#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tax_tables.h"

namespace taxtables {

namespace {

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The asker writes its numbers with its own decimal separator and no thousands separator.
// from_chars ignores the process locale, which a host program may have set.
std::optional<double> parseNumber(std::string text, char& separatorSeen)
{
    text = trimmed(text);
    if (const auto comma = text.find(','); comma != std::string::npos) {
        text[comma] = '.';
        separatorSeen = ',';
    } else if (text.find('.') != std::string::npos) {
        separatorSeen = '.';
    }
    if (!text.empty() && text.front() == '+')
        text.erase(0, 1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string countryName(Country c)
{
    switch (c) {
    case Country::SouthAfrica:
        return "South Africa";
    case Country::Namibia:
        return "Namibia";
    case Country::Eswatini:
        break;
    }
    return "Eswatini";
}

} // namespace

std::optional<Question> parseQuestion(const std::string& text)
{
    std::istringstream in(text);
    std::string lines[4];
    for (std::string& line : lines)
        if (!std::getline(in, line))
            return std::nullopt;
    Question q;
    char seen = 0;
    const auto amount = parseNumber(lines[0], seen);
    const auto age = parseNumber(lines[1], seen);
    const auto periods = parseNumber(lines[2], seen);
    char yearSeparator = 0;
    const auto year = parseNumber(lines[3], yearSeparator);
    if (!amount || !age || !periods || !year || *year != std::floor(*year) || std::fabs(*year) > 1e6)
        return std::nullopt;
    q.amount = *amount;
    q.age = *age;
    q.periodsPerYear = *periods;
    q.taxYear = int(*year);
    q.decimalSeparator = seen ? seen : '.';
    return q;
}

Answer answer(Country country, const Question& q)
{
    Answer a;
    if (!(q.periodsPerYear > 0)) {
        a.note = "No periods in a year: no tax";
        return a;
    }
    const Chosen chosen = tableFor(country, q.taxYear);
    if (chosen.year != q.taxYear)
        a.note = "Tax year " + std::to_string(q.taxYear) + " is not in the " + countryName(country) +
                 " tables: those of " + std::to_string(chosen.year) + " were used";
    a.tax = annualTax(*chosen.table, q.amount * q.periodsPerYear, q.age) / q.periodsPerYear;
    return a;
}

std::string formatNumber(double value, char decimalSeparator)
{
    if (value == 0)
        return "0"; // no "-0"
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, ec == std::errc() ? ptr : buf);
    for (char& ch : s)
        if (ch == '.')
            ch = decimalSeparator;
    return s;
}

void answerInCurrentFolder(Country country)
{
    std::ifstream in("Vraag.txt", std::ios::binary);
    if (!in)
        return;
    std::ostringstream text;
    text << in.rdbuf();
    const auto q = parseQuestion(text.str());
    if (!q)
        return;
    const Answer a = answer(country, *q);
    std::string out = formatNumber(a.tax, q->decimalSeparator) + "\r\n";
    if (!a.note.empty())
        out += a.note + "\r\n";
    // Written over the answer file where it lies and then cut to size, never emptied first: a
    // file emptied and written again is flushed to the disk at its close on some file systems, and
    // the program asks thousands of questions in a run. The asker calls in its own process and
    // reads only when the call has returned, so it never meets half an answer; a write that fails
    // leaves no answer rather than part of one.
    std::fstream f("Antwoord.txt", std::ios::binary | std::ios::in | std::ios::out);
    std::streamoff before = 0;
    if (f.is_open())
        before = f.seekg(0, std::ios::end).tellg();
    else
        f.open("Antwoord.txt", std::ios::binary | std::ios::out);
    f.seekp(0);
    f << out;
    const bool written = bool(f.flush());
    f.close();
    std::error_code cut;
    if (written && before > std::streamoff(out.size()))
        std::filesystem::resize_file("Antwoord.txt", out.size(), cut);
    if (!written || cut)
        std::remove("Antwoord.txt");
}

} // namespace taxtables
