#include "voicesettings/PreferencesVoix.h"

#include "platform/UserDefaults.h"
#include "shell/Traduction.h"
#include "voice/ToucheGeste.h"

namespace ModeControleVoixTexte {

QString brut(ModeControleVoix m)
{
    switch (m) {
    case ModeControleVoix::local:
        return QStringLiteral("local");
    case ModeControleVoix::conversationnel:
        return QStringLiteral("conversationnel");
    case ModeControleVoix::fusion:
        return QStringLiteral("fusion");
    }
    return {};
}

std::optional<ModeControleVoix> depuis(const QString &b)
{
    for (const ModeControleVoix m : {ModeControleVoix::local, ModeControleVoix::conversationnel, ModeControleVoix::fusion})
        if (brut(m) == b)
            return m;
    return std::nullopt;
}

QString titre(ModeControleVoix m)
{
    switch (m) {
    case ModeControleVoix::local:
        return L(QStringLiteral("Local"));
    case ModeControleVoix::conversationnel:
        return L(QStringLiteral("Conversationnel"));
    case ModeControleVoix::fusion:
        return L(QStringLiteral("Fusion"));
    }
    return {};
}

QString sousTitre(ModeControleVoix m)
{
    switch (m) {
    case ModeControleVoix::local:
        return L(QStringLiteral("Parakeet écoute, le routage décide, la réponse est dite en local. Aucune donnée ne sort."));
    case ModeControleVoix::conversationnel:
        return L(QStringLiteral("Le modèle temps réel écoute, commande le cockpit et répond de sa voix."));
    case ModeControleVoix::fusion:
        return L(QStringLiteral("Dictée, commande locale et conversation — chacune sur sa touche."));
    }
    return {};
}

} // namespace ModeControleVoixTexte

namespace GesteVoixTexte {

QString detail(GesteVoix g)
{
    switch (g) {
    case GesteVoix::commande:
        return L(QStringLiteral("Parler au cockpit : la consigne est entendue puis routée. En Fusion, un TAP bascule la "
                                "conversation ; en Conversationnel, la touche EST la conversation."));
    case GesteVoix::dictee:
        return L(QStringLiteral("Dicter du texte dans le champ au focus, sans rien lancer."));
    case GesteVoix::conversation:
        return L(QStringLiteral("Ouvrir une session temps réel — un appui ouvre, le suivant raccroche (modes "
                                "Conversationnel et Fusion)."));
    }
    return {};
}

std::optional<GesteVoix> depuis(const QString &b)
{
    for (const GesteVoix g : {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation})
        if (brut(g) == b)
            return g;
    return std::nullopt;
}

} // namespace GesteVoixTexte

namespace ActivationVoixTexte {

QString titre(ActivationVoix a)
{
    return a == ActivationVoix::bascule ? L(QStringLiteral("Appuyer pour ouvrir, appuyer pour fermer"))
                                        : L(QStringLiteral("Maintenir pour parler"));
}

QString detail(ActivationVoix a)
{
    return a == ActivationVoix::bascule ? L(QStringLiteral("Les mains libres pendant une longue consigne. Échap referme aussi."))
                                        : L(QStringLiteral("Le micro se ferme au relâchement — rien ne reste ouvert par mégarde."));
}

} // namespace ActivationVoixTexte

namespace PreferencesVoix {

QList<TuileMode> tuiles(bool cleDisponible)
{
    QList<TuileMode> l;
    for (const ModeControleVoix m : {ModeControleVoix::local, ModeControleVoix::conversationnel, ModeControleVoix::fusion}) {
        const bool dispo = m == ModeControleVoix::local || cleDisponible;
        l.append({m, dispo, dispo ? std::nullopt : std::optional(L(QStringLiteral("clé requise — cliquez pour la poser")))});
    }
    return l;
}

} // namespace PreferencesVoix

namespace RoutageVoix {

QList<GesteVoix> gestesActifs(ModeControleVoix mode)
{
    if (mode == ModeControleVoix::local)
        return {GesteVoix::commande, GesteVoix::dictee};
    return {GesteVoix::commande, GesteVoix::dictee, GesteVoix::conversation};
}

} // namespace RoutageVoix

namespace ReglageParole {

bool actif()
{
    const QVariant v = UserDefaults::ouvrir()->value(QStringLiteral("voix.direLesReponses"));
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

} // namespace ReglageParole

namespace MoteursDuMode {

QStringList pastilles(ModeControleVoix mode, const std::optional<RealtimeProvider> &provider,
                      const QSet<QString> &clesPresentes, bool ttsGrok)
{
    const QString parlee = ttsGrok && clesPresentes.contains(QStringLiteral("XAI_API_KEY"))
                               ? QStringLiteral("Grok TTS")
                               : L(QStringLiteral("voix du système"));
    QStringList repli;
    if (clesPresentes.contains(QStringLiteral("GROQ_API_KEY")))
        repli << QStringLiteral("Groq");
    const QString tempsReel = provider ? provider->titre : L(QStringLiteral("clé requise"));
    switch (mode) {
    case ModeControleVoix::local:
        return QStringList{QStringLiteral("Parakeet")} + repli + QStringList{parlee};
    case ModeControleVoix::conversationnel:
        return {tempsReel};
    case ModeControleVoix::fusion:
        return QStringList{QStringLiteral("Parakeet")} + repli + QStringList{tempsReel, parlee};
    }
    return {};
}

} // namespace MoteursDuMode

namespace InfoTempsReel {

namespace {
const RealtimeProvider &enUsage(const std::optional<RealtimeProvider> &p) { return p ? *p : RealtimeProvider::openai(); }
} // namespace

bool surchargeModeleActive(const std::optional<RealtimeProvider> &provider, const std::optional<QString> &surcharge)
{
    const QString s = surcharge.value_or(QString()).trimmed();
    return !s.isEmpty() && s != enUsage(provider).modeleParDefaut;
}

QString ligneModele(const std::optional<RealtimeProvider> &provider, const std::optional<QString> &surcharge)
{
    const RealtimeProvider &p = enUsage(provider);
    if (surchargeModeleActive(provider, surcharge))
        return Lf(QStringLiteral("Modèle forcé par .env : %@ (le défaut de ce fournisseur est %@)"),
                  surcharge->trimmed(), p.modeleParDefaut);
    return Lf(QStringLiteral("Modèle : %@"), p.modeleParDefaut);
}

} // namespace InfoTempsReel

namespace TexteBadgeVoix {

QString ligne(ModeControleVoix mode, const std::optional<RealtimeProvider> &provider)
{
    if (mode == ModeControleVoix::local)
        return L(QStringLiteral("Local · Parakeet"));
    return ModeControleVoixTexte::titre(mode) + QStringLiteral(" · ") +
           (provider ? provider->titre : L(QStringLiteral("clé requise")));
}

} // namespace TexteBadgeVoix
