#pragma once

#include "support/CockpitHorsEcran.h"
#include "support/LigneEcoute.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

// A journey: the real cockpit under Xvfb at 1440 × 900, driven as a user drives it. One cockpit
// serves every case of a journey file (CTest runs a file's cases in one process, in order), so a
// case goes on from where the one before left the cockpit. Every case ends on a screenshot in
// build/artefacts/journeys/; a case that fails also says at which step it was and where the
// screenshot of that moment is.
namespace wxtest {

class Parcours : public ::testing::Test {
protected:
    // The Settings window's title, « Réglages », as xdotool's search matches it.
    static inline const QString titreReglages = QStringLiteral("^R.*glages$");
    // The same window in an English cockpit.
    static inline const QString titreSettings = QStringLiteral("^Settings$");

    // Called by each journey file's SetUpTestSuite: a home, a screen, the fake agents under
    // `outils` (tests/fixtures/terminals/faux-agent.py), then `avant` (more set-up before the
    // start), then the cockpit and its window.
    static void ouvrirCockpit(std::initializer_list<const char *> outils,
                              const std::function<void(CockpitReel &)> &avant = {});
    static void TearDownTestSuite();
    // The first launch, which opens the tutorial the tests otherwise skip, its moves traced on
    // standard error ("[brevet] …"); xdotool types accented letters only in a UTF-8 locale.
    static void premierLancement(CockpitReel &k)
    {
        k.env.remove(QStringLiteral("WX_BREVET"));
        k.env.insert(QStringLiteral("LC_CTYPE"), QStringLiteral("C.UTF-8"));
        k.env.insert(QStringLiteral("WX_TRACE_BREVET"), QStringLiteral("1"));
    }
    static CockpitReel &c() { return *s_cockpit; }
    static bool pret() { return s_cockpit && s_cockpit->cockpit.state() == QProcess::Running; }

    void SetUp() override;
    void TearDown() override;

    // What the user is doing now: printed as the journey goes, and again with a failure.
    void etape(const QString &quoi);

    // Keys and typed text go to the cockpit's window (xdotool names: "ctrl+t", "Return").
    void touches(const QString &suite);
    void taper(const QString &texte);
    // Types `texte` in the console (Ctrl+K… the console's field) and presses Return.
    void commander(const QString &texte);
    void cliquer(int x, int y);
    // The welcome screen a new user first sees goes away as a key dismisses it; back once the
    // screen shows it no more (at once when it had already gone).
    void passerAccueil();

    // The door's view of the cockpit (`harlunectl etat --json`'s data).
    QJsonObject etat();
    // The terminals the door lists: call sign → tmux session, in the door's order.
    QList<QPair<QString, QString>> agents();
    QString tmuxDe(const QString &nom);
    // The call sign of the first agent the door lists, once its prompt shows in its pane;
    // empty (and a message naming `quoi`) when it never did.
    QString premierAgentPret(const QString &quoi, int ms = 20000);
    // The next agent named Ada, a claude opened through the door in `dossier`; true once her
    // prompt shows in her pane.
    bool ouvrirAdaDans(const QString &dossier);
    // A repository of twenty lines in `dossier` (src/main.cpp committed), its line 12 changed since.
    static void depotLigneDouzeChangee(const QString &dossier);
    // The call sign of the agent that joined the door's list after `connus`, once its prompt
    // shows; empty (and a message) when none did.
    QString nouvelAgent(const QStringList &connus);
    // The door's word for what that agent is doing ("travaille", "besoin", "idle"); empty when
    // the door does not list it.
    QString activiteDe(const QString &nom);
    // The door's whole entry for that agent, empty when it lists none.
    QJsonObject agent(const QString &nom);
    // The texts that agent's terminal holds back, as the door lists them ({texte, raison}).
    QJsonArray enAttente(const QString &nom);
    // Opens `cli` through the door (with `options`, e.g. its folder); its call sign once its
    // pane shows `ecran`, empty (and a message) when it never did.
    QString ouvrirParLaPorte(const QString &cli, const QString &ecran, const QStringList &options = {},
                             int ms = 20000);
    // What a tmux pane shows (its visible screen, joined lines).
    QString ecranDe(const QString &nom);
    // The palette opened from the console, `mots` typed and the first row they leave chosen,
    // each key once the cockpit shows the last one's effect: a key typed ahead of the palette
    // would land in the console and be sent as an order.
    bool choisirDansLaPalette(const QString &mots);
    // The palette opened over the console and `mots` typed into its field, once the cockpit has
    // taken every key and the rows in `rangees` are at rest: a look caught between two keys shows
    // the rows of part of the words, and a click then meets rows being replaced. False (and a
    // message) when the field never showed the words whole.
    bool paletteAvec(const QString &mots, const QRect &rangees);
    // Waits until `condition` holds; false (and a message naming `quoi`) when it never did.
    bool attendreQue(const std::function<bool()> &condition, const QString &quoi, int ms = 20000);
    // What `trouver` finds once two looks in a row find the same (nothing found is never kept):
    // what has just been drawn may still move for a moment. Empty, and a message naming `quoi`,
    // when it never held.
    template <typename Trouver> auto aRepos(Trouver trouver, const QString &quoi) -> decltype(trouver())
    {
        decltype(trouver()) avant, place;
        attendreQue(
            [&] {
                avant = std::exchange(place, trouver());
                return place && avant == place;
            },
            quoi);
        return place;
    }

