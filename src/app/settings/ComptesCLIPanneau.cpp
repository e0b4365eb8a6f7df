#include "settings/ComptesCLIPanneau.h"

#include "brains/QuotaCache.h"
#include "headless/UsageComptes.h"
#include "kit/agents/AgentCLI.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

#include <QCoroTask>

#include <cmath>

ComptesCLIPanneau::ComptesCLIPanneau(QObject *parent) : QObject(parent)
{
    for (const FicheComptesCLI *f : ComptesCLI::presentes())
        m_outils << f->cliId;
    m_cliId = m_outils.value(0, QStringLiteral("claude"));
    recharger();
}

QList<LigneCompte> ComptesCLIPanneau::lignes(const FicheComptesCLI &fiche, const EtatComptesClaude &etat,
                                             const QMap<QString, BrainQuota> &lectures)
{
    const std::optional<CompteClaude> servi = Comptes::compteAServir(fiche, etat, lectures);
    QList<LigneCompte> sortie;
    for (const CompteClaude &c : Comptes::listeComplete(etat)) {
        LigneCompte l{.id = c.id, .nom = c.nom, .ajoute = c.dossier.has_value()};
        l.servi = servi && servi->id == c.id;
        if (l.servi)
            l.badge = c.id == etat.actifID ? QStringLiteral("ACTIF") : QStringLiteral("ROUTÉ");
        const auto lecture = lectures.constFind(Comptes::cleQuota(fiche, c.id));
        const std::optional<QuotaFenetre> fenetre =
            lecture != lectures.cend() ? lecture->fenetreLaPlusTendue() : std::nullopt;
        if (lecture != lectures.cend())
            l.resume = lecture->resume();
        if (fenetre) {
            const double r = std::clamp(100.0 - fenetre->pourcentUtilise, 0.0, 100.0);
            l.restant = r;
            l.avertissement = r <= 10;
            l.jauge = Lf(QStringLiteral("%@ %lld %% restants"), fenetre->nom, qint64(std::round(r)));
        } else {
            l.jauge = l.ajoute ? L(QStringLiteral("pas encore connecté")) : L(QStringLiteral("relevé indisponible"));
        }
        sortie << l;
    }
    return sortie;
}

QStringList ComptesCLIPanneau::outils() const
{
    return m_outils;
}

QVariantList ComptesCLIPanneau::segments() const
{
    QVariantList liste;
    for (const QString &id : m_outils) {
        const std::optional<AgentCLI> cli = AgentCLI::parId(id);
        liste << QVariantMap{{QStringLiteral("identifiant"), id},
                             {QStringLiteral("titre"), cli && !cli->titre.isEmpty() ? cli->titre : id}};
    }
    return liste;
}

void ComptesCLIPanneau::resonder()
{
    QStringList ids;
    for (const FicheComptesCLI *f : ComptesCLI::presentes())
        ids << f->cliId;
    if (ids == m_outils)
        return;
    const QString avant = cliId();
    m_outils = ids;
    emit outilsChanged();
    if (cliId() == avant && !avant.isEmpty())
        return;
    // Another tool shown: a new panel's first steps.
    m_edite.reset();
    emit editionChanged();
    recharger();
    relever(false);
}

const FicheComptesCLI *ComptesCLIPanneau::fiche() const
{
    // The chosen tool when present, else the first present one.
    const FicheComptesCLI *premier = nullptr;
    for (const FicheComptesCLI *f : ComptesCLI::toutes()) {
        if (!m_outils.contains(f->cliId))
            continue;
        if (f->cliId == m_cliId)
            return f;
        if (!premier)
            premier = f;
    }
    return premier;
}

QString ComptesCLIPanneau::cliId() const
{
    const FicheComptesCLI *f = fiche();
    return f ? f->cliId : QString();
}

void ComptesCLIPanneau::setCliId(const QString &cliId)
{
    if (cliId == m_cliId)
        return;
    m_cliId = cliId;
    m_edite.reset();
    emit editionChanged();
    recharger();
    relever(false);
}

