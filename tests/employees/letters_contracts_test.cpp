#include <QDate>

#include "employees/evaluation_export.h"
#include "employees/letters.h"
#include "employees/service_contract.h"
#include "payroll_folder_fixture.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"

using namespace employees;

namespace {

class LettersAndContracts : public PayrollFolderFixture
{
  protected:
    void add(const QString& file, const QList<std::pair<const char*, QVariant>>& values)
    {
        TTable t;
        open(t, file);
        t.Append();
        for (const auto& [field, v] : values)
            t.FieldByName(QLatin1String(field)).SetAsVariant(v);
        t.Post();
    }
    void company(const QList<std::pair<const char*, QVariant>>& values)
    {
        TTable t;
        open(t, "FIRMA.DB");
        t.Edit();
        for (const auto& [field, v] : values)
            t.FieldByName(QLatin1String(field)).SetAsVariant(v);
        t.Post();
    }
    // The employee record with its letters as a detail, as the run screen links them.
    void openLetters(int employee)
    {
        people.SetDatabaseName(payroll());
        people.SetTableName("AANSTEL.DB");
        people.SetIndexName("Numeries");
        people.Open();
        ASSERT_TRUE(people.FindKey({employee}));
        letters.SetDatabaseName(payroll());
        letters.SetTableName("Briewe.DB");
        letters.SetIndexName("perNo");
        letters.SetMasterSource(&peopleSource);
        letters.SetMasterFields("Nommer");
        letters.Open();
    }
    QStringList headings()
    {
        TTable t;
        open(t, "Briewe.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("No").AsString() + ":" + t.FieldByName("Opskrif").AsString();
        return out;
    }
    TTable people, letters;
    TDataSource peopleSource{&people};
};

TEST_F(LettersAndContracts, TheLetterPapersCorners)
{
    const std::pair<QPoint, LetterCorner> cases[] = {
        {{0, 335}, LetterCorner::Previous},  {{24, 359}, LetterCorner::Previous}, {{25, 335}, LetterCorner::None},
        {{24, 360}, LetterCorner::None},     {{0, 334}, LetterCorner::None},      {{710, 335}, LetterCorner::Next},
        {{734, 359}, LetterCorner::Next},    {{735, 340}, LetterCorner::None},    {{720, 360}, LetterCorner::None},
        {{709, 340}, LetterCorner::None},    {{400, 345}, LetterCorner::None},
    };
    for (const auto& [point, corner] : cases)
        EXPECT_EQ(letterCornerAt(point), corner) << point.x() << "," << point.y();
}

TEST_F(LettersAndContracts, PagingThroughAnEmployeesLetters)
{
    add("AANSTEL.DB", {{"Nommer", 4}, {"Van & voorletters", "Botha B"}});
    add("AANSTEL.DB", {{"Nommer", 5}});
    for (const char* heading : {"Een", "Twee", "Drie"})
        add("Briewe.DB", {{"No", 4}, {"Opskrif", heading}});
    openLetters(4);
    EXPECT_FALSE(previousLetter(letters)) << "the first letter";
    EXPECT_EQ(letters.FieldByName("Opskrif").AsString(), "Een");
    EXPECT_TRUE(nextLetter(letters));
    EXPECT_TRUE(nextLetter(letters));
    EXPECT_EQ(letters.FieldByName("Opskrif").AsString(), "Drie");
    // Past the last a fourth is begun; untouched, "next" does nothing and going back drops it.
    EXPECT_TRUE(nextLetter(letters));
    EXPECT_TRUE(untouchedNewLetter(letters));
    EXPECT_FALSE(nextLetter(letters));
    EXPECT_TRUE(previousLetter(letters));
    EXPECT_EQ(letters.FieldByName("Opskrif").AsString(), "Drie");
    EXPECT_EQ(headings(), (QStringList{"4:Een", "4:Twee", "4:Drie"}));
    // Typed into, it is stored for the employee when the clerk moves on.
    nextLetter(letters);
    letters.FieldByName("Opskrif").SetAsString("Vier");
    EXPECT_TRUE(previousLetter(letters));
    EXPECT_EQ(headings(), (QStringList{"4:Een", "4:Twee", "4:Drie", "4:Vier"}));

    // An employee without letters: "next" begins the first.
    ASSERT_TRUE(people.FindKey({5}));
    EXPECT_TRUE(letters.IsEmpty());
    EXPECT_TRUE(nextLetter(letters));
    EXPECT_TRUE(untouchedNewLetter(letters));
    EXPECT_EQ(letters.FieldByName("No").AsInteger(), 5);
}

TEST_F(LettersAndContracts, TheLetterOnTheLetterhead)
{
    company({{"FirmaNaam", "Velder Boerdery"}, {"Adreslyn1", "Posbus 12"}, {"Adreslyn2", "Ceres"},
             {"Telefoon", "023 312 0000"}, {"Faks", "023 312 0001"}});
    add("AANSTEL.DB", {{"Nommer", 4}, {"Van & voorletters", "Botha B"}});
    add("Briewe.DB", {{"No", 4}, {"Verwysing", "B/17"}, {"Datum", QDate(2026, 6, 12)}, {"Opskrif", "Verlof"},
                      {"Brief", "U verlof is goedgekeur."}});
    openLetters(4);
    TTable firma;
    open(firma, "FIRMA.DB");
    const rpt::Document doc = letterReport(firma, people, letters);
    ASSERT_EQ(doc.pageCount(), 1);
    auto at = [&](const QString& text) {
        const auto hits = doc.find(text);
        return hits.empty() ? QRectF() : hits.front().box;
    };
    // Positions on the paper: 10 mm margins, the 13 mm page header, then the letter.
    EXPECT_EQ(at("Velder Boerdery").top(), 10);
    EXPECT_EQ(at("Ref No:").topLeft(), QPointF(10, 23));
    EXPECT_EQ(at("B/17").topLeft(), QPointF(31, 23));
    EXPECT_EQ(at("Posbus 12").topLeft(), QPointF(105, 23));
    EXPECT_EQ(at("Ceres").topLeft(), QPointF(105, 28));
    EXPECT_EQ(at("023 312 0000").topLeft(), QPointF(31, 33));
    EXPECT_EQ(at("Botha B").top(), 23 + 29);
    EXPECT_EQ(at("Verlof").top(), 23 + 41);
    EXPECT_EQ(at("U verlof is goedgekeur.").top(), 23 + 47);
    EXPECT_EQ(at("Sincerely").top(), 10 + 249);
}

TEST_F(LettersAndContracts, TheServiceContract)
{
    struct Case
    {
        const char* id;
        const char* passport;
        const char* identity;
    };
    for (const Case& c : {Case{"7001015009087", "A123", "Identity Number : 7001015009087"},
                          Case{"", "A123", "Passport Number : A123"}, Case{"", "", "No Identity/Passport Number"}})
        EXPECT_EQ(contractIdentityText(c.id, c.passport), c.identity);
    EXPECT_EQ(contractStartText("1ste", "Maart", "2026"), "Commencing on the 1ste day of Maart in the year 2026.");

    company({{"FirmaNaam", "Velder Boerdery"}, {"BetaalPeriode", "Weekliks"}});
    add("AANSTEL.DB", {{"Nommer", 4}, {"Van & voorletters", "Botha B"}, {"Werksure", 45}, {"Uurtarief", 20.5},
                       {"Betaalmetode", "Kontant"}});
    for (const auto& [type, language, no, section] :
         {std::tuple{"Plaas", "Engels", "1", "Werksure"}, std::tuple{"Plaas", "Afrikaans", "1", "Ure"},
          std::tuple{"Plaas", "Engels", "2", "Verlof"}, std::tuple{"Kantoor", "Engels", "1", "Kantoor"}})
        add("DKPara.DB", {{"DKTipe", type}, {"Taal", language}, {"No", no}, {"Afdeling", section},
                          {"Paragraaf", QStringLiteral("Paragraaf oor %1.").arg(section)}});
    TTable firma, paragraphs;
    open(firma, "FIRMA.DB");
    people.SetDatabaseName(payroll());
    people.SetTableName("AANSTEL.DB");
    people.Open();
    paragraphs.SetDatabaseName(payroll());
    paragraphs.SetTableName("DKPara.DB");
    paragraphs.SetFilter("DKTipe = 'Plaas' and Taal = 'Engels'");
    paragraphs.SetFiltered(true);
    paragraphs.Open();
    TClientDataSet values;
    createContractValues(values);
    values.Append();
    values.FieldByName("IDLabel").SetAsString(contractIdentityText("", "PA1234567890123456789"));
    values.FieldByName("WatInLabelPrint").SetAsString(contractStartText("1ste", "Maart", "2026"));
    values.FieldByName("Label11").SetAsFloat(contractPayment(45, 20.5));
    values.Post();

    const rpt::Document doc = serviceContractReport(firma, people, values, "Snoei", paragraphs);
    const QStringList texts = doc.texts(0);
    const QStringList expected{"SERVICE CONTRACT", "AGREEMENT ENTERED INTO BETWEEN", "Velder Boerdery",
                               "(hereinafter referred to as the employer)", "AND", "Botha B",
                               "(hereinafter referred to as the employee)", "Passport Number : PA1234567890123456789",
                               "Commencing on the 1ste day of Maart in the year 2026.",
                               " Work period:", "Weekliks", " Payment per work period:", "922.50",
                               " Method of payment:", "Kontant", "TASKS AND RESPONSIBILITIES", "Snoei", "1",
                               "Werksure", "Paragraaf oor Werksure.", "2", "Verlof", "Paragraaf oor Verlof.",
                               "Employer", "Employee", "Witness 1", "Witness 2", "Date"};
    int from = 0;
    for (const QString& e : expected) {
        const int at = texts.indexOf(e, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << e.toStdString() << "\n"
                         << texts.join(" | ").toStdString();
        if (at >= 0)
            from = at + 1;
    }
    EXPECT_FALSE(texts.contains("Kantoor"));
    EXPECT_FALSE(texts.contains("Ure"));
}

TEST_F(LettersAndContracts, TheEvaluationMarksFile)
{
    company({{"BWspan", "A"}, {"EWspan", "B"}, {"BKlok", 1}, {"EKlok", 8}});
    add("AANSTEL.DB", {{"Nommer", 3}, {"Bekwaamheid", 4}, {"Kwaliteit", 5}, {"Werktempo", 3}, {"Netheid", 2},
                       {"Teenwoordig", 1}, {"Gedrag", 0}, {"Houding", 5}, {"Lojaliteit", 4}, {"Fisiek", 3},
                       {"Geestes", 2}, {"Betroubaar", 1}});
    add("AANSTEL.DB", {{"Nommer", 1}});
    add("AANSTEL.DB", {{"Nommer", 9}, {"Bekwaamheid", 2}});
    add("AANSTEL.DB", {{"Nommer", 5}, {"Bekwaamheid", 2}});
    add("BSTAAT.DB", {{"Nommer", 3}, {"Naam", "Botha B"}, {"Werkspan", "B"}});
    add("BSTAAT.DB", {{"Nommer", 1}, {"Naam", "Adams, A"}, {"Werkspan", "A"}});
    add("BSTAAT.DB", {{"Nommer", 9}, {"Naam", "Buite Nommer"}, {"Werkspan", "A"}});
    add("BSTAAT.DB", {{"Nommer", 5}, {"Naam", "Buite Span"}, {"Werkspan", "C"}});
    const QString path = writeEvaluationExport(payroll());
    EXPECT_EQ(path, QDir(payroll()).filePath("Evaluasie.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBFNommer,Naam,Gemiddeld,Kwaliteit,Werktempo,Netheid,Teenwoordig,Gedrag,Houding,"
                                      "Lojaliteit,Fisiek,Geestes toestand,Betroubaarheid\r\n"
                                      "1,\"Adams, A\",,,,,,,,,,,\r\n"
                                      "3,Botha B,4,5,3,2,1,0,5,4,3,2,1\r\n"));
}

} // namespace
