#include "orchestrator/ResumesVivants.h"

#include "brains/JSONExtract.h"
#include "kit/agents/AgentCLI.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"

#include <QJsonValue>

namespace {

const QStringList &motsVides()
{
    static const QStringList mots{
        QStringLiteral("le"), QStringLiteral("la"), QStringLiteral("les"), QStringLiteral("de"),
        QStringLiteral("du"), QStringLiteral("des"), QStringLiteral("un"), QStringLiteral("une"),
        QStringLiteral("et"), QStringLiteral("en"), QStringLiteral("au"), QStringLiteral("aux"),
        QStringLiteral("dans"), QStringLiteral("sur"), QStringLiteral("pour"), QStringLiteral("à"),
        QStringLiteral("a"), QStringLiteral("the"), QStringLiteral("of"), QStringLiteral("to"),
        QStringLiteral("in"), QStringLiteral("on"), QStringLiteral("for"), QStringLiteral("and")};
    return mots;
}

bool ponctuationDeBord(QChar c)
{
    static const QString signes = QStringLiteral(".,;:!?«»\"'");
    return signes.contains(c);
}

} // namespace

namespace ResumesVivants {

const QStringList &marqueursBruit()
{
    static const QStringList marqueurs{
        QStringLiteral("esc to interrupt"), QStringLiteral("shift+tab"), QStringLiteral("ctrl+"),
        QStringLiteral("? for shortcuts"),  QStringLiteral("/help"),     QStringLiteral("bypass permissions"),
        QStringLiteral("context:"),         QStringLiteral("tokens"),    QStringLiteral("▐"),
        QStringLiteral("─"),                QStringLiteral("━"),         QStringLiteral("│"),
        QStringLiteral("╭"),                QStringLiteral("╰")};
    return marqueurs;
}

QString titreCourt(const QString &texte, int mots)
{
    QString t = texte;
    t.replace(u'…', u' ');
    QStringList bruts;
    QString courant;
    for (const QChar c : t) {
        if (c.isSpace()) {
            if (!courant.isEmpty())
                bruts.push_back(std::exchange(courant, QString()));
        } else {
            courant += c;
        }
    }
    if (!courant.isEmpty())
        bruts.push_back(courant);
    QStringList retenus;
    for (QString mot : bruts) {
        qsizetype debut = 0, fin = mot.size();
        while (debut < fin && ponctuationDeBord(mot[debut]))
            ++debut;
        while (fin > debut && ponctuationDeBord(mot[fin - 1]))
            --fin;
        mot = mot.mid(debut, fin - debut);
        if (!mot.isEmpty())
            retenus.push_back(mot);
    }
    if (retenus.isEmpty())
        return L(QStringLiteral("En cours"));
    while (retenus.size() >= 2 && motsVides().contains(retenus.first().toLower()))
        retenus.removeFirst();
    QString titre = retenus.mid(0, std::max(mots, 0)).join(u' ');
    if (!titre.isEmpty())
        titre[0] = titre[0].toUpper();
    return titre;
}

TitreResume repliTampon(const QString &extrait, const QString &dossier)
{
    QString derniere;
    for (const QString &ligne : extrait.split(u'\n', Qt::SkipEmptyParts)) {
        const QString nette = Pliage::rognerEspacesTabs(ligne);
        const QString basse = nette.toLower();
        if (Graphemes::compter(basse) < 4)
            continue;
        const bool bruit = std::any_of(marqueursBruit().begin(), marqueursBruit().end(),
                                       [&](const QString &m) { return basse.contains(m); });
        if (!bruit)
            derniere = nette;
    }
    if (derniere.isEmpty())
        return {dossier.isEmpty() ? L(QStringLiteral("Terminal")) : dossier,
                L(QStringLiteral("Rien à l'écran pour l'instant."))};
    return {titreCourt(dossier.isEmpty() ? derniere : dossier, 5), Graphemes::debut(derniere, 180)};
}

QString promptCascadeTampon(const AgentCLI &cli, const QString &extrait)
{
    return Lf(QStringLiteral("Tu observes l'écran d'un terminal où tourne %@.\nTu dis LE SUJET de la session et CE QUI "
                             "SE PASSE À L'ÉCRAN, en français.\nTu ignores les cadres, les pieds de page et les "
                             "rappels de raccourcis.\nTu n'inventes rien : si l'écran ne le dit pas, tu ne le dis pas."),
              cli.titre) +
           QStringLiteral("\n\n") + L(QStringLiteral("Écran :")) + u'\n' + extrait +
           QStringLiteral("\n\nReply ONLY with a strict JSON object, no surrounding text\n(write the values in ") +
           Langue::promptLanguageName() +
           QStringLiteral("):\n{\"titre\":\"2 to 5 words, the subject\",\"resume\":\"one or two factual sentences\"}");
}

std::optional<TitreResume> lire(const QString &reponse)
{
    const std::optional<QJsonObject> objet = JSONExtract::firstObject(reponse);
    if (!objet)
        return std::nullopt;
    // Anything but text counts as empty.
    QString titre = objet->value(QStringLiteral("titre")).toString().trimmed();
    const QString resume = objet->value(QStringLiteral("resume")).toString().trimmed();
    if (titre.isEmpty() && resume.isEmpty())
        return std::nullopt;
    if (titre.isEmpty())
        titre = resume;
    return TitreResume{titreCourt(titre, 5), Graphemes::debut(resume, 220)};
}

} // namespace ResumesVivants
