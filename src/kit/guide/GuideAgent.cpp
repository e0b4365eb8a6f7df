#include "kit/guide/GuideAgent.h"

#include "kit/door/CommandeControle.h"
#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/door/PorteMCP.h"

namespace GuideAgent {

namespace {

QString variable(const QProcessEnvironment &env, const char *nom)
{
    return env.value(QString::fromLatin1(nom)).trimmed();
}

// A door tool as the MCP server exposes it, so the rules and the tool list name the same tools.
QString outil(const char *verbe)
{
    return PorteMCP::prefixe.toString() + QString::fromLatin1(verbe);
}

QString ligneOutil(const OutilVoix &o, const QString &deuxPoints = QStringLiteral("` : "))
{
    return QStringLiteral("- `") + PorteMCP::prefixe.toString() + o.nom + deuxPoints + o.description + u'\n';
}

} // namespace

Contexte Contexte::depuisEnvironnement(const QProcessEnvironment &env, const QString &binaireCtlParDefaut,
                                       const QString &binaireMCPParDefaut)
{
    Contexte c;
    c.urlControle = variable(env, "HARLUNE_CONTROL_URL");
    if (c.urlControle.endsWith(QLatin1String("/action")))
        c.urlControle.chop(7);
    c.binaireCtl = variable(env, "HARLUNECTL");
    if (c.binaireCtl.isEmpty())
        c.binaireCtl = binaireCtlParDefaut;
    c.binaireMCP = variable(env, "HARLUNE_MCP_SERVER");
    if (c.binaireMCP.isEmpty())
        c.binaireMCP = binaireMCPParDefaut;
    c.nodeId = variable(env, "HARLUNE_NODE_ID");
    c.scene = variable(env, "HARLUNE_SCENE");
    c.cheminGuide = variable(env, "HARLUNE_AGENT_GUIDE");
    c.cheminConfigMCP = variable(env, "HARLUNE_MCP_CONFIG");
    return c;
}

QString nomFichier(const QString &session)
{
    return QStringLiteral("guide-") + session + QStringLiteral(".md");
}

QString enTete(const Contexte &contexte)
{
    QString texte = QStringLiteral(
        "# Guide de l'agent Harlune\n\n"
        "Tu tournes DANS un terminal du cockpit Harlune : un plateau Linux où cohabitent des terminaux "
        "d'agents vivants, une carte navigateur, une conversation Ridaru, des post-its et une mémoire "
        "partagée.");
    if (!contexte.scene.isEmpty())
        texte += QStringLiteral(" La scène courante s'appelle « ") + contexte.scene + QStringLiteral(" ».");
    texte += QStringLiteral(
        "\n\nSers-toi de la porte de commande dès que tu as besoin de REGARDER ou de DÉPLACER quelque chose "
        "sur le plateau. Ne demande jamais à l'humain de focaliser, d'ouvrir, de fermer ou de relancer une "
        "fenêtre à ta place quand un outil `hrl_*` ou une commande `harlunectl` sait le faire.\n");
    return texte;
}

QString sectionEnvironnement(const Contexte &contexte)
{
    QStringList lignes;
    const auto poser = [&lignes](const char *nom, const QString &valeur) {
        if (!valeur.isEmpty())
            lignes << QStringLiteral("- `") + QString::fromLatin1(nom) + u'=' + valeur + u'`';
    };
    poser("HARLUNE_CONTROL_URL", contexte.urlControle);
    poser("HARLUNECTL", contexte.binaireCtl);
    poser("HARLUNE_MCP_SERVER", contexte.binaireMCP);
    poser("HARLUNE_NODE_ID", contexte.nodeId);
    poser("HARLUNE_AGENT_GUIDE", contexte.cheminGuide);
    poser("HARLUNE_MCP_CONFIG", contexte.cheminConfigMCP);
    const QString liste =
        lignes.isEmpty()
            ? QStringLiteral(
                  "- (aucune variable de contrôle dans cet environnement : la porte est fermée, ou tu "
                  "n'as pas été lancé par le cockpit.)")
            : lignes.join(u'\n');
    // The token itself never enters the guide: agents copy what they read.
    return QStringLiteral("## Environnement\n\n") + liste +
           QStringLiteral("\n\n`HARLUNE_CONTROL_TOKEN` porte le bearer de la porte. Il est dans ton "
                          "environnement, jamais dans ce document : ne le recopie nulle part.\n");
}

QString sectionMCP(const Contexte &contexte)
{
    // The name under which every terminal's MCP configuration declares the door.
    return sectionMCP(contexte, InjectionPorte::nomServeur.toString());
}

QString sectionMCP(const Contexte &contexte, const QString &serveurMCP)
{
    QString texte =
        QStringLiteral(
            "## MCP\n\nQuand ton CLI expose des outils MCP, préfère le serveur nommé `%1` : c'est la "
            "porte elle-même, en direct. Le binaire est `$HARLUNE_MCP_SERVER` ; une config prête à "
            "coller sort de `$HARLUNECTL mcp-config`.")
            .arg(serveurMCP);
    if (!contexte.cheminConfigMCP.isEmpty())
        texte += QStringLiteral("\nLa même config est déjà écrite dans `$HARLUNE_MCP_CONFIG`.");
    texte += QStringLiteral("\n\nLes outils disponibles :\n");
    for (const OutilVoix &o : CommandeControle::outilsPorte())
        texte += ligneOutil(o);
    texte += ligneOutil(PorteMCP::outilGuide());
    return texte;
}

QString sectionRepliCLI()
{
    return QStringLiteral(
               "\n## Repli CLI\n\n"
               "Sans outils MCP (gemini, grok, un simple shell), tout passe par `$HARLUNECTL` — les mêmes "
               "verbes, "
               "les "
               "mêmes arguments, la sortie humaine par défaut et `--json` pour le corps brut :\n\n"
               "- `$HARLUNECTL etat --json`\n"
               "- `$HARLUNECTL focus Merlin`\n"
               "- `$HARLUNECTL dicter \"lance les tests\" --agent Milan`\n"
               "- `$HARLUNECTL lire_terminal Merlin --depuis-prompt`\n"
               "- `$HARLUNECTL attendre Merlin --jusqu-a fini --timeout-s 120`\n"
               "- `$HARLUNECTL shell \"make test\"`\n"
               "- `$HARLUNECTL ouvrir_web debian.org`\n"
               "- `$HARLUNECTL ouvrir_web ./rapport.html`\n"
               "- `$HARLUNECTL capture --chemin %1/canvas.png`\n"
               "- `$HARLUNECTL retiens \"le port dev est 5173\"`\n"
               "- `$HARLUNECTL rappelle port --limite 3`\n"
               "- `$HARLUNECTL fini --note \"lot C livré\"`\n"
               "- `$HARLUNECTL bloque \"il me faut le mot de passe staging\"`\n\n"
               "`$HARLUNECTL --help` liste TOUS les verbes, générés depuis la même table que les outils "
               "ci-dessus. "
               "Le code de sortie est ≠ 0 dès que la porte refuse : de quoi enchaîner dans un script.\n")
        .arg(PorteControle::dossierTemporaire());
}

QString sectionRegles()
{
    QString texte = QStringLiteral("## Règles de conduite\n\n");
    texte +=
        QStringLiteral("- Appelle `%1` (ou `$HARLUNECTL etat --json`) AVANT d'agir sur ce qui existe déjà : "
                       "c'est lui qui donne les noms exacts des agents et des fenêtres, et ces noms sont les "
                       "cibles valides de tous les autres verbes. Ne devine jamais un nom.\n")
            .arg(outil("etat"));
    texte += QStringLiteral(
                 "- La mémoire du canvas est ta mémoire CANONIQUE. `%1` pour ce qu'un autre agent du "
                 "plateau pourrait avoir besoin de savoir (décisions, pièges, où vivent les choses, ce "
                 "que tu viens de finir), `%2` avant de re-déduire un contexte. Garde ta mémoire privée "
                 "pour tes brouillons : elle, personne d'autre ne la lit.\n")
                 .arg(outil("retiens"), outil("rappelle"));
    texte +=
        QStringLiteral("- `%1` est le SEUL signal de fin, et `%2` le seul signal d'arrêt. Si tu t'arrêtes "
                       "sans rien dire, le cockpit ne sait pas si tu as réussi, échoué, ou disparu — et les "
                       "relais armés sur « quand X aura fini » ne partent pas.\n")
            .arg(outil("fini"), outil("bloque"));
    texte += QStringLiteral(
                 "- Un serveur, un watcher, une compilation qui tourne longtemps : `%1` sans cible, "
                 "pour que le cockpit ouvre un terminal DÉDIÉ. Garde le tien pour raisonner et éditer — "
                 "un `npm run dev` dans ton propre terminal te bloque toi.\n")
                 .arg(outil("shell"));
    texte +=
        QStringLiteral("- Pour savoir si un autre agent a avancé, `%1` plutôt que relire l'écran en boucle : "
                       "c'est le seul verbe qui prend son temps, et il rend toujours ce qui s'est passé "
                       "(atteint, timeout ou mort).\n")
            .arg(outil("attendre"));
    texte +=
        QStringLiteral("- Un TEXTE se colle (`%1`, `%2`) ; une TOUCHE se frappe (`%3`) — un menu, un `esc`, "
                       "un `ctrl+c` ne passent jamais par un texte.\n")
            .arg(outil("dicter"), outil("souffler"), outil("envoyer_touches"));
    texte += QStringLiteral(
                 "- Un FICHIER que tu produis pour qu'il soit REGARDÉ (un rapport html, un graphe svg) "
                 "se montre sur le plateau : `open rapport.html` suffit — le cockpit route `open` vers "
                 "sa carte Navigateur, tu n'as rien à faire de plus. `%1` ou `$HARLUNECTL ouvrir_web "
                 "<chemin>` font la même chose quand tu préfères un outil. Ce qui n'est pas une page "
                 "(image, pdf) part à l'outil natif, comme toujours ; ajoute `--externe` pour forcer le "
                 "navigateur du système.\n")
                 .arg(outil("ouvrir_web"));
    texte +=
        QStringLiteral("- Pour VOIR ce que tu viens de changer, `%1` (la fenêtre, un terminal) ou `%2` (la "
                       "page rendue). Une question visuelle se tranche sur une image, pas sur une "
                       "supposition.\n")
            .arg(outil("capture"), outil("capture_web"));
    texte += QStringLiteral(
                 "- Aucun verbe dédié ne convient ? `%1` transmet la demande au cockpit telle qu'elle a "
                 "été dite. C'est le repli, pas le premier réflexe.\n")
                 .arg(outil("commande"));
    return texte;
}

QString markdown(const Contexte &contexte)
{
    return markdown(contexte, InjectionPorte::nomServeur.toString());
}

QString markdown(const Contexte &contexte, const QString &serveurMCP)
{
    return enTete(contexte) + u'\n' + sectionEnvironnement(contexte) + u'\n' +
           sectionMCP(contexte, serveurMCP) + sectionRepliCLI() + u'\n' + sectionRegles();
}

} // namespace GuideAgent
