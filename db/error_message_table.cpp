/*
 * Turns a numeric error code into its message text. The texts are listed as code and text pairs,
 * spread once during static initialization over an array indexed by code - 1, and looked up from
 * then on with a range check and one array access. The array holds views, so the characters
 * themselves are not copied. The list is defined ahead of the array because variables within one
 * file are initialized in the order of their definition.
 */
#include "db/error_message_table.h"

#include "platform/cp1252.h"

namespace ferrolin {

namespace {

// One row of the list. The code is written out because it does not follow from the row's position:
// 90 is followed by 100, 106 by 150 and 162 by 200.
struct NumberedText {
    int code;
    std::string_view text;
};

// clang-format off
const NumberedText kTexts[] = {
    {1, "Feil funksjonsnummer"_cp},
    {2, "Filen fins ikke"_cp},
    {3, "Stasjonen eller mappen fins ikke"_cp},
    {4, "For mange filer åpne"_cp},
    {5, "Ikke tilgang til fil/mappe"_cp},
    {6, "Feil filhandtering"_cp},
    {7, "Kontrollblokker i minnet er ødelagt"_cp},
    {8, "Ikke nok internminne"_cp},
    {9, "Feil adresse til blokk i minne"_cp},
    {10, "Feil i systeminformasjon"_cp},
    {11, "Feil format"_cp},
    {12, "Feil i filtilgangskode"_cp},
    {13, "Feil i data"_cp},
    {14, "Reservert feil"_cp},
    {15, "Feil stasjon"_cp},
    {16, "Kan ikke fjerne denne mappen"_cp},
    {17, "Kan ikke endre navn over stasjon"_cp},
    {18, "ingen flere filer"_cp},
    {19, "Disketten er skriverbeskyttet"_cp},
    {20, "Ukjent unit"_cp},
    {21, "Stasjonen er ikke klar"_cp},
    {22, "Feil kommando"_cp},
    {23, "CRC feil"_cp},
    {24, "Feil lengde"_cp},
    {25, "Søkefeil på disken"_cp},
    {26, "Ikke en dos disk"_cp},
    {27, "Finner ikke sektor på disk"_cp},
    {28, "Skriveren er tom for papir"_cp},
    {29, "Skrivefeil"_cp},
    {30, "Lesefeil"_cp},
    {31, "Generell DOS-feil"_cp},
    {32, "Sharing violation"_cp},
    {33, "Lock violation"_cp},
    {34, "Feil disk"_cp},
    {35, "FCB ikke tilgjengelig"_cp},
    {36, "Shareing buffer exceeded"_cp},
    {37, "CODE PAGE MISMATCHED"_cp},
    {38, "Handle EOF"_cp},
    {39, "Disk full"_cp},
    {40, "UDOKUMENTERT DOS FEIL, 28h"_cp},
    {41, "UDOKUMENTERT DOS FEIL, 29h"_cp},
    {42, "UDOKUMENTERT DOS FEIL, 2Ah"_cp},
    {43, "UDOKUMENTERT DOS FEIL, 2Bh"_cp},
    {44, "UDOKUMENTERT DOS FEIL, 2Ch"_cp},
    {45, "UDOKUMENTERT DOS FEIL, 2Dh"_cp},
    {46, "UDOKUMENTERT DOS FEIL, 2Eh"_cp},
    {47, "UDOKUMENTERT DOS FEIL, 2Fh"_cp},
    {48, "UDOKUMENTERT DOS FEIL, 30h"_cp},
    {49, "UDOKUMENTERT DOS FEIL, 31h"_cp},
    {50, "FEILEN HAR INGEN SUPPORT"_cp},
    {51, "REM NOT LIST"_cp},
    {52, "DOBBELT NAVN"_cp},
    {53, "BAD NETPATH"_cp},
    {54, "NETTVERK MIDLERTIDIG OPPTATT"_cp},
    {55, "DEVICE NOT EXIST"_cp},
    {56, "FOR MANGE KOMMANDOER"_cp},
    {57, "ADAP HDW ERR"_cp},
    {58, "BAD NET RESP"_cp},
    {59, "UVENTET FEIL PÅ NETTET"_cp},
    {60, "BAD REM ADAP"_cp},
    {61, "SKRIVERKØEN ER FULL"_cp},
    {62, "NO SPOOL SPACE"_cp},
    {63, "UTSKRIFT AVBRUTT"_cp},
    {64, "NAVN PÅ NETT ER SLETTET"_cp},
    {65, "INGEN ADGANG TIL NETT"_cp},
    {66, "BAD DEVICE TYPE"_cp},
    {67, "FEIL NAVN PÅ NETTET"_cp},
    {68, "FOR MANGE NAVN"_cp},
    {69, "FOR MANGE SESJONER"_cp},
    {70, "SHARING PAUSED"_cp},
    {71, "FORESPØRSEL IKKE AKSEPTERT"_cp},
    {72, "REDIR PAUSED"_cp},
    {73, "UDOKUMENTERT DOSFEIL, 49h"_cp},
    {74, "UDOKUMENTERT DOSFEIL, 4Ah"_cp},
    {75, "UDOKUMENTERT DOSFEIL, 4Bh"_cp},
    {76, "UDOKUMENTERT DOSFEIL, 4Ch"_cp},
    {77, "UDOKUMENTERT DOSFEIL, 4Dh"_cp},
    {78, "UDOKUMENTERT DOSFEIL, 4Eh"_cp},
    {79, "UDOKUMENTERT DOSFEIL, 4Fh"_cp},
    {80, "FINNES"_cp},
    {81, "DUPLIKAT FCB"_cp},
    {82, "KAN IKKE LAGE"_cp},
    {83, "FAIL ON INT 24h"_cp},
    {84, "OUT OF STRUCTURES"_cp},
    {85, "ALLEREDE TILORDNET"_cp},
    {86, "UGYLDIG PASSORD"_cp},
    {87, "UGYLDIG PARAMETER"_cp},
    {88, "SKRIVEFEIL TIL NETT"_cp},
    {89, "UDOKUMENTERT DOS FEIL, 59h"_cp},
    {90, "SYSTEM KOMPONENTER IKKE HENTET"_cp},
    {100, "LESEFEIL I FRA DISK"_cp},
    {101, "SKRIVEFEIL TIL DISK, ELLER DISK FULL"_cp},
    {102, "FILEN ER IKKE TILORDNET FILVARIABEL"_cp},
    {103, "ER IKKE ÅPEN"_cp},
    {104, "ER IKKE ÅPEN FOR INNDATA"_cp},
    {105, "ER IKKE ÅPEN FOR UTDATA"_cp},
    {106, "FEIL I DET NUMERISKE FORMAT"_cp},
    {150, "DISKETTEN ER SKRIVEBESKYTTET"_cp},
    {151, "UKJENT UNIT"_cp},
    {152, "STASJONEN ER IKKE KLAR"_cp},
    {153, "UKJENT KOMMANDO"_cp},
    {154, "CRC FEIL I DATA"_cp},
    {155, "BAD DRIVE REQUEST STRUCTURE LENGTH"_cp},
    {156, "SØKEFEIL PÅ DISK"_cp},
    {157, "UKJENT MEDIA TYPE"_cp},
    {158, "FINNER IKKE SEKTOR PÅ DISK"_cp},
    {159, "SKRIVER ER TOM FOR PAPIR"_cp},
    {160, "SKRIVEFEIL TIL UTGANG"_cp},
    {161, "LESEFEIL"_cp},
    {162, "MASKINVARE FEIL"_cp},
    {200, "DIVISJON MED NULL IKKE TILLATT"_cp},
    {201, "VARIABEL UTENFOR GRENSEVERDI"_cp},
    {202, "OVERFLYT I STAKK"_cp},
    {203, "IKKE NOK INTERNMINNE TILGJENGELIG"_cp},
    {204, "UGYLDIG PEKER OPERASJON"_cp},
    {205, "OVERFLYT I TALL, FOR STORT TALL"_cp},
    {206, "UNDERFLYT I MATTEPROSESSOR"_cp},
    {207, "UGYLDIG REGNEOPERASJON"_cp},
    {208, "OVERLAGRING ER IKKE KLARGJORT"_cp},
    {209, "LESEFEIL I FRA OVERLAGRINGSFIL"_cp},
    {210, "OBJEKTET ER IKKE INITIALISERT"_cp},
    {211, "FORSØK PÅ Å KALLE OPP EN ABSTRAKT VIRITUELL METODE"_cp},
    {212, "STREM REGISTRATION ERROR"_cp},
    {213, "COLLECTION INDEX OUT OF RANGE"_cp},
    {214, "COLLECTION OVERFLOW ERROR"_cp},
    {215, "REGNEFEIL, OVERFLYT"_cp},
    {216, "GENERELL BESKYTTELSE FEIL"_cp},
};
// clang-format on

std::array<std::string_view, kErrorMessageCount> BuildTable() {
    // Each slot starts as an empty view, which the loop below reads as "not filled yet". Codes
    // without a row keep it.
    std::array<std::string_view, kErrorMessageCount> table{};
    for (const NumberedText& entry : kTexts) {
        // The range test has to come first: `||` stops there, so a code of 0 never reaches the
        // index code - 1. The length limit applies to the text as `_cp` returns it. A slot that
        // already holds text means that two rows share a code.
        if (entry.code < 1 || entry.code > kErrorMessageCount ||
            entry.text.size() > kErrorMessageMaxLength || !table[entry.code - 1].empty()) {
            // This is thrown while ErrorMessageTable is being initialized, where no handler can
            // catch it, so std::terminate ends the program. A bad row thus shows at startup, not
            // when its message is first needed.
            throw "bad error-message table entry";
        }
        // Code 13, "Feil i data", goes to index 12, and ErrorMessageText(13) reads the same slot.
        table[entry.code - 1] = entry.text;
    }
    return table;
}

}  // namespace

// Constant once built, so lookups need no locking. A static initializer in another source file may
// run before this one and must not count on the texts being there.
const std::array<std::string_view, kErrorMessageCount> ErrorMessageTable = BuildTable();

// Codes outside 1 to kErrorMessageCount give kUnknownErrorText. A code in a gap, such as 95,
// passes the range check and gives an empty view instead, so a caller that wants some text for it
// has to test for that.
std::string_view ErrorMessageText(std::int64_t code) {
    // The comparison uses all 64 bits, before any conversion: 4294967309 (2^32 + 13) counts as
    // unknown and is not mistaken for 13.
    if (code < 1 || code > kErrorMessageCount) {
        return kUnknownErrorText;
    }
    // The check above keeps code - 1 at 0 or more, so the cast to an unsigned type cannot wrap.
    return ErrorMessageTable[static_cast<std::size_t>(code - 1)];
}

}  // namespace ferrolin
