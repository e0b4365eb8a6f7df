#include "kit/door/CommandeControle.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using CC = CommandeControle;

TEST(OutilsPorte, TableListsTheThirtyThreeVerbsInOrder)
{
    const QStringList attendus{
        "etat",   "focus",    "aller_scene", "dicter",      "ouvrir_agent", "ouvrir_web",    "lire",
        "resumer", "retiens", "rappelle",    "commande",    "pondre_agent", "souffler",      "lire_terminal",
        "taches", "shell",    "capture",     "capture_web", "diffuser",     "fini",          "bloque",
        "postit", "nommer_zone", "relancer_agent", "script", "ouvrir_chat", "message_chat", "attendre",
        "envoyer_touches", "ranger", "nommage", "fermer", "fermer_tout"};
    QStringList noms;
    QStringList booleens;
    for (const OutilVoix &outil : CC::outilsPorte()) {
        noms.append(outil.nom);
        EXPECT_FALSE(outil.description.isEmpty()) << qPrintable(outil.nom);
        for (const ParamVoix &p : outil.parametres) {
            EXPECT_FALSE(p.description.isEmpty()) << qPrintable(outil.nom + u'.' + p.nom);
            if (p.genre == ParamVoix::Genre::booleen)
                booleens.append(outil.nom + u'.' + p.nom);
        }
        // The decoder knows every verb of the table.
        EXPECT_FALSE(std::holds_alternative<CC::Inconnue>(CC::decoder(outil.nom, QStringLiteral("{}")).cas))
            << qPrintable(outil.nom);
    }
    EXPECT_EQ(noms, attendus);
    EXPECT_EQ(booleens, (QStringList{"dicter.valider", "ouvrir_web.externe", "lire_terminal.depuis_prompt",
                                     "capture.inline", "capture_web.inline", "diffuser.scene_seulement"}));
}

TEST(OutilsPorte, RowsCarryTheirOwnTexts)
{
    const auto ligne = [](const char *nom) {
        for (const OutilVoix &outil : CC::outilsPorte()) {
            if (outil.nom == QLatin1String(nom))
                return outil;
        }
        return OutilVoix{};
    };
    const OutilVoix fini = ligne("fini");
    EXPECT_EQ(fini.description,
              QStringLiteral("LE PIPE — un agent DÉCLARE qu'il a fini son travail, et le cockpit le sait sur-le-champ : "
                             "la pastille passe au repos et les relais armés sur « quand X aura fini » se déclenchent. "
                             "C'est le verbe qu'un CLI s'appelle À LUI-MÊME depuis son terminal (harlunectl fini), pas un "
                             "ordre donné à un autre. L'inverse est bloque. Pour SAVOIR où en sont les tâches, c'est taches."));
    EXPECT_EQ(fini.parametres,
              (QList<ParamVoix>{{"note", ParamVoix::Genre::texte,
                                 QStringLiteral("Ce qui a été fait, en une phrase. Facultatif — c'est le journal qui la porte."), false},
                                {"agent", ParamVoix::Genre::texte,
                                 QStringLiteral("Qui déclare. Vide = l'agent du terminal appelant (HARLUNE_NODE_ID)."), false}}));
    EXPECT_EQ(ligne("nommage").parametres.value(0).description,
              QStringLiteral("Les indicatifs séparés par des virgules, dans l'ordre où ils seront distribués : « Mal, Zoe, "
                             "Wash ». Un tableau JSON ([\"Mal\",\"Zoe\"]) est accepté aussi. Une chaîne VIDE demande "
                             "explicitement le retour au roster d'usine."));
    EXPECT_TRUE(ligne("taches").parametres.isEmpty());
    const QList<ParamVoix> attendre = ligne("attendre").parametres;
    ASSERT_EQ(attendre.size(), 4);
    EXPECT_EQ(attendre.at(3).description, QStringLiteral("Combien de secondes au plus. Défaut 60, plafond 300."));
}

