#include "voice/VocabulaireCockpit.h"

#include "intents/TableIntents.h"
#include "kit/agents/NommageTerminal.h"

#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The cockpit's vocabulary with the default call signs, whatever the settings hold.
ReconnaisseurPocketsphinx::Vocabulaire vocabulaire(QStringList noms = NommageTerminal::pool())
{
    auto v = VocabulaireCockpit::pourReconnaisseur();
    v.noms = [noms] { return noms; };
    return v;
}

// What the recogniser makes of one spoken phrase: its last final, once the audio has ended.
QString entendre(ReconnaisseurPocketsphinx &r, const QString &wav, const QStringList &indices = {})
{
    QStringList finals;
    r.demarrer(indices, {[&](const QString &t, bool final) {
                             if (final)
                                 finals << t;
                         },
                         [](const QString &) {}});
    const std::vector<qint16> pcm = wxtest::echantillonsWav(wav);
    for (size_t debut = 0; debut < pcm.size(); debut += 1024) {
        std::vector<float> tampon;
        for (size_t i = debut; i < std::min(pcm.size(), debut + 1024); ++i)
            tampon.push_back(float(pcm[i]) / 32768.0f);
        r.ajouter(tampon);
    }
    r.finirAudio();
    r.attendreTraitement();
    QCoreApplication::processEvents();
    return finals.isEmpty() ? QString() : finals.last();
}

TableIntents::Listes listes()
{
    TableIntents::Listes l;
    l.sessions = NommageTerminal::pool();
    return l;
}

} // namespace

// The recogniser is steered toward these orders: one the grammar stopped reading would steer it
// toward words that do nothing.
TEST(VocabulaireCockpit, EveryTemplateIsAnOrderTheGrammarReads)
{
    for (const QString &g : VocabulaireCockpit::gabaritsAnglais()) {
        const QString phrase = QString(g).replace(QStringLiteral("{nom}"), QStringLiteral("Harfang")).replace(QStringLiteral("{outil}"), QStringLiteral("claude"));
        EXPECT_FALSE(TableIntents::lire(phrase, listes()).isEmpty()) << phrase.toStdString();
    }
    const auto o = VocabulaireCockpit::ordres();
    EXPECT_TRUE(o.outils.contains("claude") && o.outils.contains("open code") && o.outils.contains("ridaru"));
    EXPECT_TRUE(o.phrasesSiConnues.contains("go to bed") && o.phrasesSiConnues.contains("open"));
}

