// The rules of the door's verbs that need no terminal: waits, capture paths and sizes,
// labels, scripts and broadcasts.
#include "app/door/AttentesPorte.h"
#include "app/door/CaptureCalcul.h"
#include "app/door/DiffusionCalcul.h"
#include "app/door/EtiquettesCalcul.h"
#include "app/door/ScriptCalcul.h"
#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using wxtest::u8;

} // namespace

TEST(AttentePorte, TheConditionIsChosenFromTheWordOrThePattern)
{
    struct Cas {
        const char *jusquA;
        const char *motif;
        std::optional<ConditionAttente> attendu;
    };
    const Cas cas[] = {
        {"", "", ConditionAttente::idle},
        {"  ", "  ", ConditionAttente::idle},
        {"", "tests? passed", ConditionAttente::motif},
        {"BESOIN", "", ConditionAttente::besoin},
        {"f\xc3\xaf" "ni", "", ConditionAttente::fini},  // a diaeresis on the i
        {" mort\n", "", ConditionAttente::mort},
        {"idle", "(unclosed", ConditionAttente::idle},    // an explicit word wins over the pattern
        {"motif", "x", ConditionAttente::motif},
        {"calme", "", std::nullopt},
        {"idle!", "", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ConditionsAttente::decoder(u8(c.jusquA), u8(c.motif)), c.attendu) << c.jusquA;
    EXPECT_EQ(ConditionsAttente::rawValues().join(QStringLiteral(", ")), QStringLiteral("idle, besoin, fini, mort, motif"));
}

TEST(AttentePorte, TimeLimitsAreDefaultedAndCapped)
{
    const struct {
        qint64 demande;
        double normal, rapide;
    } cas[] = {{0, 60, 1}, {-5, 60, 1}, {1, 1, 1}, {45, 45, 3}, {300, 300, 3}, {1000, 300, 3}};
    for (const auto &c : cas) {
        EXPECT_EQ(AttenteTuning::normal().limite(c.demande), c.normal) << c.demande;
        EXPECT_EQ(AttenteTuning::rapide().limite(c.demande), c.rapide) << c.demande;
    }
}

TEST(AttentePorte, PatternsCompileCaseInsensitiveAndInLinearTime)
{
    const wxtest::EnFrancais francais;
    const auto vide = AttenteJuge::compiler(QStringLiteral("   "));
    ASSERT_FALSE(vide);
    EXPECT_EQ(vide.error().message, u8("Un motif est exigé pour attendre « motif »."));

    EXPECT_TRUE(AttenteJuge::compiler(QString(200, u'a')));
    const auto long_ = AttenteJuge::compiler(QString(201, u'a'));
    ASSERT_FALSE(long_);
    EXPECT_EQ(long_.error().message, u8("Motif trop long (201 caractères, maximum 200)."));

    // Back-references and look-arounds would need backtracking: refused, never run.
    for (const char *illisible : {"(a", "(a)\\1", "foo(?=bar)", "[z-a]"}) {
        const auto r = AttenteJuge::compiler(QString::fromUtf8(illisible));
        ASSERT_FALSE(r) << illisible;
        EXPECT_EQ(r.error().message, u8("Motif illisible (expression régulière invalide) : « ") +
                                         QString::fromUtf8(illisible) + u8(" »."));
    }

    const auto motif = *AttenteJuge::compiler(QStringLiteral("tests? passed"));
    EXPECT_TRUE(AttenteJuge::trouve(motif, QStringLiteral("> lance\n12 TESTS PASSED\n> ")));
    EXPECT_FALSE(AttenteJuge::trouve(motif, QStringLiteral("12 tests failed")));
    EXPECT_TRUE(AttenteJuge::trouve(*AttenteJuge::compiler(u8("é+t")), u8("ÉÉT")));

    // A pattern that freezes a backtracking engine on a near-match answers at once here.
    const auto catastrophe = *AttenteJuge::compiler(QStringLiteral("(a+)+$"));
    EXPECT_FALSE(AttenteJuge::trouve(catastrophe, QString(50000, u'a') + u'!'));
}

TEST(AttentePorte, ActivityAndVerdictFollowStatusScreenAndQuiet)
{
    const AttenteTuning t = AttenteTuning::normal();
    using S = StatutExact;
    struct Cas {
        const char *nom;
        ObservationAttente o;
        FenetreEtat activite;
    };
    const Cas cas[] = {
        {"dead", {.vivante = false, .statutExact = S::travaille}, FenetreEtat::idle},
        {"status needs you", {.vivante = true, .calmeDepuis = 0.1, .statutExact = S::besoinDeVous}, FenetreEtat::besoinDeVous},
        {"status started", {.vivante = true, .calmeDepuis = 0, .statutExact = S::demarre}, FenetreEtat::idle},
        {"status finished", {.vivante = true, .statutExact = S::fini}, FenetreEtat::idle},
        {"working, recent screen", {.vivante = true, .calmeDepuis = 29.9, .statutExact = S::travaille}, FenetreEtat::travaille},
        {"working status but quiet 30 s, question", {.vivante = true, .calmeDepuis = 30, .besoinDeVous = true, .statutExact = S::travaille}, FenetreEtat::besoinDeVous},
        {"working status but quiet 30 s", {.vivante = true, .calmeDepuis = 31, .statutExact = S::travaille}, FenetreEtat::idle},
        {"no status, question", {.vivante = true, .calmeDepuis = 0, .besoinDeVous = true}, FenetreEtat::besoinDeVous},
        {"no status, never active", {.vivante = true}, FenetreEtat::travaille},
        {"no status, under threshold", {.vivante = true, .calmeDepuis = 2.9}, FenetreEtat::travaille},
        {"no status, at threshold", {.vivante = true, .calmeDepuis = 3}, FenetreEtat::idle},
        // The cockpit's reading of the screen, the one `etat` gives, where the quiet says nothing.
        {"found again after a restart, never changed, prompt at rest",
         {.vivante = true, .ecran = FenetreEtat::idle}, FenetreEtat::idle},
        {"found again, never changed, screen unread", {.vivante = true}, FenetreEtat::travaille},
        {"quiet, but work on screen", {.vivante = true, .calmeDepuis = 9, .ecran = FenetreEtat::travaille}, FenetreEtat::travaille},
        {"quiet, a question read on screen", {.vivante = true, .calmeDepuis = 9, .ecran = FenetreEtat::besoinDeVous}, FenetreEtat::besoinDeVous},
        {"just changed, prompt at rest (a text just delivered)",
         {.vivante = true, .calmeDepuis = 1, .ecran = FenetreEtat::idle}, FenetreEtat::travaille},
        {"working status, recent, prompt at rest", {.vivante = true, .calmeDepuis = 1, .statutExact = S::travaille, .ecran = FenetreEtat::idle}, FenetreEtat::travaille},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(AttenteJuge::activite(c.o, t), c.activite) << c.nom;
    EXPECT_EQ(AttenteJuge::etatFinal({.vivante = false}, t), QStringLiteral("mort"));
    EXPECT_EQ(AttenteJuge::etatFinal({.vivante = true, .calmeDepuis = 0}, t), QStringLiteral("travaille"));
    EXPECT_EQ(AttenteJuge::etatFinal({.vivante = true, .besoinDeVous = true}, t), QStringLiteral("besoin"));

    const auto motif = *AttenteJuge::compiler(QStringLiteral("passed"));
    using C = ConditionAttente;
    using R = RaisonAttente;
    struct Verdict {
        const char *nom;
        C condition;
        ObservationAttente o;
        VerdictAttente attendu;
    };
    const Verdict verdicts[] = {
        {"death ends an idle wait unreached", C::idle, {.vivante = false}, VerdictAttente::fin(R::mort, false)},
        {"death reaches a death wait", C::mort, {.vivante = false}, VerdictAttente::fin(R::mort, true)},
        {"alive is no death", C::mort, {.vivante = true, .calmeDepuis = 99}, VerdictAttente::enCours()},
        {"calm", C::idle, {.vivante = true, .calmeDepuis = 5}, VerdictAttente::fin(R::idle, true)},
        {"still busy", C::idle, {.vivante = true, .calmeDepuis = 1}, VerdictAttente::enCours()},
        {"asks", C::besoin, {.vivante = true, .calmeDepuis = 9, .besoinDeVous = true}, VerdictAttente::fin(R::besoin, true)},
        {"calm is no question", C::besoin, {.vivante = true, .calmeDepuis = 9}, VerdictAttente::enCours()},
        {"finished since the start", C::fini, {.vivante = true, .statutExact = S::fini, .statutAuDebut = S::travaille}, VerdictAttente::fin(R::fini, true)},
        {"finished already at the start", C::fini, {.vivante = true, .statutExact = S::fini, .statutAuDebut = S::fini}, VerdictAttente::enCours()},
        {"pattern on screen", C::motif, {.vivante = true, .tampon = QStringLiteral("3 PASSED")}, VerdictAttente::fin(R::motif, true)},
        {"pattern absent", C::motif, {.vivante = true, .tampon = QStringLiteral("failed")}, VerdictAttente::enCours()},
        {"empty screen", C::motif, {.vivante = true}, VerdictAttente::enCours()},
    };
    for (const Verdict &v : verdicts)
        EXPECT_EQ(AttenteJuge::verdict(v.condition, v.o, motif, t), v.attendu) << v.nom;
}

// A wait that ran out says in a French sentence what the agent is doing.
// In the interface's language, as the rest of the wait's answer.
TEST(AttentePorte, TheTimeOutSaysTheStateInWords)
{
    const struct {
        const char *etat, *francais, *anglais;
    } cas[] = {
        {"travaille", "il travaille encore.", "it is still working."},
        {"besoin", "il attend une réponse.", "it is waiting for an answer."},
        {"idle", "il est au repos.", "it is at rest."},
        {"mort", "il n'est plus là.", "it is gone."},
    };
    const wxtest::EnFrancais francais;
    for (const auto &c : cas)
        EXPECT_EQ(AttenteJuge::phraseEtat(QString::fromUtf8(c.etat)), QString::fromUtf8(c.francais))
            << c.etat;
    Langue::setOverride(AppLanguage::En);
    for (const auto &c : cas)
        EXPECT_EQ(AttenteJuge::phraseEtat(QString::fromUtf8(c.etat)), QString::fromUtf8(c.anglais)) << c.etat;
    // A refused pattern too.
    EXPECT_EQ(AttenteJuge::compiler(QString(201, u'a')).error().message,
              QStringLiteral("Pattern too long (201 characters, at most 200)."));
    EXPECT_EQ(AttenteJuge::compiler(QStringLiteral("(a")).error().message,
              QStringLiteral("Unreadable pattern (invalid regular expression): “(a”."));
}

TEST(AttentePorte, TheResultReadsAsTheReplysData)
{
    const ResultatAttente r{.atteint = false, .raison = RaisonAttente::timeout, .dureeS = 3.04, .etatFinal = QStringLiteral("travaille")};
    EXPECT_EQ(r.data(), PorteJSON::objet({{QStringLiteral("atteint"), PorteJSON::booleen(false)},
                                          {QStringLiteral("raison"), PorteJSON::texte(QStringLiteral("timeout"))},
                                          {QStringLiteral("duree_s"), PorteJSON::reel(3.0)},
                                          {QStringLiteral("etat_final"), PorteJSON::texte(QStringLiteral("travaille"))}}));
}

TEST(CapturePorte, SlugsFileNamesAndSizes)
{
    const struct {
        const char *nom, *slug;
    } slugs[] = {{"Merlin", "merlin"},      {"Tunnel de Paiement", "tunnel-de-paiement"},
                 {"  Élan -- vert!!", "elan-vert"}, {"?!…", ""}, {"", ""}, {"a/b\\c", "a-b-c"}};
    for (const auto &s : slugs)
        EXPECT_EQ(CaptureCalcul::replier(u8(s.nom)), u8(s.slug)) << s.nom;

    const QDateTime a(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(CaptureCalcul::nomFichier(QStringLiteral("Le Banc"), a), QStringLiteral("capture-le-banc-20260304-050607.png"));
    EXPECT_EQ(CaptureCalcul::nomFichier(QString(), a), QStringLiteral("capture-20260304-050607.png"));
    EXPECT_EQ(CaptureCalcul::nomFichier(QStringLiteral("web"), a), QStringLiteral("capture-web-20260304-050607.png"));

    // Sizes in the interface's language: its units and its decimal mark.
    const struct {
        qint64 octets;
        const char *francais, *anglais;
    } tailles[] = {
        {0, "1 Ko", "1 KB"},           {700, "1 Ko", "1 KB"},           {2047, "1 Ko", "1 KB"},
        {2048, "2 Ko", "2 KB"},        {1048575, "1023 Ko", "1023 KB"}, {1048576, "1,0 Mo", "1.0 MB"},
        {1572864, "1,5 Mo", "1.5 MB"}, {4194305, "4,0 Mo", "4.0 MB"}};
    const wxtest::EnFrancais francais;
    for (const auto &t : tailles)
        EXPECT_EQ(CaptureCalcul::texteTaille(t.octets), u8(t.francais)) << t.octets;
    Langue::setOverride(AppLanguage::En);
    for (const auto &t : tailles)
        EXPECT_EQ(CaptureCalcul::texteTaille(t.octets), u8(t.anglais)) << t.octets;
}

TEST(CapturePorte, OnlyPathsUnderHomeOrTheOwnTemporaryFolderAreAccepted)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QString home = racine.path() + QStringLiteral("/maison");
    const QString tmp = racine.path() + QStringLiteral("/tmp-propre");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Bureau")));
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(QDir().mkpath(racine.path() + QStringLiteral("/ailleurs")));
    // A link inside home that leads out of it.
    ASSERT_TRUE(QFile::link(racine.path() + QStringLiteral("/ailleurs"), home + QStringLiteral("/fuite")));
    // Dangling links: the file would be created where they point.
    const struct {
        const char *lien;
        QString cible;
    } liens[] = {
        {"/perdu.png", racine.path() + QStringLiteral("/ailleurs/perdu.png")},
        {"/relatif.png", QStringLiteral("../ailleurs/relatif.png")},
        {"/dossier-perdu", racine.path() + QStringLiteral("/ailleurs/neuf")},
        {"/maillon.png", racine.path() + QStringLiteral("/ailleurs/bout.png")},
        {"/chaine.png", home + QStringLiteral("/maillon.png")},
        {"/Bureau/vise.png", QStringLiteral("neuf.png")},
        {"/boucle-a.png", home + QStringLiteral("/boucle-b.png")},
        {"/boucle-b.png", home + QStringLiteral("/boucle-a.png")},
    };
    for (const auto &l : liens)
        ASSERT_TRUE(QFile::link(l.cible, home + QLatin1StringView(l.lien))) << l.lien;

    const struct {
        QString chemin;
        bool accepte;
    } cas[] = {
        {home + QStringLiteral("/captures/plateau.png"), true},
        {home + QStringLiteral("/Bureau/x.PNG"), true},
        {home, true},
        {tmp + QStringLiteral("/a/b.png"), true},
        {QStringLiteral("/etc/plateau.png"), false},
        {home + QStringLiteral("/../ailleurs/x.png"), false},
        {home + QStringLiteral("x/plateau.png"), false}, // a sibling sharing the prefix
        {home + QStringLiteral("/fuite/x.png"), false},
        {home + QStringLiteral("/fuite/neuf/x.png"), false},
        {racine.path() + QStringLiteral("/x.png"), false},
        {home + QStringLiteral("/perdu.png"), false},
        {home + QStringLiteral("/relatif.png"), false},
        {home + QStringLiteral("/dossier-perdu/x.png"), false},
        {home + QStringLiteral("/chaine.png"), false},
        {home + QStringLiteral("/Bureau/vise.png"), true},
        {home + QStringLiteral("/boucle-a.png"), false},
        {QString(), false},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CaptureCalcul::cheminAcceptable(c.chemin, home, tmp), c.accepte) << c.chemin.toStdString();
    // An empty or root folder accepts nothing.
    EXPECT_FALSE(CaptureCalcul::cheminAcceptable(QStringLiteral("/etc/x.png"), QStringLiteral("/"), QString()));
}

TEST(EtiquettesPorte, KeysPosingPurgingAndNotes)
{
    EXPECT_EQ(EtiquettesCalcul::cle(u8("  Tunnel de Paiement ")), EtiquettesCalcul::cle(u8("TUNNEL DE PAIEMENT")));
    EXPECT_EQ(EtiquettesCalcul::cle(u8("Élan")), EtiquettesCalcul::cle(u8("elan")));
    EXPECT_EQ(EtiquettesCalcul::cle(QString(60, u'x') + QStringLiteral("A")),
              EtiquettesCalcul::cle(QString(60, u'X') + QStringLiteral("b")));
    EXPECT_EQ(EtiquettesCalcul::cle(QStringLiteral(" \n")), QString());

    QMap<QString, QString> table = EtiquettesCalcul::poser({}, QStringLiteral("Le banc"), QStringLiteral(" term.1 "));
    EXPECT_EQ(table, (QMap<QString, QString>{{QStringLiteral("le banc"), QStringLiteral("term.1")}}));
    table = EtiquettesCalcul::poser(table, QStringLiteral("LE BANC"), QStringLiteral("term.2"));
    EXPECT_EQ(table.value(QStringLiteral("le banc")), QStringLiteral("term.2"));
    EXPECT_EQ(EtiquettesCalcul::poser(table, QStringLiteral(" "), QStringLiteral("term.3")), table);
    EXPECT_EQ(EtiquettesCalcul::poser(table, QStringLiteral("x"), QStringLiteral(" ")), table);
    table.insert(QStringLiteral("vieux"), QStringLiteral("term.9"));
    EXPECT_EQ(EtiquettesCalcul::purger(table, {QStringLiteral("term.2")}).keys(), QStringList{QStringLiteral("le banc")});

    EXPECT_EQ(EtiquettesCalcul::texteNet(QStringLiteral("  relire le diff \n")), QStringLiteral("relire le diff"));
    const QString long_ = QString(499, u'a') + QStringLiteral(" ") + QString(100, u'b');
    EXPECT_EQ(EtiquettesCalcul::texteNet(long_), QString(499, u'a') + u8("…"));
    EXPECT_EQ(EtiquettesCalcul::texteNet(QString(600, u'c')), QString(500, u'c') + u8("…"));
    EXPECT_EQ(EtiquettesCalcul::texteNet(QString(500, u'c')), QString(500, u'c'));

    // Characters as seen: an emoji or an accent written as two code points is one, never split.
    const QString renard = QStringLiteral("\U0001F98A"), eAigu = QStringLiteral("e\u0301");
    const struct {
        QString texte, note;
    } notes[] = {
        {renard.repeated(500), renard.repeated(500)},
        {u'a' + renard.repeated(520), u'a' + renard.repeated(499) + u8("…")},
        {eAigu.repeated(400), eAigu.repeated(400)},
    };
    for (const auto &n : notes)
        EXPECT_EQ(EtiquettesCalcul::texteNet(n.texte), n.note) << n.texte.size();
    EXPECT_EQ(EtiquettesCalcul::cle(u'a' + renard.repeated(70)), u'a' + renard.repeated(59));
}

TEST(ScriptPorte, KindsAndCommandsFromManifests)
{
    const struct {
        const char *demande, *genre;
    } genres[] = {{"test", "test"},     {"Tests", "test"},           {" TEST ", "test"}, {"install", "install"},
                  {"installer", "install"}, {"deps", "install"},      {"dépendances", "install"},
                  {"Dependances", "install"}, {"build", ""},          {"", ""}};
    for (const auto &g : genres)
        EXPECT_EQ(ScriptCalcul::genreNet(u8(g.demande)), u8(g.genre)) << g.demande;

    using F = QSet<QString>;
    const struct {
        const char *genre;
        F fichiers;
        const char *commande;
    } cas[] = {
        {"test", {"Package.swift", "package.json"}, "swift test"},
        {"test", {"package.json", "Makefile"}, "npm test"},
        {"tests", {"Makefile"}, "make test"},
        {"install", {"Package.swift"}, "swift build"},
        {"deps", {"package.json", "Makefile"}, "npm install"},
        {"install", {"Makefile"}, ""},
        {"test", {"README.md", "makefile"}, ""},
        {"nimporte", {"Makefile"}, ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ScriptCalcul::commande(u8(c.genre), c.fichiers), u8(c.commande)) << c.genre;
}

TEST(DiffusionPorte, OnlyTheVisibleSceneWhenAsked)
{
    using E = DiffusionCalcul::Entree;
    const QList<E> entrees{{QStringLiteral("term.1"), QStringLiteral("Merlin"), true},
                           {QStringLiteral("term.2"), QStringLiteral("Milan"), false},
                           {QStringLiteral("term.3"), QStringLiteral("Harfang"), true}};
    const QSet<QString> horsScene{QStringLiteral("term.1")};
    EXPECT_EQ(DiffusionCalcul::concernes(entrees, horsScene, false), entrees);
    EXPECT_EQ(DiffusionCalcul::concernes(entrees, horsScene, true), (QList<E>{entrees[1], entrees[2]}));
    EXPECT_TRUE(DiffusionCalcul::concernes(entrees, {QStringLiteral("term.1"), QStringLiteral("term.2"), QStringLiteral("term.3")}, true).isEmpty());
}
