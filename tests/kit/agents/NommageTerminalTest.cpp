#include "kit/agents/NommageTerminal.h"
#include "kit/agents/AgentCLI.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

QStringList noms(std::initializer_list<const char *> liste)
{
    QStringList l;
    for (const char *n : liste)
        l.append(u8(n));
    return l;
}

QString repete(const char *motif, int fois)
{
    return u8(motif).repeated(fois);
}

} // namespace

TEST(NommageTerminal, DefaultRoster)
{
    EXPECT_EQ(NommageTerminal::pool(),
              noms({"Merlin", "Milan", "Harfang", "Gerfaut", "Aiglon", "Lanier", "Balbuzard", "Sacre",
                    "Tiercelet", "Crécerelle", "Effraie", "Vautour"}));
}

TEST(NommageTerminal, ValidatesAChosenCallSign)
{
    const struct {
        QString propose;
        QStringList existants;
        std::optional<QString> attendu;
    } cas[] = {
        {u8("Merlin"), {}, u8("Merlin")},
        {u8("  Zoé \n"), noms({"Merlin"}), u8("Zoé")},
        {u8("Merlin 2"), noms({"Merlin"}), u8("Merlin 2")},
        // Length counts what a reader sees, after trimming.
        {repete("a", 24), {}, repete("a", 24)},
        {repete("a", 25), {}, std::nullopt},
        {u8(" \n") + repete("a", 24) + u8("\t "), {}, repete("a", 24)},
        {repete("e\xcc\x81", 24), {}, repete("e\xcc\x81", 24)},
        {repete("👍🏽", 24), {}, repete("👍🏽", 24)},
        {repete("👍🏽", 25), {}, std::nullopt},
        {u8(""), {}, std::nullopt},
        {u8(" \n\t"), {}, std::nullopt},
        // In use apart from case, accents or width: refused.
        {u8("vautour"), noms({"Merlin", "Vautour"}), std::nullopt},
        {u8("Vautour"), noms({"vautour"}), std::nullopt},
        {u8("Crecerelle"), noms({"Crécerelle"}), std::nullopt},
        {u8("Ｍｅｒｌｉｎ"), noms({"Merlin"}), std::nullopt},
        {u8("Merlin"), noms({" merlin "}), std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NommageTerminal::valider(c.propose, c.existants), c.attendu) << c.propose.toStdString();
}

TEST(NommageTerminal, Folding)
{
    EXPECT_EQ(NommageTerminal::replier(u8(" \tCrécerelle  ")), u8("crecerelle"));
    EXPECT_EQ(NommageTerminal::replier(u8("ÉFFRAIE")), u8("effraie"));
    EXPECT_EQ(NommageTerminal::replier(u8("Merlin 2")), u8("merlin 2"));
}

TEST(NommageTerminal, NamesANewTerminal)
{
    const QStringList pool = NommageTerminal::pool();
    const struct {
        const AgentCLI &cli;
        QStringList existants;
        QStringList surnoms;
        const char *attendu;
    } cas[] = {
        {AgentCLI::claude(), {}, pool, "Merlin"},
        {AgentCLI::claude(), noms({"merlin"}), pool, "Milan"},
        {AgentCLI::claude(), {}, noms({"ZOÉ"}), "ZOÉ"},
        // Accents count here: the name without its accent does not block it.
        {AgentCLI::claude(), noms({"Crecerelle"}), noms({"Crécerelle"}), "Crécerelle"},
        {AgentCLI::claude(), {}, {}, "Claude"},
        {AgentCLI::claude(), pool, pool, "Claude"},
        {AgentCLI::claude(), noms({"claude"}), {}, "Claude 2"},
        {AgentCLI::claude(), noms({"Claude", "CLAUDE 2"}), {}, "Claude 3"},
        {AgentCLI::claude(), noms({"Claude", "Claude 3"}), {}, "Claude 2"},
        {AgentCLI::cursor(), noms({"Merlin", "cursor"}), noms({"Merlin"}), "Cursor 2"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(NommageTerminal::nom(c.cli, c.existants, c.surnoms), u8(c.attendu)) << c.attendu;
}

TEST(NommageTerminal, ResolvesAReference)
{
    const QStringList trois = noms({"Merlin", "Milan", "Harfang"});
    const struct {
        const char *requete;
        QStringList parmi;
        std::optional<const char *> attendu;
    } cas[] = {
        {"merlin", trois, "Merlin"},
        {"  MERLIN\t", trois, "Merlin"},
        {"har", trois, "Harfang"},
        {"M", trois, std::nullopt}, // two prefixes, and the same two by containment
        {"lan", trois, "Milan"},
        {"fang", trois, "Harfang"},
        {"dis à merlin de relire le patch", trois, "Merlin"},
        {"dis à merlin et à milan", trois, std::nullopt},
        {"crecerelle", noms({"Crécerelle", "Effraie"}), "Crécerelle"},
        {"claude", noms({"Claude 2", "Claude"}), "Claude"}, // exact beats prefix
        {"Claude 2", noms({"Claude", "Claude 2"}), "Claude 2"},
        {"vautour", trois, std::nullopt},
        {"merlin", {}, std::nullopt},
        {"", trois, std::nullopt},
        {"   ", trois, std::nullopt},
        // A blank name designates nothing rather than everything.
        {"vautour", noms({"Merlin", "  "}), std::nullopt},
        {"merl", noms({"  ", "Merlin"}), "Merlin"},
    };
    for (const auto &c : cas) {
        const std::optional<QString> attendu = c.attendu ? std::optional(u8(*c.attendu)) : std::nullopt;
        EXPECT_EQ(NommageTerminal::resoudre(u8(c.requete), c.parmi), attendu) << c.requete;
    }
}
