#include "brains/BrainRouter.h"

#include "brains/AnthropicAPIBrain.h"
#include "brains/AttenteHorloge.h"
#include "brains/BrainFailure.h"
#include "brains/BrainSante.h"
#include "brains/ClaudeBrain.h"
#include "brains/CodexBrain.h"
#include "brains/OpenAICompatBrain.h"
#include "brains/QuotaCache.h"
#include "brains/QuotaDecision.h"
#include "brains/RateLimiter.h"
#include "integrations/EnvFile.h"
#include "shell/Traduction.h"
#include "state/Horloge.h"

#include <QCoreApplication>
#include <QThread>

struct BrainRouter::Partage {
    QMutex lock;
    SurEvenement onEvent;
    QSet<QString> notedOverrides;
    // Set as the router goes: a call it sent may still answer after, and must then find
    // nothing of it to touch.
    bool parti = false;

    SurEvenement rappel()
    {
        QMutexLocker verrou(&lock);
        return onEvent;
    }
    bool estParti()
    {
        QMutexLocker verrou(&lock);
        return parti;
    }
};

namespace {

bool surLeFilPrincipal()
{
    auto *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

BrainRouter::BrainRouter(QList<BrainPtr> brains, RateLimiter &limiter, Horloge &horloge)
    : m_brains(std::move(brains)), m_limiter(limiter), m_horloge(horloge), m_partage(std::make_shared<Partage>())
{
    for (const BrainPtr &b : m_brains)
        m_known.append(b->id());
}

BrainRouter::~BrainRouter()
{
    QMutexLocker verrou(&m_partage->lock);
    m_partage->parti = true;
    m_partage->onEvent = {};
}

const QList<BrainPtr> &BrainRouter::defaultBrains()
{
    static const QList<BrainPtr> catalogue{
        std::make_shared<ClaudeBrain>(),
        std::make_shared<CodexBrain>(),
        std::make_shared<OpenAICompatBrain>(OpenAICompatBrain::openrouter()),
        std::make_shared<OpenAICompatBrain>(OpenAICompatBrain::cerebras()),
        std::make_shared<OpenAICompatBrain>(OpenAICompatBrain::groq()),
        std::make_shared<OpenAICompatBrain>(OpenAICompatBrain::bedrock()),
        std::make_shared<AnthropicAPIBrain>(QStringLiteral("harlune"), L(QStringLiteral("IA incluse"))),
    };
    return catalogue;
}

void BrainRouter::setOnEvent(SurEvenement rappel)
{
    QMutexLocker verrou(&m_partage->lock);
    m_partage->onEvent = std::move(rappel);
}

QSet<QString> BrainRouter::available() const
{
    QSet<QString> ids;
    for (const BrainPtr &b : m_brains)
        if (b->isAvailable())
            ids.insert(b->id());
    return ids;
}

QStringList BrainRouter::known() const
{
    return m_known;
}

// ---- Selection ----

namespace {

template <typename Disponible>
std::optional<QString> premierDisponible(BrainTask task, const BrainConfig &config, const Disponible &disponible,
                                         const QStringList &known)
{
    const QString force = config.champ(task);
    if (known.contains(force) && disponible(force))
        return force;
    if (config.choice != QLatin1String("auto") && known.contains(config.choice) && disponible(config.choice))
        return config.choice;
    for (const QString &id : known)
        if (disponible(id))
            return id;
    return std::nullopt;
}

} // namespace

std::optional<QString> BrainRouter::primary(BrainTask task, const BrainConfig &config, const QSet<QString> &available,
                                            const QStringList &known)
{
    return premierDisponible(task, config, [&](const QString &id) { return available.contains(id); }, known);
}

QStringList BrainRouter::plan(BrainTask task, const BrainConfig &config, const QSet<QString> &available, const QStringList &known)
{
    const auto premier = primary(task, config, available, known);
    if (!premier)
        return {};
    QStringList ids{*premier};
    for (const QString &id : known)
        if (id != *premier && available.contains(id) && !ids.contains(id))
            ids.append(id);
    return ids;
}

QMap<QString, QList<BrainTask>> BrainRouter::assignments(const BrainConfig &config, const QSet<QString> &available,
                                                         const QStringList &known)
{
    QMap<QString, QList<BrainTask>> parBrain;
    for (BrainTask t : {BrainTask::routing, BrainTask::drafting, BrainTask::summary, BrainTask::composer}) {
        const QStringList p = plan(t, config, available, known);
        if (!p.isEmpty())
            parBrain[p.first()].append(t);
    }
    return parBrain;
}

QStringList BrainRouter::forgePlan(const BrainConfig &config, const QSet<QString> &available, const QSet<QString> &canForge,
                                   const QStringList &known)
{
    QStringList candidats;
    for (const QString &id : known)
        if (available.contains(id) && canForge.contains(id))
            candidats.append(id);
    QString choisi;
    if (!config.forge.isEmpty() && candidats.contains(config.forge))
        choisi = config.forge;
    else if (config.choice != QLatin1String("auto") && candidats.contains(config.choice))
        choisi = config.choice;
    else if (!candidats.isEmpty())
        choisi = candidats.first();
    if (choisi.isEmpty())
        return {};
    QStringList ids{choisi};
    for (const QString &id : candidats)
        if (id != choisi)
            ids.append(id);
    return ids;
}

// ---- Events ----

bool BrainRouter::noteOnce(const QString &cle)
{
    QMutexLocker verrou(&m_partage->lock);
    if (m_partage->notedOverrides.contains(cle))
        return false;
    m_partage->notedOverrides.insert(cle);
    return true;
}

void BrainRouter::dire(const QString &phrase)
{
    const SurEvenement rappel = m_partage->rappel();
    if (!rappel)
        return;
    if (surLeFilPrincipal())
        rappel(phrase);
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), [rappel, phrase] { rappel(phrase); },
                                  Qt::BlockingQueuedConnection);
}

