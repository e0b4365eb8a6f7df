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

} // namespace

// ---- Rows ----

QObject *ModeleLignesFond::app() const { return m_app; }

void ModeleLignesFond::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = suivre(*etat);
    actualiser();
    emit appChanged();
}

void ModeleLignesFond::actualiser()
{
    beginResetModel();
    m_lignes = m_app ? lignes(*m_app) : QList<QVariantMap>{};
    endResetModel();
    emit changed();
}

int ModeleLignesFond::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lignes.size()); }

QVariant ModeleLignesFond::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    return m_lignes.at(index.row()).value(QString::fromLatin1(roles().value(role)));
}

// ---- Jobs ----

const QHash<int, QByteArray> &ModeleJobs::roles() const
{
    static const auto h = noms({{IdRole, "identifiant"}, {TitreRole, "titre"}, {ActifRole, "actif"},
                                {CrewRole, "crew"}, {HoraireRole, "horaire"}, {ResultatRole, "resultat"},
                                {EchecRole, "echec"}, {AccessibleRole, "accessible"}, {TitreBrutRole, "titreBrut"},
                                {LibelleBasculeRole, "libelleBascule"}, {LibelleTirerRole, "libelleTirer"},
                                {LibelleRetirerRole, "libelleRetirer"}});
    return h;
}

QMetaObject::Connection ModeleJobs::suivre(AppState &app)
{
    return connect(&app.jobs(), &JobsStore::jobsChanged, this, &ModeleJobs::actualiser);
}

QString ModeleJobs::detail() const
{
    const auto actifs = std::count_if(m_lignes.begin(), m_lignes.end(),
                                      [](const QVariantMap &l) { return l.value(QStringLiteral("actif")).toBool(); });
    return QString::number(actifs) + u'/' + QString::number(m_lignes.size());
}

QList<QVariantMap> ModeleJobs::lignes(AppState &app) const
{
    QList<QVariantMap> lignes;
    const QDateTime maintenant = app.horloge().maintenant();
    for (const JobRecurrent &j : app.jobs().jobs()) {
        const QString horaire = JobPlannings::libelle(j.planning);
        lignes.append({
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
    return lignes;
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

// ---- Relays ----

const QHash<int, QByteArray> &ModeleRelais::roles() const
{
    static const auto h = noms({{IdRole, "identifiant"}, {LigneRole, "ligne"}, {ArmeRole, "arme"}, {EtatRole, "etat"},
                                {SecondeRole, "seconde"}, {RaisonRole, "raison"}, {AccessibleRole, "accessible"}});
    return h;
}

QMetaObject::Connection ModeleRelais::suivre(AppState &app)
{
    return connect(&app.relaisStore(), &RelaisStore::fileChanged, this, &ModeleRelais::actualiser);
}

int ModeleRelais::armes() const
{
    if (!m_app)
        return 0;
    const QList<Relais> &file = m_app->relaisStore().file();
    return int(std::count_if(file.begin(), file.end(), [](const Relais &r) { return r.etat == EtatRelais::arme; }));
}

QString ModeleRelais::sousTitre() const
{
    const int n = armes();
    return n > 0 ? Lf(QStringLiteral("%lld armé(s)"), qint64(n)) : L(QStringLiteral("aucun relais armé"));
}

QList<QVariantMap> ModeleRelais::lignes(AppState &app) const
{
    const QList<Relais> &file = app.relaisStore().file();
    QList<Relais> passes;
    for (const Relais &r : file)
        if (r.etat != EtatRelais::arme)
            passes.append(r);
    std::stable_sort(passes.begin(), passes.end(),
                     [](const Relais &a, const Relais &b) { return a.reference() > b.reference(); });
    QList<QVariantMap> lignes;
    const auto ligneDe = [&](const Relais &r) {
        const QString raison = r.raison.value_or(QString());
        const bool arme = r.etat == EtatRelais::arme;
        lignes.append({
            {QStringLiteral("identifiant"), r.id},
            {QStringLiteral("ligne"), r.ligne()},
            {QStringLiteral("arme"), arme},
            {QStringLiteral("etat"), toRaw(r.etat)},
            {QStringLiteral("raison"), !raison.isEmpty()},
            {QStringLiteral("seconde"), !raison.isEmpty() ? raison : arme ? QString() : LibellesRelais::etat(r.etat)},
            {QStringLiteral("accessible"), r.ligne() + QStringLiteral(" — ") + LibellesRelais::etat(r.etat)},
        });
    };
    const QList<Relais> armes = RelaisCalcul::armes(file);
    for (const Relais &r : armes.mid(0, lignesMax))
        ligneDe(r);
    if (armes.size() > lignesMax) {
        const QString texte = Lf(QStringLiteral("… et %lld autres relais armés"), qint64(armes.size() - lignesMax));
        lignes.append({{QStringLiteral("identifiant"), QString()},
                       {QStringLiteral("ligne"), texte},
                       {QStringLiteral("arme"), false},
                       {QStringLiteral("etat"), QStringLiteral("suite")},
                       {QStringLiteral("raison"), false},
                       {QStringLiteral("seconde"), QString()},
                       {QStringLiteral("accessible"), texte}});
    }
    for (const Relais &r : passes.mid(0, 4))
        ligneDe(r);
    return lignes;
}

void ModeleRelais::annuler(const QString &id)
{
    if (!m_app)
        return;
    m_app->relaisStore().annuler({id});
    OperationsRelais::rafraichirRelais(*m_app);
}
