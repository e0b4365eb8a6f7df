#include "kit/voice/IntentionHarlune.h"

#include "kit/voice/RealtimeFrame.h"

bool IntentionHarlune::passeParLOrchestrateur() const
{
    return std::holds_alternative<Repli>(cas) || std::holds_alternative<Verdict>(cas);
}

IntentionHarlune IntentionHarlune::decoder(const QString &nom, const QString &argsJSON)
{
    const QJsonObject args = RealtimeFrame::objet(argsJSON);
    auto texte = [&](const char *cle) { return RealtimeFrame::texte(QString::fromLatin1(cle), args); };
    auto drapeau = [&](const char *cle, bool defaut) {
        return RealtimeFrame::booleen(QString::fromLatin1(cle), args, defaut);
    };
    if (nom == u"dicter")
        return {Dicter{texte("agent"), texte("texte"), drapeau("valider", true)}};
    if (nom == u"focus")
        return {Focus{texte("cible")}};
    if (nom == u"aller_scene")
        return {AllerScene{texte("nom")}};
    if (nom == u"ouvrir_agent")
        return {OuvrirAgent{texte("cli"), texte("dossier"), texte("hote")}};
    if (nom == u"ouvrir_web")
        return {OuvrirWeb{texte("cible"), drapeau("externe", false)}};
    if (nom == u"lire")
        return {Lire{texte("agent"), drapeau("depuis_prompt", false)}};
    if (nom == u"resumer")
        return {Resumer{texte("agent")}};
    if (nom == u"etat")
        return {Etat{}};
    if (nom == u"handle_command")
        return {Repli{RealtimeFrame::commandText(argsJSON)}};
    if (nom == u"confirm")
        return {Verdict{RealtimeFrame::verdict(argsJSON)}};
    return {Inconnue{nom}};
}
