#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "orchestrator/Agents.h"

namespace Intents {

using namespace outils;

namespace {

// What follows the first marker, in the markers' order, that leaves something after it.
std::optional<QString> apresMarqueur(const QString &s, std::initializer_list<QStringView> marqueurs)
{
    for (QStringView marqueur : marqueurs) {
        const qsizetype i = s.indexOf(marqueur);
        if (i < 0)
            continue;
        const QString reste = s.mid(i + marqueur.size()).trimmed();
        if (!reste.isEmpty())
            return reste;
    }
    return std::nullopt;
}

bool commenceParUn(const QString &texte, std::initializer_list<QStringView> debuts)
{
    return std::any_of(debuts.begin(), debuts.end(), [&](QStringView d) { return texte.startsWith(d); });
}

} // namespace

QString nomSkill(const QString &s)
{
    return apresMarqueur(s, {u" la skill ", u" le skill ", u" the skill ", u" skill ", u" la competence "})
        .value_or(QString());
}

std::optional<QString> sujetMemoire(const QString &s)
{
    return apresMarqueur(plier(s), {u" sur ", u" a propos de ", u" about ", u" concernant ", u" la dessus"});
}

Resultat adeMemoire(const QString &texte, const QString &brut)
{
    if (contientUn(texte, {u"appris", u"learned", u"learn"}) &&
        (commenceParUn(texte, {u"qu ", u"que", u"what"}) || contientUn(texte, {u"tu as appris", u"as tu appris"})))
        return IntentADE::ApprisCetteNuit{};
    if (contientUn(texte, {u"skill", u"competence"})) {
        if (const auto actif = basculeVerbe(texte))
            return IntentADE::BasculerSkill{nomSkill(texte), *actif};
        if (contientUn(texte, {u"fais en une skill", u"fais une skill", u"cree une skill", u"creer une skill",
                               u"transforme", u"range ca en skill", u"make a skill", u"create a skill",
                               u"turn this into a skill"}))
            return IntentADE::CreerSkill{nomSkill(texte)};
    }
    if (const auto fait = Agents::faitARetenir(brut))
        return IntentADE::Retenir{*fait};
    if (isMemory(brut.toLower()) || commenceParUn(texte, {u"cherche dans la memoire", u"cherche en memoire"}))
        return IntentADE::ChercherMemoire{sujetMemoire(brut).value_or(brut)};
    // A question put to what was kept: « rappelle-moi le port dev », « what do I know about the demo ».
    if (const auto p = premierPrefixe(
            texte, {u"rappelle moi ", u"rappelle nous ", u"remind me of ", u"remind me about ", u"remind me ",
                    u"qu est ce que je sais sur ", u"qu est ce que je sais de ", u"qu est ce qu on sait sur ",
                    u"que sais tu sur ", u"que sais tu de ", u"que sais tu du ", u"que sait on sur ",
                    u"what do i know about ", u"what do you know about ", u"what do we know about "})) {
        const QString sujet = p->reste.trimmed();
        if (!sujet.isEmpty())
            return IntentADE::ChercherMemoire{sujet};
    }
    return std::nullopt;
}

Resultat adeQuotas(const QString &texte)
{
    if (contientUn(texte, {u"cerveau", u"backend", u"brain", u"modele"}) &&
        (commenceParUn(texte, {u"quel", u"qui", u"which", u"what"}) || contientUn(texte, {u"tourne", u"est actif"})))
        return IntentADE::CerveauCourant{};
    for (QStringView verbe : {u"passe par", u"passe sur", u"bascule sur", u"bascule vers", u"utilise", u"prends",
                              u"switch to", u"use", u"route through"}) {
        if (!commencePar(texte, verbe))
            continue;
        for (QStringView nom :
             {u"openrouter", u"claude", u"codex", u"cerebras", u"bedrock", u"anthropic", u"harlune"}) {
            if (texte.contains(nom))
                return IntentADE::BasculerCerveau{nom.toString()};
        }
        break;
    }
    if (contientUn(texte, {u"quota", u"fenetre de contexte", u"fenetre contexte", u"context window"}) ||
        commenceParUn(texte, {u"combien il reste", u"combien reste", u"il reste combien", u"combien il me reste",
                              u"how much is left", u"how much left"}))
        return IntentADE::QuotasRestants{};
    return std::nullopt;
}

bool adeEstVeille(const QString &texte)
{
    if (!contientUn(texte, {u"veille", u"nuit", u"night"}))
        return false;
    // Orders to go to sleep, read elsewhere.
    if (commenceParUn(texte, {u"mets", u"passe en veille"}) || texte == u"veille")
        return false;
    return contientUn(texte, {u"raconte", u"resume", u"bilan", u"rapport", u"tell me", u"recap"});
}

} // namespace Intents
