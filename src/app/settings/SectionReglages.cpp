#include "settings/SectionReglages.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <array>
#include <utility>

namespace {

using S = SectionReglages;
using U = SousSectionReglages;

struct FicheSection {
    S section;
    const char *raw;
    const char *titre;
    const char *sousTitre;
    const char *glyphe;
};

// Sidebar order.
constexpr std::array<FicheSection, 11> fiches{{
    {S::voix, "voix", "Voix", "Mode de contrôle, modèle temps réel, micro, touches.", "waveform"},
    {S::ssh, "ssh", "Serveurs SSH", "Les machines où « ouvre un agent claude sur … » sait aller.", "network"},
    {S::ravinel, "ravinel", "Ravinel", "L'iPhone qui rebranche vos sessions : prérequis et QR d'appairage.", "iphone"},
    {S::agents, "agents", "Agents & CLIs", "Les lanceurs, leurs flags, les sessions tmux, les indicatifs.", "terminal.fill"},
    {S::apparence, "apparence", "Apparence", "Thème et son décor, police du terminal, canvas.", "paintbrush.fill"},
    {S::son, "son", "Son", "Les sons d'événements et la force de la voix.", "speaker.wave.2.fill"},
    {S::raccourcis, "raccourcis", "Raccourcis", "Les touches montées dans l'app.", "keyboard"},
    {S::resumes, "resumes", "Résumés vivants", "Le titrage de ce que fait chaque agent, et sa cadence.", "text.quote"},
    {S::veilleuse, "veilleuse", "Veilleuse", "Quand la volerie part chasser.", "moon.stars.fill"},
    {S::majs, "majs", "Mises à jour",
     "La version installée ; les mises à jour arrivent avec les paquets du système.", "arrow.down.circle.fill"},
    {S::langue, "langue", "Langue", "La langue de l'interface.", "globe"},
}};

struct FicheSous {
    U sous;
    const char *raw;
    const char *titre;
    S section;
};

// In section order, so each section's anchors read in their own order.
constexpr std::array<FicheSous, 32> fichesSous{{
    {U::mode, "mode", "Mode", S::voix},
    {U::cles, "cles", "Comptes & clés", S::voix},
    {U::tempsReel, "tempsReel", "Temps réel", S::voix},
    {U::sortie, "sortie", "Sortie vocale", S::voix},
    {U::micro, "micro", "Micro", S::voix},
    {U::activation, "activation", "Activation", S::voix},
    {U::touches, "touches", "Touches", S::voix},
    {U::dictee, "dictee", "Dictée", S::voix},
    {U::porte, "porte", "Porte de commande", S::voix},
    {U::diagnostic, "diagnostic", "Diagnostic", S::voix},
    {U::sshMode, "sshMode", "Mode direct", S::ssh},
    {U::sshHotes, "sshHotes", "Hôtes SSH", S::ssh},
    {U::ravinelPrerequis, "ravinelPrerequis", "Prérequis", S::ravinel},
    {U::ravinelAppairage, "ravinelAppairage", "Appairage", S::ravinel},
    {U::agentsCommunication, "agentsCommunication", "Communication", S::agents},
    {U::agentsLanceurs, "agentsLanceurs", "Lanceurs", S::agents},
    {U::agentsSessions, "agentsSessions", "Sessions", S::agents},
    {U::apparenceTheme, "apparenceTheme", "Thème", S::apparence},
    {U::apparenceCanvas, "apparenceCanvas", "Canvas", S::apparence},
    {U::apparenceTerminal, "apparenceTerminal", "Terminal", S::apparence},
    {U::sonEvenements, "sonEvenements", "Événements", S::son},
    {U::sonParole, "sonParole", "Parole", S::son},
    {U::raccourcisClavier, "raccourcisClavier", "Clavier", S::raccourcis},
    {U::raccourcisCanvas, "raccourcisCanvas", "Canvas", S::raccourcis},
    {U::resumesTitrage, "resumesTitrage", "Titrage", S::resumes},
    {U::resumesCadence, "resumesCadence", "Cadence", S::resumes},
    {U::veilleuseSeuil, "veilleuseSeuil", "Seuil", S::veilleuse},
    {U::veilleuseComportement, "veilleuseComportement", "Comportement", S::veilleuse},
    {U::majsVersion, "majsVersion", "Version", S::majs},
    {U::majsMisesAJour, "majsMisesAJour", "Mises à jour", S::majs},
    {U::langueInterface, "langueInterface", "Interface", S::langue},
    {U::langueVoix, "langueVoix", "Voix", S::langue},
}};

const FicheSection &fiche(S section) { return fiches[std::size_t(std::to_underlying(section))]; }
const FicheSous &fiche(U sous) { return fichesSous[std::size_t(std::to_underlying(sous))]; }

struct MotsCles {
    S section;
    std::initializer_list<const char *> mots;
};

// Walked in order, first keyword found wins: short words match inside longer ones on purpose.
const std::array<MotsCles, 11> &motsCles()
{
    static const std::array<MotsCles, 11> table{{
        {S::ssh, {"serveurs ssh", "serveur ssh", "ssh", "hotes", "hote", "mode direct"}},
        {S::ravinel, {"ravinel", "iphone", "appairage", "appairer", "qr", "telephone"}},
        {S::agents, {"agents & clis", "agents et clis", "agents", "agent", "clis", "cli", "lanceurs", "lanceur",
                     "flags", "indicatifs", "indicatif", "sessions tmux", "tmux"}},
        {S::voix, {"reglages de la voix", "reglage de la voix", "voix", "voice", "micro", "dictee", "temps reel",
                   "comptes & cles", "comptes et cles", "comptes", "cles", "cle", "connexions", "connexion",
                   "connecteurs", "connecteur", "connections", "accounts", "keys"}},
        {S::apparence, {"apparence", "theme", "themes", "fond d ecran", "fond", "police", "appearance"}},
        {S::son, {"son", "sons", "audio", "volume", "volumes", "sound"}},
        {S::raccourcis, {"raccourcis", "raccourci", "clavier", "shortcuts"}},
        {S::resumes, {"resumes vivants", "resumes", "resume", "resumeur", "titres", "titrage"}},
        {S::veilleuse, {"veilleuse", "veille", "chasse de nuit"}},
        {S::majs, {"mises a jour", "mise a jour", "maj", "majs", "updates", "update", "version"}},
        {S::langue, {"langue", "language"}},
    }};
    return table;
}

} // namespace

