// A conversation read from a claude transcript written by the test, on real files, with the
// follower's ticks driven by the simulated clock.
#include "transcripts/ConversationJournal.h"

#include "../state/EtatDeTest.h"

#include "headless/HooksStatut.h"
#include "shell/AppLanguage.h"
#include "terminals/TerminauxStore.h"
#include "transcripts/CibleJournal.h"
#include "transcripts/MorceauxReponse.h"
#include "transcripts/RenduConversation.h"
#include "transcripts/SuiveurJournal.h"

#include "support/TerminauxDeTest.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "mainwindow/OutilsVues.h"
#include "platform/MouvementReduit.h"
#include "state/Horloge.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickView>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace EvenementRollout;
namespace B = BlocACP;

std::string dire(const QList<B::Bloc> &blocs)
{
    std::string s;
    for (const auto &b : blocs)
        s += B::genre(b).toStdString() + "#" + std::to_string(B::id(b)) + " ";
    return s;
}

class ConversationJournalTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(maison.isValid());
        homeAvant = qgetenv("HOME");
        qputenv("HOME", maison.path().toUtf8());
        construire();
        QDir().mkpath(HooksStatut::dossier(repertoire));
        chantier = maison.path() + "/w/my_app";
        transcript = CibleJournal::cheminTranscript("0f8fad5b-d9cb-469f-a165-70867728950e", chantier);
        QDir().mkpath(QFileInfo(transcript).path());
    }
    void TearDown() override
    {
        etat.reset();
        qputenv("HOME", homeAvant);
        EtatDeTest::TearDown();
    }
    void ajouter(const QByteArray &octets, const QString &fichier = {})
    {
        QFile f(fichier.isEmpty() ? transcript : fichier);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(octets);
    }
    // One tick of the follower, and its read landed.
    void battre(ConversationJournal &c)
    {
        horloge->avancer(SuiveurJournal::periode);
        // A long file comes in several reads, one after the other.
        EXPECT_TRUE(wxtest::attendre([&] {
            return !c.suiveur().lectureEnCours() &&
                   (!c.suiveur().courant() ||
                    c.suiveur().decalage() == quint64(QFileInfo(*c.suiveur().courant()).size()));
        }));
    }
    ConversationJournal &ouvrir(std::function<bool(const QString &)> livrer = {})
    {
        ConversationJournal *c = ConversationJournal::pour(*etat, "term.1", "claude");
        c->viser(chantier, QStringLiteral("term.1"));
        c->brancher(QStringLiteral("Merlin"), std::move(livrer));
        c->demarrer();
        return *c;
    }

    QTemporaryDir maison;
    QByteArray homeAvant;
    QString chantier, transcript;
};

QByteArray ligne(const QString &json)
{
    return json.toUtf8() + '\n';
}

TEST_F(ConversationJournalTest, EachRecordShowsAsItIsWritten)
{
    EXPECT_FALSE(ConversationJournal::pour(*etat, "term.9", "aider"));
    ConversationJournal &c = ouvrir();
    EXPECT_EQ(ConversationJournal::pour(*etat, "term.1", "claude"), &c);
    EXPECT_TRUE(wxtest::attendre([&] { return c.etat() == "session non identifiée"; }))
        << c.etat().toStdString();
    EXPECT_EQ(c.taille(), 200000);

    // Claimed and written: the first tick reads it whole.
    ajouter(ligne(R"({"type":"system","cwd":"/w/my_app"})"));
    CibleJournal::noter(transcript, repertoire, "term.1");
    battre(c);
    EXPECT_EQ(c.chantier(), "/w/my_app");
    EXPECT_EQ(c.chantierCourt(), "my_app");
    EXPECT_EQ(c.etat(), "lecture seule") << "no terminal to send to";

    ajouter(ligne(R"({"type":"user","message":{"content":"lance les tests"}})"));
    battre(c);
    ASSERT_EQ(c.blocs().size(), 1);
    EXPECT_EQ(c.blocs().at(0), B::Bloc(B::Moi{1, "lance les tests"}));

    ajouter(
        ligne(
            R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"Je regarde."}]}})") +
        ligne(
            R"({"type":"assistant","message":{"usage":{"input_tokens":12000},"content":[{"type":"tool_use","id":"e1","name":"Edit","input":{"file_path":"/w/my_app/main_app.py"}}]}})"));
    // The answer in two writes: nothing until its end is there, then once.
    ajouter(R"({"type":"assistant","message":{"content":[{"type":"text","text":"Fait :\n```py\nprint(1))");
    battre(c);
    ASSERT_EQ(c.blocs().size(), 2) << dire(c.blocs());
    EXPECT_EQ(c.blocs().at(1), B::Bloc(B::Raisonnement{2,
                                                       "Je regarde.",
                                                       {OutilACP{"e1", "edit", "main_app.py", "completed",
                                                                 "/w/my_app/main_app.py"}}}));
    EXPECT_EQ(c.jetons(), 12000);
    ajouter(ligne(R"(\n```"}]}})"));
    battre(c);
    battre(c);
    ASSERT_EQ(c.blocs().size(), 3) << dire(c.blocs());
    EXPECT_EQ(c.blocs().at(2), B::Bloc(B::Prose{3, "Fait :\n```py\nprint(1)\n```"}));

    // Broken lines and garbage: no block, nothing lost.
    ajouter("{pas du json\n" + QByteArray("\x00\x01\xff\n", 4));
    battre(c);
    EXPECT_EQ(c.blocs().size(), 3);
    ASSERT_EQ(c.modeleBlocs()->rowCount(), 3);
    EXPECT_EQ(
        c.modeleBlocs()->index(1).data(ModeleBlocs::OutilsRole).toList().value(0).toMap().value("symbole"),
        "pencil");
}

TEST_F(ConversationJournalTest, ALongLineArrivesWholeAndARewrittenFileIsReadAgainOnce)
{
    ConversationJournal &c = ouvrir();
    CibleJournal::noter(transcript, repertoire, "term.1");
    const QString long5 = QString(5 * 1024 * 1024, u'a');
    ajouter(ligne(R"({"type":"user","message":{"content":")" + long5 + R"("}})"));
    battre(c);
    ASSERT_EQ(c.blocs().size(), 1);
    EXPECT_EQ(std::get<B::Moi>(c.blocs().at(0)).texte.size(), long5.size());

    int fichiers = 0;
    const auto surFichier = c.suiveur().surFichier.fonction();
    c.suiveur().surFichier = [&](const QString &f) {
        ++fichiers;
        surFichier(f);
    };
    // Truncated below what was read: a new file, read from its first byte.
    QFile::resize(transcript, 0);
    ajouter(ligne(R"({"type":"user","message":{"content":"un"}})"));
    battre(c);
    EXPECT_EQ(fichiers, 1);
    ASSERT_EQ(c.blocs().size(), 1) << dire(c.blocs());
    EXPECT_EQ(c.blocs().at(0), B::Bloc(B::Moi{1, "un"}));

    // Replaced by another file (a rename over it): read again, once.
    const QString autre = transcript + ".tmp";
    ajouter(ligne(R"({"type":"user","message":{"content":"un"}})") +
                ligne(R"({"type":"user","message":{"content":"deux"}})"),
            autre);
    ASSERT_TRUE(QFile::remove(transcript));
    ASSERT_TRUE(QFile::rename(autre, transcript));
    battre(c);
    battre(c);
    EXPECT_EQ(fichiers, 2);
    ASSERT_EQ(c.blocs().size(), 2) << dire(c.blocs());
    EXPECT_EQ(c.blocs().at(1), B::Bloc(B::Moi{2, "deux"}));
}

