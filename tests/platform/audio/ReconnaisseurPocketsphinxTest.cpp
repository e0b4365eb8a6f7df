#include "platform/audio/ReconnaisseurPocketsphinx.h"

#include "support/Attente.h"
#include "support/PulsePrive.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

namespace {

struct Ecoute {
    QStringList partiels;
    QStringList finals;
    QStringList erreurs;

    ReconnaisseurSysteme::Rappels rappels()
    {
        return {[this](const QString &t, bool final) { (final ? finals : partiels).append(t); },
                [this](const QString &e) { erreurs.append(e); }};
    }
};

// The samples as the microphone hands them over: 1024 at a time, as floats.
void nourrir(ReconnaisseurSysteme &r, const std::vector<qint16> &pcm)
{
    for (size_t debut = 0; debut < pcm.size(); debut += 1024) {
        std::vector<float> tampon;
        for (size_t i = debut; i < std::min(pcm.size(), debut + 1024); ++i)
            tampon.push_back(float(pcm[i]) / 32768.0f);
        r.ajouter(tampon);
    }
}

// Half a second of silence heard with these names as hints, to its end: whether it ended.
bool ecouterUnSilence(ReconnaisseurPocketsphinx &r, const QStringList &indices, Ecoute &e)
{
    r.demarrer(indices, e.rappels());
    nourrir(r, std::vector<qint16>(8000, 0));
    std::optional<QString> toutLeTexte;
    r.finirPuis([&](const QString &t) { toutLeTexte = t; });
    return wxtest::attendre([&] { return toutLeTexte.has_value(); }, 60000);
}

} // namespace

TEST(ReconnaisseurPocketsphinx, OnlyEnglishHasASystemRecogniser)
{
    EXPECT_NE(reconnaisseurSystemePour(QStringLiteral("en-US")), nullptr);
    EXPECT_EQ(reconnaisseurSystemePour(QStringLiteral("fr-FR")), nullptr);
    EXPECT_EQ(reconnaisseurSystemePour(QStringLiteral("en-GB")), nullptr);
}

TEST(ReconnaisseurPocketsphinx, HearsASpokenEnglishOrder)
{
    QTemporaryDir dossier;
    const QString wav = wxtest::phraseWav(dossier.path(), QStringLiteral("ordre"),
                                          QStringLiteral("en-us+klatt"), QStringLiteral("open a terminal"));
    ASSERT_FALSE(wav.isEmpty());
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS());
    ASSERT_TRUE(r.attendreChargement());
    Ecoute e;
    r.demarrer({}, e.rappels());
    nourrir(r, wxtest::echantillonsWav(wav));
    ASSERT_TRUE(wxtest::attendre([&] { return !e.partiels.isEmpty() || !e.finals.isEmpty(); }, 20000));
    r.finirAudio();
    ASSERT_TRUE(wxtest::attendre([&] { return !e.finals.isEmpty(); }, 20000));
    EXPECT_TRUE(e.erreurs.isEmpty());
    // The last final carries every word heard since the start.
    EXPECT_TRUE(e.finals.last().contains(QStringLiteral("terminal"))) << e.finals.join(" | ").toStdString();
    for (const QString &p : e.partiels)
        EXPECT_FALSE(p.isEmpty());
}

// Silence gives no words; a cancelled recognition sends nothing more, and a new one starts clean.
TEST(ReconnaisseurPocketsphinx, SilenceAndCancelGiveNothing)
{
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS());
    Ecoute e;
    r.demarrer({}, e.rappels());
    nourrir(r, std::vector<qint16>(16000, 0));
    r.finirAudio();
    ASSERT_TRUE(wxtest::attendre([&] { return !e.finals.isEmpty(); }, 20000));
    EXPECT_EQ(e.finals, QStringList{QString()});
    EXPECT_TRUE(e.partiels.isEmpty()) << e.partiels.join(" | ").toStdString();

    QTemporaryDir dossier;
    const QString wav = wxtest::phraseWav(dossier.path(), QStringLiteral("ordre"),
                                          QStringLiteral("en-us+klatt"), QStringLiteral("open a terminal"));
    Ecoute annulee;
    r.demarrer({}, annulee.rappels());
    nourrir(r, wxtest::echantillonsWav(wav));
    r.annuler();
    Ecoute suivante;
    r.demarrer({}, suivante.rappels());
    nourrir(r, std::vector<qint16>(8000, 0));
    r.finirAudio();
    ASSERT_TRUE(wxtest::attendre([&] { return !suivante.finals.isEmpty(); }, 20000));
    EXPECT_TRUE(annulee.partiels.isEmpty() && annulee.finals.isEmpty());
    EXPECT_EQ(suivante.finals, QStringList{QString()});
}

