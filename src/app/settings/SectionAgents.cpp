#include "settings/SectionAgents.h"

#include "kit/agents/CacheDisponibiliteCLI.h"
#include "kit/theme/MarqueEditeur.h"
#include "settings/DefautsReglages.h"
#include "settings/FlagsCLI.h"
#include "settings/ModeRegles.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"

#include "platform/UserDefaults.h"

#include <algorithm>

namespace {

QPointer<AppState> &etatBranche()
{
    static QPointer<AppState> app;
    return app;
}

bool booleen(const QString &cle)
{
    const QVariant v = UserDefaults::ouvrir()->value(cle);
    return v.typeId() == QMetaType::Bool && v.toBool();
}

QString cleFlags(const QString &id) { return QLatin1String(FlagsCLI::prefixeCle) + id; }
QString cleFonce(const QString &id) { return QLatin1String(SansGardeFou::prefixeCle) + id; }

} // namespace

SectionAgents::SectionAgents(QObject *parent)
    : SectionAgents([](const AgentCLI &cli) { return cli.disponible(); }, parent)
{
}

SectionAgents::SectionAgents(Disponibilite disponible, QObject *parent)
    : QObject(parent), m_disponible(std::move(disponible)), m_directes(ModeRegles::actif()),
      m_codex(ModeRegles::etenduACodex()), m_caveman(booleen(QLatin1String(ModeCaveman::cle)))
{
    relire();
}

QList<SectionAgents::Lanceur> SectionAgents::lanceursDisponibles(const Disponibilite &disponible)
{
    QList<Lanceur> liste;
    for (const AgentCLI &cli : AgentCLI::tous()) {
        Lanceur l{.cli = cli, .disponible = disponible(cli), .installeur = InstalleurCLI::pour(cli)};
        if (l.disponible || l.installeur)
            liste.append(std::move(l));
    }
    return liste;
}

std::optional<SectionAgents::Lanceur> SectionAgents::choisir(const QList<Lanceur> &lanceurs, const QString &choisi)
{
    for (const Lanceur &l : lanceurs)
        if (l.cli.id == choisi)
            return l;
    if (lanceurs.isEmpty())
        return std::nullopt;
    return lanceurs.first();
}

QVariantMap SectionAgents::carte(const Lanceur &l)
{
    const AgentCLI &cli = l.cli;
    const QVariant flags = UserDefaults::ouvrir()->value(cleFlags(cli.id));
    const std::optional<QString> drapeau = SansGardeFou::drapeau(cli.id);
    QString chemin;
    if (l.disponible)
        chemin = cli.binaire().value_or(QString());
    else
        chemin = Lf(QStringLiteral("Introuvable — %@"), cli.editeur);
    return {
        {QStringLiteral("id"), cli.id},
        {QStringLiteral("titre"), cli.titre},
        {QStringLiteral("accessible"), Lf(QStringLiteral("Lanceur %@"), cli.titre)},
        {QStringLiteral("disponible"), l.disponible},
        {QStringLiteral("chemin"), chemin},
        {QStringLiteral("badge"), l.disponible ? L(QStringLiteral("PRÊT")) : L(QStringLiteral("ABSENT"))},
        {QStringLiteral("teinte"), toRaw(cli.teinte)},
        {QStringLiteral("symbole"), cli.symbole},
        {QStringLiteral("marque"), MarqueEditeur::pour(cli.id).has_value()},
        // The switch only shows for a tool that is there and has such a flag.
        {QStringLiteral("gardeFou"), l.disponible && drapeau.has_value()},
        // Nothing checks the folder: the flag goes with every new session of that tool.
        {QStringLiteral("aideGardeFou"),
         drapeau ? Lf(QStringLiteral("Ajoute %@ à chaque nouvelle session de cet outil, quel que soit le dossier."), *drapeau)
                 : QString()},
        {QStringLiteral("fonce"), booleen(cleFonce(cli.id))},
        {QStringLiteral("flags"), flags.typeId() == QMetaType::QString ? flags.toString() : QString()},
        {QStringLiteral("installable"), !l.disponible && l.installeur.has_value()},
        {QStringLiteral("aideInstaller"),
         l.installeur ? Lf(QStringLiteral("Lancer l'installation officielle (%@)."), l.installeur->domaine) : QString()},
    };
}

void SectionAgents::brancher(AppState &app) { etatBranche() = &app; }

void SectionAgents::setChoisi(const QString &id)
{
    if (id == m_choisi)
        return;
    m_choisi = id;
    emit choisiChanged();
    relire();
}

void SectionAgents::setDirectes(bool oui)
{
    DefautsReglages::partage().ecrire(QLatin1String(ModeRegles::cle), oui);
    m_directes = oui;
    emit communicationChanged();
}

void SectionAgents::setCodex(bool oui)
{
    DefautsReglages::partage().ecrire(QLatin1String(ModeRegles::cleCodex), oui);
    m_codex = oui;
    emit communicationChanged();
}

void SectionAgents::setCaveman(bool oui)
{
    DefautsReglages::partage().ecrire(QLatin1String(ModeCaveman::cle), oui);
    m_caveman = oui;
    emit communicationChanged();
}

void SectionAgents::resonder()
{
    ++m_version;
    emit versionChanged();
    relire();
}

void SectionAgents::rafraichir()
{
    if (m_liste.isEmpty())
        return;
    CacheDisponibiliteCLI::partage().oublier();
    resonder();
}

void SectionAgents::ecrireFlags(const QString &id, const QString &texte)
{
    // Blank means spaces and tabs here: a typed line end is kept like any other character.
    const bool vide = std::all_of(texte.cbegin(), texte.cend(), [](QChar c) {
        return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar::LineSeparator && c != QChar::ParagraphSeparator;
    });
    DefautsReglages::partage().ecrire(cleFlags(id), vide ? QVariant() : QVariant(texte));
    relire();
}

void SectionAgents::ecrireFonce(const QString &id, bool oui)
{
    DefautsReglages::partage().ecrire(cleFonce(id), oui);
    relire();
}

void SectionAgents::installer(const QString &id)
{
    AppState *app = etatBranche();
    const std::optional<AgentCLI> cli = AgentCLI::parId(id);
    if (!app || !cli)
        return;
    app->posteTerminaux().installerCLILocal(*cli);
}

// Views are told only of what changed, so a refresh neither closes the open picker nor
// disturbs the flags being typed.
void SectionAgents::relire()
{
    m_liste = lanceursDisponibles(m_disponible);
    QVariantList lanceurs;
    for (const Lanceur &l : m_liste)
        lanceurs.append(QVariantMap{
            {QStringLiteral("id"), l.cli.id},
            {QStringLiteral("libelle"),
             l.disponible ? l.cli.titre : Lf(QStringLiteral("%@ — à installer"), l.cli.titre)},
        });
    if (lanceurs != m_lanceurs) {
        m_lanceurs = lanceurs;
        emit lanceursChanged();
    }
    const std::optional<Lanceur> choix = choisir(m_liste, m_choisi);
    const QVariantMap carte = choix ? SectionAgents::carte(*choix) : QVariantMap();
    if (carte != m_carte) {
        m_carte = carte;
        emit carteChanged();
    }
}