TEST_F(ConversationJournalTest, FoldingEvents)
{
    ConversationJournal &c = *ConversationJournal::pour(*etat, "term.2", "claude");
    const Outil outil{"o", "read", "a.txt", "completed", std::nullopt};
    const OutilACP acp{"o", "read", "a.txt", "completed", std::nullopt};
    for (const Evenement &e : EvenementsJournal{Pensee{"A"}, Pensee{"B"}, Prose{"p"}, Prose{"q"}, Moi{"m"},
                                                Moi{""}, outil, Pensee{"C"}, outil, Prose{""}, Inconnu{"x"}})
        c.absorber(e);
    EXPECT_EQ(c.blocs(), (QList<B::Bloc>{B::Raisonnement{1, "A\n\nB", {}}, B::Prose{2, "p"}, B::Prose{3, "q"},
                                         B::Moi{4, "m"}, B::Raisonnement{5, "C", {acp, acp}}}));

    c.absorber(TourDebut{});
    EXPECT_TRUE(c.enVol());
    EXPECT_EQ(c.etat(), "travaille…");
    c.absorber(TourFin{});
    EXPECT_FALSE(c.enVol());
    EXPECT_EQ(c.etat(), "lecture seule") << "no one to send to";

    struct Cas {
        qint64 taille, utilise, tailleEvenement, jetons, tailleApres;
    };
    for (const Cas &k : QList<Cas>{{258400, 150000, 0, 150000, 258400},
                                   {200000, 250000, 0, 250000, 1000000},
                                   {128000, 180000, 0, 180000, 200000},
                                   {200000, 90000, 400000, 90000, 400000}}) {
        ConversationJournal d(SourceJournal::claude(), repertoire, *horloge);
        d.absorber(Usage{k.taille, k.taille});
        d.absorber(Usage{k.utilise, k.tailleEvenement});
        EXPECT_EQ(d.jetons(), k.jetons);
        EXPECT_EQ(d.taille(), k.tailleApres) << k.utilise;
    }
}

TEST_F(ConversationJournalTest, SendingThroughTheTerminal)
{
    QStringList livres;
    bool accepte = true;
    ConversationJournal &c = ouvrir([&](const QString &t) {
        livres << t;
        return accepte;
    });
    EXPECT_TRUE(c.aUneCible());
    EXPECT_EQ(c.nomCible(), "Merlin");
    c.setSaisie("  \n ");
    c.envoyer();
    EXPECT_TRUE(livres.isEmpty());
    EXPECT_EQ(c.saisie(), "  \n ") << "blank text stays";
    c.setSaisie(" lance les tests\n");
    c.envoyer();
    EXPECT_EQ(livres, QStringList{"lance les tests"});
    EXPECT_EQ(c.saisie(), "");
    EXPECT_EQ(c.etat(), "envoyé…");
    EXPECT_TRUE(c.blocs().isEmpty()) << "a block only once the transcript holds it";
    // Refused: the text comes back into the field.
    accepte = false;
    c.setSaisie("encore");
    c.envoyer();
    EXPECT_EQ(c.saisie(), "encore");
    EXPECT_EQ(c.etat(), "envoi refusé");
    // Untied: nothing is sent, nothing lost.
    c.brancher(std::nullopt, {});
    c.envoyer();
    EXPECT_EQ(livres.size(), 2);
    EXPECT_EQ(c.saisie(), "encore");
}

// A long transcript is parsed in pieces on several threads and handed over in slices: every
// record still arrives once, in file order.
TEST_F(ConversationJournalTest, ALongTranscriptKeepsItsOrder)
{
    ConversationJournal &c = ouvrir();
    CibleJournal::noter(transcript, repertoire, "term.1");
    QByteArray lignes;
    constexpr int n = 30000;
    for (int i = 0; i < n; ++i)
        lignes +=
            ligne(QStringLiteral(R"({"type":"user","message":{"content":"message numéro %1 du long fil"}})")
                      .arg(i));
    ASSERT_GT(lignes.size(), 2 * SuiveurJournal::partMax) << "several reads, each cut in pieces";
    ajouter(lignes);
    battre(c);
    // The newest ones are kept, in order.
    constexpr int gardes = ConversationJournal::blocsMax;
    ASSERT_EQ(c.blocs().size(), gardes);
    EXPECT_EQ(c.modeleBlocs()->omis(), n - gardes);
    for (int i = n - gardes; i < n; ++i)
        ASSERT_EQ(c.blocs().at(i - (n - gardes)),
                  B::Bloc(B::Moi{i + 1, QStringLiteral("message numéro %1 du long fil").arg(i)}))
            << i;
}

