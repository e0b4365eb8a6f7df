#include "voice/EcouteLocale.h"

#include "platform/UserDefaults.h"
#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "voice/ModelesLocaux.h"

#include <QDir>
#include <QSettings>

namespace EcouteLocale {

std::optional<QString> explication(const Situation &s)
{
    if (s.langue != QLatin1String("fr") || s.reconnaisseurSysteme)
        return std::nullopt;
    const bool modeleChoisi = s.moteur == QLatin1String("parakeet") || s.moteur == QLatin1String("whisper");
    if (modeleChoisi && s.modelePresent)
        return std::nullopt;
    if (modeleChoisi)
        return Lf(
            QStringLiteral(
                "Modèle de reconnaissance française absent : la voix n'entend pas le français. Il va dans "
                "%1$@ ; le cockpit le télécharge depuis %2$@ à son démarrage, et rien n'est entendu "
                "avant qu'il soit là."),
            QDir::toNativeSeparators(s.dossier), s.source);
    return Lf(QStringLiteral(
                  "Modèle de reconnaissance française absent : la voix n'entend pas le français. Il va dans "
                  "%1$@. Pour l'obtenir, mettez « sttEngine » à « parakeet » dans %2$@ puis relancez le "
                  "cockpit : il le télécharge depuis %3$@."),
              QDir::toNativeSeparators(s.dossier), QDir::toNativeSeparators(s.reglages), s.source);
}

QString refus()
{
    return L(
        QStringLiteral("Reconnaissance vocale indisponible : modèle français absent — voir Réglages › Voix"));
}

Situation actuelle(bool reconnaisseurSysteme)
{
    const auto reglages = UserDefaults::ouvrir();
    const QVariant v = reglages->value(QStringLiteral("sttEngine"));
    const QString moteur = v.typeId() == QMetaType::QString ? v.toString() : QStringLiteral("apple");
    const ManifesteModele &m =
        moteur == QLatin1String("whisper") ? ManifesteModele::whisper() : ManifesteModele::parakeet();
    const QString dossier = ModelesLocaux::dossier(m);
    QString source = ModelesLocaux::adresseBase().toString();
    if (source.endsWith(QLatin1Char('/')))
        source.chop(1);
    source += m.chemin;
    return {Langue::shortLanguageCode(),
            reconnaisseurSysteme,
            moteur,
            ModelesLocaux::present(m, dossier),
            dossier,
            reglages->fileName(),
            source};
}

bool reconnaisseurSystemeInstalle()
{
    return Langue::speechIdentifier() == QLatin1String("en-US") &&
           ReconnaisseurPocketsphinx::Modele::anglaisUS().present();
}

} // namespace EcouteLocale
