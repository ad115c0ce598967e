/*
 * Answers from constant tables where a key pressed in an edit leads, without touching the form or
 * the employee data. A field name is first resolved to the row it uses, its own or a borrowed one;
 * the key then picks a target field from that row or a step to another employee. An unknown field
 * and an empty target give the same answer, no move. No state is kept between calls, so they may
 * come in any order.
 */
#include "employee_keys.h"

#include <array>
#include <utility>

namespace employees {

namespace {

// One row per edit with a handler of its own: the targets of Left, Up, Right, Down and Enter
// ("" = the key does not move) and whether Page Up / Page Down step through the employees.
struct KeyRow
{
    // Compared exactly, case and spaces included. The first match wins, so a field belongs in one
    // row only.
    const char* field;
    // Indexed by the value of FormKey, from Left at 0 to Enter at 4. Moves need not mirror each
    // other: Right from Werksure goes to Bank, but Left from Bank goes to Taalvoorkeur.
    std::array<const char*, 5> targets;
    // Separate from the targets: Nommer has no targets and still pages. Rows with false here also
    // leave Up, Down and Enter empty.
    bool pages;
};

// Each target named below has a row itself, so the keys go on working after a move. Lookups do not
// check targets, so a misspelt name would be handed to the form as it stands.
constexpr KeyRow keyRows[] = {
    {"Handelsnaam", {"FotoKlein", "Krimrekord", "Voorletters", "Volle voorname", "Voorletters"}, true},
    {"Voorletters", {"Handelsnaam", "Krimrekord", "FotoKlein", "Volle voorname", "Volle voorname"}, true},
    {"Volle voorname", {"FotoKlein", "Handelsnaam", "FotoKlein", "MoederTaal", "MoederTaal"}, true},
    {"MoederTaal", {"FotoKlein", "Volle voorname", "Huwelikstatus", "ID nommer", "Huwelikstatus"}, true},
    {"Huwelikstatus", {"MoederTaal", "", "Geslag", "", ""}, false},
    {"Geslag", {"Huwelikstatus", "", "FotoKlein", "", ""}, false},
    {"ID nommer", {"MoederTaal", "MoederTaal", "Paspoortno", "Paspoortno", ""}, true},
    {"Paspoortno", {"Kwalifikasie", "ID nommer", "Kwalifikasie", "Krimrekord", "Kwalifikasie"}, true},
    {"Kwalifikasie", {"Paspoortno", "", "Paspoortno", "Krimrekord", "Krimrekord"}, true},
    {"FotoKlein", {"Voorletters", "Krimrekord", "Handelsnaam", "ID nommer", "Handelsnaam"}, true},
    {"Krimrekord", {"", "Paspoortno", "FotoKlein", "FotoKlein", "FotoKlein"}, true},
    {"Van & voorletters", {"", "", "", "", ""}, true},
    {"Nommer", {"", "", "", "", ""}, true},
    {"Werkspan", {"Departement", "", "Posbenaming", "", ""}, false},
    {"Posbenaming", {"Werkspan", "", "Gradering", "", ""}, false},
    {"Gradering", {"Posbenaming", "", "Departement", "", ""}, false},
    {"Departement", {"Gradering", "", "Werkspan", "", ""}, false},
    {"LBS", {"SkillsDev", "", "WVF", "", ""}, false},
    {"WVF", {"LBS", "", "Vakbond", "", ""}, false},
    {"Vakbond", {"WVF", "", "SkillsDev", "", ""}, false},
    {"SkillsDev", {"Vakbond", "", "LBS", "", ""}, false},
    {"Verlofinkrement", {"SkillsDev", "LBS", "Alfanommer", "Alfanommer", "Alfanommer"}, true},
    {"Alfanommer", {"Verlofinkrement", "Verlofinkrement", "Magneetnr", "Magneetnr", "Magneetnr"}, true},
    {"Magneetnr", {"Alfanommer", "Alfanommer", "Betaalmetode", "Taalvoorkeur", "Taalvoorkeur"}, true},
    {"Taalvoorkeur", {"Magneetnr", "", "Bank", "", ""}, false},
    {"Werksure", {"Taalvoorkeur", "Taalvoorkeur", "Bank", "Uurtarief", "Uurtarief"}, true},
    {"Uurtarief", {"Werksure", "Werksure", "Posbenaming", "Betaalmetode", "Betaalmetode"}, true},
    {"Betaalmetode", {"Magneetnr", "", "Bankrekeningnr", "", ""}, false},
    {"Bankrekeningnr", {"Betaalmetode", "SkillsDev", "Magneetnr", "Taknommer", "Bank"}, true},
    {"Bank", {"Taalvoorkeur", "", "Taknommer", "", ""}, false},
    {"Taknommer", {"Bank", "Bankrekeningnr", "Tipe rekening", "Tipe rekening", "Tipe rekening"}, true},
    {"Tipe rekening", {"Uurtarief", "", "Uurtarief", "", ""}, false},
    {"AardPersoon", {"PoskodeRes", "", "RedeKode", "", ""}, false},
    {"RedeKode", {"AardPersoon", "", "BKnommer", "", ""}, false},
    {"BKnommer", {"RedeKode", "RedeKode", "Belasting nr", "Ooraftrekking", "Belasting nr"}, true},
    {"Belasting nr", {"BKnommer", "RedeKode", "Aanwysingsnommer", "Ooraftrekking", "Ooraftrekking"}, true},
    {"Aanwysingsnommer",
     {"Belasting nr", "RedeKode", "Ooraftrekking", "Ooraftrekking", "Ooraftrekking"},
     true},
    {"Ooraftrekking", {"Vastekoers", "", "Vastekoers", "", ""}, false},
    {"Vastekoers", {"Ooraftrekking", "", "Ooraftrekking", "", ""}, false},
    {"Posadreslyn1",
     {"Ooraftrekking", "Ooraftrekking", "Huistelefoon", "Posadreslyn2", "Huistelefoon"},
     true},
    {"Huistelefoon", {"Posadreslyn1", "Vastekoers", "Epos", "Naasbestaande", "Epos"}, true},
    {"Epos", {"Huistelefoon", "Aanwysingsnommer", "Posadreslyn1", "Webadres", "Posadreslyn2"}, true},
    {"Webadres", {"Naasbestaande", "Epos", "Posadreslyn2", "Posadreslyn4", "Posadreslyn3"}, true},
    {"Posadreslyn2", {"Webadres", "Posadreslyn1", "Naasbestaande", "Posadreslyn3", "Naasbestaande"}, true},
    {"Naasbestaande", {"Posadreslyn2", "Huistelefoon", "Webadres", "NaasbTel", "Webadres"}, true},
    {"Posadreslyn3", {"PoskodeRes", "Posadreslyn2", "NaasbTel", "AardPersoon", "NaasbTel"}, true},
    {"NaasbTel", {"Posadreslyn3", "Naasbestaande", "Posadreslyn4", "Belasting nr", "Posadreslyn4"}, true},
    {"Posadreslyn4", {"NaasbTel", "Webadres", "PoskodeRes", "Aanwysingsnommer", "PoskodeRes"}, true},
    {"PoskodeRes", {"Posadreslyn4", "Webadres", "Posadreslyn3", "AardPersoon", "AardPersoon"}, true},
    {"Bloedgroep", {"Allergie", "HuisDokter", "Allergie", "HuisDokter", "Allergie"}, true},
    {"Allergie", {"Bloedgroep", "DokterTel", "Bloedgroep", "DokterTel", "HuisDokter"}, true},
    {"HuisDokter", {"DokterTel", "Bloedgroep", "DokterTel", "Bloedgroep", "DokterTel"}, true},
    {"DokterTel", {"HuisDokter", "Allergie", "HuisDokter", "Allergie", "Bloedgroep"}, true},
};

// Edits that borrow the handler of the field on their row. Posadreslyn1..4 serve as the
// unstructured lines as well, so they keep their own rows. The postal and country codes of the
// structured panels take the postal code's row; their other fields, and the structure and
// care-of choices, have no handler (Up and Down pick a choice's values).
constexpr std::pair<const char*, const char*> sharedRows[] = {
    {"Poskode", "PoskodeRes"},       {"CCodePostal", "PoskodeRes"},    {"CCodeStreet", "PoskodeRes"},
    {"CareOfPerson", "Posadreslyn4"}, {"AltID", "Paspoortno"},
    {"AltIDNo", "Paspoortno"},
};

// Looks at own rows only and gives null when there is none; borrowed rows are the business of
// keyRowOf. The pointer leads into the constant table, so it stays valid and is not to be freed.
const KeyRow* rowOf(const QString& field)
{
    for (const KeyRow& row : keyRows)
        if (field == QLatin1StringView(row.field))
            return &row;
    return nullptr;
}

} // namespace

QString keyRowOf(const QString& field)
{
    if (rowOf(field))
        return field;
    // Borrowing goes one step: the owner named here must have a row in keyRows, because the result
    // is not looked up among the shared names again.
    for (const auto& [edit, owner] : sharedRows)
        if (field == QLatin1StringView(edit))
            return QString::fromLatin1(owner);
    return {};
}

// Down in Poskode, for example: keyRowOf gives PoskodeRes, Down has the value 3, and targets[3] of
// that row is AardPersoon, so the answer is Focus with that field.
KeyMove employeeKeyMove(const QString& field, FormKey key)
{
    // For an unknown field keyRowOf gives an empty string, which matches no row, so the pointer is
    // null here.
    const KeyRow* row = rowOf(keyRowOf(field));
    if (!row)
        return {};
    switch (key) {
    // The page keys must be answered before the array is read: their values 5 and 6 lie beyond its
    // five targets.
    case FormKey::PageUp:
        return row->pages ? KeyMove{KeyMove::PreviousEmployee, {}} : KeyMove{};
    case FormKey::PageDown:
        return row->pages ? KeyMove{KeyMove::NextEmployee, {}} : KeyMove{};
    default:
        break;
    }
    // Left, Up, Right and Down must keep the values 0 to 3 as well, since the key is used directly
    // as the index. A new key placed after Enter needs a case of its own above.
    static_assert(static_cast<int>(FormKey::Enter) == 4, "targets are in the order of the keys");
    const char* target = row->targets[static_cast<std::size_t>(key)];
    // An empty target is reported as no move, so the form is never asked to focus a field without
    // a name.
    if (*target == '\0')
        return {};
    return {KeyMove::Focus, QString::fromLatin1(target)};
}

} // namespace employees