// A line longer than the follower holds is passed over, whether it comes in one read or over
// many ticks, and shows as one « entrée trop longue » in its place; what it held never passes
// the bound.
TEST_F(ConversationJournalTest, ALineTooLongIsPassedOverAndSaidInItsPlace)
{
    QFile fixture(wxtest::fixture("transcripts/claude-entree-trop-longue.jsonl"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray octets = fixture.readAll();
    const QList<QByteArray> lignes = octets.split('\n');
    const qint64 longue = lignes.at(1).size();
    constexpr qint64 borne = 128;
    ASSERT_GT(longue, 2 * borne);
    const struct {
        const char *quoi;
        qsizetype morceau; // bytes appended before each tick
    } cas[] = {{"in one read", octets.size()},
               {"over many ticks", 50},
               {"a byte past the bound at a time", borne + 1}};
    int n = 0;
    for (const auto &k : cas) {
        SCOPED_TRACE(k.quoi);
        const QString session = QStringLiteral("term.%1").arg(++n);
        ConversationJournal &c = *ConversationJournal::pour(*etat, session, "claude");
        c.suiveur().ligneMax = borne;
        c.viser(chantier, session);
        c.demarrer();
        QFile::remove(transcript);
        ajouter({});
        CibleJournal::noter(transcript, repertoire, session);
        battre(c);
        for (qsizetype debut = 0; debut < octets.size(); debut += k.morceau) {
            ajouter(octets.mid(debut, k.morceau));
            battre(c);
            ASSERT_LE(c.suiveur().retenue(), borne) << debut;
        }
        ASSERT_EQ(c.blocs(),
                  (QList<B::Bloc>{B::Moi{1, "avant"}, B::TropLongue{2, longue}, B::Moi{3, "après"}}))
            << dire(c.blocs());
        EXPECT_EQ(c.modeleBlocs()->index(1).data(ModeleBlocs::GenreRole), "tropLongue");
        EXPECT_EQ(c.modeleBlocs()->index(1).data(ModeleBlocs::TexteRole),
                  "Entrée trop longue (1 Mo), non affichée");
        Langue::setOverride(AppLanguage::En);
        EXPECT_EQ(c.modeleBlocs()->index(1).data(ModeleBlocs::TexteRole), "Entry too long (1 MB), not shown");
        Langue::setOverride(AppLanguage::Fr);

        // One with no line feed yet: nothing of it held, the file read to its end.
        ajouter(lignes.at(1));
        battre(c);
        EXPECT_EQ(c.suiveur().retenue(), 0);
        EXPECT_EQ(c.suiveur().decalage(), quint64(QFileInfo(transcript).size()));
        ajouter("\n" + lignes.at(0) + "\n");
        battre(c);
        EXPECT_EQ(c.blocs().mid(3), (QList<B::Bloc>{B::TropLongue{4, longue}, B::Moi{5, "avant"}}))
            << dire(c.blocs());
    }
}

// The items of that name in a view's tree, in tree order.
QList<QQuickItem *> nommes(QQuickItem *depuis, const QString &nom)
{
    QList<QQuickItem *> l;
    if (depuis->objectName() == nom)
        l << depuis;
    for (QQuickItem *e : depuis->childItems())
        l += nommes(e, nom);
    return l;
}

// The journal body alone in a window, drawing a conversation of its own.
struct JournalVu {
    JournalVu()
    {
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        vue.setSource(QUrl(QStringLiteral("qrc:/wexmoor/transcripts/CorpsJournal.qml")));
    }
    bool pret() const { return vue.status() == QQuickView::Ready; }
    std::string erreur() const { return vue.errors().value(0).toString().toStdString(); }
    // The conversation given to the view, and the window shown at that size.
    bool montrer(QSize taille)
    {
        vue.rootObject()->setProperty("conversation", QVariant::fromValue<QObject *>(&c));
        vue.resize(taille);
        vue.rootObject()->setSize(taille);
        vue.show();
        return QTest::qWaitForWindowExposed(&vue);
    }

    wxtest::EnFrancais fr;
    QQuickView vue;
    QTemporaryDir etat;
    const std::unique_ptr<Horloge> horloge = Horloge::systeme();
    ConversationJournal c{SourceJournal::claude(), etat.path(), *horloge};
};

// The chat opens where its list starts, draws a skipped entry where it stood, and says above the
// blocks that older ones were let go.
TEST(CorpsJournalVue, OpensAtItsStartDrawsASkippedEntryAndSaysTheOlderOnesLetGo)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    QQuickView &vue = j.vue;
    ConversationJournal &c = j.c;
    for (int i = 0; i <= ConversationJournal::blocsMax; ++i)
        c.absorber(Moi{QStringLiteral("m%1").arg(i)});
    c.absorber(TropLongue{210 * 1024 * 1024});
    ASSERT_TRUE(j.montrer({480, 700}));
    QQuickItem *liste = wxtest::trouver(vue.rootObject(), "blocsJournal");
    ASSERT_NE(liste, nullptr);
    // Blocks already there when it is shown do not scroll it: only those that come afterwards do.
    ASSERT_TRUE(wxtest::attendre([&] { return vue.rootObject()->property("ouvert").toBool(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(liste->property("atYBeginning").toBool());
    EXPECT_FALSE(liste->property("atYEnd").toBool());
    QMetaObject::invokeMethod(liste, "positionViewAtEnd");
    QQuickItem *sautee = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        sautee = wxtest::trouver(vue.rootObject(), "entreeTropLongue");
        return sautee && sautee->isVisible();
    }));
    EXPECT_EQ(sautee->property("text").toString(), "Entrée trop longue (210 Mo), non affichée");
    QMetaObject::invokeMethod(liste, "positionViewAtBeginning");
    QQuickItem *plusAnciens = wxtest::trouver(vue.rootObject(), "plusAnciensJournal");
    ASSERT_NE(plusAnciens, nullptr);
    EXPECT_TRUE(plusAnciens->isVisible());
    EXPECT_EQ(plusAnciens->property("text").toString(), "2 entrées plus anciennes ne sont plus affichées");
}

// The chat's bubbles have their sharper corner at the speaker's foot; a new block glides the
// list to its end (a jump when the desktop asks for less motion); the approval panel rises in
// and goes back down, keeping its prompt while it leaves.
TEST(CorpsJournalVue, BubblesPointToTheSpeakerTheListGlidesToItsEndAndThePanelRisesIn)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    QQuickView &vue = j.vue;
    ConversationJournal &c = j.c;
    c.absorber(Moi{QStringLiteral("Range le dossier,\ns'il te plaît.")});
    c.absorber(Prose{QStringLiteral("C'est rangé.  \nMerci.")});
    ASSERT_TRUE(j.montrer({480, 500}));
    QQuickItem *racine = vue.rootObject();

    // Bubbles: the user's sharper at the bottom right, the agent's at the bottom left.
    QQuickItem *moi = nullptr, *agent = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        moi = wxtest::trouver(wxtest::trouver(racine, "bulleMoi"), "formeBulle");
        agent = wxtest::trouver(wxtest::trouver(racine, "proseAgent"), "formeBulle");
        return moi && agent && moi->width() > 40 && agent->width() > 40;
    }));
    EXPECT_TRUE(moi->property("versLaDroite").toBool());
    EXPECT_FALSE(agent->property("versLaDroite").toBool());
    // A short answer makes a small bubble, as the user's does: the rest of its row stays empty.
    EXPECT_LT(agent->width(), 200) << "the answer's bubble spans its row";
    // Both texts with 3 pixels added between their lines, none after the last.
    for (QQuickItem *texte : {wxtest::trouver(racine, "texteMoi"),
                              wxtest::trouver(wxtest::trouver(racine, "proseAgent"), "morceauProse")}) {
        ASSERT_NE(texte, nullptr);
        const int lignes = texte->property("lineCount").toInt();
        EXPECT_EQ(lignes, 2) << texte->objectName().toStdString();
        const qreal naturelle = QFontMetricsF(texte->property("font").value<QFont>()).height();
        EXPECT_GE(texte->implicitHeight(), lignes * naturelle + (lignes - 1) * 3 - 1)
            << texte->objectName().toStdString();
        EXPECT_LE(texte->implicitHeight(), lignes * naturelle + (lignes - 1) * 3 + 1)
            << texte->objectName().toStdString() << ": room after the last line";
    }
    // 3 points in from a corner: inside a corner of radius 4, outside one of radius 13.
    QImage image;
    QColor fond;
    const auto coin = [&](QQuickItem *b, bool droite) {
        const QPointF p = b->mapToScene({droite ? b->width() - 3 : 2.5, b->height() - 3});
        return image.pixelColor(p.toPoint()) != fond;
    };
    // Both drawn, their sharp corners filled.
    EXPECT_TRUE(wxtest::attendre([&] {
        image = vue.grabWindow();
        fond = image.pixelColor(0, 0);
        return coin(moi, true) && coin(agent, false);
    })) << "a speaker's corner is round";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        image.save(captures + "/journal-bulles.png");
    EXPECT_FALSE(coin(moi, false)) << "the user's other bottom corner is round";
    EXPECT_FALSE(coin(agent, true)) << "the agent's other bottom corner is round";

    // Enough blocks to scroll; each new one glides the list to its end.
    for (int i = 0; i < 30; ++i)
        c.absorber(Moi{QStringLiteral("ligne %1").arg(i)});
    QQuickItem *liste = wxtest::trouver(racine, "blocsJournal");
    QObject *defile = liste->findChild<QObject *>(QStringLiteral("defileJournal"));
    ASSERT_NE(defile, nullptr);
    ASSERT_TRUE(wxtest::attendre(
        [&] { return liste->property("atYEnd").toBool() && !defile->property("running").toBool(); }));
    bool glisse = false;
    c.absorber(Moi{QStringLiteral("encore une")});
    EXPECT_TRUE(wxtest::attendre([&] { return glisse = glisse || defile->property("running").toBool(); }));
    EXPECT_EQ(defile->property("duration").toInt(), 150);
    EXPECT_TRUE(wxtest::attendre(
        [&] { return liste->property("atYEnd").toBool() && !defile->property("running").toBool(); }));
    MouvementReduit::simuler(true);
    const auto retour = qScopeGuard([] { MouvementReduit::simuler(std::nullopt); });
    glisse = false;
    c.absorber(Moi{QStringLiteral("et la dernière")});
    EXPECT_TRUE(wxtest::attendre([&] {
        glisse = glisse || defile->property("running").toBool();
        return liste->property("atYEnd").toBool() && liste->property("count").toInt() == 34;
    }));
    EXPECT_FALSE(glisse) << "less motion: the list jumps";
    MouvementReduit::simuler(std::nullopt);

    // The approval panel: rises from the foot as it fades in, goes back down keeping its prompt.
    const QVariantMap demande{
        {"titre", "Une décision vous attend"},
        {"question", "Autoriser ls ?"},
        {"choix", QVariantList{QVariantMap{{"id", "1"}, {"touche", "1"}, {"libelle", "Oui"}}}},
        {"actions", QVariantList{}}};
    QQuickItem *panneau = wxtest::trouver(racine, "panneauApprobation");
    QObject *montee = panneau->findChild<QObject *>(QStringLiteral("glissePanneau"));
    ASSERT_NE(montee, nullptr);
    EXPECT_FALSE(panneau->isVisible());
    racine->setProperty("demande", demande);
    ASSERT_TRUE(wxtest::attendre([&] { return panneau->isVisible(); }));
    EXPECT_GT(montee->property("y").toReal(), 0) << "already in place as it appeared";
    EXPECT_TRUE(
        wxtest::attendre([&] { return panneau->opacity() == 1.0 && montee->property("y").toReal() == 0; }));
    racine->setProperty("demande", QVariantMap{});
    ASSERT_TRUE(panneau->isVisible());
    EXPECT_EQ(wxtest::trouver(panneau, "questionApprobation")->property("text").toString(), "Autoriser ls ?");
    EXPECT_FALSE(panneau->isEnabled()) << "an answered prompt takes no click";
    EXPECT_TRUE(wxtest::attendre([&] { return !panneau->isVisible(); }));
    // Less motion: only the fade.
    MouvementReduit::simuler(true);
    racine->setProperty("demande", demande);
    ASSERT_TRUE(wxtest::attendre([&] { return panneau->isVisible(); }));
    EXPECT_EQ(montee->property("y").toReal(), 0);
}

