#pragma once

#include <QString>

// What a held voice key stands for, how it is held, and where the voice control mode sends it.
enum class GesteVoix { commande, dictee, conversation };
enum class ActivationVoix { maintenir, bascule };
enum class ModeControleVoix { local, conversationnel, fusion };

struct CheminVoix {
    enum class Genre { captureCommande, captureDictee, conversation, refus };
    Genre genre = Genre::captureCommande;
    QString message; // the refusal to show, for `refus`

    bool operator==(const CheminVoix &) const = default;
};

namespace RoutageVoix {
// Without a realtime key every mode counts as local.
CheminVoix chemin(ModeControleVoix mode, GesteVoix geste, bool cleDisponible);
}

namespace TapFusion {
// A command key released this quickly in fusion mode opens the conversation instead.
inline constexpr double seuilSecondes = 0.35;
bool estTap(ModeControleVoix mode, GesteVoix geste, double duree);
}

namespace ActivationVoixTexte {
QString brut(ActivationVoix a);
ActivationVoix depuis(const QString &texte);
}
