#include "voice/RoutageVoix.h"

#include "shell/Traduction.h"

namespace RoutageVoix {

CheminVoix chemin(ModeControleVoix mode, GesteVoix geste, bool cleDisponible)
{
    const ModeControleVoix m = cleDisponible ? mode : ModeControleVoix::local;
    switch (geste) {
    case GesteVoix::commande:
        return {m == ModeControleVoix::conversationnel ? CheminVoix::Genre::conversation
                                                       : CheminVoix::Genre::captureCommande,
                {}};
    case GesteVoix::dictee:
        return {CheminVoix::Genre::captureDictee, {}};
    case GesteVoix::conversation:
        if (m != ModeControleVoix::local)
            return {CheminVoix::Genre::conversation, {}};
        return {CheminVoix::Genre::refus,
                L("Le mode Local ne converse pas — choisissez Conversationnel ou Fusion.")};
    }
    return {};
}

} // namespace RoutageVoix

namespace TapFusion {

bool estTap(ModeControleVoix mode, GesteVoix geste, double duree)
{
    return mode == ModeControleVoix::fusion && geste == GesteVoix::commande && duree < seuilSecondes;
}

} // namespace TapFusion

namespace ActivationVoixTexte {

QString brut(ActivationVoix a)
{
    return a == ActivationVoix::bascule ? QStringLiteral("bascule") : QStringLiteral("maintenir");
}

ActivationVoix depuis(const QString &texte)
{
    return texte == QLatin1String("bascule") ? ActivationVoix::bascule : ActivationVoix::maintenir;
}

} // namespace ActivationVoixTexte