// A reasoning opened: each tool with the file it worked on, a spinner while it runs, a check
// once done; the send button tells its key.
TEST(CorpsJournalVue, AToolShowsItsFileAndWhetherItRunsAndTheSendButtonTellsItsKey)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    QQuickView &vue = j.vue;
    ConversationJournal &c = j.c;
    c.absorber(Pensee{QStringLiteral("je regarde")});
    c.absorber(Outil{"o1", "read", "Lire", "completed", QStringLiteral("/src/app/main.cpp")});
    c.absorber(Outil{"o2", "execute", "ls", "in_progress", std::nullopt});
    ASSERT_TRUE(j.montrer({480, 500}));
    QQuickItem *racine = vue.rootObject();
    QQuickItem *entete = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (entete = wxtest::trouver(racine, "enteteRaisonnement")); }));
    QQuickItem *contenu = wxtest::trouver(racine, "contenuRaisonnement");
    ASSERT_NE(contenu, nullptr);
    EXPECT_EQ(contenu->height(), 0) << "a new reasoning starts folded";
    wxtest::cliquer(vue, entete);
    const auto tous = nommes;
    QList<QQuickItem *> fichiers, enCours;
    ASSERT_TRUE(wxtest::attendre([&] {
        fichiers = tous(racine, QStringLiteral("fichierOutil"));
        enCours = tous(racine, QStringLiteral("outilEnCours"));
        return fichiers.size() == 2 && enCours.size() == 2;
    }));
    // It opens with an ease of 0.16 s: seen part open on the way.
    QQuickItem *lignes = contenu->childItems().value(0);
    ASSERT_NE(lignes, nullptr);
    bool enChemin = false;
    ASSERT_TRUE(wxtest::attendre([&] {
        const qreal ouvert = lignes->implicitHeight();
        enChemin = enChemin || (contenu->height() > 0 && contenu->height() < ouvert);
        return ouvert > 0 && contenu->height() == ouvert;
    }));
    EXPECT_TRUE(enChemin) << "opened at once";
    QObject *ease = nullptr;
    for (QObject *o : contenu->findChildren<QObject *>())
        if (QByteArray(o->metaObject()->className()).startsWith("QQuickBehavior"))
            ease = qvariant_cast<QObject *>(o->property("animation"));
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->property("duration").toInt(), 160);
    EXPECT_EQ(ease->property("easing").value<QEasingCurve>().type(), QEasingCurve::OutQuad);
    EXPECT_TRUE(fichiers[0]->isVisible());
    EXPECT_EQ(fichiers[0]->property("text").toString(), "main.cpp");
    EXPECT_FALSE(fichiers[1]->isVisible()) << "no path, no name";
    EXPECT_FALSE(enCours[0]->isVisible());
    EXPECT_TRUE(enCours[1]->isVisible()) << "the running tool spins";
    // Each kind in its colour: a read in the system's cyan, a command in the warning colour.
    const QList<QQuickItem *> symboles = tous(racine, QStringLiteral("symboleOutil"));
    ASSERT_EQ(symboles.size(), 2);
    EXPECT_EQ(symboles[0]->property("color").value<QColor>().name(), QColor(100, 210, 255).name());
    EXPECT_EQ(symboles[1]->property("color").value<QColor>().name(),
              Palette::couleur(Palette::Couleur::warn).name());
    // The state mark stands at the row's trailing edge, after a flexible space.
    const QList<QQuickItem *> rangees = tous(racine, QStringLiteral("rangeeOutil"));
    const QList<QQuickItem *> marques = tous(racine, QStringLiteral("marqueOutil"));
    ASSERT_EQ(rangees.size(), 2);
    ASSERT_EQ(marques.size(), 2);
    for (QQuickItem *m : {marques[0], enCours[1]}) {
        QQuickItem *rangee = m->parentItem();
        EXPECT_NEAR(m->mapToItem(rangee, QPointF(m->width(), 0)).x(), rangee->width(), 0.5);
    }
    EXPECT_GE(marques[0]->mapToItem(rangees[0], QPointF(0, 0)).x() -
                  fichiers[0]->mapToItem(rangees[0], QPointF(fichiers[0]->width(), 0)).x(),
              4);

    c.setSaisie(QStringLiteral("merci"));
    QQuickItem *zone = nullptr;
    ASSERT_TRUE(
        wxtest::attendre([&] { return (zone = wxtest::trouver(racine, "zoneEnvoi")) && zone->isVisible(); }));
    QObject *aide = nullptr;
    for (QObject *enfant : zone->children())
        if (QByteArray(enfant->metaObject()->className()).startsWith("QQuickToolTipAttached"))
            aide = enfant;
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->property("text").toString(), "Envoyer (Entrée)");
    QTest::mouseMove(&vue, zone->mapToScene({zone->width() / 2, zone->height() / 2}).toPoint());
    EXPECT_TRUE(wxtest::attendre([&] { return aide->property("visible").toBool(); }));

    // The field is plain: inside it, away from its text, the input line's own fill shows.
    QQuickItem *champ = wxtest::trouver(racine, "saisieJournal");
    ASSERT_NE(champ, nullptr);
    const QImage image = vue.grabWindow();
    const QPoint dedans = champ->mapToScene({champ->width() - 6, champ->height() / 2}).toPoint();
    // Between the field and the send button, on the line itself.
    const QPoint ligne = champ->mapToScene({champ->width() + 4, champ->height() / 2}).toPoint();
    EXPECT_EQ(image.pixelColor(dedans).name().toStdString(), image.pixelColor(ligne).name().toStdString())
        << "a box drawn behind the field";

    // While the agent works, the send button gives way to a small spinner in a 14-point frame.
    c.absorber(TourDebut{});
    QQuickItem *activite = wxtest::trouver(racine, "activiteJournal");
    ASSERT_NE(activite, nullptr);
    ASSERT_TRUE(wxtest::attendre([&] { return activite->isVisible() && !zone->isVisible(); }));
    EXPECT_EQ(activite->size(), QSizeF(14, 14));
    const QList<QQuickItem *> roue = activite->childItems();
    ASSERT_EQ(roue.size(), 1);
    EXPECT_DOUBLE_EQ(roue[0]->scale(), 0.55);
    EXPECT_LE(roue[0]->width() * roue[0]->scale(), 14) << "the spinner stays inside its frame";
}

// Without a pointer: a reasoning's header, a choice of the approval panel and its action each
// take the focus from Tab, and act on Space, on Return and on a screen reader's Press.
TEST(CorpsJournalVue, EachControlActsOnTheKeyboardAndOnAReadersPress)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    QQuickView &vue = j.vue;
    j.c.absorber(Pensee{QStringLiteral("je regarde")});
    ASSERT_TRUE(j.montrer({480, 600}));
    QQuickItem *racine = vue.rootObject();
    racine->setProperty(
        "demande",
        QVariantMap{{"titre", "Une décision vous attend"},
                    {"question", "Autoriser ls ?"},
                    {"choix", QVariantList{QVariantMap{{"id", "1"}, {"touche", "1"}, {"libelle", "Oui"}}}},
                    {"actions", QVariantList{QVariantMap{{"id", "esc"}, {"libelle", "Annuler"}}}}});
    QSignalSpy reponses(racine, SIGNAL(repondre(QString)));
    QQuickItem *bloc = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (bloc = wxtest::trouver(racine, "raisonnement")); }));
    QSignalSpy ouvertures(bloc, SIGNAL(ouvertChanged()));
    const auto reponsesA = [&](const QString &id) {
        return int(std::count_if(reponses.cbegin(), reponses.cend(),
                                 [&](const QList<QVariant> &r) { return r.value(0).toString() == id; }));
    };
    // Each control, and how many times it acted so far.
    const QList<QPair<const char *, std::function<int()>>> cas{
        {"enteteRaisonnement", [&] { return int(ouvertures.size()); }},
        {"choix.1", [&] { return reponsesA("1"); }},
        {"choix.esc", [&] { return reponsesA("esc"); }},
    };
    for (const auto &[nom, fois] : cas) {
        QQuickItem *item = nullptr;
        ASSERT_TRUE(wxtest::attendre([&] {
            return (item = wxtest::trouver(racine, nom)) && item->isVisible();
        })) << nom;
        ASSERT_TRUE(wxtest::presserCommeUnLecteur(item)) << nom << ": no Press";
        EXPECT_TRUE(wxtest::attendre([&] { return fois() == 1; })) << nom << ": the Press did nothing";
        ASSERT_TRUE(wxtest::tabJusqua(vue, item)) << nom << ": Tab never reaches it";
        int attendues = 1;
        for (const Qt::Key touche : {Qt::Key_Space, Qt::Key_Return}) {
            QTest::keyClick(&vue, touche);
            EXPECT_TRUE(wxtest::attendre([&] { return fois() == attendues + 1; }))
                << nom << ": the key " << QKeySequence(touche).toString().toStdString() << " did nothing";
            attendues = fois();
        }
    }
    // Let go at rest: an ease still running when the view goes would outlive its item.
    QQuickItem *chevron = wxtest::trouver(racine, "chevronRaisonnement");
    QQuickItem *contenu = wxtest::trouver(racine, "contenuRaisonnement");
    ASSERT_TRUE(chevron && contenu);
    const bool ouvert = bloc->property("ouvert").toBool();
    EXPECT_TRUE(wxtest::attendre([&] {
        return chevron->rotation() == (ouvert ? 90 : 0) &&
               contenu->height() == (ouvert ? contenu->childItems().value(0)->implicitHeight() : 0);
    }));
}

