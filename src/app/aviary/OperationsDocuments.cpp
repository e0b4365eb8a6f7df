#include "aviary/OperationsDocuments.h"

#include "aviary/DocumentMD.h"
#include "aviary/MoteurDocuments.h"
#include "aviary/ReferencesDoc.h"
#include "canvas/Choregraphe.h"
#include "kit/temps/Horloge.h"
#include "kit/texte/Graphemes.h"
#include "scenes/LayoutStore.h"
#include "settings/RangementFenetres.h"
#include "shell/RefusEcriture.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EcrituresEnAttente.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/StageFenetres.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace OperationsDocuments {

namespace {

std::optional<qsizetype> indexDoc(const AppState &app, const QString &docId)
{
    const QList<FenetreDoc> &docs = app.fenetres().docs();
    for (qsizetype i = 0; i < docs.size(); ++i) {
        if (docs.at(i).docId == docId)
            return i;
    }
    return std::nullopt;
}

void remplacer(AppState &app, qsizetype i, const FenetreDoc &d)
{
    QList<FenetreDoc> docs = app.fenetres().docs();
    docs[i] = d;
    app.fenetres().setDocs(std::move(docs));
}

std::optional<QUrl> urlDe(const FenetreDoc &d)
{
    if (d.url.isEmpty())
        return std::nullopt;
    return d.url;
}

// The watcher hands over a text cut at the cap; only the file's size tells it was whole.
bool tientSousLePlafond(const FenetreDoc &d)
{
    return QFileInfo(d.url.toLocalFile()).size() <= MoteurDocuments::plafond;
}

QString refusLecture()
{
    return L(QStringLiteral("Document trop grand ou illisible : il reste en lecture."));
}

// Writing over a newer disk text would lose the other program's change.
bool attenteRefusee(AppState &app, const FenetreDoc &d)
{
    if (!d.rechargeEnAttente)
        return false;
    const QString phrase = L(QStringLiteral("Le fichier a changé sur le disque : rechargez d'abord."));
    app.addHistory(QStringLiteral("✕"), phrase);
    app.showToast(phrase);
    return true;
}

QString nomAttente(const QString &docId)
{
    return QStringLiteral("document:") + docId;
}

// A text the disk refused, tried again while its window waits with it: quietly, and not over
// a newer disk text, which the user settles first.
bool reessayer(AppState &app, const QString &docId)
{
    const auto i = indexDoc(app, docId);
    const bool aEcrire =
        i && app.fenetres().docs().at(*i).modifie && !app.fenetres().docs().at(*i).lectureSeule;
    if (!aEcrire) {
        app.ecrituresEnAttente().oublier(nomAttente(docId));
        return false;
    }
    FenetreDoc d = app.fenetres().docs().at(*i);
    if (d.rechargeEnAttente || !MoteurDocuments::ecrire(d.url, d.texte))
        return false;
    d.modifie = false;
    remplacer(app, *i, d);
    return true;
}

// A link or another account's file in the document's place is shown and never tried again; a
// write the disk refused is said once and retried while its window keeps the text.
std::expected<void, EcritureSansLien::Refus> ecrire(AppState &app, const FenetreDoc &d)
{
    const auto ecrit = MoteurDocuments::ecrire(d.url, d.texte);
    if (ecrit) {
        app.ecrituresEnAttente().reussie(nomAttente(d.docId));
        return ecrit;
    }
    if (RefusEcriture::garde(ecrit.error())) {
        app.ecrituresEnAttente().oublier(nomAttente(d.docId));
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Écriture refusée : %@"), d.url.fileName()));
        app.showToast(RefusEcriture::phrase(ecrit.error(), d.url.fileName()));
        return ecrit;
    }
    app.ecrituresEnAttente().echouee(
        nomAttente(d.docId), Lf(QStringLiteral("Écriture refusée : %@"), d.url.fileName()),
        [&app, docId = d.docId] { return reessayer(app, docId); },
        Lf(QStringLiteral("Document enregistré : %@"), d.url.fileName()),
        Lf(QStringLiteral("le document %@"), d.url.fileName()));
    return ecrit;
}

// The save; its error holds what the file refused, nothing when the window itself held it.
std::expected<void, std::optional<EcritureSansLien::Refus>> enregistrer(AppState &app, const QString &docId)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return std::unexpected(std::nullopt);
    FenetreDoc d = app.fenetres().docs().at(*i);
    if (!d.modifie || d.url.isEmpty())
        return {};
    if (d.lectureSeule || attenteRefusee(app, d))
        return std::unexpected(std::nullopt);
    if (const auto ecrit = ecrire(app, d); !ecrit)
        return std::unexpected(ecrit.error());
    d.modifie = false;
    remplacer(app, *i, d);
    return {};
}