TEST(OutilsPorte, BooleanFlagsOfAVerb)
{
    const struct {
        const char *verbe;
        QSet<QString> attendu;
    } cas[] = {
        {"dicter", {"valider"}},
        {"TYPE", {"valider"}},
        {"ouvrir_web", {"externe"}},
        {"lire-terminal", {"depuis_prompt", "depuis-prompt"}},
        {"capture", {"inline"}},
        {"capture_web", {"inline"}},
        {"broadcast", {"scene_seulement", "scene-seulement"}},
        {"attendre", {}},
        {"danse", {}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(CC::drapeauxBooleens(QString::fromUtf8(c.verbe)), c.attendu) << c.verbe;
}

TEST(OutilsPorte, GenericBodyFromPositionalsOptionsAndFlags)
{
    const struct {
        const char *verbe;
        QStringList positionnels;
        QMap<QString, QString> options;
        QSet<QString> drapeaux;
        QJsonObject attendu;
    } cas[] = {
        {"dicter", {"lance les tests", "Merlin"}, {}, {},
         {{"action", "dicter"}, {"texte", "lance les tests"}, {"agent", "Merlin"}}},
        {"dicter", {"t"}, {{"valider", "non"}}, {}, {{"action", "dicter"}, {"texte", "t"}, {"valider", true}}},
        {"dicter", {"t"}, {{"valider", "FALSE"}}, {}, {{"action", "dicter"}, {"texte", "t"}, {"valider", false}}},
        {"dicter", {"t"}, {{"valider", ""}}, {}, {{"action", "dicter"}, {"texte", "t"}, {"valider", true}}},
        {"dicter", {"t"}, {}, {"valider"}, {{"action", "dicter"}, {"texte", "t"}, {"valider", true}}},
        {"bloque", {"Merlin"}, {{"raison", "permission"}}, {},
         {{"action", "bloque"}, {"raison", "permission"}, {"agent", "Merlin"}}},
        // Optional parameters wait behind the required ones, whatever their row order.
        {"fini", {"fait", "Merlin"}, {}, {}, {{"action", "fini"}, {"note", "fait"}, {"agent", "Merlin"}}},
        {"attendre", {"Merlin", "besoin"}, {}, {}, {{"action", "attendre"}, {"agent", "Merlin"}, {"jusqu_a", "besoin"}}},
        {"attendre", {"Merlin"}, {{"jusqu-a", "mort"}}, {}, {{"action", "attendre"}, {"agent", "Merlin"}, {"jusqu_a", "mort"}}},
        {"attendre", {"Merlin"}, {{"jusqu-a", "mort"}, {"jusqu_a", "fini"}}, {},
         {{"action", "attendre"}, {"agent", "Merlin"}, {"jusqu_a", "fini"}}},
        {"pondre_agent", {"fais-le"}, {{"cli", "claude"}}, {},
         {{"action", "pondre_agent"}, {"cli", "claude"}, {"prompt", "fais-le"}}},
        {"shell", {"git status", "t1"}, {}, {}, {{"action", "shell"}, {"commande", "git status"}, {"cible", "t1"}}},
        {"ranger", {"grille"}, {}, {}, {{"action", "ranger"}, {"plan", "grille"}}},
        {"etat", {"json"}, {}, {}, {{"action", "etat"}, {"format", "json"}}},
        {"taches", {"a", "b"}, {{"x", "y"}}, {"z"}, {{"action", "taches"}}},
        {"lire_terminal", {"Merlin"}, {}, {"depuis-prompt"}, {{"action", "lire_terminal"}, {"agent", "Merlin"}, {"depuis_prompt", true}}},
        {"focus", {"Merlin", "Milan", "Harfang"}, {}, {}, {{"action", "focus"}, {"cible", "Merlin"}}},
        {"Fermer-Tout", {}, {}, {}, {{"action", "fermer_tout"}}},
        {"close_all", {"Merlin"}, {}, {}, {{"action", "fermer_tout"}, {"sauf", "Merlin"}}},
        // A flag names a Boolean only; an option that names no parameter is ignored.
        {"dicter", {}, {{"inconnu", "x"}}, {"texte"}, {{"action", "dicter"}}},
        {" Danse ", {"a"}, {}, {}, {{"action", "danse"}}},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(CC::chargeGenerique(QString::fromUtf8(c.verbe), c.positionnels, c.options, c.drapeaux), c.attendu)
            << c.verbe << " " << qPrintable(c.positionnels.join(u'|'));
    }
}

} // namespace