    // Waits until the screen inside `zone` differs from `avant`, a photo taken before the
    // gesture that draws there (a menu opening); false (and a message naming `quoi`) when it never did.
    bool attendreDessin(const QImage &avant, const QRect &zone, const QString &quoi, int ms = 20000);
    // How many pixels of `zone` are lighter than the grey level `gris`: text or a glyph drawn
    // on the dark canvas.
    static int clairs(const QImage &ecran, const QRect &zone, int gris = 100);
    // Waits until `zone` of the screen has looked the same for `s_repos` ms: what moved there
    // has come to rest. Looks come every 50 ms, and a busy cockpit may skip a few frames of a
    // motion. False (and a message naming `quoi`) when it never did.
    bool attendreImmobile(const QRect &zone, const QString &quoi, int ms = 20000);
    static constexpr int s_repos = 300;
    // The same for `repos` ms, silently: false when `zone` still moved after `ms`.
    bool auraRepos(const QRect &zone, int repos, int ms);
    // Waits until `reperes` finds exactly one mark on screen, at the same place for `s_repos` ms
    // (the card it marks has stopped arriving), and gives that mark in `tuile`.
    bool attendreTuileSeule(const std::function<QList<QRect>(const QImage &)> &reperes, QRect &tuile,
                            const QString &quoi, int ms = 20000);
    // How much the cockpit has written to its standard error so far, and what it wrote since
    // such a mark; waits until a line written since `depuis` matches `motif` (a regular
    // expression, ^ and $ at each line), false (and a message naming `quoi`) when none did.
    static qint64 marqueErreurs();
    static QString erreursDepuis(qint64 depuis);
    bool attendreLigneErreur(qint64 depuis, const QString &motif, const QString &quoi, int ms = 20000);
    // The cockpit's local voice journal (voix-locale.jsonl) as it stands, and how many captures
    // it has seen start.
    static QByteArray journalVoixLocale();
    static int capturesVoix();
    // Waits until that journal says the English recogniser's models are loaded: a held voice key
    // opens a capture from then on. False (and a message) when they never were.
    bool reconnaisseurAnglaisPret();
    // The red of the console's prompt line now (support/LigneEcoute.h), from a photo kept as
    // journeys/`nom`.png.
    static RougeDeLigne rougeDeLaConsole(const QString &nom);
    // The voice key held, `ecoute` the red of the listening status in that line: waits until the
    // words heard there span most of `texte` and have held still a second (the recogniser
    // revises its first words as the next ones come, however fast the looks come). False (and a
    // message) when they never did.
    bool attendreOrdreEntendu(const QString &nom, int ecoute, const QString &texte);
    // The cockpit's session id of the agent with that call sign (the name of its fake agent's
    // journal, see CockpitReel::octetsLus); empty when none.
    QString sessionDe(const QString &nom);

    // The patches of the screen inside `zone` whose pixels `teinte` accepts (a node's glyph
    // tile, say), each at least `pixels` strong, as their bounding boxes, top to bottom.
    static QList<QRect> taches(const QImage &img, const QRect &zone, const std::function<bool(QRgb)> &teinte,
                               int pixels = 40);
    // The lines of text inside `zone`: the runs of rows where some pixel stands out from the
    // zone's left edge on that row, as (top, bottom), top to bottom.
    static QList<QPair<int, int>> lignesEncrees(const QImage &img, const QRect &zone);
    // The rightmost column of `zone` where the two photos differ (a button that came in among
    // trailing controls ends there); -1 when nothing changed.
    static int droiteChangee(const QImage &avant, const QImage &apres, const QRect &zone);
    // How many pixels of `zone` differ between the two photos by more than `ecart` in some
    // channel: a small shape drawn there, not a shade that moved.
    static int pixelsChanges(const QImage &avant, const QImage &apres, const QRect &zone, int ecart = 40);