// A new text from dictation or tasks: the document becomes modified, titled again and saved.
std::expected<void, std::optional<EcritureSansLien::Refus>>
changerEtEnregistrer(AppState &app, const QString &docId, const QString &texte)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return std::unexpected(std::nullopt);
    FenetreDoc d = app.fenetres().docs().at(*i);
    d.texte = texte;
    d.modifie = true;
    d.titre = DocumentMD::titre(d.texte, urlDe(d));
    remplacer(app, *i, d);
    return enregistrer(app, docId);
}

QString nonEnregistre()
{
    return L(QStringLiteral(
        "Le document n'a pas pu être enregistré : le texte reste sur sa carte et sera écrit dès que "
        "possible."));
}

// Why dictation or tasks did not reach the file, said instead of their confirmation: the file
// refused them, or the disk will take them later. Nothing when they were written, or when the
// window itself holds them.
std::optional<QString> pasEcrit(const std::expected<void, std::optional<EcritureSansLien::Refus>> &enregistre,
                                const FenetreDoc &d)
{
    if (enregistre || !enregistre.error())
        return std::nullopt;
    if (RefusEcriture::garde(*enregistre.error()))
        return RefusEcriture::phrase(*enregistre.error(), d.url.fileName());
    return nonEnregistre();
}

// A new named document's file, made in the dictation folder (and the folder with it). True when
// it was made, false when a file was there already: it is opened as it is, someone else's too,
// and never written. A name planted as a link, or a folder of the path that is one, is refused.
std::expected<bool, EcritureSansLien::Refus> creerSansLien(const QString &chemin, const QByteArray &octets)
{
    using R = EcritureSansLien::Refus;
    auto cible = EcritureSansLien::Cible::ouvrir(chemin, {}, 0777);
    if (!cible)
        return std::unexpected(cible.error());
    const auto existant = cible->examiner();
    if (!existant)
        return existant.error() == R::autreProprietaire || existant.error() == R::pasFichier
                   ? std::expected<bool, R>(false)
                   : std::unexpected(existant.error());
    if (*existant)
        return false;
    // A new document is its owner's alone.
    if (const auto ecrit = cible->ecrire(octets, 0600, false); !ecrit)
        return ecrit.error() == R::pris ? std::expected<bool, R>(false) : std::unexpected(ecrit.error());
    return true;
}

// The document dictation goes to: the one commands act on, else a new draft. Nothing when the
// one commands act on may not be written.
std::optional<FenetreDoc> cibleDictee(AppState &app, const QString &raison)
{
    if (auto d = docFocus(app)) {
        if (d->lectureSeule) {
            app.say(refusLecture());
            return std::nullopt;
        }
        return d;
    }
    const QString id = ouvrirDocument(app, std::nullopt, raison);
    return app.fenetres().docs().at(*indexDoc(app, id));
}

} // namespace