// The prompt's rows: a box takes the key's 15-point square, so every label starts at one place,
// and the key or the box stands centred on a label that wraps.
TEST(CorpsJournalVue, ThePromptsKeysAndBoxesLineUpAndStandCentredOnTheirLabels)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    ASSERT_TRUE(j.montrer({360, 600}));
    QQuickItem *racine = j.vue.rootObject();
    const QString long_ =
        QStringLiteral("Autoriser aussi les écritures dans le dossier parent, et ce pour toute la "
                       "durée de la session en cours");
    racine->setProperty(
        "demande",
        QVariantMap{
            {"titre", "Une décision vous attend"},
            {"question", "Que faire ?"},
            {"choix",
             QVariantList{QVariantMap{{"id", "1"}, {"touche", "1"}, {"libelle", long_}},
                          QVariantMap{{"id", "2"}, {"touche", "2"}, {"libelle", "Oui"}, {"coche", false}},
                          QVariantMap{{"id", "3"}, {"touche", "3"}, {"libelle", long_}, {"coche", true}}}},
            {"actions", QVariantList{}}});
    const auto dans = [&](const char *ligne, const char *nom) -> QQuickItem * {
        QQuickItem *l = nullptr;
        wxtest::attendre(
            [&] { return (l = wxtest::trouver(racine, QString::fromLatin1(ligne))) && l->isVisible(); });
        return l ? wxtest::trouver(l, QString::fromLatin1(nom)) : nullptr;
    };
    const struct {
        const char *ligne, *marque;
    } lignes[] = {{"choix.1", "toucheChoix"}, {"choix.2", "caseChoix"}, {"choix.3", "caseChoix"}};
    for (const auto &l : lignes) {
        SCOPED_TRACE(l.ligne);
        QQuickItem *marque = dans(l.ligne, l.marque);
        QQuickItem *libelle = dans(l.ligne, "libelleChoix");
        ASSERT_TRUE(marque && libelle);
        EXPECT_EQ(marque->width(), 15);
        EXPECT_EQ(marque->height(), 15);
        EXPECT_EQ(libelle->x(), 21) << "the label starts after the 15-point square and its 6 points";
        EXPECT_NEAR(marque->y() + marque->height() / 2, libelle->y() + libelle->height() / 2, 0.5);
    }
    EXPECT_GT(dans("choix.1", "libelleChoix")->height(), 20) << "the long label wraps";
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty()) {
        QQuickItem *panneau = wxtest::trouver(racine, "panneauApprobation");
        wxtest::attendre([&] { return panneau && panneau->opacity() == 1.0; });
        j.vue.grabWindow().save(captures + "/journal-invite-cases.png");
    }
}

// An agent's answer in its bubble: its block marks as typed, inline code in the monospaced font
// at 11, its code in a rounded box on the darker fill, long code lines wrapped inside the box.
TEST(CorpsJournalVue, AnAnswerShowsItsMarksAsTypedAndItsCodeWrappedInABox)
{
    JournalVu j;
    ASSERT_TRUE(j.pret()) << j.erreur();
    QQuickView &vue = j.vue;
    ConversationJournal &c = j.c;
    const QString longue = QStringLiteral("echo ") + QString(u'x').repeated(160);
    c.absorber(Prose{QStringLiteral("## Plan\n- lire `main.cpp`\n> prudence\nla suite\n```sh\n") + longue +
                     QStringLiteral("\nls\n```\nFini.")});
    ASSERT_TRUE(j.montrer({480, 500}));
    QQuickItem *racine = vue.rootObject();
    QQuickItem *boite = nullptr, *code = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        boite = wxtest::trouver(racine, "boiteCode");
        code = wxtest::trouver(racine, "texteCode");
        return boite && code && boite->width() > 0;
    }));
    const QList<QQuickItem *> proses = nommes(racine, QStringLiteral("morceauProse"));
    ASSERT_EQ(proses.size(), 2) << "prose, code, prose";
    // The marks as typed, each line its own: the one after the quote mark is not drawn into it.
    const QTextDocument *premier =
        proses[0]->property("textDocument").value<QQuickTextDocument *>()->textDocument();
    EXPECT_EQ(premier->toPlainText().replace(QChar::Nbsp, u' '),
              QStringLiteral("## Plan\n- lire main.cpp\n> prudence\nla suite"));
    // Inline code: monospaced, at 11, in the forge's colour.
    QTextCursor curseur(const_cast<QTextDocument *>(premier));
    curseur.setPosition(int(premier->toPlainText().indexOf(QStringLiteral("main.cpp"))) + 1);
    const QTextCharFormat format = curseur.charFormat();
    EXPECT_EQ(format.intProperty(QTextFormat::FontPixelSize), 11);
    EXPECT_TRUE(format.fontFamilies().toStringList().contains(QStringLiteral("monospace")));
    const QColor couleur = format.foreground().color(), forge = PaletteVue::instance().forge();
    // Through the colour's name: a unit apart at most in each channel.
    EXPECT_LE(std::abs(couleur.red() - forge.red()) + std::abs(couleur.green() - forge.green()) +
                  std::abs(couleur.blue() - forge.blue()),
              3)
        << couleur.name().toStdString() << " for " << forge.name().toStdString();

    // The code: verbatim, in a box of radius 8 on the background at 55 %, as wide as the bubble
    // allows, its long line wrapped inside it.
    EXPECT_EQ(code->property("text").toString(), longue + QStringLiteral("\nls"));
    EXPECT_EQ(boite->property("radius").toReal(), 8);
    QColor fond = PaletteVue::instance().bg();
    fond.setAlphaF(0.55f);
    EXPECT_EQ(boite->property("color").value<QColor>(), fond);
    EXPECT_GT(code->property("lineCount").toInt(), 2) << "the long line runs on";
    EXPECT_LE(code->mapToItem(boite, QPointF(code->width(), 0)).x(), boite->width());
    QQuickItem *bulle = wxtest::trouver(wxtest::trouver(racine, "proseAgent"), "formeBulle");
    ASSERT_NE(bulle, nullptr);
    EXPECT_NEAR(bulle->width(), wxtest::trouver(racine, "proseAgent")->width() - 34, 0.5)
        << "a bubble with code takes all the room left of the speaker's margin";
    EXPECT_EQ(code->property("font").value<QFont>().family(), QStringLiteral("monospace"));
    if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
        vue.grabWindow().save(captures + "/journal-reponse.png");
}

