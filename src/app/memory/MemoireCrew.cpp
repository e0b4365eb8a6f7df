#include "memory/MemoireCrew.h"

#include "brains/AmeFichiers.h"
#include "brains/BrainMeter.h"
#include "brains/BrainRouter.h"
#include "brains/PromptSlots.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimiter.h"
#include "canvas/Choregraphe.h"
#include "cards/CarteMemoire.h"
#include "kit/texte/Graphemes.h"
#include "memory/AtelierMemoire.h"
#include "memory/Knowledge.h"
#include "memory/Lecons.h"
#include "memory/Memoire.h"
#include "memory/MemoireCardsModel.h"
#include "memory/MemoirePorteCockpit.h"
#include "memory/Skills.h"
#include "memory/SkillsStore.h"
#include "scenes/LayoutStore.h"
#include "settings/ModeRegles.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QUuid>

Q_LOGGING_CATEGORY(lcMemoire, "wx.memoire", QtWarningMsg)

MemoireCrew::MemoireCrew(AppState &app, std::shared_ptr<Memoire> memoire)
    : m_app(app), m_cartes(std::make_unique<MemoireCardsModel>()),
      m_atelier(std::make_unique<AtelierMemoire>())
{
    m_app.choregraphe().sources.memoireCards = [this] { return m_cartes->ids(); };
    const bool donnee = memoire != nullptr;
    if (donnee) {
        m_memoire = std::move(memoire);
    } else if (app.demoSeed) {
        // A demonstration neither reads nor writes the user's memory.
    } else if (auto ouverte = Memoire::ouvrir(Memoire::defaultURL())) {
        m_memoire = std::move(*ouverte);
    } else {
        // The cockpit runs without memory: every memory feature then finds no store.
        qCWarning(lcMemoire).noquote() << "mémoire indisponible :" << ouverte.error().description();
    }
    QString espace = QDir::homePath() + QStringLiteral("/brelvo");
    if (app.headless) {
        m_espaceTemporaire =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/wexmoor-crew-XXXXXX"));
        espace = m_espaceTemporaire->isValid() ? m_espaceTemporaire->path()
                                               : QDir::tempPath() + QStringLiteral("/wexmoor-crew-") +
                                                     QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    m_lecons = LeconsDossier{espace + QStringLiteral("/Lecons")};
    m_skills =
        std::make_unique<SkillsStore>(SkillsDossier{QDir::homePath() + QStringLiteral("/brelvo/Skills")});
    if (m_memoire) {
        // Damage met later, by a write or a search on a worker, is said here too.
        m_memoire->surVerification([this, vivant = m_vivant](const Memoire::Verification &v) {
            QMetaObject::invokeMethod(
                this,
                [this, vivant, v] {
                    if (*vivant)
                        annoncerVerification(v);
                },
                Qt::QueuedConnection);
        });
        m_porte = std::make_unique<MemoirePorteCockpit>(m_memoire, *m_atelier, this);
        // First of the memory's jobs: the file is read whole, off the GUI thread.
        m_atelier->lancer([m = m_memoire] { return m->verifier(); }, this,
                          [this](const Memoire::Verification &v) { annoncerVerification(v); });
    }
    if (!app.demoSeed) {
        setLeconsAffichees(m_lecons.toutes());
        m_skills->surveiller();
    }
    if (m_memoire && !app.headless)
        m_atelier->lancer([m = m_memoire] { return m->resyncConnaissances(Knowledge::configured()); });
    if (m_memoire && donnee)
        m_atelier->lancer([m = m_memoire, lecons = m_lecons] { return m->indexerLecons(lecons); });
}

MemoireCrew::~MemoireCrew()
{
    *m_vivant = false;
    if (m_memoire)
        m_memoire->surVerification(nullptr);
    m_app.choregraphe().sources.memoireCards = nullptr;
}

void MemoireCrew::annoncerVerification(const Memoire::Verification &v)
{
    QString phrase;
    switch (v.etat) {
    case Memoire::Verification::Etat::saine:
        return;
    case Memoire::Verification::Etat::reparee:
        phrase = Lf(QStringLiteral(
                        "La mémoire était abîmée : elle est gardée à part sous %@ et refaite avec les %lld "
                        "fiches encore lisibles."),
                    QFileInfo(v.copie).fileName(), qint64(v.gardees));
        break;
    case Memoire::Verification::Etat::abimee:
        phrase = v.copie.isEmpty()
                     ? L(QStringLiteral(
                           "La mémoire est abîmée et n'a pas pu être mise à part : rien n'y sera écrit "
                           "jusqu'au prochain démarrage."))
                     : Lf(QStringLiteral(
                              "La mémoire est abîmée et n'a pas pu être refaite (copie gardée sous %@) : "
                              "rien n'y sera écrit jusqu'au prochain démarrage."),
                          QFileInfo(v.copie).fileName());
        break;
    }
    qCWarning(lcMemoire).noquote() << "mémoire abîmée :" << v.defaut;
    m_app.addHistory(QStringLiteral("✕"), phrase);
    m_app.showToast(phrase);
}

void MemoireCrew::setLeconsAffichees(QList<Lecon> lecons)
{
    if (lecons == m_leconsAffichees)
        return;
    m_leconsAffichees = std::move(lecons);
    emit leconsAfficheesChanged();
}

QString MemoireCrew::reglesReponsesDirectes()
{
    return ModeRegles::texte;
}

QCoro::Task<QString> MemoireCrew::slotsPrompt(QString requete, std::optional<AgentKind> agent,
                                              QString contexte)
{
    struct Matiere {
        QList<MemoireHit> hits;
        QList<Lecon> lecons;
        QList<Skill> skills;
        QString soul;
        QString user;
    };
    const auto vivant = m_vivant;
    const bool regles = ModeRegles::actif();
    const QDateTime now = m_app.horloge().maintenant();
    // Read afresh at every prompt: an edit by the user counts from the next one.
    // Every awaited value is named first: GCC 12 mishandles temporaries across a suspension.
    const QFuture<Matiere> lecture =
        m_atelier->lancer([memoire = m_memoire, lecons = m_lecons, skills = m_skills->dossier(),
                           ame = m_app.ame(), requete, agent, now] {
            Matiere m;
            if (memoire)
                m.hits = memoire->search(requete, 5, now, std::nullopt).value_or(QList<MemoireHit>());
            m.lecons = Lecons::pertinentes(lecons.toutes(), requete, agent, 3);
            m.skills = Skills::selection(skills.toutes(), requete, 2);
            m.soul = ame.soul();
            m.user = ame.user();
            return m;
        });
    const Matiere m = co_await lecture;
    if (!*vivant)
        co_return QString();

    QList<PromptFente> fentes;
    auto ajouter = [&](FenteNom nom, const QString &texte) {
        if (auto f = PromptSlots::fente(nom, texte))
            fentes.append(*f);
    };
    ajouter(FenteNom::regles, regles ? reglesReponsesDirectes() : QString());
    ajouter(FenteNom::soul, m.soul);
    ajouter(FenteNom::user, m.user);
    ajouter(FenteNom::memory, PromptSlots::corpsMemoire(m.hits, m.lecons, 3));
    ajouter(FenteNom::skills, PromptSlots::corpsSkills(m.skills));
    ajouter(FenteNom::contexte, contexte);
    ajouter(FenteNom::ephemere, corpsEphemere());
    co_return PromptSlots::assembler(fentes);
}

QString MemoireCrew::corpsEphemere() const
{
    const QDateTime now = m_app.horloge().maintenant();
    const QMap<QString, BackendEtat> etats = m_app.brain().limiter().snapshot(now);
    QStringList enPause;
    for (auto it = etats.cbegin(); it != etats.cend(); ++it)
        if (const auto *pause = std::get_if<Backend::EnPause>(&it.value());
            pause && pause->indice.reprise > now)
            enPause.append(it.key());
    const BrainTotals jour = BrainMeter::shared().todaysTotals();
    return PromptSlots::corpsEphemere(enPause, QuotaDecision::prochaineReprise(etats, now), jour.calls,
                                      jour.costUSD);
}

QCoro::Task<std::optional<Skill>> MemoireCrew::creerSkillDepuisProcedure(QString nom)
{
    const auto vivant = m_vivant;
    QString procedure;
    if (m_memoire) {
        const QFuture<QList<MemoireHit>> recherche =
            m_atelier->lancer([memoire = m_memoire, nom, now = m_app.horloge().maintenant()] {
                return memoire->search(nom, 5, now, std::nullopt).value_or(QList<MemoireHit>());
            });
        const QList<MemoireHit> hits = co_await recherche;
        if (!*vivant)
            co_return std::nullopt;
        if (!hits.isEmpty())
            procedure = hits.first().artefact;
    }
    if (procedure.isEmpty()) {
        const QList<HistoryEntry> &history = m_app.history();
        QStringList lignes;
        for (qsizetype i = std::min<qsizetype>(history.size(), 8) - 1; i >= 0; --i)
            lignes.append(QStringLiteral("- ") + history[i].text);
        procedure = lignes.join(u'\n');
    }
    if (procedure.trimmed().isEmpty())
        co_return std::nullopt;
    auto skill =
        m_skills->creerParAgent(nom, Lf(QStringLiteral("Procédure retenue : %@"), nom), procedure, {});
    if (skill)
        m_app.addHistory(
            QStringLiteral("•"),
            Lf(QStringLiteral("Skill « %@ » créée, désactivée — à activer sur la carte Mémoire."),
               skill->nom));
    co_return skill;
}

QCoro::Task<void> MemoireCrew::editerFicheMemoire(QString source, QString sourceId, QString artefact)
{
    const auto vivant = m_vivant;
    // An empty text would replace the entry with nothing and lock it that way.
    if (artefact.trimmed().isEmpty()) {
        m_app.showToast(L(QStringLiteral("Une fiche ne peut pas être corrigée en texte vide.")));
        co_return;
    }
    if (m_memoire) {
        const QFuture<bool> verrou = m_atelier->lancer([memoire = m_memoire, source, sourceId, artefact] {
            return memoire->lockHuman(source, sourceId, artefact, std::nullopt).has_value();
        });
        co_await verrou;
        if (!*vivant)
            co_return;
    }
    m_app.addHistory(QStringLiteral("✓"),
                     Lf(QStringLiteral("Mémoire : fiche %@ corrigée et verrouillée"), sourceId));
    Lecon lecon;
    lecon.titre = Lf(QStringLiteral("Fiche corrigée : %@"), sourceId);
    lecon.date = m_app.horloge().maintenant();
    lecon.portee = PorteeLecon::globale;
    lecon.corps = L(QStringLiteral("Version corrigée par l'humain, qui fait foi :")) +
                  QStringLiteral("\n\n") + artefact.trimmed();
    lecon.id = Lecons::slug(lecon.titre, lecon.date);
    auto enregistrement = enregistrerLecon(std::move(lecon));
    co_await std::move(enregistrement);
}

QCoro::Task<bool> MemoireCrew::enregistrerLecon(Lecon lecon)
{
    const auto vivant = m_vivant;
    // Two lessons of one day may share a slug: the later one takes "-2", "-3" … instead of
    // replacing the first.
    const auto ecrite = m_lecons.creer(std::move(lecon));
    if (!ecrite)
        co_return false;
    if (m_memoire) {
        const QFuture<bool> ecriture =
            m_atelier->lancer([memoire = m_memoire, entree = ecrite->memoireEntry()] {
                return memoire->upsert(entree).value_or(false);
            });
        co_await ecriture;
        if (!*vivant)
            co_return true;
    }
    setLeconsAffichees(m_lecons.toutes());
    m_app.addHistory(QStringLiteral("✓"),
                     Lf(QStringLiteral("Leçon retenue : %@"), Graphemes::debut(ecrite->titre, 80)));
    co_return true;
}

QCoro::Task<void> MemoireCrew::editerLecon(QString id, QString corps)
{
    const auto vivant = m_vivant;
    if (!m_lecons.editer(id, corps))
        co_return;
    if (const auto lecon = m_lecons.lecon(id); lecon && m_memoire) {
        const QFuture<bool> ecriture =
            m_atelier->lancer([memoire = m_memoire, entree = lecon->memoireEntry()] {
                return memoire->upsert(entree).value_or(false);
            });
        co_await ecriture;
        if (!*vivant)
            co_return;
    }
    setLeconsAffichees(m_lecons.toutes());
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Leçon mise à jour : %@"), id));
}

void MemoireCrew::relireLecons()
{
    setLeconsAffichees(m_lecons.toutes());
}

void MemoireCrew::basculerSkill(const QString &id)
{
    const std::optional<bool> active = m_skills->dossier().basculer(id);
    m_skills->setSkills(m_skills->dossier().toutes());
    if (!active)
        return;
    if (*active)
        m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Skill activée : %@"), id));
    else
        m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Skill désactivée : %@"), id));
}

QCoro::Task<bool> MemoireCrew::lockMemoire(QString source, QString sourceId, QString artefact)
{
    const auto vivant = m_vivant;
    bool stocke = false;
    if (m_memoire) {
        const QFuture<bool> ecriture = m_atelier->lancer([memoire = m_memoire, source, sourceId, artefact] {
            return memoire->retenirVerrouille(source, sourceId, artefact).value_or(false);
        });
        stocke = co_await ecriture;
        if (!*vivant)
            co_return stocke;
    }
    // Nothing kept (no database, a failed write): no line claims it was.
    if (stocke)
        m_app.addHistory(QStringLiteral("✓"),
                         Lf(QStringLiteral("Mémoire : fiche %@ corrigée et verrouillée"), sourceId));
    co_return stocke;
}

// ---- Memory cards ----

QCoro::Task<void> MemoireCrew::showMemoireCard(QString query)
{
    struct Trouve {
        QList<MemoireHit> hits;
        QList<Lecon> lecons;
    };
    const auto vivant = m_vivant;
    const QDateTime maintenant = m_app.horloge().maintenant();
    // The search and the lessons folder are read by the memory's workers: a large database
    // must not hold the GUI thread.
    const QFuture<Trouve> lecture =
        m_atelier->lancer([memoire = m_memoire, lecons = m_lecons, query, maintenant] {
            Trouve t;
            if (memoire)
                t.hits = memoire->search(query, 5, maintenant, std::nullopt).value_or(QList<MemoireHit>());
            t.lecons = lecons.toutes();
            return t;
        });
    Trouve t = co_await lecture;
    if (!*vivant)
        co_return;
    setLeconsAffichees(std::move(t.lecons));
    if (t.hits.isEmpty() && m_leconsAffichees.isEmpty() && m_skills->skills().isEmpty()) {
        m_app.addHistory(QStringLiteral("•"),
                         Lf(QStringLiteral("Mémoire : aucun cas semblable à « %@ »"), query));
        m_app.showToast(L(QStringLiteral("Mémoire : rien de semblable")));
        co_return;
    }
    const qint64 nombre = t.hits.size();
    const auto sorties =
        m_cartes->ajouter(MemoireCardModel{QUuid::createUuid(), query, std::move(t.hits), maintenant});
    // A card pushed out leaves its place and size; its pin, if any, stays.
    for (const MemoireCardModel &sortie : sorties) {
        m_app.geo().retirerPosition(MemoireCardsModel::idNoeud(sortie.id));
        m_app.geo().retirerSize(MemoireCardsModel::idNoeud(sortie.id));
    }
    m_app.choreograph(QStringLiteral("memoire"), true, false);
    m_app.addHistory(QStringLiteral("•"),
                     Lf(QStringLiteral("Mémoire : %lld cas semblable(s) à « %@ »"), nombre, query));
}

void MemoireCrew::removeMemoireCard(const QUuid &id)
{
    if (!m_cartes->retirer(id))
        return;
    m_app.choregraphe().oublierLeNoeud(MemoireCardsModel::idNoeud(id));
    m_app.choreograph(QStringLiteral("memoire-close"), true, false);
}

void MemoireCrew::reinjecter(const MemoireHit &hit)
{
    if (!CarteMemoire::reinjectable(hit.sourceId)) {
        m_app.showToast(L(
            QStringLiteral("Ce cas ne peut pas être réinjecté : son identifiant n'est pas un simple nom.")));
        return;
    }
    m_app.submit(CarteMemoire::demandeReprise(hit.sourceId), false);
}

QCoro::Task<void> MemoireCrew::marquerPerimee(QString source, QString sourceId)
{
    const auto vivant = m_vivant;
    bool fait = false;
    if (m_memoire) {
        const QFuture<bool> ecriture = m_atelier->lancer([memoire = m_memoire, source, sourceId] {
            return memoire->setStale(source, sourceId, true).has_value();
        });
        fait = co_await ecriture;
        if (!*vivant)
            co_return;
    }
    if (fait)
        m_app.addHistory(QStringLiteral("•"),
                         Lf(QStringLiteral("Mémoire : fiche %@ marquée périmée"), sourceId));
    else
        m_app.addHistory(
            QStringLiteral("✕"),
            Lf(QStringLiteral("Mémoire : la fiche %@ n'a pas pu être marquée périmée"), sourceId));
}

void MemoireCrew::reindexerLesFichesDuDossier()
{
    if (m_app.demoSeed || !m_memoire)
        return;
    const auto dossier = m_app.geo().dossierDeSceneCourante();
    if (!dossier)
        return;
    m_atelier->lancer([memoire = m_memoire, racine = *dossier, arret = m_atelier->arretPartage()] {
        return memoire->resyncFiches(racine, arret.get());
    });
}