QString ouvrirDocument(AppState &app, const std::optional<QUrl> &url, const QString &raison)
{
    FenetresStore &fenetres = app.fenetres();
    if (url) {
        for (const FenetreDoc &d : fenetres.docs()) {
            if (d.url == *url) {
                fenetres.setFocusId(d.docId);
                app.choreograph(raison, true, false);
                return d.docId;
            }
        }
    }
    MoteurDocuments &moteur = app.documents();
    const QString docId = QStringLiteral("doc.") + QString::number(++moteur.compteur);
    const MoteurDocuments::Lecture lecture =
        url ? MoteurDocuments::lireDocument(*url) : MoteurDocuments::Lecture{};
    double rangAgents = 0;
    for (const FenetreAgent &f : fenetres.fenetres())
        rangAgents = std::max(rangAgents, f.rang);
    double rangDocs = 0;
    for (const FenetreDoc &d : fenetres.docs())
        rangDocs = std::max(rangDocs, d.rang);
    FenetreDoc d{.docId = docId,
                 .rang = rangAgents + rangDocs + 1,
                 .url = url.value_or(QUrl()),
                 .titre = DocumentMD::titre(lecture.texte, url),
                 .texte = lecture.texte,
                 .edition = !url,
                 .modifie = false,
                 .lectureSeule = !lecture.entier};
    QList<FenetreDoc> docs = fenetres.docs();
    docs << d;
    fenetres.setDocs(std::move(docs));
    fenetres.setFocusId(docId);
    if (!url) {
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Document ouvert (brouillon).")));
    } else {
        QPointer<AppState> etat(&app);
        moteur.surveiller(docId, *url, [etat, docId](const QString &disque) {
            if (etat)
                recharger(*etat, docId, disque);
        });
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Document ouvert : %@"), url->fileName()));
    }
    if (RangementFenetres::aLOuverture())
        app.demanderRangement(raison);
    else
        app.choregraphe().poserSansDeranger(docId);
    return docId;
}

void majTexteDocument(AppState &app, const QString &docId, const QString &texte)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return;
    FenetreDoc d = app.fenetres().docs().at(*i);
    if (d.texte == texte)
        return;
    if (d.lectureSeule) {
        app.showToast(refusLecture());
        return;
    }
    d.texte = texte;
    d.modifie = true;
    d.titre = DocumentMD::titre(texte, urlDe(d));
    remplacer(app, *i, d);
}

void basculerEditionDocument(AppState &app, const QString &docId)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return;
    FenetreDoc d = app.fenetres().docs().at(*i);
    if (!d.edition && d.lectureSeule) {
        app.showToast(refusLecture());
        return;
    }
    const bool editait = d.edition;
    d.edition = !d.edition;
    remplacer(app, *i, d);
    if (editait)
        enregistrerDocument(app, docId);
}

bool enregistrerDocument(AppState &app, const QString &docId)
{
    return enregistrer(app, docId).has_value();
}

bool fermerDocument(AppState &app, const QString &docId)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return false;
    const FenetreDoc d = app.fenetres().docs().at(*i);
    // The window stays while its text has nowhere safe to go: the user sees why and decides.
    if (d.modifie && !d.url.isEmpty() && !d.lectureSeule && (attenteRefusee(app, d) || !ecrire(app, d)))
        return false;
    app.documents().oublier(docId);
    app.ecrituresEnAttente().oublier(nomAttente(docId));
    FenetresStore &fenetres = app.fenetres();
    QList<FenetreDoc> docs = fenetres.docs();
    docs.removeAt(*i);
    fenetres.setDocs(docs);
    if (fenetres.focusId() == docId)
        fenetres.setFocusId(docs.isEmpty() ? std::nullopt : std::optional<QString>(docs.last().docId));
    app.choregraphe().oublierLeNoeud(docId);
    StageFenetres::rangerAgrandissementOrphelin(app);
    if (RangementFenetres::aLaFermeture())
        app.demanderRangement(QStringLiteral("doc-fermer"));
    return true;
}

std::optional<FenetreDoc> docFocus(const AppState &app)
{
    const QList<FenetreDoc> &docs = app.fenetres().docs();
    if (const auto &focus = app.fenetres().focusId()) {
        if (const auto i = indexDoc(app, *focus))
            return docs.at(*i);
    }
    if (docs.isEmpty())
        return std::nullopt;
    return docs.last();
}

