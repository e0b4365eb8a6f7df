#include "shell/SourcesMenu.h"

#include "brains/BrainRouter.h"
#include "brains/ConnexionOutils.h"

#include "terminals/EnvTerminal.h"
#include "terminals/SessionsLocales.h"

#include "kit/theme/ThemesNommes.h"
#include "kit/voice/RealtimeProvider.h"
#include "kit/voice/TonVoix.h"
#include "platform/UserDefaults.h"
#include "settings/TonsDossier.h"
#include "voice/ObservateurAnnonces.h"
#include "voicecost/CoutVoixDuJour.h"
#include "voicecost/RealtimeConfig.h"

#include "shell/ContexteLancement.h"
#include "shell/Traduction.h"
#include <QTimeZone>

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

QList<SourcesMenu::Theme> SourcesMenuParDefaut::themes() const
{
    QList<Theme> themes;
    for (const ThemeNomme &t : ThemesNommes::tous())
        themes << Theme{t.id, t.nom, t.couleurs.sombre};
    return themes;
}

QSet<QString> SourcesMenuParDefaut::clesPresentes() const
{
    QSet<QString> cles;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &nom : env.keys())
        if (!env.value(nom).isEmpty())
            cles.insert(nom);
    // The realtime keys live in the workspace key file, never in the environment.
    cles.unite(RealtimeConfig::clesPresentes());
    return cles;
}

namespace {
SourcesMenu::Fournisseur fournisseurDe(const RealtimeProvider &p)
{
    return {p.id, p.titre, p.cleEnv, p.editeur};
}
} // namespace

std::optional<SourcesMenu::Fournisseur>
SourcesMenuParDefaut::fournisseurActif(const QSet<QString> &cles) const
{
    const auto p = RealtimeProvider::actif(cles, RealtimeConfig::choix());
    return p ? std::optional(fournisseurDe(*p)) : std::nullopt;
}

QList<SourcesMenu::OffreFournisseur> SourcesMenuParDefaut::offre(const QSet<QString> &cles) const
{
    QList<OffreFournisseur> liste;
    for (const OffreRealtime &o : RealtimeProvider::offre(cles))
        liste.append({fournisseurDe(o.provider), o.disponible});
    return liste;
}

QString SourcesMenuParDefaut::sousTitreRealtime(const std::optional<Fournisseur> &actif) const
{
    return RealtimeReglage::sousTitre(actif ? RealtimeProvider::parId(actif->id) : std::nullopt);
}

QString SourcesMenuParDefaut::titreRegistres() const
{
    return TonReglage::titreSousMenu();
}

QList<SourcesMenu::Registre> SourcesMenuParDefaut::registres() const
{
    const TonsDossier dossier = TonsDossier::standard();
    QList<Registre> liste;
    for (const TonVoix &t : TonVoix::offre(ContexteLancement::demoMode())) {
        const QString bloc = dossier.bloc(t.id);
        const TonVoix applique = bloc.isEmpty() ? t : t.avecBloc(bloc);
        // The kit keeps the French names; the menu shows them in the interface language.
        liste.append({t.id, L(t.titre), L(t.detail), applique.muet(), !t.bloc.trimmed().isEmpty()});
    }
    return liste;
}

QString SourcesMenuParDefaut::registreActif() const
{
    return TonReglage::actif(*UserDefaults::ouvrir(), TonsDossier::standard()).id;
}

QString SourcesMenuParDefaut::preparerRegistre(const QString &id) const
{
    const auto ton = TonVoix::parId(id);
    return ton ? TonsDossier::standard().preparer(*ton) : QString();
}

std::optional<QString> SourcesMenuParDefaut::ligneCoutVoixDuJour() const
{
    return CoutVoixDuJour::courant().ligne(QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
}

SourcesMenu::AnnoncesTaches SourcesMenuParDefaut::annoncesTaches() const
{
    // Read at each opening of the menu: the settings window writes the same key.
    return {L(QStringLiteral("Annonces de tâches")),
            L(QStringLiteral("Quand un agent finit ou vous demande quelque chose, le cockpit le dit — par le "
                             "modèle en conversation, par Grok TTS ou la voix du système sinon. Coupée, le "
                             "cockpit se tait — l'appel Ravinel n'en dépend pas.")),
            ReglageAnnoncesTaches::actif()};
}

bool SourcesMenuParDefaut::tmuxPresent() const
{
    // Where the terminals would find it: their PATH adds folders the app's own may lack.
    const auto env =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), std::nullopt);
    return SessionsLocales::cheminTmux(env).has_value();
}

QList<SourcesMenu::Cerveau> SourcesMenuParDefaut::cerveaux() const
{
    QList<Cerveau> liste;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString accueil = QDir::homePath();
    for (const BrainPtr &b : BrainRouter::defaultBrains()) {
        const bool disponible = b->isAvailable();
        liste.append({b->id(), disponible, !disponible || ConnexionOutils::connecte(b->id(), env, accueil)});
    }
    return liste;
}