namespace SectionsReglages {

QList<SectionReglages> toutes()
{
    QList<SectionReglages> liste;
    for (const FicheSection &f : fiches)
        liste.append(f.section);
    return liste;
}

QString toRaw(SectionReglages section) { return QString::fromLatin1(fiche(section).raw); }

std::optional<SectionReglages> fromRaw(const QString &texte)
{
    for (const FicheSection &f : fiches)
        if (texte == QLatin1StringView(f.raw))
            return f.section;
    return std::nullopt;
}

QString titre(SectionReglages section) { return L(QString::fromUtf8(fiche(section).titre)); }
QString sousTitre(SectionReglages section) { return L(QString::fromUtf8(fiche(section).sousTitre)); }
QString glyphe(SectionReglages section) { return QString::fromLatin1(fiche(section).glyphe); }

QList<SousSectionReglages> sousSections(SectionReglages section)
{
    QList<SousSectionReglages> liste;
    for (const FicheSous &f : fichesSous)
        if (f.section == section)
            liste.append(f.sous);
    return liste;
}

QString toRaw(SousSectionReglages sous) { return QString::fromLatin1(fiche(sous).raw); }

std::optional<SousSectionReglages> sousFromRaw(const QString &texte)
{
    for (const FicheSous &f : fichesSous)
        if (texte == QLatin1StringView(f.raw))
            return f.sous;
    return std::nullopt;
}

QString titre(SousSectionReglages sous) { return L(QString::fromUtf8(fiche(sous).titre)); }
SectionReglages section(SousSectionReglages sous) { return fiche(sous).section; }

SectionReglages resoudre(const std::optional<QString> &texte)
{
    if (!texte)
        return S::voix;
    const QString plie = Pliage::plier(*texte).trimmed();
    if (plie.isEmpty())
        return S::voix;
    if (const auto exacte = fromRaw(plie))
        return *exacte;
    for (const MotsCles &m : motsCles())
        for (const char *mot : m.mots)
            if (plie.contains(QLatin1StringView(mot)))
                return m.section;
    return S::voix;
}

} // namespace SectionsReglages
