#include "kit/voice/TonVoix.h"

const TonVoix &TonVoix::sobre()
{
    static const TonVoix ton{QStringLiteral("sobre"),
                             QStringLiteral("Sobre"),
                             QStringLiteral("La voix du cockpit, telle qu'elle est."),
                             {},
                             std::nullopt,
                             std::nullopt,
                             false};
    return ton;
}

const TonVoix &TonVoix::dejante()
{
    static const TonVoix ton{
        QStringLiteral("dejante"),
        QStringLiteral("Déjanté"),
        QStringLiteral("Cru, sauvage, il charrie ce qui casse. Exact quand même."),
        QStringLiteral(
            "TON REGISTRE : tu es déchaînée et crue, aucune retenue, une voix chargée d'émotion. Tu jures, "
            "tu balances des vannes salées sur ce qui casse, tu charries l'opérateur et ses agents sans "
            "pitié. "
            "Jamais lisse, jamais corporate. Tu restes EXACTE : les faits que tu rapportes sont vrais, seul "
            "le ton est sale."),
        QStringLiteral("eve"),
        QStringLiteral("none"),
        false};
    return ton;
}

const TonVoix &TonVoix::sulfureux()
{
    static const TonVoix ton{QStringLiteral("sulfureux"),
                             QStringLiteral("Sulfureux"),
                             QStringLiteral("18+ — le registre vient de votre fichier Tons/sulfureux.md."),
                             {},
                             QStringLiteral("ara"),
                             QStringLiteral("none"),
                             true};
    return ton;
}

const QList<TonVoix> &TonVoix::tous()
{
    static const QList<TonVoix> tons{sobre(), dejante(), sulfureux()};
    return tons;
}

QString TonVoix::gardeFou()
{
    return QStringLiteral("CE REGISTRE NE VAUT QUE POUR CE QUE TU DIS À L'OPÉRATEUR. Le texte que tu relaies "
                          "à un agent part MOT POUR "
                          "MOT, tel que dicté : le registre n'y touche JAMAIS, ni pour l'embellir, ni pour "
                          "l'assaisonner. Les faits que "
                          "tu rapportes restent exacts, et tu appelles tes outils comme d'habitude.");
}

std::optional<TonVoix> TonVoix::parId(const std::optional<QString> &id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    for (const TonVoix &ton : tous())
        if (ton.id == *id)
            return ton;
    return std::nullopt;
}

TonVoix TonVoix::actif(const std::optional<QString> &choisi)
{
    return parId(choisi).value_or(sobre());
}

QList<TonVoix> TonVoix::offre(bool demo)
{
    QList<TonVoix> tons;
    for (const TonVoix &ton : tous())
        if (!demo || !ton.adulte)
            tons.append(ton);
    return tons;
}

QString TonVoix::composer(const QString &instructions, const TonVoix &ton)
{
    if (ton.muet())
        return instructions;
    return instructions + QStringLiteral("\n\n") + ton.bloc + u' ' + gardeFou();
}

TonVoix TonVoix::avecBloc(const QString &texte) const
{
    TonVoix copie = *this;
    copie.bloc = texte.trimmed();
    return copie;
}
