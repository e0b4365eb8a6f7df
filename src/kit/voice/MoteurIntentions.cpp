#include "kit/voice/MoteurIntentions.h"

#include "kit/texte/Graphemes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace AdressesVoix {

QString brut(AdresseVoix adresse)
{
    return adresse == AdresseVoix::microOuvert ? QStringLiteral("microOuvert")
                                               : QStringLiteral("pressionTouche");
}

std::optional<AdresseVoix> depuisBrut(const QString &texte)
{
    for (AdresseVoix a : toutes)
        if (brut(a) == texte)
            return a;
    return std::nullopt;
}

} // namespace AdressesVoix

namespace MoteurIntentions {

namespace {

const QString rien = QStringLiteral(R"({"action":"rien"})");

QString regles()
{
    const QString q = QStringLiteral("\"");
    auto cite = [&](const char *mot) { return q + QString::fromUtf8(mot) + q; };
    QStringList lignes{
        QStringLiteral("."),
        QString(),
        QStringLiteral("RENDS EXACTEMENT CE JSON, sans prose, sans balises de code :"),
        QStringLiteral(
            R"({"adressee": <bool>, "confiance": <0..1>, "raison": "<8 mots max>", "commandes": [ … ]})"),
        QString(),
        QStringLiteral("Les commandes possibles (n'emploie QUE celles-là, avec les champs utiles) :"),
        QStringLiteral(
            R"(- {"action":"dicter","agent":"<nom|null>","texte":"<consigne mot pour mot>","valider":true})"),
        QStringLiteral(R"(- {"action":"focus","cible":"<nom d'agent ou de fenêtre>"})"),
        QStringLiteral(R"(- {"action":"aller_scene","nom":"<nom de scène>"})"),
        QStringLiteral(
            R"(- {"action":"ouvrir_agent","cli":"<claude|codex|grok|gemini|kimi>","dossier":"<chemin|null>","hote":"<hôte|null>"})"),
        QStringLiteral(R"(- {"action":"ouvrir_web","cible":"<url ou recherche>","externe":false})"),
        QStringLiteral(R"(- {"action":"lire","agent":"<nom|null>","depuis_prompt":<bool>})"),
        QStringLiteral(R"(- {"action":"resumer","agent":"<nom|null>"})"),
        QStringLiteral(R"(- {"action":"etat"})"),
        QStringLiteral(R"(- {"action":"repli","texte":"<la phrase entière>"})"),
        QStringLiteral(R"(- {"action":"rien"})"),
        QString(),
        QStringLiteral("RÈGLES QUI COMPTENT :"),
        QStringLiteral(
            "- DICTER EXIGE UNE ADRESSE. « dis à Merlin de… », « envoie à Milan : … », « Merlin, … » → tu "
            "retires l'adresse et tu gardes le reste MOT POUR MOT, tournures familières comprises. Tu ne "
            "résumes pas, tu ne corriges pas, tu n'enrichis pas : tu es le microphone, pas l'auteur. SANS "
            "destinataire nommé, ce n'est JAMAIS ") +
            cite("dicter") +
            QStringLiteral(" — un ordre au cockpit (« retiens que… », « lance une mission… », « coupe la "
                           "musique ») part "
                           "en ") +
            cite("repli") + QStringLiteral(", il ne se tape pas dans le terminal de quelqu'un."),
        QStringLiteral("- LES NOMS SONT CEUX DU PLATEAU (Merlin, Milan…), JAMAIS le nom du CLI. Un nom "
                       "absent du plateau "
                       "avec un verbe d'ouverture est une DEMANDE D'OUVERTURE, pas un focus."),
        QStringLiteral("- PLUSIEURS CONSIGNES DANS UNE PHRASE = plusieurs commandes, DANS L'ORDRE dit. « "
                       "coupe la musique "
                       "puis résume » en fait deux. Si l'opérateur se corrige (« en fait, d'abord… »), tu "
                       "RÉORDONNES et tu "
                       "n'empiles jamais la consigne annulée."),
        QStringLiteral(
            "- CE QUI N'A PAS DE COMMANDE DÉDIÉE (missions, mémoire, musique, documents, thèmes, quotas, "
            "questions ouvertes) part en ") +
            cite("repli") +
            QStringLiteral(
                " avec la phrase ENTIÈRE. Le repli n'est pas un échec : c'est la porte de l'orchestrateur."),
        QStringLiteral(
            "- LES YEUX : « qu'est-ce qu'il raconte », « il dit quoi », « qu'est-ce qu'il attend », « quelle "
            "erreur il affiche » → ") +
            cite("lire") +
            QStringLiteral(" (depuis_prompt=true quand on demande ce qu'il a RÉPONDU depuis la dernière "
                           "consigne). « résume "
                           "ce qu'il a fait » → ") +
            cite("resumer") +
            QStringLiteral(". Personne de nommé = agent null : c'est celui qu'on regarde, et le cockpit le "
                           "sait mieux que "
                           "toi."),
        QStringLiteral("- TU N'INVENTES NI CHEMIN, NI URL, NI NOM. Dans le doute, ") + cite("repli") + u'.',
        QStringLiteral("- AUCUNE prose, AUCUN commentaire, AUCUNE balise ```."),
    };
    return lignes.join(u'\n') + QStringLiteral("\n\n");
}

// A string member, trimmed; "null" in any case reads as empty, as does anything but a string.
QString texte(const QJsonObject &o, const char *cle)
{
    const QJsonValue v = o.value(QLatin1StringView(cle));
    if (!v.isString())
        return {};
    const QString t = v.toString().trimmed();
    return t.toLower() == u"null" ? QString() : t;
}

QString texteOu(const QJsonObject &o, const char *cle, const char *sinon)
{
    const QString t = texte(o, cle);
    return t.isEmpty() ? texte(o, sinon) : t;
}

bool drapeau(const QJsonObject &o, const char *cle, bool defaut)
{
    const QJsonValue v = o.value(QLatin1StringView(cle));
    return v.isBool() ? v.toBool() : defaut;
}

} // namespace

QString queue(AdresseVoix adresse)
{
    if (adresse == AdresseVoix::pressionTouche)
        return QStringLiteral(
                   "IMPORTANT — ON T'A EXPLICITEMENT ADRESSÉ LA PAROLE : l'opérateur a maintenu la touche, "
                   "dit "
                   "le mot d'appel, ou nommé un agent en tête de phrase. C'est TOUJOURS une consigne, aussi "
                   "longue, hésitante ou bavarde soit-elle. adressee=true TOUJOURS, et jamais ") +
               rien +
               QStringLiteral(
                   " ici — il n'y a pas de cas « il parlait à quelqu'un d'autre ». Si la phrase mêle du "
                   "remplissage et une consigne, EXTRAIS la consigne. Si elle est vide ou vraiment "
                   "inintelligible, rends ton meilleur pari en \"repli\".");
    QString t =
        QStringLiteral(
            "CRUCIAL — EST-CE QU'ON TE PARLE ? Le micro reste ouvert : l'opérateur commente son travail "
            "à voix haute, parle à quelqu'un, ou pense tout fort. Ces phrases NOMMENT souvent un agent, "
            "le navigateur, ou emploient « ouvre », « montre », « lance ». NOMMER N'EST PAS ORDONNER. "
            "Mets adressee=false et commandes=[") +
        rien + QStringLiteral("] pour :");
    for (const char *phrase : {"claude est vraiment bon là-dessus", "j'adore ce que Merlin vient de faire",
                               "bon, faut que je me concentre deux minutes", "je vais vous montrer un truc",
                               "attends, je regarde le navigateur", "on va faire un truc propre là"})
        t += QStringLiteral("\n  « ") + QString::fromUtf8(phrase) + QStringLiteral(" » → rien");
    t += QStringLiteral(
        "\nMets adressee=true SEULEMENT quand on instruit clairement le cockpit ou un agent : « ouvre un "
        "agent claude », « dis à Merlin de… », « montre-moi Milan », « va sur la scène API ». Dans le "
        "doute : adressee=false.");
    return t;
}

QString prompt(const MondeVoix &monde, const QStringList &clis, AdresseVoix adresse)
{
    const QString recit = monde.recit();
    return QStringLiteral(
               "Tu es le MOTEUR D'INTENTIONS de Harlune, un cockpit d'agents de code piloté à la voix. Tu "
               "convertis UNE phrase parlée (déjà transcrite, parfois mal) en commandes du cockpit. Tu ne "
               "parles à personne : tu ne rends que du JSON.\n\nLE PLATEAU, MAINTENANT. ") +
           (recit.isEmpty() ? QStringLiteral("Le plateau est vide.") : recit) +
           QStringLiteral("\nCLIs d'agents installés : ") +
           (clis.isEmpty() ? QStringLiteral("aucun") : clis.join(QStringLiteral(", "))) + regles() +
           queue(adresse);
}

std::optional<QJsonObject> objetJSON(const QString &reponse)
{
    const qsizetype debut = reponse.indexOf(u'{');
    const qsizetype fin = reponse.lastIndexOf(u'}');
    if (debut < 0 || fin < 0 || debut >= fin)
        return std::nullopt;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(reponse.mid(debut, fin - debut + 1).toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<double> nombre(const QJsonValue &valeur)
{
    if (valeur.isDouble())
        return valeur.toDouble();
    if (!valeur.isString())
        return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = valeur.toString().replace(u',', u'.');
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

std::optional<IntentionHarlune> commande(const QJsonObject &o)
{
    const QJsonValue a = o.value(QStringLiteral("action"));
    const QString action = a.isString() ? a.toString().toLower() : QString();
    using I = IntentionHarlune;
    if (action == u"dicter" || action == u"prompt_agent") {
        const QString t = texteOu(o, "texte", "text");
        if (t.isEmpty())
            return std::nullopt;
        return I{I::Dicter{texte(o, "agent"), t, drapeau(o, "valider", true)}};
    }
    if (action == u"focus") {
        const QString c = texteOu(o, "cible", "target");
        if (c.isEmpty())
            return std::nullopt;
        return I{I::Focus{c}};
    }
    if (action == u"aller_scene") {
        const QString n = texte(o, "nom");
        if (n.isEmpty())
            return std::nullopt;
        return I{I::AllerScene{n}};
    }
    if (action == u"ouvrir_agent" || action == u"spawn_agent")
        return I{I::OuvrirAgent{texteOu(o, "cli", "agent"), texte(o, "dossier"), texte(o, "hote")}};
    if (action == u"ouvrir_web" || action == u"open_browser") {
        const QString c = texteOu(o, "cible", "url");
        if (c.isEmpty())
            return std::nullopt;
        return I{I::OuvrirWeb{c, drapeau(o, "externe", false)}};
    }
    if (action == u"lire")
        return I{I::Lire{texte(o, "agent"), drapeau(o, "depuis_prompt", false)}};
    if (action == u"resumer")
        return I{I::Resumer{texte(o, "agent")}};
    if (action == u"etat")
        return I{I::Etat{}};
    if (action == u"repli") {
        const QString t = texte(o, "texte");
        if (t.isEmpty())
            return std::nullopt;
        return I{I::Repli{t}};
    }
    return std::nullopt;
}

std::optional<VerdictIntentions> decoder(const QString &reponse)
{
    const auto o = objetJSON(reponse);
    if (!o)
        return std::nullopt;
    VerdictIntentions v;
    if (o->value(QStringLiteral("adressee")).isBool())
        v.adressee = o->value(QStringLiteral("adressee")).toBool();
    else if (o->value(QStringLiteral("directed_at_app")).isBool())
        v.adressee = o->value(QStringLiteral("directed_at_app")).toBool();
    else
        v.adressee = true;
    const QJsonValue c = o->contains(QStringLiteral("confiance")) ? o->value(QStringLiteral("confiance"))
                                                                  : o->value(QStringLiteral("confidence"));
    v.confiance = std::clamp(nombre(c).value_or(0.0), 0.0, 1.0);
    if (o->value(QStringLiteral("raison")).isString())
        v.raison = o->value(QStringLiteral("raison")).toString();
    else if (o->value(QStringLiteral("reasoning")).isString())
        v.raison = o->value(QStringLiteral("reasoning")).toString();
    v.raison = Graphemes::debut(v.raison, 120);
    auto objets = [](const QJsonValue &val) -> std::optional<QJsonArray> {
        if (!val.isArray())
            return std::nullopt;
        const QJsonArray t = val.toArray();
        for (const QJsonValue &e : t)
            if (!e.isObject())
                return std::nullopt;
        return t;
    };
    auto liste = objets(o->value(QStringLiteral("commandes")));
    if (!liste)
        liste = objets(o->value(QStringLiteral("commands")));
    for (const QJsonValue &e : liste.value_or(QJsonArray()))
        if (const auto i = commande(e.toObject()))
            v.commandes.append(*i);
    return v;
}

bool executable(const VerdictIntentions &v)
{
    return v.adressee && v.confiance >= seuilConfiance && !v.commandes.isEmpty();
}

} // namespace MoteurIntentions