TEST(ReconnaisseurPocketsphinx, AMissingModelIsUnavailableAndSaysSo)
{
    ReconnaisseurPocketsphinx r(
        {QStringLiteral("/nulle/part"), QStringLiteral("/nulle/part.lm"), QStringLiteral("/nulle/dict")});
    EXPECT_FALSE(r.attendreChargement());
    EXPECT_FALSE(r.disponible());
    Ecoute e;
    r.demarrer({}, e.rappels());
    ASSERT_TRUE(wxtest::attendre([&] { return !e.erreurs.isEmpty(); }));
    EXPECT_TRUE(e.finals.isEmpty());
    // Asked for the text of all its audio, it still tells it has none: no one waits for it forever.
    std::optional<QString> toutLeTexte;
    EXPECT_TRUE(r.finirPuis([&](const QString &t) { toutLeTexte = t; }));
    ASSERT_TRUE(wxtest::attendre([&] { return toutLeTexte.has_value(); }));
    EXPECT_EQ(*toutLeTexte, QString());
}

// Quitting while the models still load (seconds, tens of them on a busy machine) does not wait
// for them: the recogniser goes at once, its thread finishes alone, and the process knows when
// that thread is done.
TEST(ReconnaisseurPocketsphinx, GoingWhileItsModelsLoadWaitsNotForThem)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    // The loading is held at the pronunciation of a word the dictionary lacks, until let go.
    auto entre = std::make_shared<std::promise<void>>();
    std::promise<void> lacher;
    std::shared_future<void> lache = lacher.get_future().share();
    auto rendu = std::make_shared<std::atomic<bool>>(false);
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres.gabarits = {QStringLiteral("open {nom}")};
    v.ordres.noms = {QStringLiteral("Zorglubix")};
    v.prononcer = [entre, lache, rendu](const QStringList &) {
        entre->set_value();
        lache.wait_for(std::chrono::seconds(20));
        *rendu = true;
        return QHash<QString, QString>{};
    };
    auto r = std::make_unique<ReconnaisseurPocketsphinx>(ReconnaisseurPocketsphinx::Modele::anglaisUS(),
                                                         std::move(v));
    ASSERT_EQ(entre->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    r.reset();
    EXPECT_FALSE(*rendu) << "the recogniser waited for its models";
    EXPECT_TRUE(ReconnaisseurPocketsphinx::unFilResteEnVie());
    lacher.set_value();
    EXPECT_TRUE(wxtest::attendre([] { return !ReconnaisseurPocketsphinx::unFilResteEnVie(); }, 60000));
}

// It says when its models are loaded, not before, and says so at once to one who asks later; a
// model that cannot load is said to have failed.
TEST(ReconnaisseurPocketsphinx, SaysOnceItsModelsAreLoadedOrFailed)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    auto entre = std::make_shared<std::promise<void>>();
    std::promise<void> lacher;
    std::shared_future<void> lache = lacher.get_future().share();
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres.gabarits = {QStringLiteral("open {nom}")};
    v.ordres.noms = {QStringLiteral("Zorglubix")};
    v.prononcer = [entre, lache](const QStringList &) {
        entre->set_value();
        lache.wait_for(std::chrono::seconds(60));
        return QHash<QString, QString>{};
    };
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), std::move(v));
    QList<bool> dits;
    r.quandPret([&](bool pret) { dits << pret; });
    ASSERT_EQ(entre->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dits.isEmpty()) << "ready while its orders' model was still being built";
    lacher.set_value();
    ASSERT_TRUE(wxtest::attendre([&] { return !dits.isEmpty(); }, 60000));
    EXPECT_EQ(dits, QList<bool>{true});
    QList<bool> plusTard;
    r.quandPret([&](bool pret) { plusTard << pret; });
    EXPECT_EQ(plusTard, QList<bool>{true});
    QCoreApplication::processEvents();
    EXPECT_EQ(dits, QList<bool>{true});

    ReconnaisseurPocketsphinx manquant(
        {QStringLiteral("/nulle/part"), QStringLiteral("/nulle/part.lm"), QStringLiteral("/nulle/dict")});
    QList<bool> echec;
    manquant.quandPret([&](bool pret) { echec << pret; });
    ASSERT_TRUE(wxtest::attendre([&] { return !echec.isEmpty(); }));
    EXPECT_EQ(echec, QList<bool>{false});
}

