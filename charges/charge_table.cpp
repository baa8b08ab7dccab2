// The charges and the monthly template as described to the shared list and editor.
#include "charges/charge_table.h"

#include "db/tdata.h"

namespace charges {

namespace {
// ChargeTable stores these small functions as plain pointers, so one static description can serve
// whichever TData the caller passes in. Each returns a reference to the member itself, so SQL and
// bindings set through it act on the query that TData owns.
Query& zq70(TData& d) {
    return d.ZQ70;
}
Query& zq71(TData& d) {
    return d.ZQ71;
}
Query& zq100(TData& d) {
    return d.ZQ100;
}
Query& zq101(TData& d) {
    return d.ZQ101;
}
}  // namespace

// The initialiser is positional: the values must follow the member order of ChargeTable exactly.
// Nearly all of them are QString, so two swapped neighbours still compile, and exchanging the
// upper and lower amount fields, for example, would book amounts on the wrong side. A member added
// in the middle of the struct needs a value at the same place here and in templateTable().
const ChargeTable& chargeTable() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The last member, byValue, is left out and takes its default, false.
    static const ChargeTable t{
        QStringLiteral("eloiras"),
        QStringLiteral("eID"),
        QStringLiteral("eBszam"),
        QStringLiteral("eKkelt"),
        QStringLiteral("eoKod"),
        QStringLiteral("eFosszeg"),
        QStringLiteral("eAosszeg"),
        QStringLiteral("ePkod"),
        &zq70,
        &zq71,
        QStringLiteral("Új előírás"),
        QStringLiteral("Előírás módositás"),
        QStringLiteral("Előírások"),
        QStringLiteral("Előírás módositás"),
        QStringLiteral("Hiba a eloiras módosítás Edit-ben való megjelenitésekor!"),
        QStringLiteral("Hiba: Új, INSERT-append az eloiras sorben "),
        QStringLiteral("Hiba: Új, INSERT-edit a eloiras sorban "),
        QStringLiteral("Hiba az append vagy edit közben a eloiras sorban!"),
        QStringLiteral("Hiba: eloiras DELETE törlésekor"),
        &HandOver::SavedChargeNo,
        {{QStringLiteral("eBszam"), QStringLiteral("Előírás lista, bizonylat szerint")},
         {QStringLiteral("eKkelt"), QStringLiteral("Előírás lista, dátum szerint")},
         {QStringLiteral("eoKod"), QStringLiteral("Előírás lista, oszlopkód szerint")},
         {QStringLiteral("ePkod"), QStringLiteral("Előírás lista, partner szerint")}},
    };
    return t;
}

// Same member order as chargeTable(), with the l-prefixed columns of meloiras. The entries of
// orders repeat the field names given above them, in the sequence number, date, column code,
// partner, so a renamed column has to change in both places.
const ChargeTable& templateTable() {
    // The closing true is byValue: it makes this list sort number 2 before 10, where a text order
    // would put 10 first.
    static const ChargeTable t{
        QStringLiteral("meloiras"),
        QStringLiteral("lID"),
        QStringLiteral("lBszam"),
        QStringLiteral("lKkelt"),
        QStringLiteral("loKod"),
        QStringLiteral("lFosszeg"),
        QStringLiteral("lAosszeg"),
        QStringLiteral("lPkod"),
        &zq100,
        &zq101,
        QStringLiteral("Új havi előírás"),
        QStringLiteral("Havi előírás módositás"),
        QStringLiteral("Új havi (sablon) előírás bevitel"),
        QStringLiteral("Havi (sablon) előírás módosítás"),
        QStringLiteral("Hiba a meloiras módosítás Edit-ben való megjelenitésekor!"),
        QStringLiteral("Hiba: Új, INSERT-append a munka eloiras sorben "),
        QStringLiteral("Hiba: Új, INSERT-edit a meloiras sorban "),
        QStringLiteral("Hiba az append vagy edit közben a meloiras sorban!"),
        QStringLiteral("Hiba: meloiras DELETE törlésekor"),
        &HandOver::SavedTemplateNo,
        {{QStringLiteral("lBszam"), QStringLiteral("Partner lista, bizonylat szerint")},
         {QStringLiteral("lKkelt"), QStringLiteral("Partner lista, kiegyenlités szerint")},
         {QStringLiteral("loKod"), QStringLiteral("Partner lista, Oszlopkód szerint")},
         {QStringLiteral("lPkod"), QStringLiteral("Partner lista, partnerkód szerint")}},
        true,
    };
    return t;
}

}  // namespace charges