BrainRouter::Ordre BrainRouter::orderNoting(BrainTask task)
{
    const EnvFile::Portee portee; // the configuration and the brains' keys, read from one look at the file
    const BrainConfig config = BrainConfig::load();
    // The plan's order, but a brain's availability (a look at the disk for a tool) is asked
    // only up to the first that answers: the rest matter only when it fails.
    const auto disponible = [this](const QString &id) {
        const auto it = std::find_if(m_brains.cbegin(), m_brains.cend(), [&](const BrainPtr &b) { return b->id() == id; });
        return it != m_brains.cend() && (*it)->isAvailable();
    };
    const auto premier = premierDisponible(task, config, disponible, m_known);
    QStringList p;
    if (premier) {
        p.append(*premier);
        for (const QString &id : m_known)
            if (id != *premier)
                p.append(id);
    }
    const QString force = config.champ(task);
    if (!force.isEmpty() && (!premier || *premier != force) && noteOnce(QStringLiteral("override.") + force))
        dire(Lf(QStringLiteral("Cerveau « %@ » indisponible ou inconnu — %@ par défaut."), force, premier.value_or(QStringLiteral("claude"))));
    const QDateTime now = m_horloge.maintenant();
    return {brainsDe(QuotaDecision::filtrer(p, m_limiter.snapshot(now), now)), premier.value_or(QString())};
}

QList<BrainPtr> BrainRouter::brainsDe(const QStringList &ids) const
{
    QList<BrainPtr> liste;
    for (const QString &id : ids) {
        const auto it = std::find_if(m_brains.cbegin(), m_brains.cend(), [&](const BrainPtr &b) { return b->id() == id; });
        if (it != m_brains.cend())
            liste.append(*it);
    }
    return liste;
}

void BrainRouter::noterLimite(const QString &id, const ErreurCerveau &erreur)
{
    const QDateTime now = m_horloge.maintenant();
    if (!m_limiter.signaler(id, erreur, now))
        return;
    const auto etats = m_limiter.snapshot(now);
    const auto it = etats.constFind(id);
    const auto *pause = it == etats.cend() ? nullptr : std::get_if<Backend::EnPause>(&*it);
    if (!pause)
        return;
    const QString phrase = Lf(QStringLiteral("Cerveau %@ : limite atteinte — en pause jusqu'à %@."), id,
                              BrainSanteCalcul::heureCourte(pause->indice.reprise));
    // Told later, without holding the cascade; nothing when the router is gone by then.
    std::weak_ptr<Partage> faible = m_partage;
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [faible, phrase] {
            if (const auto partage = faible.lock())
                if (const SurEvenement rappel = partage->rappel())
                    rappel(phrase);
        },
        Qt::QueuedConnection);
}

// ---- The cascade ----

