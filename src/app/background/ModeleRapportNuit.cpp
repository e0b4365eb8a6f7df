#include "background/ModeleRapportNuit.h"

#include "background/VeilleLogic.h"
#include "background/VeilleStore.h"
#include "brains/BrainSante.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

QObject *ModeleRapportNuit::app() const
{
    return m_app;
}

void ModeleRapportNuit::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = connect(&etat->veille(), &VeilleStore::nightReportChanged, this, &ModeleRapportNuit::actualiser);
    actualiser();
    emit appChanged();
}

void ModeleRapportNuit::actualiser()
{
    m_rapport = m_app ? m_app->veille().nightReport() : std::nullopt;
    emit changed();
}

QString ModeleRapportNuit::plage() const
{
    if (!m_rapport)
        return {};
    return BrainSanteCalcul::heureCourte(m_rapport->start) + QStringLiteral(" → ")
           + BrainSanteCalcul::heureCourte(m_rapport->end);
}

QVariantList ModeleRapportNuit::compteursDe(const NightReport &r)
{
    const struct {
        const char *cle;
        qsizetype nombre;
        const char *couleur;
    } candidats[] = {
        {"avancées", r.reprises, "ok"},        {"distillées", r.distillations, "muted"},
        {"revues", r.revues, "muted"},         {"à approuver", r.greenLights, "warn"},
        {"échecs", r.echecs.size(), "danger"}, {"épargnées", r.abstentionsQuota, "warn"},
    };
    QVariantList liste;
    for (const auto &c : candidats)
        if (c.nombre > 0)
            liste.append(QVariantMap{{QStringLiteral("libelle"), L(QString::fromUtf8(c.cle))},
                                     {QStringLiteral("nombre"), qint64(c.nombre)},
                                     {QStringLiteral("couleur"), QString::fromLatin1(c.couleur)}});
    return liste;
}

QVariantList ModeleRapportNuit::compteurs() const
{
    return m_rapport ? compteursDe(*m_rapport) : QVariantList{};
}

QString ModeleRapportNuit::symboleSource(const QString &source)
{
    if (source == u"reprise")
        return QStringLiteral("arrow.triangle.2.circlepath");
    if (source == u"distillation")
        return QStringLiteral("drop.fill");
    if (source == u"revue")
        return QStringLiteral("eye.fill");
    return QStringLiteral("moon.stars.fill");
}

QVariantList ModeleRapportNuit::lignes() const
{
    QVariantList liste;
    if (!m_rapport)
        return liste;
    for (const NightReport::Line &l : m_rapport->timeline)
        liste.append(QVariantMap{
            {QStringLiteral("symbole"), symboleSource(l.source)},
            {QStringLiteral("titre"), l.titre},
            {QStringLiteral("detail"), SourceVeille::libelle(l.source) + QStringLiteral(" · ")
                                           + BrainSanteCalcul::heureCourte(l.time)},
        });
    return liste;
}

void ModeleRapportNuit::fermer()
{
    if (m_app)
        m_app->veille().setNightReport(std::nullopt);
}
