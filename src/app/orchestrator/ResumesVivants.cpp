#include "orchestrator/ResumesVivants.h"

#include "brains/JSONExtract.h"
#include "kit/agents/AgentCLI.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "intents/CrewName.h"
#include "shell/AppLanguage.h"
#include "shell/LogLine.h"
#include "shell/Traduction.h"
#include "terminals/DecorEcran.h"

#include <QJsonValue>
#include <QRegularExpression>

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

QStringList lignesDeContenu(const QString &extrait, const QString &cli)
{
    QStringList nettes;
    for (const QString &ligne : extrait.split(u'\n', Qt::SkipEmptyParts))
        if (const QString nette = Pliage::rognerEspacesTabs(ligne); !nette.isEmpty())
            nettes.push_back(nette);
    QStringList contenu;
    for (const QString &nette : DecorEcran::sansDecor(nettes, cli)) {
        const QString basse = nette.toLower();
        // Rules, edges and drawings say nothing.
        if (std::none_of(nette.begin(), nette.end(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        const bool bruit = std::any_of(marqueursBruit().begin(), marqueursBruit().end(),
                                       [&](const QString &m) { return basse.contains(m); });
        if (!bruit)
            contenu.push_back(nette);
    }
    return contenu;
}

TitreResume repliTampon(const QString &extrait, const QString &dossier, const QString &cli)
{
    QStringList contenu = lignesDeContenu(extrait, cli);
    contenu.removeIf([](const QString &ligne) { return Graphemes::compter(ligne) < 4; });
    if (contenu.isEmpty())
        return {dossier.isEmpty() ? L(QStringLiteral("Terminal")) : dossier,
                L(QStringLiteral("Rien à l'écran pour l'instant."))};
    const QString &derniere = contenu.last();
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

namespace ResumesVivants {

std::optional<QString> cheminCite(const QString &texte)
{
    static const QStringList extensions{"swift", "ts", "tsx", "js", "py", "md", "json", "yml",
                                        "yaml", "sh", "rs", "go", "html", "css", "toml"};
    for (const QString &morceau : texte.split(QRegularExpression(QStringLiteral("[ \\n\\t]")), Qt::SkipEmptyParts)) {
        QString t = morceau;
        const QString bords = QStringLiteral("«»\"'(),;:");
        while (!t.isEmpty() && bords.contains(t.front()))
            t.remove(0, 1);
        while (!t.isEmpty() && bords.contains(t.back()))
            t.chop(1);
        const qsizetype point = t.lastIndexOf(u'.');
        if (point >= 0 && extensions.contains(t.mid(point + 1).toLower()))
            return t;
    }
    return std::nullopt;
}

QString nomDeFichier(const QString &chemin)
{
    const QStringList morceaux = chemin.split(u'/', Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? chemin : morceaux.last();
}

TitreResume repliDeterministe(const QList<LogLine> &logs)
{
    QList<LogLine> gardees;
    for (const LogLine &l : logs)
        if (!Pliage::rognerEspacesTabs(l.text).isEmpty())
            gardees << l;
    if (gardees.isEmpty())
        return {L(QStringLiteral("En attente")), L(QStringLiteral("Rien n'est encore parti."))};
    const QString derniere = Pliage::rognerEspacesTabs(gardees.last().text);
    std::optional<QString> chemin;
    for (auto it = gardees.crbegin(); it != gardees.crend() && !chemin; ++it)
        chemin = cheminCite(it->text);
    TitreResume r;
    r.titre = titreCourt(chemin ? nomDeFichier(*chemin) : derniere, 5);
    r.resume = derniere;
    if (chemin && !derniere.contains(*chemin))
        r.resume += QStringLiteral(" · ") + nomDeFichier(*chemin);
    r.resume = Graphemes::debut(r.resume, 180);
    return r;
}

} // namespace ResumesVivants

namespace ResumesVivants {

namespace {

QString queueJSON()
{
    return QStringLiteral("\n\nReply ONLY with a strict JSON object, no surrounding text\n(write the values in ") +
           Langue::promptLanguageName() +
           QStringLiteral("):\n{\"titre\":\"2 to 5 words, the subject\",\"resume\":\"one or two factual sentences\"}");
}

} // namespace

Rythme rythme(bool cascade, const QString &cadence)
{
    Rythme r = cascade ? Rythme{30'000, 8} : Rythme{5'000, 3};
    if (cadence == u"eco") {
        r.intervalleMs *= 3;
        r.lignes *= 2;
    } else if (cadence == u"vive") {
        r.intervalleMs = std::max<qint64>(2'000, r.intervalleMs / 2);
        r.lignes /= 2;
    }
    return r;
}

QString instructions(AgentKind kind)
{
    return Lf(QStringLiteral("Tu observes le journal de travail d'un agent logiciel nommé %@ (rôle : %@).\nTu dis LE SUJET "
                             "et CE QU'IL FAIT LÀ, factuellement, en français.\nTu n'inventes rien : si le journal ne le "
                             "dit pas, tu ne le dis pas.\nPas de conclusion, pas de jugement, pas de conseil."),
              crewName(kind), AgentKinds::title(kind));
}

QString tour(const QList<LogLine> &logs, int max)
{
    if (logs.isEmpty())
        return L(QStringLiteral("(journal vide)"));
    QStringList lignes;
    for (const LogLine &l : logs.mid(std::max<qsizetype>(0, logs.size() - max)))
        lignes << l.glyph + u' ' + l.text;
    return L(QStringLiteral("Journal :")) + u'\n' + lignes.join(u'\n');
}

QString promptCascade(AgentKind kind, const QList<LogLine> &logs)
{
    return instructions(kind) + QStringLiteral("\n\n") + tour(logs, 24) + queueJSON();
}

bool titreCreux(const QString &titre, AgentKind kind)
{
    static const QStringList creux{"code", "travail", "tache", "session", "agent", "journal", "resume",
                                   "sujet", "titre", "activite", "en cours", "recherche", "memoire",
                                   "verification", "supervision", "task", "work", "summary", "subject"};
    QString t = Pliage::plier(titre);
    const QString bords = QStringLiteral(" .,;:!?");
    while (!t.isEmpty() && bords.contains(t.front()))
        t.remove(0, 1);
    while (!t.isEmpty() && bords.contains(t.back()))
        t.chop(1);
    return t.isEmpty() || t == Pliage::plier(AgentKinds::title(kind)) || t == Pliage::plier(crewName(kind)) || creux.contains(t);
}

} // namespace ResumesVivants
