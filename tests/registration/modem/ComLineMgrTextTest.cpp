#include "registration/core/StringTable.h"
#include "registration/modem/ComLineMgr.h"
#include "platform/TextEncoding.h"
#include "tests/registration/BuiltMessageTables.h"

#include <gtest/gtest.h>

namespace {

class ComLineMgrTextTest : public ::testing::Test {
protected:
    void SetUp() override { FreeStringTables(); }
    void TearDown() override { FreeStringTables(); }
};

// The line's messages come from the CMGR table of the language's page script (the
// tables keep the blank after each text's number).
TEST_F(ComLineMgrTextTest, LineMessagesComeInTheLanguageOfThePageScript)
{
    struct Case {
        const char* language;
        const char* noAnswer;
        const char* unknownError;
    };
    const Case cases[] = {
        {"FR", " Déconnecté\u00A0: pas de réponse", " Une erreur de ligne inconnue s'est produite 2A"},
        {"DE", " Getrennt: keine Antwort", " Ein unbekannter Leitungsfehler ist aufgetreten 2A"},
        {"IT", " Disconnesso: nessuna risposta", " Si è verificato un errore di linea sconosciuto 2A"},
        {"ES", " Desconectado: no contestan", " Se ha producido un error de línea desconocido 2A"},
    };
    for (const Case& c : cases) {
        FreeStringTables();
        ASSERT_NO_FATAL_FAILURE(ReadBuiltMessageTables(c.language));
        EXPECT_EQ(platform::Cp1252ToUtf8(ComLineMgr::DisconnectText(64)), c.noAnswer) << c.language;
        EXPECT_EQ(platform::Cp1252ToUtf8(ComLineMgr::ErrorText(0x2A)), c.unknownError) << c.language;
        // Every reason and line message has its text in the table.
        for (int n = 2; n <= 29; ++n)
            EXPECT_NE(LookupLocalString(nullptr, n, FieldCode("CMGR")), nullptr) << c.language << " " << n;
    }
}

} // namespace