void recharger(AppState &app, const QString &docId, const QString &disque)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return;
    const FenetreDoc avant = app.fenetres().docs().at(*i);
    FenetreDoc apres = DocumentMD::fusionner(avant, disque);
    // The text taken decides whether the window may write the file: a file grown past the cap
    // would lose its end.
    if (apres.texte == disque)
        apres.lectureSeule = !tientSousLePlafond(apres);
    if (apres == avant)
        return;
    remplacer(app, *i, apres);
    if (!apres.rechargeEnAttente && apres.texte != avant.texte)
        app.showToast(Lf(QStringLiteral("↻ %@"), apres.titre));
}

void accepterRechargement(AppState &app, const QString &docId)
{
    const auto i = indexDoc(app, docId);
    if (!i)
        return;
    FenetreDoc d = app.fenetres().docs().at(*i);
    if (!d.rechargeEnAttente)
        return;
    d.texte = *d.rechargeEnAttente;
    d.titre = DocumentMD::titre(d.texte, urlDe(d));
    d.modifie = false;
    d.rechargeEnAttente.reset();
    d.lectureSeule = !tientSousLePlafond(d);
    remplacer(app, *i, d);
}

bool ouvrirDocumentParPanneau(AppState &app)
{
    if (!app.documents().demanderPanneau)
        return false;
    app.documents().demanderPanneau();
    return true;
}

void ouvrirDepuisPanneau(AppState &app, const std::optional<QUrl> &url)
{
    if (!url || url->isEmpty())
        return;
    if (!DocumentDicte::estExtensionDocument(url->fileName())) {
        app.showToast(L(QStringLiteral("Ce n'est pas un document texte.")));
        app.say(L(QStringLiteral("Je ne sais lire que des documents texte ou markdown.")));
        return;
    }
    ouvrirDocument(app, url, QStringLiteral("doc-panneau"));
    app.say(Lf(QStringLiteral("Document %@ ouvert."), url->fileName()));
}

QString dossierDocumentsDicte(const AppState &app)
{
    if (auto dossier = app.geo().dossierDeSceneCourante(); dossier && !dossier->isEmpty()) {
        QString chemin = *dossier;
        if (chemin == u"~" || chemin.startsWith(QStringLiteral("~/")))
            chemin = QDir::homePath() + chemin.mid(1);
        if (QFileInfo(chemin).isDir())
            return chemin;
    }
    return QDir::home().filePath(QStringLiteral("Documents"));
}

std::optional<QString> creerDocumentNomme(AppState &app, const QString &nom)
{
    const auto fichier = DocumentDicte::nomDeFichier(nom, QStringLiteral("md"));
    if (!fichier) {
        app.say(L(QStringLiteral("Je n'ai pas compris le nom du fichier.")));
        return std::nullopt;
    }
    const QString chemin = QDir(dossierDocumentsDicte(app)).filePath(*fichier);
    const QString base = QFileInfo(*fichier).completeBaseName();
    const QUrl url = QUrl::fromLocalFile(chemin);
    const auto cree = creerSansLien(chemin, (QStringLiteral("# ") + base + QStringLiteral("\n\n")).toUtf8());
    if (!cree) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Écriture refusée : %@"), chemin));
        app.say(RefusEcriture::garde(cree.error())
                    ? RefusEcriture::phrase(cree.error(), *fichier)
                    : Lf(QStringLiteral("Je n'ai pas pu écrire %@."), *fichier));
        return std::nullopt;
    }
    const bool existait = !*cree;
    const QString docId = ouvrirDocument(app, url, QStringLiteral("doc-creer"));
    app.addHistory(QStringLiteral("✓"), existait ? Lf(QStringLiteral("Document ouvert : %@"), chemin)
                                                 : Lf(QStringLiteral("Document créé : %@"), chemin));
    app.showToast(Lf(QStringLiteral("Document — %@"), base));
    app.say(Lf(QStringLiteral("%@ est ouvert."), base));
    return docId;
}