// A long code box comes in sections that make one box: their texts end to end are the code,
// each stretch starts where the one before ends, with the margin and the rounded corners at the
// box's two ends only; selecting all and copying in any section copies the whole code, a part
// selected copies that part. A long thought, opened, shows its text verbatim section after
// section.
TEST(CorpsJournalVue, ALongCodeBoxOrThoughtInSectionsShowsAndCopiesAsOne)
{
    QString lignes;
    for (int i = 0; i < 300; ++i)
        lignes += QStringLiteral("ligne %1 ").arg(i) + QString(40, u'x') + u'\n';
    lignes += QStringLiteral("fin");
    // Each item starts on screen where the one before ends, once the column has placed them.
    const auto bout = [](const QList<QQuickItem *> &items) {
        return wxtest::attendre([&] {
            for (qsizetype i = 1; i < items.size(); ++i)
                if (items[i]->mapToScene({0, 0}).y() !=
                    items[i - 1]->mapToScene({0, items[i - 1]->height()}).y())
                    return false;
            return true;
        });
    };
    {
        JournalVu j;
        ASSERT_TRUE(j.pret()) << j.erreur();
        j.c.absorber(Prose{QStringLiteral("Voici :\n```sh\n") + lignes + QStringLiteral("\n```\nFini.")});
        ASSERT_TRUE(j.montrer({480, 700}));
        QQuickItem *racine = j.vue.rootObject();
        QList<QQuickItem *> codes;
        ASSERT_TRUE(wxtest::attendre([&] {
            codes = nommes(racine, QStringLiteral("texteCode"));
            return codes.size() > 2;
        }));
        ASSERT_GE(codes.size(), lignes.size() / MorceauxReponse::sectionMin);
        QStringList textes;
        for (QQuickItem *t : codes)
            textes << t->property("text").toString();
        EXPECT_EQ(textes.join(u'\n'), lignes);
        const QList<QQuickItem *> boites = nommes(racine, QStringLiteral("boiteCode"));
        ASSERT_EQ(boites.size(), codes.size());
        QList<QQuickItem *> cadres;
        for (QQuickItem *t : codes)
            cadres << t->parentItem();
        EXPECT_TRUE(bout(cadres)) << "the box's stretches end to end";
        for (qsizetype i = 0; i < codes.size(); ++i) {
            QQuickItem *cadre = codes[i]->parentItem();
            const bool premier = i == 0, dernier = i + 1 == codes.size();
            EXPECT_EQ(codes[i]->y(), premier ? 9 : 0) << i;
            EXPECT_EQ(cadre->height(), codes[i]->height() + (premier ? 9 : 0) + (dernier ? 9 : 0)) << i;
            // The box's rounded ends lie outside the stretch that is cut off.
            const QRectF boite = boites[i]->mapRectToItem(cadre, boites[i]->boundingRect());
            EXPECT_EQ(boite.top() < 0, !premier) << i;
            EXPECT_EQ(boite.bottom() > cadre->height(), !dernier) << i;
            EXPECT_EQ(cadre->clip(), !(premier && dernier)) << i;
        }
        QQuickItem *milieu = codes[codes.size() / 2];
        milieu->forceActiveFocus();
        QTest::keyClick(&j.vue, Qt::Key_A, Qt::ControlModifier);
        for (QQuickItem *t : codes)
            EXPECT_EQ(t->property("selectedText").toString().size(), t->property("length").toInt())
                << "the whole box selected";
        QTest::keyClick(&j.vue, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), lignes);
        QMetaObject::invokeMethod(milieu, "select", Q_ARG(int, 0), Q_ARG(int, 5));
        for (QQuickItem *t : codes)
            EXPECT_TRUE(t == milieu || t->property("selectedText").toString().isEmpty())
                << "the other sections let go";
        QTest::keyClick(&j.vue, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), milieu->property("text").toString().left(5));
        // Where the box's first stretch meets its second.
        if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty()) {
            QQuickItem *liste = wxtest::trouver(racine, "blocsJournal");
            auto *contenu = liste->property("contentItem").value<QQuickItem *>();
            liste->setProperty("contentY", cadres[1]->mapToItem(contenu, {0, 0}).y() - 200);
            j.vue.grabWindow().save(captures + "/journal-code-en-sections.png");
        }
    }
    {
        JournalVu j;
        ASSERT_TRUE(j.pret()) << j.erreur();
        const QString pensee = QStringLiteral("Je lis **tout**.\n```\n") + lignes;
        j.c.absorber(Pensee{pensee});
        ASSERT_TRUE(j.montrer({480, 700}));
        QQuickItem *racine = j.vue.rootObject();
        QQuickItem *entete = nullptr;
        ASSERT_TRUE(
            wxtest::attendre([&] { return (entete = wxtest::trouver(racine, "enteteRaisonnement")); }));
        EXPECT_TRUE(nommes(racine, QStringLiteral("sectionPensee")).isEmpty()) << "folded, nothing laid out";
        wxtest::cliquer(j.vue, entete);
        QList<QQuickItem *> sections;
        ASSERT_TRUE(wxtest::attendre([&] {
            sections = nommes(racine, QStringLiteral("sectionPensee"));
            return sections.size() > 2;
        }));
        QStringList textes;
        for (QQuickItem *t : sections) {
            textes << t->property("text").toString();
            EXPECT_EQ(t->property("textFormat").toInt(), int(Qt::PlainText));
        }
        EXPECT_EQ(textes.join(u'\n'), pensee);
        EXPECT_TRUE(bout(sections)) << "the thought's sections end to end";
        // Let go at rest: an ease still running when the view goes would outlive its item.
        QQuickItem *chevron = wxtest::trouver(racine, "chevronRaisonnement");
        QQuickItem *contenu = wxtest::trouver(racine, "contenuRaisonnement");
        ASSERT_TRUE(chevron && contenu);
        EXPECT_TRUE(wxtest::attendre([&] {
            return chevron->rotation() == 90 &&
                   contenu->height() == contenu->childItems().value(0)->implicitHeight();
        }));
        if (const QString captures = qEnvironmentVariable("WX_CAPTURES"); !captures.isEmpty())
            j.vue.grabWindow().save(captures + "/journal-longue-pensee.png");
    }
}

// Ends the run when the GUI thread does not come back within `ms`: a list that makes and drops
// its rows forever inside one layout pass never returns to the event loop, and a wait there
// would never end either.
class GardeFil {
public:
    GardeFil(std::chrono::milliseconds ms, const char *quoi)
        : m_fil([this, ms, quoi] {
              std::unique_lock verrou(m_mutex);
              if (!m_fin.wait_for(verrou, ms, [this] { return m_fini; })) {
                  std::fprintf(stderr, "Failure: %s\n", quoi);
                  std::_Exit(1);
              }
          })
    {
    }
    ~GardeFil()
    {
        {
            const std::lock_guard verrou(m_mutex);
            m_fini = true;
        }
        m_fin.notify_all();
        m_fil.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_fin;
    bool m_fini = false;
    std::thread m_fil;
};

// Thirty wrapped answers, held when the chat is shown or brought by one read: the list lays
// them out once and comes to rest, keeping only the rows near the view, and the GUI thread
// answers meanwhile.
TEST(CorpsJournalVue, ThirtyWrappedAnswersComeToRestWhenShownOrBroughtByOneRead)
{
    for (const bool avantLaVue : {true, false}) {
        SCOPED_TRACE(avantLaVue ? "held when shown" : "brought by one read");
        JournalVu j;
        ASSERT_TRUE(j.pret()) << j.erreur();
        ConversationJournal &c = j.c;
        const auto trente = [&] {
            c.modeleBlocs()->ouvrirLot();
            for (int i = 1; i <= 30; ++i) {
                QString t = QStringLiteral("Réponse %1 :").arg(i);
                while (t.size() < 300)
                    t +=
                        QStringLiteral(" le dépôt est rangé, les tests passent et la revue attend son tour.");
                c.absorber(Prose{t});
            }
            c.modeleBlocs()->fermerLot();
        };
        if (avantLaVue)
            trente();
        const GardeFil garde(std::chrono::seconds(10), avantLaVue
                                                           ? "held when shown: the chat never came back"
                                                           : "brought by one read: the chat never came back");
        ASSERT_TRUE(j.montrer({480, 700}));
        QQuickItem *racine = j.vue.rootObject();
        ASSERT_TRUE(wxtest::attendre([&] { return racine->property("ouvert").toBool(); }));
        QQuickItem *liste = wxtest::trouver(racine, "blocsJournal");
        ASSERT_NE(liste, nullptr);
        if (!avantLaVue)
            trente();

        QList<QQuickItem *> reponses;
        // The last answer's row, whole at the list's foot.
        const auto auPied = [&] {
            reponses = nommes(racine, QStringLiteral("proseAgent"));
            for (QQuickItem *r : reponses)
                if (r->parentItem()->property("idBloc").toInt() == 30)
                    return std::abs(r->mapToItem(liste, QPointF(0, r->height())).y() - liste->height()) < 1;
            return false;
        };
        QObject *defile = liste->findChild<QObject *>(QStringLiteral("defileJournal"));
        ASSERT_NE(defile, nullptr);
        ASSERT_TRUE(wxtest::attendre([&] {
            // Held when shown, the list opens at its start: taken to its end as the user would,
            // again once the rows met there are measured.
            if (avantLaVue && !auPied())
                QMetaObject::invokeMethod(liste, "positionViewAtEnd");
            return auPied() && liste->property("atYEnd").toBool() && !defile->property("running").toBool();
        }));
        EXPECT_LT(reponses.size(), 30) << "every row kept, not only those near the view";
        // Each wraps to a few lines, in a bubble as wide as the row allows.
        for (QQuickItem *r : reponses) {
            EXPECT_GT(r->height(), 40);
            EXPECT_LT(r->height(), 200) << "a row as tall as a narrow bubble";
        }
    }
}

// A long session keeps its newest blocks, bounded in number and in text, and says how many
// older ones it let go; a block that grows past the bound still shows.
TEST_F(ConversationJournalTest, TheConversationKeepsABoundedWindowOfItsNewestBlocks)
{
    ConversationJournal &c = ouvrir();
    CibleJournal::noter(transcript, repertoire, "term.1");
    QSignalSpy annonces(&c, &ConversationJournal::plusAnciensChanged);
    const auto moi = [](int i) {
        return ligne(QStringLiteral(R"({"type":"user","message":{"content":"m%1"}})").arg(i));
    };
    QByteArray lignes;
    for (int i = 1; i <= ConversationJournal::blocsMax; ++i)
        lignes += moi(i);
    ajouter(lignes);
    battre(c);
    EXPECT_EQ(c.blocs().size(), ConversationJournal::blocsMax);
    EXPECT_EQ(c.plusAnciens(), "");
    EXPECT_EQ(annonces.count(), 0);

    QList<std::pair<int, int>> otees;
    QObject::connect(c.modeleBlocs(), &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int premiere, int derniere) {
                         otees.push_back({premiere, derniere});
                     });
    ajouter(moi(ConversationJournal::blocsMax + 1) + moi(ConversationJournal::blocsMax + 2));
    battre(c);
    EXPECT_EQ(otees, (QList<std::pair<int, int>>{{0, 1}})) << "the two oldest rows, at once";
    EXPECT_EQ(c.blocs().size(), ConversationJournal::blocsMax);
    EXPECT_EQ(c.blocs().first(), B::Bloc(B::Moi{3, "m3"}));
    EXPECT_EQ(c.plusAnciens(), "2 entrées plus anciennes ne sont plus affichées");
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(c.plusAnciens(), "2 older entries are no longer shown");
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_GE(annonces.count(), 1);