// What the mix heard stays, unless only the orders' model heard an order; a closing order needs
// its verb heard by the mix too.
TEST(VocabulaireCockpit, TheOrdersTextIsTakenOnlyWhereTheMixMissedTheOrder)
{
    const QStringList noms = NommageTerminal::pool();
    const struct {
        const char *libre, *ordres, *choisi;
    } cas[] = {
        {"open a survey eagle", "open a terminal", "open a terminal"},
        {"oh ca", "open a claude", "oh ca"},
        {"that's me ce to about six terminal but", "lance music up codex terminal", "that's me ce to about six terminal but"},
        {"open claude", "open a claude", "open claude"},
        {"milan what time is it", "milan what time is the", "milan what time is it"},
        {"oh do", "", "oh do"},
        {"so to aiglon on stage", "put aiglon on stage", "put aiglon on stage"},
        {"close the survival of sars and", "close the terminal of harfang", "close the terminal of harfang"},
        {"the clean close these leaks", "close the terminal of harfang", "the clean close these leaks"},
        {"dogs are already have read one", "stop everything", "dogs are already have read one"},
        {"oh so do you got caught", "", "oh so do you got caught"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VocabulaireCockpit::choisir(c.libre, c.ordres, noms), QString::fromUtf8(c.choisi)) << c.libre;
}

TEST(VocabulaireCockpit, ACallSignAtTheHeadAddressesItsAgent)
{
    const QStringList noms{"Merlin", "Crécerelle", "Zorglub"};
    const struct {
        const char *texte, *temoin, *ponctue;
    } cas[] = {
        {"merlin run the tests", "merlin run the truth", "merlin, run the tests"},
        {"merlin run the tests", "", "merlin, run the tests"},
        {"crecerelle what time is it", "crecerelle what time is it", "crecerelle, what time is it"},
        {"merlin run the tests", "you learn on the tests", "merlin run the tests"},
        {"merlin", "merlin", "merlin"},
        {"maximize merlin", "maximize merlin", "maximize merlin"},
        {"merlin's terminal", "merlin's terminal", "merlin's terminal"},
        {"merlinette run the tests", "merlinette run the tests", "merlinette run the tests"},
        {"zorglub open claude", "zorglub open claude", "zorglub, open claude"},
        {"open claude", "open claude", "open claude"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VocabulaireCockpit::ponctuer(c.texte, c.temoin, noms), QString::fromUtf8(c.ponctue)) << c.texte;
}

// espeak-ng's American voice saying the cockpit's own orders, call signs the dictionary lacks
// included: each must come out as the order it is.
TEST(VocabulaireCockpit, TheCockpitsOrdersAreHeardAsOrders)
{
    QTemporaryDir dossier;
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), vocabulaire());
    ASSERT_TRUE(r.attendreChargement());
    const QStringList ordres{"open claude", "open a terminal", "close the terminal of Harfang",
                             "Gerfaut, run the tests", "put Aiglon on stage", "start codex"};
    int i = 0;
    for (const QString &ordre : ordres) {
        const QString wav = wxtest::phraseWav(dossier.path(), QString::number(i++), "en-us+klatt", ordre);
        ASSERT_FALSE(wav.isEmpty());
        const QString entendu = entendre(r, wav);
        EXPECT_EQ(TableIntents::lire(entendu, listes()), TableIntents::lire(ordre, listes()))
            << ordre.toStdString() << " heard « " << entendu.toStdString() << " »";
    }
    EXPECT_TRUE(r.motsSansPrononciation().isEmpty()) << r.motsSansPrononciation().join(", ").toStdString();
}

// A name the roster does not hold, given as a hint of one start, is expected from that start on.
TEST(VocabulaireCockpit, ANameGivenAsAHintIsHeard)
{
    QTemporaryDir dossier;
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), vocabulaire({"Merlin"}));
    ASSERT_TRUE(r.attendreChargement());
    const QString wav = wxtest::phraseWav(dossier.path(), "zorglub", "en-us+klatt", "Zorglub, run the tests");
    const QString entendu = entendre(r, wav, {"Zorglub"});
    TableIntents::Listes l;
    l.sessions = {"Zorglub"};
    EXPECT_EQ(TableIntents::lire(entendu, l), "terminal:envoyer:zorglub") << entendu.toStdString();
}

// A word nothing can pronounce is left out and listed; the rest of the orders are still heard.
TEST(VocabulaireCockpit, AWordNoOneCanSayIsLeftOutAndTheRestIsHeard)
{
    QTemporaryDir dossier;
    auto v = vocabulaire({"Harfang"});
    v.prononcer = [](const QStringList &) { return QHash<QString, QString>{}; };
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), v);
    ASSERT_TRUE(r.attendreChargement());
    EXPECT_TRUE(r.motsSansPrononciation().contains("harfang"));
    EXPECT_TRUE(r.motsSansPrononciation().contains("codex"));
    const QString wav = wxtest::phraseWav(dossier.path(), "claude", "en-us+klatt", "open claude");
    const QString entendu = entendre(r, wav);
    EXPECT_EQ(TableIntents::lire(entendu, {}), "terminal:ouvrir:claude") << entendu.toStdString();
}

// Loading both decoders and the orders' model takes seconds: a cockpit quit meanwhile does not
// wait for them (its quit is bounded at 2 s as a whole).
TEST(VocabulaireCockpit, ARecogniserStillLoadingGoesAtOnce)
{
    QElapsedTimer chrono;
    chrono.start();
    {
        ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), vocabulaire());
    }
    EXPECT_LT(chrono.elapsed(), 2000);
}