// New orders take seconds to build, tens of them on a busy machine. A recognition started with
// a new name decodes its audio at once with the orders already built, and ends heard with its
// own orders, whether they were built before its end or after it.
TEST(ReconnaisseurPocketsphinx, ARecognitionDecodesAtOnceWhileItsOrdersAreBuiltAndEndsWithThem)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    QTemporaryDir dossier;
    const QString wav = wxtest::phraseWav(dossier.path(), QStringLiteral("nouveau"),
                                          QStringLiteral("en-us+klatt"), QStringLiteral("open zorglubix"));
    ASSERT_FALSE(wav.isEmpty());
    for (const bool construitAvantLaFin : {true, false}) {
        SCOPED_TRACE(construitAvantLaFin ? "built before the end" : "built after the end");
        // The pronunciation of the new name, which only the new orders need, is held until let go.
        auto entre = std::make_shared<std::promise<void>>();
        auto lacher = std::make_shared<std::promise<void>>();
        std::shared_future<void> lache = lacher->get_future().share();
        auto rendu = std::make_shared<std::atomic<bool>>(false);
        ReconnaisseurPocketsphinx::Vocabulaire v;
        v.ordres.gabarits = {QStringLiteral("open {nom}")};
        v.ordres.noms = {QStringLiteral("terminal")};
        v.prononcer = [entre, lache, rendu](const QStringList &mots) {
            if (mots.contains(QStringLiteral("zorglubix"))) {
                entre->set_value();
                lache.wait_for(std::chrono::seconds(120));
                *rendu = true;
            }
            return VocabulairePocketsphinx::prononcerAvecEspeak(mots);
        };
        // What the orders alone heard, to tell which orders the recognition was heard with.
        v.choisir = [](const QString &, const QString &ordres, const QStringList &) { return ordres; };
        ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), std::move(v));
        ASSERT_TRUE(r.attendreChargement());

        Ecoute e;
        r.demarrer({QStringLiteral("Zorglubix")}, e.rappels());
        ASSERT_EQ(entre->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        nourrir(r, wxtest::echantillonsWav(wav));
        EXPECT_TRUE(wxtest::attendre([&] { return !e.partiels.isEmpty() || !e.finals.isEmpty(); }, 40000))
            << "the audio waited for the new orders";
        EXPECT_FALSE(*rendu);
        const auto entendu = [&] { return (e.partiels + e.finals).join(u' '); };
        std::optional<QString> toutLeTexte;
        const auto finir = [&] { r.finirPuis([&](const QString &t) { toutLeTexte = t; }); };
        if (construitAvantLaFin) {
            lacher->set_value();
            // Its audio so far is heard again with the new orders, before any end.
            EXPECT_TRUE(
                wxtest::attendre([&] { return entendu().contains(QStringLiteral("zorglubix")); }, 60000))
                << entendu().toStdString();
            finir();
        } else {
            finir();
            lacher->set_value();
        }
        ASSERT_TRUE(wxtest::attendre([&] { return toutLeTexte.has_value(); }, 60000))
            << entendu().toStdString();
        EXPECT_EQ(*toutLeTexte, QStringLiteral("open zorglubix")) << entendu().toStdString();
        EXPECT_TRUE(e.erreurs.isEmpty());
    }
}

// Each new set of names rebuilds the decoders with the whole generic model (tens of MiB): the
// set it replaces must go with everything it held, or sixteen agents opened and closed keep
// hundreds of MiB.
TEST(ReconnaisseurPocketsphinx, ARebuildFreesTheDecodersItReplaces)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    const auto enUsage = [] {
        const struct mallinfo2 m = mallinfo2();
        return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    };
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres.gabarits = {QStringLiteral("open {nom}")};
    v.ordres.noms = {QStringLiteral("terminal")};
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), std::move(v));
    ASSERT_TRUE(r.attendreChargement());
    // Each recognition waits for the decoders of its own name, which replace those in use.
    std::optional<double> apresLaPremiere;
    for (const QString &nom : {QStringLiteral("Zorglubix"), QStringLiteral("Merlinette"),
                               QStringLiteral("Tournesolix"), QStringLiteral("Cornebidouille")}) {
        Ecoute e;
        ASSERT_TRUE(ecouterUnSilence(r, {nom}, e)) << nom.toStdString();
        r.attendreTraitement();
        if (!apresLaPremiere)
            apresLaPremiere = enUsage();
    }
    EXPECT_LT(enUsage() - *apresLaPremiere, 0.6) << "MiB kept by three rebuilds";
}