QVariantList ComptesCLIPanneau::comptes() const
{
    QVariantList liste;
    const FicheComptesCLI *f = fiche();
    if (!f)
        return liste;
    for (const LigneCompte &l : lignes(*f, m_etat, QuotaCache::shared().copie()))
        liste << QVariantMap{{QStringLiteral("identifiant"), l.id},
                             {QStringLiteral("nom"), l.nom},
                             {QStringLiteral("servi"), l.servi},
                             {QStringLiteral("badge"), l.badge.isEmpty() ? QString() : L(l.badge)},
                             {QStringLiteral("ajoute"), l.ajoute},
                             {QStringLiteral("restant"), l.restant ? QVariant(*l.restant) : QVariant()},
                             {QStringLiteral("jauge"), l.jauge},
                             {QStringLiteral("avertissement"), l.avertissement},
                             {QStringLiteral("resume"), l.resume}};
    return liste;
}

void ComptesCLIPanneau::recharger()
{
    const FicheComptesCLI *f = fiche();
    m_etat = f ? Comptes::charger(*f, *UserDefaults::ouvrir()) : EtatComptesClaude{};
    emit etatChanged();
}

void ComptesCLIPanneau::setAutoRoute(bool oui)
{
    const FicheComptesCLI *f = fiche();
    if (!f)
        return;
    {
        auto reglages = UserDefaults::ouvrir();
        EtatComptesClaude etat = Comptes::charger(*f, *reglages);
        etat.autoRoute = oui;
        Comptes::enregistrer(*f, etat, *reglages);
    }
    recharger();
}

void ComptesCLIPanneau::activer(const QString &id)
{
    if (const FicheComptesCLI *f = fiche()) {
        Comptes::activer(*f, id, *UserDefaults::ouvrir());
        recharger();
    }
}

void ComptesCLIPanneau::retirer(const QString &id)
{
    if (const FicheComptesCLI *f = fiche()) {
        Comptes::retirer(*f, id, *UserDefaults::ouvrir());
        recharger();
    }
}

void ComptesCLIPanneau::renommer(const QString &id, const QString &nom)
{
    if (const FicheComptesCLI *f = fiche()) {
        Comptes::renommer(*f, id, nom, *UserDefaults::ouvrir());
        recharger();
    }
}

void ComptesCLIPanneau::editer(const QString &id)
{
    for (const CompteClaude &c : Comptes::listeComplete(m_etat))
        if (c.id == id) {
            m_nomEdite = c.nom;
            m_edite = id;
            emit editionChanged();
            return;
        }
}

void ComptesCLIPanneau::setNomEdite(const QString &nom)
{
    if (nom == m_nomEdite)
        return;
    m_nomEdite = nom;
    emit editionChanged();
}

void ComptesCLIPanneau::validerNom(const QString &id)
{
    if (m_edite != id)
        return;
    m_edite.reset();
    emit editionChanged();
    renommer(id, m_nomEdite);
}

void ComptesCLIPanneau::annulerNom()
{
    if (!m_edite)
        return;
    m_edite.reset();
    emit editionChanged();
}

namespace {

QCoro::Task<> releverPuis(const FicheComptesCLI *fiche, EtatComptesClaude etat, bool force,
                          QPointer<ComptesCLIPanneau> panneau, std::function<void()> fin)
{
    if (force)
        for (const CompteClaude &c : Comptes::listeComplete(etat))
            QuotaCache::shared().oublier(Comptes::cleQuota(*fiche, c.id));
    co_await UsageComptes::releverTous(*fiche, etat, QDateTime::currentDateTimeUtc());
    if (panneau)
        fin();
}

} // namespace

void ComptesCLIPanneau::relever(bool force)
{
    const FicheComptesCLI *f = fiche();
    if (m_enCours || !f)
        return;
    m_enCours = true;
    emit enCoursChanged();
    QPointer<ComptesCLIPanneau> moi(this);
    (void)releverPuis(f, m_etat, force, moi, [this] {
        m_enCours = false;
        emit enCoursChanged();
        emit etatChanged(); // every gauge reads the cache again
        emit releve();
    });
}
