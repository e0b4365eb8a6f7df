#include "kit/companions/IntentionVoix.h"

#include "kit/voice/RealtimeFrame.h"
#include "kit/voice/TexteVoix.h"

namespace {

ToucheTerminal touche(const char *id, std::initializer_list<const char *> mots, QByteArray octets, const char *libelle)
{
    QStringList m;
    for (const char *mot : mots)
        m << QString::fromUtf8(mot);
    return {QString::fromUtf8(id), m, std::move(octets), QString::fromUtf8(libelle)};
}

} // namespace

const ToucheTerminal &ToucheTerminal::entree()
{
    static const ToucheTerminal t = touche("entree", {"entree", "entrée", "enter", "retour", "valider"}, "\r", "Entrée");
    return t;
}

const ToucheTerminal &ToucheTerminal::echap()
{
    static const ToucheTerminal t = touche("echap", {"echap", "échap", "escape", "esc", "annuler"}, "\x1b", "Échap");
    return t;
}

const ToucheTerminal &ToucheTerminal::interruption()
{
    static const ToucheTerminal t =
        touche("ctrl-c", {"ctrl c", "controle c", "contrôle c", "interrompre", "stop"}, "\x03", "Ctrl-C");
    return t;
}

const ToucheTerminal &ToucheTerminal::haut()
{
    static const ToucheTerminal t = touche("haut", {"haut", "fleche haut", "flèche haut", "up"}, "\x1b[A", "Haut");
    return t;
}

const ToucheTerminal &ToucheTerminal::bas()
{
    static const ToucheTerminal t = touche("bas", {"bas", "fleche bas", "flèche bas", "down"}, "\x1b[B", "Bas");
    return t;
}

const ToucheTerminal &ToucheTerminal::tabulation()
{
    static const ToucheTerminal t = touche("tab", {"tab", "tabulation", "completer", "compléter"}, "\t", "Tab");
    return t;
}

const QList<ToucheTerminal> &ToucheTerminal::toutes()
{
    static const QList<ToucheTerminal> liste = {entree(), echap(), interruption(), haut(), bas(), tabulation()};
    return liste;
}

std::optional<ToucheTerminal> ToucheTerminal::reconnue(const QString &mot)
{
    const QString n = TexteVoix::normaliser(mot);
    if (n.isEmpty())
        return std::nullopt;
    for (const ToucheTerminal &t : toutes()) {
        if (t.id == n)
            return t;
        for (const QString &m : t.mots)
            if (TexteVoix::normaliser(m) == n)
                return t;
    }
    return std::nullopt;
}

bool IntentionVoix::estLongue() const
{
    return std::holds_alternative<DemanderHermes>(cas) || std::holds_alternative<PlateauMac>(cas);
}

IntentionVoix IntentionVoix::decoder(const QString &nom, const QString &argsJSON)
{
    const QJsonObject args = RealtimeFrame::objet(argsJSON);
    auto texte = [&](const char *cle) { return RealtimeFrame::texte(QString::fromLatin1(cle), args); };
    if (nom == u"regarder_agent")
        return {Regarder{texte("agent")}};
    if (nom == u"dicter")
        return {Dicter{texte("agent"), texte("texte"), RealtimeFrame::booleen(QStringLiteral("valider"), args, true)}};
    if (nom == u"touche") {
        const QString entendu = texte("touche");
        if (const auto t = ToucheTerminal::reconnue(entendu))
            return {Touche{*t, texte("agent")}};
        return {Inconnue{QStringLiteral("touche « ") + entendu + QStringLiteral(" »")}};
    }
    if (nom == u"ouvrir_ici")
        return {OuvrirIci{texte("agent"), texte("consigne"), texte("machine")}};
    if (nom == u"rebrancher")
        return {Rebrancher{texte("agent")}};
    if (nom == u"detacher")
        return {Detacher{texte("agent")}};
    if (nom == u"lire")
        return {Lire{texte("agent")}};
    if (nom == u"etat")
        return {Etat{}};
    if (nom == u"confirm")
        return {Verdict{RealtimeFrame::verdict(argsJSON)}};
    if (nom == u"demander_hermes")
        return {DemanderHermes{texte("texte")}};
    if (nom == u"aller_scene" || nom == u"ouvrir_web" || nom == u"ouvrir_agent" || nom == u"focus")
        return {PlateauMac{CommandeControle::decoder(nom, argsJSON)}};
    return {Inconnue{nom}};
}
