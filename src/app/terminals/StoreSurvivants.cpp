#include "terminals/StoreSurvivants.h"

#include "kit/agents/AgentCLI.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Traduction.h"
#include "terminals/SondeTmux.h"

#include <QPointer>

StoreSurvivants::StoreSurvivants(RegistreTmuxLocal &registre, QObject *parent)
    : QObject(parent), m_registre(registre)
{
}

void StoreSurvivants::setSurvivants(QList<Survivant> valeur)
{
    if (valeur == m_survivants)
        return;
    m_survivants = std::move(valeur);
    emit survivantsChanged();
}

void StoreSurvivants::setAConfirmer(std::optional<QString> nom)
{
    if (nom == m_aConfirmer)
        return;
    m_aConfirmer = std::move(nom);
    emit aConfirmerChanged();
}

void StoreSurvivants::sonder(const QStringList &ouverts, const std::optional<QString> &binaire)
{
    if (m_dejaSonde)
        return;
    m_dejaSonde = true;
    if (!binaire)
        return;
    QPointer<StoreSurvivants> moi(this);
    RegistreTmuxLocal *registre = &m_registre;
    SondeTmux::listerAvecIndicatifs(*binaire, [moi, registre, ouverts](const QStringList &vivants,
                                                                       const QMap<QString, QString> &indicatifs,
                                                                       const SondeTmux::FinsListees &fins) {
        // The registry outlives the store only through it: seed while the store is there.
        if (!moi)
            return;
        registre->semer(vivants);
        QList<Survivant> survivants = Survivants::decider(vivants, ouverts);
        for (Survivant &s : survivants) {
            s.indicatif = indicatifs.value(s.nom);
            // An ended session is offered for what it is, never as a live agent.
            if (const auto fin = fins.constFind(s.nom); fin != fins.cend())
                s.fin = *fin ? EtatTerminal(EtatsTerminal::Termine{**fin})
                             : EtatTerminal(EtatsTerminal::Echec{CycleTerminal::messageInterruption()});
        }
        moi->setSurvivants(survivants);
    });
}

void StoreSurvivants::retirer(const QString &nom)
{
    QList<Survivant> restants = m_survivants;
    restants.removeIf([&](const Survivant &s) { return s.nom == nom; });
    setSurvivants(restants);
    if (m_aConfirmer == nom)
        setAConfirmer(std::nullopt);
}

void StoreSurvivants::terminer(const QString &nom, const std::optional<QString> &binaire)
{
    retirer(nom);
    m_registre.noms.remove(nom);
    if (binaire)
        SondeTmux::tuer(*binaire, nom, {});
}

std::optional<Survivant> StoreSurvivants::trouver(const QString &nom) const
{
    for (const Survivant &s : m_survivants)
        if (s.nom == nom)
            return s;
    return std::nullopt;
}

void StoreSurvivants::rebrancher(const QString &nom)
{
    if (const auto s = trouver(nom); s && surRebrancher)
        surRebrancher(*s);
}

void StoreSurvivants::demanderFin(const QString &nom)
{
    setAConfirmer(nom);
}

void StoreSurvivants::confirmerFin(const QString &nom)
{
    if (const auto s = trouver(nom); s && surConfirmerFin)
        surConfirmerFin(*s);
}

void StoreSurvivants::plusTard()
{
    setSurvivants({});
    setAConfirmer(std::nullopt);
}

QVariantList StoreSurvivants::lignes() const
{
    QVariantList lignes;
    for (const Survivant &s : m_survivants) {
        const auto cli = AgentCLI::parId(s.cli);
        QString titre = cli ? cli->titre : s.cli;
        if (s.rang >= 2)
            titre += u' ' + QString::number(s.rang);
        lignes.append(QVariantMap{
            {QStringLiteral("nom"), s.nom},
            {QStringLiteral("titre"), titre},
            {QStringLiteral("fin"), s.fin ? CycleTerminal::libelle(*s.fin) : QString()},
            {QStringLiteral("connu"), cli.has_value()},
            {QStringLiteral("marque"), cli && MarqueEditeur::pour(s.cli) ? s.cli : QString()},
            {QStringLiteral("etiquetteRebrancher"), Lf(QStringLiteral("Rebrancher %@"), s.nom)},
            {QStringLiteral("etiquetteTerminer"), Lf(QStringLiteral("Terminer %@"), s.nom)},
            {QStringLiteral("etiquetteTerminerVraiment"), Lf(QStringLiteral("Terminer vraiment %@"), s.nom)},
        });
    }
    return lignes;
}

QVariantMap StoreSurvivants::textes() const
{
    return {
        {QStringLiteral("titre"), L(QStringLiteral("Sessions retrouvées"))},
        {QStringLiteral("plusTard"), L(QStringLiteral("Plus tard"))},
        {QStringLiteral("plusTardAide"),
         L(QStringLiteral("Elles continuent de tourner et reviendront au prochain lancement."))},
        {QStringLiteral("pied"), L(QStringLiteral("Elles ont survécu à la fermeture — elles tournent encore ici."))},
        {QStringLiteral("rebrancher"), L(QStringLiteral("Rebrancher"))},
        {QStringLiteral("rebrancherAide"), L(QStringLiteral("Rouvre une fenêtre sur cette session, telle qu'on l'a laissée."))},
        {QStringLiteral("terminerAide"), L(QStringLiteral("Tue la session tmux — son travail est perdu."))},
        {QStringLiteral("terminerVraiment"), L(QStringLiteral("Terminer vraiment"))},
    };
}
