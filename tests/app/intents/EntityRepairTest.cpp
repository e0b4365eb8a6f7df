#include "intents/EntityRepair.h"

#include <gtest/gtest.h>

namespace {

using EntityRepair::Sub;

struct Cas {
    QString transcript;
    QStringList entites;
    QString texte;
    QList<Sub> subs;
};

} // namespace

TEST(EntityRepair, PhoneticKeys)
{
    const QList<std::pair<QString, QString>> cles{
        {"Claude", "klau"},
        {"codex", "kodek"},
        {"codecs", "kodek"},
        {"mission", "mision"},
        {"missions", "mision"},
        {"github", "jitub"},
        {"femme", "fem"},
        {"Philippe", "fili"},
        {"quête", "ke"},
        {"guide", "gi"},
        {"agneau", "aneau"},
        {"Wexmoor", "veksmor"},
        {"42", ""},
        {"y", "i"},
    };
    for (const auto &[mot, cle] : cles)
        EXPECT_EQ(EntityRepair::phoneticKey(mot), cle) << mot.toStdString();
    EXPECT_EQ(EntityRepair::levenshtein("kodek", "klau"), 4);
    EXPECT_EQ(EntityRepair::levenshtein("", "abc"), 3);
}

TEST(EntityRepair, RepairsMisheardNamesAndBrokenTicketIds)
{
    const QList<Cas> cas{
        // Nothing recognised: the transcript comes back as it was, punctuation included.
        {"Bonjour,  tout va bien ?", {"Merlin"}, "Bonjour,  tout va bien ?", {}},
        {"", {"Merlin"}, "", {}},
        {"?! …", {"Merlin"}, "?! …", {}},
        // A ticket id joined back; a number no ticket has is left alone.
        {"regarde ops 42 vite", {"OPS-42"}, "regarde OPS-42 vite", {{"ops 42", "OPS-42"}}},
        {"regarde hop 42", {"OPS-42"}, "regarde OPS-42", {{"hop 42", "OPS-42"}}},
        {"regarde ops 43", {"OPS-42"}, "regarde ops 43", {}},
        // A protected word never becomes a name, but can still be joined to a ticket id.
        {"car", {"Karl"}, "car", {}},
        {"car 7", {"CAR-7"}, "CAR-7", {{"car 7", "CAR-7"}}},
        // Already a known name apart from case and accents.
        {"demande à ridaru", {"Ridaru"}, "demande à ridaru", {}},
        // The nearest name wins; a tie leaves the word alone.
        {"marko", {"Marco", "Margo"}, "Marco", {{"marko", "Marco"}}},
        {"marjo", {"Marco", "Margo"}, "marjo", {}},
        // A plural whose key is a built-in name's.
        {"les missions", {}, "les mission", {{"missions", "mission"}}},
        // Short words, words with digits, too short keys stay.
        {"ab a2b xy", {"Merlin"}, "ab a2b xy", {}},
        // Two letters apart from a name of six are near enough.
        {"mrln", {"Merlin"}, "Merlin", {{"mrln", "Merlin"}}},
        {"dis à merlinn", {"Merlin"}, "dis à Merlin", {{"merlinn", "Merlin"}}},
    };
    for (const Cas &c : cas) {
        const EntityRepair::Resultat r = EntityRepair::repair(c.transcript, c.entites);
        EXPECT_EQ(r.text, c.texte) << c.transcript.toStdString();
        EXPECT_EQ(r.subs, c.subs) << c.transcript.toStdString();
    }
}

// Only the repaired words change: the colon that addresses an agent, the commas that chain
// orders and the slashes and dots of a dictated path all survive a substitution.
TEST(EntityRepair, KeepsEveryOtherCharacterOfTheTranscript)
{
    const QList<Cas> cas{
        {"envoie à Merlinn : corrige src/main.rs, puis relance",
         {"Merlin"},
         "envoie à Merlin : corrige src/main.rs, puis relance",
         {{"Merlinn", "Merlin"}}},
        {"l'agent codecs, puis ops-42 !",
         {"OPS-42"},
         "l'agent codex, puis OPS-42 !",
         {{"ops 42", "OPS-42"}, {"codecs", "codex"}}},
        {"ouvre  le  ticket ops   42\tsvp",
         {"OPS-42"},
         "ouvre  le  ticket OPS-42\tsvp",
         {{"ops 42", "OPS-42"}}},
    };
    for (const Cas &c : cas) {
        const EntityRepair::Resultat r = EntityRepair::repair(c.transcript, c.entites);
        EXPECT_EQ(r.text, c.texte) << c.transcript.toStdString();
        EXPECT_EQ(r.subs, c.subs) << c.transcript.toStdString();
    }
}
