/*
 * Keeps the key map of the employee form as a readable text table and compares the program's
 * lookup with it. expected() parses the text into rows, expectSameKeys asks employeeKeyMove about
 * seven keys for one edit and compares the answers with a row, and rowNamed finds the row that an
 * edit borrows from another. The tests cover edits with a row, edits that share one, and names
 * that have none. They need no form or payroll folder and share no changeable state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "employees/employee_keys.h"

using employees::employeeKeyMove;
using employees::FormKey;
using employees::KeyMove;
using employees::keyRowOf;

namespace {

// Field edited | Left | Up | Right | Down | Enter | Page Up / Page Down; "-" = the key stays.
const char* const expectedRows = R"(
| Handelsnaam | FotoKlein | Krimrekord | Voorletters | Volle voorname | Voorletters | yes |
| Voorletters | Handelsnaam | Krimrekord | FotoKlein | Volle voorname | Volle voorname | yes |
| Volle voorname | FotoKlein | Handelsnaam | FotoKlein | MoederTaal | MoederTaal | yes |
| MoederTaal | FotoKlein | Volle voorname | Huwelikstatus | ID nommer | Huwelikstatus | yes |
| Huwelikstatus | MoederTaal | - | Geslag | - | - | no |
| Geslag | Huwelikstatus | - | FotoKlein | - | - | no |
| ID nommer | MoederTaal | MoederTaal | Paspoortno | Paspoortno | - | yes |
| Paspoortno | Kwalifikasie | ID nommer | Kwalifikasie | Krimrekord | Kwalifikasie | yes |
| Kwalifikasie | Paspoortno | - | Paspoortno | Krimrekord | Krimrekord | yes |
| FotoKlein | Voorletters | Krimrekord | Handelsnaam | ID nommer | Handelsnaam | yes |
| Krimrekord | - | Paspoortno | FotoKlein | FotoKlein | FotoKlein | yes |
| Van & voorletters | - | - | - | - | - | yes |
| Nommer | - | - | - | - | - | yes |
| Werkspan | Departement | - | Posbenaming | - | - | no |
| Posbenaming | Werkspan | - | Gradering | - | - | no |
| Gradering | Posbenaming | - | Departement | - | - | no |
| Departement | Gradering | - | Werkspan | - | - | no |
| LBS | SkillsDev | - | WVF | - | - | no |
| WVF | LBS | - | Vakbond | - | - | no |
| Vakbond | WVF | - | SkillsDev | - | - | no |
| SkillsDev | Vakbond | - | LBS | - | - | no |
| Verlofinkrement | SkillsDev | LBS | Alfanommer | Alfanommer | Alfanommer | yes |
| Alfanommer | Verlofinkrement | Verlofinkrement | Magneetnr | Magneetnr | Magneetnr | yes |
| Magneetnr | Alfanommer | Alfanommer | Betaalmetode | Taalvoorkeur | Taalvoorkeur | yes |
| Taalvoorkeur | Magneetnr | - | Bank | - | - | no |
| Werksure | Taalvoorkeur | Taalvoorkeur | Bank | Uurtarief | Uurtarief | yes |
| Uurtarief | Werksure | Werksure | Posbenaming | Betaalmetode | Betaalmetode | yes |
| Betaalmetode | Magneetnr | - | Bankrekeningnr | - | - | no |
| Bankrekeningnr | Betaalmetode | SkillsDev | Magneetnr | Taknommer | Bank | yes |
| Bank | Taalvoorkeur | - | Taknommer | - | - | no |
| Taknommer | Bank | Bankrekeningnr | Tipe rekening | Tipe rekening | Tipe rekening | yes |
| Tipe rekening | Uurtarief | - | Uurtarief | - | - | no |
| AardPersoon | PoskodeRes | - | RedeKode | - | - | no |
| RedeKode | AardPersoon | - | BKnommer | - | - | no |
| BKnommer | RedeKode | RedeKode | Belasting nr | Ooraftrekking | Belasting nr | yes |
| Belasting nr | BKnommer | RedeKode | Aanwysingsnommer | Ooraftrekking | Ooraftrekking | yes |
| Aanwysingsnommer | Belasting nr | RedeKode | Ooraftrekking | Ooraftrekking | Ooraftrekking | yes |
| Ooraftrekking | Vastekoers | - | Vastekoers | - | - | no |
| Vastekoers | Ooraftrekking | - | Ooraftrekking | - | - | no |
| Posadreslyn1 | Ooraftrekking | Ooraftrekking | Huistelefoon | Posadreslyn2 | Huistelefoon | yes |
| Huistelefoon | Posadreslyn1 | Vastekoers | Epos | Naasbestaande | Epos | yes |
| Epos | Huistelefoon | Aanwysingsnommer | Posadreslyn1 | Webadres | Posadreslyn2 | yes |
| Webadres | Naasbestaande | Epos | Posadreslyn2 | Posadreslyn4 | Posadreslyn3 | yes |
| Posadreslyn2 | Webadres | Posadreslyn1 | Naasbestaande | Posadreslyn3 | Naasbestaande | yes |
| Naasbestaande | Posadreslyn2 | Huistelefoon | Webadres | NaasbTel | Webadres | yes |
| Posadreslyn3 | PoskodeRes | Posadreslyn2 | NaasbTel | AardPersoon | NaasbTel | yes |
| NaasbTel | Posadreslyn3 | Naasbestaande | Posadreslyn4 | Belasting nr | Posadreslyn4 | yes |
| Posadreslyn4 | NaasbTel | Webadres | PoskodeRes | Aanwysingsnommer | PoskodeRes | yes |
| PoskodeRes | Posadreslyn4 | Webadres | Posadreslyn3 | AardPersoon | AardPersoon | yes |
| Bloedgroep | Allergie | HuisDokter | Allergie | HuisDokter | Allergie | yes |
| Allergie | Bloedgroep | DokterTel | Bloedgroep | DokterTel | HuisDokter | yes |
| HuisDokter | DokterTel | Bloedgroep | DokterTel | Bloedgroep | DokterTel | yes |
| DokterTel | HuisDokter | Allergie | HuisDokter | Allergie | Bloedgroep | yes |
)";

// One parsed row. `targets` holds five cells in the order of arrowsAndEnter, with "-" kept as it
// stands, and `pages` is true where the last cell reads "yes".
struct Expected
{
    QString field;
    QStringList targets; // Left, Up, Right, Down, Enter
    bool pages = false;
};

QList<Expected> expected()
{
    QList<Expected> rows;
    // The raw string begins and ends with a line break; skipping empty parts drops the blank lines
    // this would give, which have no cells to read.
    for (const QString& line : QString::fromUtf8(expectedRows).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList cells = line.split(u'|');
        // Takes off the padding beside the bars. Spaces inside a name, as in "Volle voorname",
        // stay, since they are part of the field name.
        for (QString& cell : cells)
            cell = cell.trimmed();
        // "| a | ... | yes |" splits into an empty cell at each end.
        cells = cells.mid(1, 7);
        // For "| Geslag | Huwelikstatus | - | FotoKlein | - | - | no |" the field is Geslag, the
        // targets are Huwelikstatus, -, FotoKlein, -, - and `pages` is false.
        rows.append({cells[0], cells.mid(1, 5), cells[6] == u"yes"});
    }
    return rows;
}

// The order must match the target columns of the table, because expectSameKeys uses one index for
// both.
const FormKey arrowsAndEnter[] = {FormKey::Left, FormKey::Up, FormKey::Right, FormKey::Down, FormKey::Enter};

// `edit` need not be the field of `row`: an edit that shares a row is checked against the row of
// its owner.
void expectSameKeys(const QString& edit, const Expected& row)
{
    for (int i = 0; i < 5; ++i) {
        const KeyMove move = employeeKeyMove(edit, arrowsAndEnter[i]);
        // A dash means that the key is not handled, so the kind of move is all there is to
        // compare; otherwise the target field must match as well.
        if (row.targets[i] == u"-") {
            EXPECT_EQ(move.kind, KeyMove::None) << edit.toStdString() << " key " << i;
        } else {
            EXPECT_EQ(move.kind, KeyMove::Focus) << edit.toStdString() << " key " << i;
            EXPECT_EQ(move.field, row.targets[i]) << edit.toStdString() << " key " << i;
        }
    }
    // Paging does not depend on the five targets. "Van & voorletters" has dashes throughout and
    // still pages, while Geslag has targets and does not.
    EXPECT_EQ(employeeKeyMove(edit, FormKey::PageUp).kind,
              row.pages ? KeyMove::PreviousEmployee : KeyMove::None)
        << edit.toStdString();
    EXPECT_EQ(employeeKeyMove(edit, FormKey::PageDown).kind,
              row.pages ? KeyMove::NextEmployee : KeyMove::None)
        << edit.toStdString();
}

// Returns a copy, since the list it searches is parsed anew for each call and gone afterwards.
Expected rowNamed(const QString& field)
{
    for (const Expected& row : expected())
        if (row.field == field)
            return row;
    // ADD_FAILURE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    ADD_FAILURE() << "no row " << field.toStdString();
    return {};
}

TEST(EmployeeKeys, EveryEditOfTheTableMovesAsItsRowSays)
{
    const QList<Expected> rows = expected();
    // Guards the loop below: if the parsing lost rows, or all of them, the loop would simply check
    // less and still pass. A row added to the table needs this number raised.
    ASSERT_EQ(rows.size(), 53);
    for (const Expected& row : rows) {
        // An edit with a row of its own must be its own owner, not be led to another row.
        EXPECT_EQ(keyRowOf(row.field), row.field);
        expectSameKeys(row.field, row);
    }
}

TEST(EmployeeKeys, TheNumberAndNameOnlyStepThroughTheEmployees)
{
    // Both fields are in the table too. Here the expectation is written out in code, so it holds
    // without relying on the parser.
    for (const char* field : {"Nommer", "Van & voorletters"}) {
        for (FormKey key : arrowsAndEnter)
            EXPECT_EQ(employeeKeyMove(QString::fromLatin1(field), key).kind, KeyMove::None) << field;
        EXPECT_EQ(employeeKeyMove(QString::fromLatin1(field), FormKey::PageUp).kind,
                  KeyMove::PreviousEmployee);
        EXPECT_EQ(employeeKeyMove(QString::fromLatin1(field), FormKey::PageDown).kind, KeyMove::NextEmployee);
    }
}

TEST(EmployeeKeys, EditsWithoutARowUseTheRowTheyShare)
{
    // Pairs of an edit and the owner of its row. The last two own their rows and show that the
    // sharing leaves them alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Poskode", "PoskodeRes"},       {"CCodePostal", "PoskodeRes"},    {"CCodeStreet", "PoskodeRes"},
        {"CareOfPerson", "Posadreslyn4"}, {"AltID", "Paspoortno"},
        {"AltIDNo", "Paspoortno"},       {"Posadreslyn1", "Posadreslyn1"}, {"Posadreslyn4", "Posadreslyn4"},
    };
    for (const auto& [edit, owner] : cases) {
        EXPECT_EQ(keyRowOf(QString::fromLatin1(edit)), QString::fromLatin1(owner)) << edit;
        // For AltIDNo the row of Paspoortno applies: Left must lead to Kwalifikasie, Up to "ID
        // nommer", and Page Up to the previous employee.
        expectSameKeys(QString::fromLatin1(edit), rowNamed(QString::fromLatin1(owner)));
    }
}

TEST(EmployeeKeys, AFieldWithoutAHandlerDoesNothing)
{
    // The last entries show that names are matched exactly: "handelsnaam" in small letters and
    // "Handelsnaam " with a space behind it find no row, although "Handelsnaam" has one.
    for (const char* field :
         {"Geboortedatum", "Postal3218", "PostalisCO", "PostalBoxNo", "BoxOrBag", "PostalComplex", "", "handelsnaam",
          "Handelsnaam "}) {
        EXPECT_EQ(keyRowOf(QString::fromLatin1(field)), QString()) << field;
        for (FormKey key : {FormKey::Left, FormKey::Up, FormKey::Right, FormKey::Down, FormKey::Enter,
                            FormKey::PageUp, FormKey::PageDown}) {
            const KeyMove move = employeeKeyMove(QString::fromLatin1(field), key);
            EXPECT_EQ(move.kind, KeyMove::None) << field;
            // The field must be empty as well, so that a caller looking at it alone finds no
            // target.
            EXPECT_TRUE(move.field.isEmpty()) << field;
        }
    }
}

} // namespace