    // Text: one block of more than the bound stays alone; the next lets it go.
    const QString gros(ConversationJournal::caracteresMax + 10, u'g');
    ajouter(ligne(R"({"type":"user","message":{"content":")" + gros + R"("}})"));
    battre(c);
    ASSERT_EQ(c.blocs().size(), 1);
    EXPECT_EQ(std::get<B::Moi>(c.blocs().at(0)).texte.size(), gros.size());
    ajouter(moi(0));
    battre(c);
    EXPECT_EQ(c.blocs(), (QList<B::Bloc>{B::Moi{ConversationJournal::blocsMax + 4, "m0"}}));
    EXPECT_EQ(c.modeleBlocs()->omis(), ConversationJournal::blocsMax + 3);

    // Pointed elsewhere: emptied, nothing said any more.
    c.viser(chantier + "/autre", QStringLiteral("term.1"));
    EXPECT_EQ(c.plusAnciens(), "");
}

// An answer reaches the chat as prose pieces and fenced code pieces: block marks (headings,
// lists, quotes, tables) stay as typed, only inline marks are styled, inline code at 11 in the
// code colour, and only web and mail links stay links.
TEST(ModeleBlocs, AnAnswerReachesTheViewAsProseAndCodePieces)
{
    const QString code = "<span style=\"font-family:monospace; font-size:11px; color:#e0913a\">";
    struct Cas {
        const char *nom;
        QString texte;
        QVariantList attendu;
    };
    const auto prose = [](const QString &html) {
        return QVariantMap{{"code", false}, {"html", html}, {"suite", false}, {"fin", true}};
    };
    const auto boite = [](const QString &texte) {
        return QVariantMap{{"code", true}, {"texte", texte}, {"suite", false}, {"fin", true}};
    };
    const QList<Cas> cas{
        {"block marks as typed, one piece",
         "# Titre\n- point\n> cité\nsuite\n| a | b |",
         {prose("# Titre<br>- point<br>&gt; cité<br>suite<br>| a | b |")}},
        {"a fence cuts prose, code verbatim, prose",
         "Voici :\n```sh\nls  -l <dir>\n```\n**Fin**.",
         {prose("Voici :"), boite("ls  -l <dir>"), prose("<b>Fin</b>.")}},
        {"inline code at its size and colour",
         "lance `pytest -q`",
         {prose("lance " + code + "pytest -q</span>")}},
        {"a web link stays a link, a file's is text",
         "[doc](https://x.org/a) [ici](file:///etc/passwd)",
         {prose("<a href=\"https://x.org/a\">doc</a> ici")}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir etat;
        const std::unique_ptr<Horloge> horloge = Horloge::systeme();
        ConversationJournal conversation(SourceJournal::claude(), etat.path(), *horloge);
        conversation.absorber(Prose{c.texte});
        const auto *pieces = qobject_cast<MorceauxReponse *>(
            conversation.modeleBlocs()->index(0).data(ModeleBlocs::ReponseRole).value<QObject *>());
        ASSERT_NE(pieces, nullptr);
        EXPECT_EQ(pieces->liste(), c.attendu)
            << QJsonDocument::fromVariant(pieces->liste()).toJson().toStdString();
    }
}

// A long answer comes to the bubble in sections cut after a line feed, laid end to end: their
// styled texts put together are the piece's, and an answer that streams in lays out again its
// last section, not all it has said, at most once a frame.
TEST(ModeleBlocs, AStreamingAnswerLaysOutItsLastSectionOnly)
{
    const QString couleur = QStringLiteral("#e0913a");
    const QString ligneLongue =
        QStringLiteral("un **mot** `code` et [lien](https://x.org) ") + QString(40, u'm');
    QString longue;
    while (longue.size() < 3 * MorceauxReponse::sectionMin)
        longue += ligneLongue + u'\n';
    longue += QStringLiteral("fin");
    const QString texte = longue + QStringLiteral("\n```sh\nls\n```\napres");
    MorceauxReponse m(couleur);
    m.changer(texte);
    const QVariantList l = m.liste();
    ASSERT_GE(l.size(), 5);
    QStringList htmls;
    for (qsizetype i = 0; i + 2 < l.size(); ++i) {
        const QVariantMap s = l.at(i).toMap();
        EXPECT_FALSE(s.value("code").toBool());
        EXPECT_EQ(s.value("suite").toBool(), i > 0) << i;
        EXPECT_EQ(s.value("fin").toBool(), i + 3 == l.size()) << i;
        htmls << s.value("html").toString();
    }
    EXPECT_EQ(htmls.join(QStringLiteral("<br>")),
              RenduConversation::rendu(longue, couleur, RenduConversation::tailleCodeEnLigne));
    EXPECT_EQ(l.at(l.size() - 2).toMap(),
              (QVariantMap{{"code", true}, {"texte", "ls"}, {"suite", false}, {"fin", true}}));
    EXPECT_EQ(l.last().toMap().value("html"), "apres");
    EXPECT_FALSE(l.last().toMap().value("suite").toBool());

    // Streaming, one line after the other: each lays out at most the last section and the line.
    MorceauxReponse flot(couleur);
    QString dit;
    for (int i = 0; i < 2000; ++i) {
        dit += ligneLongue + u'\n';
        const qint64 avant = flot.caracteresRendus();
        flot.changer(dit);
        flot.appliquer();
        ASSERT_LE(flot.caracteresRendus() - avant, MorceauxReponse::sectionMin + 2 * ligneLongue.size() + 2)
            << i;
    }
    MorceauxReponse entier(couleur);
    entier.changer(dit);
    EXPECT_EQ(flot.liste(), entier.liste()) << "the same sections as the answer read at once";

    // Pieces that come in one turn reach the view once, at the next frame.
    ModeleBlocs blocs;
    blocs.ajouter(BlocACP::Prose{1, QStringLiteral("a")});
    auto *vue =
        qobject_cast<MorceauxReponse *>(blocs.index(0).data(ModeleBlocs::ReponseRole).value<QObject *>());
    ASSERT_NE(vue, nullptr);
    QSignalSpy changes(vue, &QAbstractItemModel::dataChanged);
    QString grandit = QStringLiteral("a");
    for (int i = 0; i < 100; ++i)
        blocs.remplacerDernier(BlocACP::Prose{1, grandit += u'b'});
    EXPECT_EQ(changes.count(), 0);
    ASSERT_TRUE(changes.wait(2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(vue->liste().first().toMap().value("html"), grandit);
    EXPECT_EQ(blocs.index(0).data(ModeleBlocs::ReponseRole).value<QObject *>(), vue)
        << "the same sections, kept";
}

// A long code box and a reasoning's thought are cut the same way as a long answer: a thought
// verbatim (its fence lines and marks as written), a code box into code sections. Growing a
// line at a time, each lays out again at most its last section and the line, and ends with the
// sections it would have had read at once.
TEST(ModeleBlocs, AStreamingThoughtOrCodeBoxLaysOutItsLastSectionOnly)
{
    const QString ligne = QStringLiteral("un **mot** `code` ") + QString(60, u'm');
    struct Cas {
        const char *nom;
        QString debut;     // what the block says before it streams on
        qsizetype premier; // the row where the growing piece starts
        bool code;
        std::function<BlocACP::Bloc(const QString &)> bloc;
    };
    const QList<Cas> cas{
        {"a code box", QStringLiteral("Voici :\n```sh\n"), 1, true,
         [](const QString &t) {
             return BlocACP::Prose{1, t};
         }},
        {"a thought", QStringLiteral("Je lis.\n```\n"), 0, false,
         [](const QString &t) {
             return BlocACP::Raisonnement{1, t, {}};
         }},
    };
    for (const Cas &c : cas) {
        ModeleBlocs blocs;
        QString dit = c.debut;
        blocs.ajouter(c.bloc(dit));
        auto *flot =
            qobject_cast<MorceauxReponse *>(blocs.index(0).data(ModeleBlocs::ReponseRole).value<QObject *>());
        ASSERT_NE(flot, nullptr) << c.nom;
        for (int i = 0; i < 1000; ++i) {
            dit += ligne + u'\n';
            const qint64 avant = flot->caracteresRendus();
            blocs.remplacerDernier(c.bloc(dit));
            flot->appliquer();
            ASSERT_LE(flot->caracteresRendus() - avant, MorceauxReponse::sectionMin + 2 * ligne.size() + 2)
                << c.nom << " " << i;
        }
        ASSERT_EQ(blocs.index(0).data(ModeleBlocs::ReponseRole).value<QObject *>(), flot) << c.nom;
        const QVariantList l = flot->liste();
        ASSERT_GT(l.size(), c.premier + 2) << c.nom;
        QStringList textes;
        for (qsizetype i = c.premier; i < l.size(); ++i) {
            const QVariantMap s = l.at(i).toMap();
            EXPECT_EQ(s.value("code").toBool(), c.code) << c.nom << " " << i;
            EXPECT_EQ(s.value("suite").toBool(), i > c.premier) << c.nom << " " << i;
            EXPECT_EQ(s.value("fin").toBool(), i + 1 == l.size()) << c.nom << " " << i;
            textes << s.value("texte").toString();
        }
        EXPECT_EQ(textes.join(u'\n'), c.code ? dit.mid(c.debut.size()) : dit) << c.nom;
        // The same block read at once, through a list of its own.
        ModeleBlocs entier;
        entier.ajouter(c.bloc(dit));
        auto *lu = qobject_cast<MorceauxReponse *>(
            entier.index(0).data(ModeleBlocs::ReponseRole).value<QObject *>());
        ASSERT_NE(lu, nullptr) << c.nom;
        EXPECT_EQ(l, lu->liste()) << c.nom << ": the same sections as the text read at once";
    }
}

// What one read brings reaches the views as one insertion of its new blocks in their last form;
// a block already shown that grows is announced as changed, not inserted again.
TEST_F(ConversationJournalTest, AReadReachesTheViewsAsOneInsertion)
{
    ConversationJournal &c = ouvrir();
    CibleJournal::noter(transcript, repertoire, "term.1");
    QAbstractItemModel &modele = *c.modeleBlocs();
    QList<std::pair<int, int>> insertions;
    QList<int> changees;
    QObject::connect(&modele, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int premiere, int derniere) {
                         insertions.push_back({premiere, derniere});
                         EXPECT_EQ(modele.rowCount(), derniere + 1) << "rows in place when announced";
                     });
    QObject::connect(&modele, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex &haut, const QModelIndex &bas) {
                         EXPECT_EQ(haut, bas);
                         changees.push_back(haut.row());
                     });
    ajouter(
        ligne(R"({"type":"user","message":{"content":"un"}})") +
        ligne(R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"A"}]}})") +
        ligne(
            R"({"type":"assistant","message":{"content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls"}}]}})") +
        ligne(R"({"type":"user","message":{"content":"deux"}})") +
        ligne(R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"B"}]}})"));
    battre(c);
    EXPECT_EQ(insertions, (QList<std::pair<int, int>>{{0, 3}}));
    EXPECT_TRUE(changees.isEmpty());
    const OutilACP ls{"t1", "execute", "ls", "completed", std::nullopt};
    EXPECT_EQ(modele.index(1, 0).data(ModeleBlocs::OutilsRole).toList().size(), 1)
        << "the tool folded in before the insertion";

    insertions.clear();
    ajouter(ligne(R"({"type":"assistant","message":{"content":[{"type":"thinking","thinking":"C"}]}})") +
            ligne(R"({"type":"assistant","message":{"content":[{"type":"text","text":"fini"}]}})"));
    battre(c);
    EXPECT_EQ(changees, QList<int>{3}) << "the reasoning shown grows in place";
    EXPECT_EQ(insertions, (QList<std::pair<int, int>>{{4, 4}}));
    EXPECT_EQ(c.blocs(), (QList<B::Bloc>{B::Moi{1, "un"}, B::Raisonnement{2, "A", {ls}}, B::Moi{3, "deux"},
                                         B::Raisonnement{4, "B\n\nC", {}}, B::Prose{5, "fini"}}));
}