// The call signs in force come in whatever order the roster gives: the same names in another
// order are the same orders, built once.
TEST(ReconnaisseurPocketsphinx, TheSameNamesInAnotherOrderAreNotBuiltAgain)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    auto constructions = std::make_shared<std::atomic<int>>(0);
    auto appels = std::make_shared<int>(0);
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres.gabarits = {QStringLiteral("open {nom}")};
    v.noms = [appels] {
        const QStringList noms{QStringLiteral("Zorglubix"), QStringLiteral("terminal")};
        return ++*appels % 2 ? noms : QStringList{noms.rbegin(), noms.rend()};
    };
    // Each build asks for the pronunciation of the name the dictionary lacks.
    auto deuxieme = std::make_shared<std::promise<void>>();
    v.prononcer = [constructions, deuxieme](const QStringList &mots) {
        if (++*constructions == 2)
            deuxieme->set_value();
        return VocabulairePocketsphinx::prononcerAvecEspeak(mots);
    };
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), std::move(v));
    ASSERT_TRUE(r.attendreChargement());
    ASSERT_EQ(*constructions, 1);

    r.preparer({QStringLiteral("Merlinette"), QStringLiteral("Mon Agent")});
    ASSERT_EQ(deuxieme->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The same words, however the hints spell and order them.
    const QList<QStringList> memesMots{
        {QStringLiteral("Merlinette"), QStringLiteral("Mon Agent")},
        {QStringLiteral("Mon Agent"), QStringLiteral("Merlinette")},
        {QStringLiteral("merlinette"), QStringLiteral("MON-AGENT"), QStringLiteral("Merlinette")},
        {QStringLiteral("Mérlinette"), QStringLiteral("terminal"), QStringLiteral("mon agent")},
    };
    for (const QStringList &indices : memesMots) {
        SCOPED_TRACE(indices.join(u',').toStdString());
        r.preparer(indices);
        Ecoute e;
        ASSERT_TRUE(ecouterUnSilence(r, indices, e));
        EXPECT_EQ(*constructions, 2);
    }
}

// The cockpit gives its words right after it made the recogniser, while the models still load:
// the first orders built are those, once, not the ones without them and then again.
TEST(ReconnaisseurPocketsphinx, WordsGivenWhileTheModelsLoadAreBuiltOnce)
{
    ASSERT_TRUE(ReconnaisseurPocketsphinx::Modele::anglaisUS().present());
    auto demandes = std::make_shared<QList<QStringList>>(); // the words each build asked to say
    auto verrou = std::make_shared<std::mutex>();
    ReconnaisseurPocketsphinx::Vocabulaire v;
    v.ordres.gabarits = {QStringLiteral("open {nom}")};
    v.ordres.noms = {QStringLiteral("Zorglubix")};
    v.prononcer = [demandes, verrou](const QStringList &mots) {
        {
            std::lock_guard l(*verrou);
            demandes->append(mots);
        }
        return VocabulairePocketsphinx::prononcerAvecEspeak(mots);
    };
    ReconnaisseurPocketsphinx r(ReconnaisseurPocketsphinx::Modele::anglaisUS(), std::move(v));
    const QStringList indices{QStringLiteral("Merlinette")};
    r.preparer({QStringLiteral("Tournesolix")});
    r.preparer(indices);
    ASSERT_TRUE(r.attendreChargement());

    Ecoute e;
    ASSERT_TRUE(ecouterUnSilence(r, indices, e));
    std::lock_guard l(*verrou);
    ASSERT_EQ(demandes->size(), 1) << "built again";
    EXPECT_TRUE(demandes->first().contains(QStringLiteral("merlinette")))
        << demandes->first().join(u' ').toStdString();
    EXPECT_TRUE(e.erreurs.isEmpty());
}