void ecrireDansDocument(AppState &app, const QString &texte)
{
    const auto d = cibleDictee(app, QStringLiteral("doc-dictee"));
    if (!d)
        return;
    const auto enregistre = changerEtEnregistrer(app, d->docId, DocumentMD::ajouter(texte, d->texte));
    if (const auto raison = pasEcrit(enregistre, *d)) {
        app.say(*raison);
        return;
    }
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Document · %@"), Graphemes::debut(texte, 70)));
    app.say(L(QStringLiteral("C'est noté.")));
}

void ajouterTachesDocument(AppState &app, const QStringList &taches)
{
    QStringList lignes;
    for (const QString &t : taches) {
        if (!t.trimmed().isEmpty())
            lignes << QStringLiteral("- [ ] ") + t;
    }
    if (lignes.isEmpty()) {
        app.say(L(QStringLiteral("Vous ne m'avez pas dit quoi ajouter.")));
        return;
    }
    const auto d = cibleDictee(app, QStringLiteral("doc-taches"));
    if (!d)
        return;
    const auto enregistre =
        changerEtEnregistrer(app, d->docId, DocumentMD::ajouter(lignes.join(u'\n'), d->texte));
    if (const auto raison = pasEcrit(enregistre, *d)) {
        app.say(*raison);
        return;
    }
    const qint64 n = lignes.size();
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Document · %lld tâche(s) ajoutée(s)"), n));
    app.say(n == 1 ? L(QStringLiteral("Une tâche ajoutée."))
                   : Lf(QStringLiteral("%lld tâches ajoutées."), n));
}

void lireDocumentAVoixHaute(AppState &app)
{
    const auto d = docFocus(app);
    if (!d) {
        app.say(L(QStringLiteral("Aucun document n'est ouvert.")));
        return;
    }
    const QString dit = DocumentMD::aLireAVoixHaute(d->texte, 700);
    app.say(dit.isEmpty() ? Lf(QStringLiteral("%@ est vide."), d->titre) : dit);
}

void envoyerReferencesDocument(AppState &app, const QList<RefEnvoi> &envois, bool cocher)
{
    const auto d = docFocus(app);
    const auto chemin = d && !d->url.isEmpty() ? std::optional<QString>(d->url.toLocalFile()) : std::nullopt;
    const ResolutionRefsDoc r =
        ReferencesDoc::resoudre(envois, d ? std::optional<QString>(d->texte) : std::nullopt, cocher, chemin);
    if (std::holds_alternative<ResolutionRefs::SansDocument>(r)) {
        app.say(
            L(QStringLiteral("Aucun document n'est ouvert — je ne sais pas de quel objectif vous parlez.")));
        return;
    }
    if (const auto *h = std::get_if<ResolutionRefs::HorsLimite>(&r)) {
        if (h->total > 0)
            app.say(Lf(QStringLiteral("Il n'y a pas d'objectif %lld — le document en compte %lld."),
                       qint64(h->demande), qint64(h->total)));
        else
            app.say(Lf(QStringLiteral("%@ ne contient aucune tâche."), d->titre));
        return;
    }
    QStringList servis;
    for (const EnvoiResolu &e : std::get<ResolutionRefs::Envois>(r).envois) {
        const auto session = app.terminaux().terminalNomme(e.nom);
        if (!session) {
            app.say(Lf(QStringLiteral("Je ne trouve aucune session nommée %@."), e.nom));
            return;
        }
        const ResultatEnvoi envoi = app.posteTerminaux().livrerAuTerminal(
            session->sessionId, e.message, NaturesLivraison::Collage{true}, true, app.horloge().maintenant());
        if (std::holds_alternative<ResultatsEnvoi::Refuse>(envoi))
            continue;
        servis << session->nom;
        app.addHistory(QStringLiteral("✓"),
                       Lf(QStringLiteral("%@ · %@"), session->nom, Graphemes::debut(e.tache, 60)));
    }
    if (!servis.isEmpty())
        app.say(Lf(QStringLiteral("C'est parti chez %@."), servis.join(QStringLiteral(", "))));
}

} // namespace OperationsDocuments