// The finders scan folders: they run off the GUI thread, a tick that comes meanwhile runs once
// the finder has answered, and an answer for a target since left is dropped.
TEST_F(ConversationJournalTest, TheTranscriptIsFoundOffTheGuiThread)
{
    QSemaphore entre, repond;
    std::atomic<int> appels = 0;
    std::atomic<bool> surLeFilPrincipal = false;
    SourceJournal source = SourceJournal::claude();
    source.trouver = [&](const QString &, const std::optional<QString> &dossier,
                         const std::optional<QString> &) -> std::optional<QString> {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            surLeFilPrincipal = true;
        ++appels;
        entre.release();
        repond.acquire();
        return dossier == chantier ? std::optional(transcript) : std::nullopt;
    };
    ajouter(ligne(R"({"type":"user","message":{"content":"un"}})"));
    QStringList fichiers;
    EvenementsJournal recus;
    {
        SuiveurJournal s(source, repertoire, *horloge);
        s.surFichier = [&](const QString &f) { fichiers << f; };
        s.surEvenements = [&](const EvenementsJournal &e) { recus += e; };
        s.dossier = chantier;
        s.battre();
        ASSERT_TRUE(entre.tryAcquire(1, 5000)) << "the finder runs while the GUI thread goes on";
        EXPECT_TRUE(s.lectureEnCours());
        s.battre();
        s.dossier = maison.path() + "/ailleurs";
        repond.release();
        ASSERT_TRUE(wxtest::attendre([&] { return entre.tryAcquire(); })) << "the tick that came meanwhile";
        repond.release();
        ASSERT_TRUE(wxtest::attendre([&] { return !s.lectureEnCours(); }));
        EXPECT_EQ(appels, 2);
        EXPECT_FALSE(s.courant()) << "the answer for the folder left is dropped";
        EXPECT_TRUE(fichiers.isEmpty());

        s.dossier = chantier;
        repond.release();
        s.battre();
        ASSERT_TRUE(wxtest::attendre([&] { return !s.lectureEnCours() && s.courant(); }));
        EXPECT_EQ(fichiers, QStringList{transcript});
        EXPECT_EQ(recus, EvenementsJournal{Moi{"un"}});
        EXPECT_FALSE(surLeFilPrincipal);
    }
}

// The claude journal window ties itself to the terminal whose record names the transcript it
// follows; without one, to the first claude terminal.
TEST_F(ConversationJournalTest, TheJournalWindowTiesToTheTerminalWritingItsTranscript)
{
    SessionTerminal orion = wxtest::session("term.1", "Orion"), vega = wxtest::session("term.2", "");
    orion.cwd = vega.cwd = chantier;
    etat->terminaux().setSessions({orion, vega});
    ajouter(ligne(R"({"type":"user","message":{"content":"a"}})"));
    ConversationJournal &c = ConversationJournal::partagee(*etat, SourceJournal::claude());
    EXPECT_EQ(&c, &ConversationJournal::partagee(*etat, SourceJournal::claude()));
    ConversationJournal::actualiserFenetre(*etat, c);
    ASSERT_TRUE(wxtest::attendre([&] { return c.suiveur().courant() == transcript; }));
    EXPECT_EQ(c.nomCible(), "Orion") << "no record names it: the first claude terminal";
    CibleJournal::noter(transcript, repertoire, "term.2");
    ConversationJournal::actualiserFenetre(*etat, c);
    EXPECT_EQ(c.nomCible(), "term.2") << "the one writing it, named by its id when it has no name";
    etat->terminaux().setSessions({});
    ConversationJournal::actualiserFenetre(*etat, c);
    EXPECT_FALSE(c.nomCible());
    EXPECT_FALSE(c.aUneCible());
}

} // namespace