    // With only `agent`'s card on the canvas: its Files window asked for by a typed order, the
    // first row of its tree (a folder) unfolded, « ouvre `fichier` », then the preview bar's
    // Revue button. The green patches of the review in the window's inspector (its added
    // lines), none when they never came; the review's photo in `revue`, photos named `prefixe`-….
    QList<QRect> revueDansFichiers(const QString &agent, const QString &fichier, const QString &prefixe,
                                   QImage &revue);
    // Then, in that review (`ajout` one of its added lines): the line clicked, `commentaire`
    // typed, « Ajouter au panier » and the send pill pressed; true once the history says the
    // review went to `agent`. Photos named `prefixe`-commentaire and `prefixe`-panier.
    bool commenterEtEnvoyer(const QImage &revue, const QRect &ajout, const QString &commentaire,
                            const QString &agent, const QString &prefixe);
    // Its first half: the comment in the basket, not sent; the photo of the review then.
    std::optional<QImage> commenterAuPanier(const QImage &revue, const QRect &ajout,
                                            const QString &commentaire, const QString &prefixe);
    // The review's teal: its send pill, its accent texts.
    static bool pastilleRevue(QRgb p);
    // The inspector of the Files window standing beside the agent's card.
    static QRect inspecteurFichiers() { return QRect(1000, 160, 430, 600); }

    // Points at the menu row lit blue around (x, y) until it lights: a menu that opens under a
    // resting pointer sees no hover until the pointer moves.
    bool survolerRangee(int x, int y, const QString &quoi);
    // Harlune ▸ Langue ▸ the language of row `rang` (Auto 0, Français 1, English 2); true once
    // `titres`, where the menu bar's titles stand, is drawn again.
    bool langueParLeMenu(int rang, const QString &quoi, const QRect &titres);
    // The menu bar's and its menus' rows, in pixels; the Langue row of the Harlune menu.
    static constexpr int hautRangeeMenu = 26, hautBarreMenu = 26;
    static constexpr int yLangueMenu = hautBarreMenu + hautRangeeMenu / 2 + hautRangeeMenu * 6 + 3;

    // For `ouvrirCockpit`'s `avant`: a desktop opener that notes each thing it is given, one
    // per line, in the file it returns.
    static QString ouvreurQuiNote(CockpitReel &k);

    // The cockpit's visible window whose title matches `motif` (xdotool's regular expression,
    // which reads the title's bytes: an accented letter is more than one character); empty when
    // none shows now.
    QString fenetreVisible(const QString &motif);
    // The first such window once it shows; empty (and a message naming `quoi`) when it never did.
    QString attendreFenetre(const QString &motif, const QString &quoi);
    // Where the X window `id` lies on the screen (xdotool's geometry).
    QRect cadreFenetre(const QString &id);
    // The settings window opened by Ctrl+, on row `rang` of its sidebar (Voix 0 … Apparence 4;
    // not Voix itself, which the window shows first): its X window in `id`, and where it lies
    // once the row wears the selection. Empty (and a message) when the window or the selection
    // never came.
    QRect ouvrirReglagesSur(int rang, QString &id);
    // The voice group of the settings' sidebar (the window at `cadre`) unfolded, awaited until its
    // anchors are drawn and at rest: the folded rows below it could pass for them otherwise.
    bool deplierGroupeVoix(const QRect &cadre);

    // Where the words `mots` follow each other on the screen inside `zone`, read by tesseract
    // (`langue` its language); an empty rectangle when they are not there.
    QRect lireMots(const QRect &zone, const QStringList &mots, const QString &langue = QStringLiteral("fra"));
    // What tesseract reads in `image` with `options` (its arguments after the output's name). A
    // picture read before with the same options gives that reading again without a second run:
    // journeys wait for words by reading a screen that mostly has not changed since, and each
    // reading costs seconds of a core.
    static QString lireImage(const QImage &image, const QStringList &options);

    // The screen now, kept under build/artefacts/journeys/<nom>.png; the photos named
    // "attente", taken only to be looked at, in the cockpit's own folder.
    QImage photo(const QString &nom);
    static QString dossierArtefacts();

private:
    static std::unique_ptr<CockpitReel> s_cockpit;
    QString etape_;
};

} // namespace wxtest
