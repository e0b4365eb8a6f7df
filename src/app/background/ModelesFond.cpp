#include "background/ModelesFond.h"

#include "background/JobsCalcul.h"
#include "background/JobsRunner.h"
#include "background/JobsStore.h"
#include "background/RelaisGrammaire.h"
#include "background/RelaisRunner.h"
#include "background/RelaisStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QTimeZone>

#include <algorithm>

namespace {

QHash<int, QByteArray> noms(std::initializer_list<std::pair<int, const char *>> liste)
{
    QHash<int, QByteArray> h;
    for (const auto &[role, nom] : liste)
        h.insert(role, nom);
    return h;
}

const QHash<int, QByteArray> &rolesJobs()
{
    static const auto h = noms({{ModeleJobs::IdRole, "identifiant"}, {ModeleJobs::TitreRole, "titre"},
                                {ModeleJobs::ActifRole, "actif"}, {ModeleJobs::CrewRole, "crew"},
                                {ModeleJobs::HoraireRole, "horaire"}, {ModeleJobs::ResultatRole, "resultat"},
                                {ModeleJobs::EchecRole, "echec"}, {ModeleJobs::AccessibleRole, "accessible"},
                                {ModeleJobs::TitreBrutRole, "titreBrut"},
                                {ModeleJobs::LibelleBasculeRole, "libelleBascule"},
                                {ModeleJobs::LibelleTirerRole, "libelleTirer"},
                                {ModeleJobs::LibelleRetirerRole, "libelleRetirer"}});
    return h;
}

const QHash<int, QByteArray> &rolesRelais()
{
    static const auto h = noms({{ModeleRelais::IdRole, "identifiant"}, {ModeleRelais::LigneRole, "ligne"},
                                {ModeleRelais::ArmeRole, "arme"}, {ModeleRelais::EtatRole, "etat"},
                                {ModeleRelais::SecondeRole, "seconde"}, {ModeleRelais::RaisonRole, "raison"},
                                {ModeleRelais::AccessibleRole, "accessible"}});
    return h;
}

QVariant cellule(const QList<QVariantMap> &lignes, const QHash<int, QByteArray> &roles, const QModelIndex &index,
                 int role)
{
    if (!index.isValid() || index.row() >= lignes.size())
        return {};
    return lignes.at(index.row()).value(QString::fromLatin1(roles.value(role)));
}

} // namespace

// ---- Jobs ----

ModeleJobs::ModeleJobs(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleJobs::app() const { return m_app; }

void ModeleJobs::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = connect(&etat->jobs(), &JobsStore::jobsChanged, this, &ModeleJobs::actualiser);
    actualiser();
    emit appChanged();
}

QString ModeleJobs::detail() const
{
    const auto actifs = std::count_if(m_lignes.begin(), m_lignes.end(),
                                      [](const QVariantMap &l) { return l.value(QStringLiteral("actif")).toBool(); });
    return QString::number(actifs) + u'/' + QString::number(m_lignes.size());
}

void ModeleJobs::actualiser()
{
    beginResetModel();
    m_lignes.clear();
    if (m_app) {
        const QDateTime maintenant = m_app->horloge().maintenant();
        for (const JobRecurrent &j : m_app->jobs().jobs()) {
            const QString horaire = JobPlannings::libelle(j.planning);
            m_lignes.append({
                {QStringLiteral("identifiant"), j.id},
                {QStringLiteral("titre"), j.titre.isEmpty() ? L(QStringLiteral("Job")) : j.titre},
                {QStringLiteral("titreBrut"), j.titre},
                {QStringLiteral("libelleBascule"), j.actif ? Lf(QStringLiteral("Mettre au repos %@"), j.titre)
                                                           : Lf(QStringLiteral("Activer %@"), j.titre)},
                {QStringLiteral("libelleTirer"), Lf(QStringLiteral("Tirer %@ maintenant"), j.titre)},
                {QStringLiteral("libelleRetirer"), Lf(QStringLiteral("Retirer %@"), j.titre)},
                {QStringLiteral("actif"), j.actif},
                {QStringLiteral("crew"), j.origine == OrigineJob::agent},
                {QStringLiteral("horaire"),
                 horaire + QStringLiteral(" · ") + JobsCalcul::prochain(j, maintenant, QTimeZone::systemTimeZone())},
                {QStringLiteral("resultat"), j.dernierResultat.value_or(QString())},
                {QStringLiteral("echec"), j.dernierOk == false},
                {QStringLiteral("accessible"), j.titre + QStringLiteral(" — ") + horaire + QStringLiteral(" — ") +
                                                   (j.actif ? L(QStringLiteral("actif")) : L(QStringLiteral("désactivé")))},
            });
        }
    }
    endResetModel();
    emit changed();
}