QCoro::Task<std::expected<std::pair<QString, QString>, ErreurCerveau>> BrainRouter::cascade(Ordre ordre, Appel appel)
{
    const QList<BrainPtr> &liste = ordre.brains;
    // The brains are shared and outlive the router: an answer that comes once it has gone
    // ends the walk there, before anything of the router is read.
    const std::shared_ptr<Partage> partage = m_partage;
    // The next brain that may serve, from `depuis` on; -1 when none is left.
    const auto suivant = [&](qsizetype depuis) -> qsizetype {
        for (qsizetype j = depuis; j < liste.size(); ++j)
            if (liste[j]->id() == ordre.verifie || liste[j]->isAvailable())
                return j;
        return -1;
    };
    std::optional<ErreurCerveau> gardee;
    for (qsizetype i = ordre.verifie.isEmpty() ? -1 : suivant(0); i >= 0;) {
        const BrainPtr brain = liste[i];
        auto resultat = co_await appel(brain);
        if (resultat)
            co_return std::pair{*resultat, brain->id()};
        ErreurCerveau erreur = resultat.error();
        if (partage->estParti())
            co_return std::unexpected(erreur);
        const BrainFailure echec = BrainFailure::classify(erreur);
        if (echec.transient) {
            dire(Lf(QStringLiteral("Cerveau %@ : %@ — nouvelle tentative dans 500 ms…"), brain->id(), echec.label));
            co_await AttenteHorloge(m_horloge, pauseRetry);
            auto encore = co_await appel(brain);
            if (encore)
                co_return std::pair{*encore, brain->id()};
            erreur = encore.error();
            if (partage->estParti())
                co_return std::unexpected(erreur);
        }
        if (!gardee)
            gardee = erreur;
        noterLimite(brain->id(), erreur);
        i = suivant(i + 1);
        if (i >= 0)
            dire(Lf(QStringLiteral("Cerveau %@ muet (%@) — %@ prend le relais."), brain->id(), BrainFailure::classify(erreur).label,
                    liste[i]->id()));
    }
    co_return std::unexpected(gardee.value_or(ErreurCerveau(BrainError::notFound(QStringLiteral("aucun")))));
}

QCoro::Task<BrainRouter::ResultatServi> BrainRouter::completeServed(QString prompt, double timeout, BrainTask task,
                                                                    std::optional<QString> customerLanguage)
{
    Ordre ordre = orderNoting(task);
    // Named, not a temporary inside the co_await: g++ 12 destroys such a temporary twice, which
    // released the prompt while its caller still held it.
    Appel appel = [prompt, timeout, task, customerLanguage](const BrainPtr &b) {
        return b->complete(prompt, timeout, task, customerLanguage);
    };
    auto resultat = co_await cascade(std::move(ordre), std::move(appel));
    if (!resultat)
        co_return std::unexpected(resultat.error());
    co_return Servi{resultat->first, resultat->second};
}

QCoro::Task<ResultatCerveau> BrainRouter::completeStreaming(QString prompt, double timeout, BrainTask task, SurTexte onText)
{
    Ordre ordre = orderNoting(task);
    Appel appel = [prompt, timeout, task, onText](const BrainPtr &b) {
        return b->completeStreaming(prompt, timeout, task, onText);
    };
    auto resultat = co_await cascade(std::move(ordre), std::move(appel));
    if (!resultat)
        co_return std::unexpected(resultat.error());
    co_return resultat->first;
}

// ---- Forge ----

QList<BrainPtr> BrainRouter::forgeBrains()
{
    const BrainConfig config = BrainConfig::load();
    QSet<QString> canForge;
    for (const BrainPtr &b : m_brains)
        if (b->forgeMode())
            canForge.insert(b->id());
    const QDateTime now = m_horloge.maintenant();
    return brainsDe(QuotaDecision::filtrer(forgePlan(config, available(), canForge, known()), m_limiter.snapshot(now), now));
}

QCoro::Task<std::pair<QList<BrainPtr>, std::optional<QString>>> BrainRouter::precheckForge()
{
    const QList<BrainPtr> liste = forgeBrains();
    if (liste.isEmpty())
        co_return std::pair{liste, std::optional<QString>()};
    const QString prefere = liste.first()->id();
    for (const BrainPtr &b : liste)
        co_await QuotaCache::shared().rafraichir(b, m_limiter);
    const QList<BrainPtr> encore = forgeBrains();
    if (encore.isEmpty() || encore.first()->id() == prefere)
        co_return std::pair{encore, std::optional<QString>()};
    const QDateTime now = m_horloge.maintenant();
    const auto etats = m_limiter.snapshot(now);
    QString raison = L(QStringLiteral("fenêtre épuisée"));
    if (const auto it = etats.constFind(prefere); it != etats.cend())
        if (const auto *p = std::get_if<Backend::EnPause>(&*it); p && p->indice.reprise > now)
            raison = p->indice.raison;
    co_return std::pair{encore, std::optional(QuotaDecision::traceBascule(prefere, encore.first()->id(), raison))};
}
