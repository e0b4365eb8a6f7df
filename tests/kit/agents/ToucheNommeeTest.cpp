#include "kit/agents/ToucheNommee.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

} // namespace

TEST(ToucheNommee, ThirteenKeysInOrderWithTheirBytes)
{
    ASSERT_EQ(ToucheNommee::toutes().size(), 13);
    EXPECT_EQ(ToucheNommee::noms().join(u' '),
              u8("esc entree tab haut bas droite gauche espace ctrl+c ctrl+d ctrl+z ctrl+u ctrl+r"));
    QByteArray tous;
    for (const ToucheNommee &t : ToucheNommee::toutes())
        tous += t.octets.toUtf8();
    EXPECT_EQ(tous.toHex(' '), QByteArray("1b 0d 09 1b 5b 41 1b 5b 42 1b 5b 43 1b 5b 44 20 03 04 1a 15 12"));
    EXPECT_EQ(ToucheNommee::ctrlR().nom, u8("ctrl+r"));
    EXPECT_EQ(ToucheNommee::entree(), ToucheNommee::toutes()[1]);
}

TEST(ToucheNommee, OneWordGivesItsCharacters)
{
    const struct {
        const char *mot;
        std::optional<const char *> attendu;
    } cas[] = {
        {"Entrée", "\r"},
        {"ENTER", "\r"},
        {"retour", "\r"},
        {"Valider", "\r"},
        {"ctrl+c", "\x03"},
        {"Ctrl-C", "\x03"},
        {"^C", "\x03"},
        {"INTERROMPRE", "\x03"},
        {"ctrl_c", "\x03"},
        {"flèche_haut", "\x1b[A"},
        {"fleche-haut", "\x1b[A"},
        {"UP", "\x1b[A"},
        {"left", "\x1b[D"},
        {"Échap", "\x1b"},
        {"annuler", "\x1b"},
        {"  tab \n", "\t"},
        {"space", " "},
        {"ctrl+z", "\x1a"},
        // A single printable character is sent as it is, case kept.
        {"1", "1"},
        {"Y", "Y"},
        {"n", "n"},
        {"é", "é"},
        {"e\xcc\x81", "e\xcc\x81"},
        {"👍🏽", "👍🏽"},
        {"🇫🇷", "🇫🇷"},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"yy", std::nullopt},
        {"ctrl+x", std::nullopt},
        {"\x01", std::nullopt},
        {"\x1b", std::nullopt},
        {"\xc2\x9b", std::nullopt},
        {"esc!", std::nullopt},
    };
    for (const auto &c : cas) {
        const std::optional<QString> octets = ToucheNommee::octetsPour(u8(c.mot));
        if (c.attendu)
            EXPECT_EQ(octets, std::optional(u8(*c.attendu))) << c.mot;
        else
            EXPECT_EQ(octets, std::nullopt) << c.mot;
    }
}

TEST(ToucheNommee, ListOfWordsGivesAllOrFailsOnTheFirstUnknown)
{
    const struct {
        const char *liste;
        std::expected<QString, ToucheInconnue> attendu;
    } cas[] = {
        {"1 entree", u8("1\r")},
        {"esc esc", u8("\x1b\x1b")},
        {"  haut\tbas\nENTRÉE  ", u8("\x1b[A\x1b[B\r")},
        {"", std::unexpected(ToucheInconnue{})},
        {" \t\n ", std::unexpected(ToucheInconnue{})},
        {"esc zz entree", std::unexpected(ToucheInconnue{u8("zz")})},
        {"esc inconnue", std::unexpected(ToucheInconnue{u8("inconnue")})},
        // Only space, tab and line feed separate words: these are one word each.
        {"esc\rentree", std::unexpected(ToucheInconnue{u8("esc\rentree")})},
        {"esc\r\nentree", std::unexpected(ToucheInconnue{u8("esc\r\nentree")})},
        {"esc\xc2\xa0"
         "entree",
         std::unexpected(ToucheInconnue{u8("esc\xc2\xa0"
                                           "entree")})},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ToucheNommee::sequence(u8(c.liste)), c.attendu) << c.liste;
}

TEST(ToucheNommee, UnknownKeyMessage)
{
    EXPECT_EQ(ToucheInconnue{}.message(), u8("Aucune touche à envoyer."));
    EXPECT_EQ(ToucheInconnue{u8("zz")}.message(),
              u8("Touche inconnue : « zz ». Connues : esc, entree, tab, haut, bas, droite, gauche, espace, "
                 "ctrl+c, ctrl+d, ctrl+z, ctrl+u, ctrl+r, ou un caractère simple (1, y, n…)."));
}