void ModeleJobs::basculer(const QString &id)
{
    if (m_app)
        OperationsJobs::basculerJob(*m_app, id);
}

void ModeleJobs::tirer(const QString &id)
{
    if (m_app)
        OperationsJobs::tirerJobMaintenant(*m_app, id);
}

void ModeleJobs::retirer(const QString &id)
{
    if (m_app)
        OperationsJobs::retirerJob(*m_app, id);
}

int ModeleJobs::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lignes.size()); }
QVariant ModeleJobs::data(const QModelIndex &index, int role) const { return cellule(m_lignes, rolesJobs(), index, role); }
QHash<int, QByteArray> ModeleJobs::roleNames() const { return rolesJobs(); }

// ---- Relays ----

ModeleRelais::ModeleRelais(QObject *parent) : QAbstractListModel(parent) {}

QObject *ModeleRelais::app() const { return m_app; }

void ModeleRelais::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = connect(&etat->relaisStore(), &RelaisStore::fileChanged, this, &ModeleRelais::actualiser);
    actualiser();
    emit appChanged();
}

QString ModeleRelais::sousTitre() const
{
    return m_armes > 0 ? Lf(QStringLiteral("%lld armé(s)"), qint64(m_armes)) : L(QStringLiteral("aucun relais armé"));
}

void ModeleRelais::actualiser()
{
    beginResetModel();
    m_lignes.clear();
    m_armes = 0;
    if (m_app) {
        const QList<Relais> &file = m_app->relaisStore().file();
        const QList<Relais> armes = RelaisCalcul::armes(file);
        QList<Relais> passes;
        for (const Relais &r : file)
            if (r.etat != EtatRelais::arme)
                passes.append(r);
        std::stable_sort(passes.begin(), passes.end(),
                         [](const Relais &a, const Relais &b) { return a.reference() > b.reference(); });
        m_armes = int(armes.size());
        for (const Relais &r : armes + passes.mid(0, 4)) {
            const QString raison = r.raison.value_or(QString());
            const bool arme = r.etat == EtatRelais::arme;
            m_lignes.append({
                {QStringLiteral("identifiant"), r.id},
                {QStringLiteral("ligne"), r.ligne()},
                {QStringLiteral("arme"), arme},
                {QStringLiteral("etat"), toRaw(r.etat)},
                {QStringLiteral("raison"), !raison.isEmpty()},
                {QStringLiteral("seconde"), !raison.isEmpty() ? raison : arme ? QString() : LibellesRelais::etat(r.etat)},
                {QStringLiteral("accessible"), r.ligne() + QStringLiteral(" — ") + LibellesRelais::etat(r.etat)},
            });
        }
    }
    endResetModel();
    emit changed();
}

void ModeleRelais::annuler(const QString &id)
{
    if (!m_app)
        return;
    m_app->relaisStore().annuler({id});
    OperationsRelais::rafraichirRelais(*m_app);
}

int ModeleRelais::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lignes.size()); }
QVariant ModeleRelais::data(const QModelIndex &index, int role) const { return cellule(m_lignes, rolesRelais(), index, role); }
QHash<int, QByteArray> ModeleRelais::roleNames() const { return rolesRelais(); }
