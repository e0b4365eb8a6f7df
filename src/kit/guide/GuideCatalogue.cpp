#include "kit/guide/GuideCatalogue.h"

#include "kit/agents/ToucheNommee.h"
#include "kit/door/CommandeControle.h"
#include "kit/guide/GuideConcepts.h"
#include "kit/guide/GuideDepannage.h"
#include "kit/guide/GuideParcours.h"
#include "kit/texte/Pliage.h"

#include <QHash>

#include <algorithm>

namespace {

struct Reglage {
    QString titre;
    QString symbole;
    SectionGuide section;
    std::optional<PublicFiche> auditoire{};
    std::optional<ConditionFiche> condition{};
};

const QHash<QString, Reglage> &parVerbe()
{
    using S = SectionGuide;
    using P = PublicFiche;
    using C = ConditionFiche;
    static const QHash<QString, Reglage> table{
        {QStringLiteral("etat"), {QStringLiteral("Faire le point"), QStringLiteral("list.bullet.rectangle.portrait"), S::plateau}},
        {QStringLiteral("focus"), {QStringLiteral("Mettre une fenêtre en grand"), QStringLiteral("rectangle.inset.filled"), S::vue}},
        {QStringLiteral("aller_scene"), {QStringLiteral("Changer de scène"), QStringLiteral("rectangle.on.rectangle"), S::vue}},
        {QStringLiteral("dicter"), {QStringLiteral("Dicter à un agent"), QStringLiteral("keyboard"), S::agents, {}, C::unAgentOuvert}},
        {QStringLiteral("ouvrir_agent"), {QStringLiteral("Ouvrir un agent"), QStringLiteral("terminal"), S::agents}},
        {QStringLiteral("ouvrir_web"), {QStringLiteral("Ouvrir une page web"), QStringLiteral("globe"), S::navigateur}},
        {QStringLiteral("lire"), {QStringLiteral("Lire l'écran d'un agent"), QStringLiteral("text.viewfinder"), S::agents, {}, C::unAgentOuvert}},
        {QStringLiteral("resumer"), {QStringLiteral("Résumer un agent"), QStringLiteral("text.append"), S::agents, {}, C::unAgentOuvert}},
        {QStringLiteral("retiens"), {QStringLiteral("Retenir un fait"), QStringLiteral("brain.head.profile"), S::memoire}},
        {QStringLiteral("rappelle"), {QStringLiteral("Rappeler un fait"), QStringLiteral("magnifyingglass"), S::memoire}},
        {QStringLiteral("commande"), {QStringLiteral("Demander au cockpit"), QStringLiteral("sparkles"), S::essentiels}},
        {QStringLiteral("pondre_agent"), {QStringLiteral("Pondre un agent tracké"), QStringLiteral("checklist"), S::agents, P::aguerri}},
        {QStringLiteral("souffler"), {QStringLiteral("Souffler un message"), QStringLiteral("paperplane"), S::agents, P::intermediaire, C::unAgentOuvert}},
        {QStringLiteral("lire_terminal"), {QStringLiteral("Lire le tampon d'un terminal"), QStringLiteral("doc.plaintext"), S::agents, P::intermediaire, C::unAgentOuvert}},
        {QStringLiteral("taches"), {QStringLiteral("Voir les tâches"), QStringLiteral("checkmark.circle"), S::agents, P::intermediaire, C::uneMissionOuverte}},
        {QStringLiteral("shell"), {QStringLiteral("Lancer une commande shell"), QStringLiteral("chevron.left.forwardslash.chevron.right"), S::plateau}},
        {QStringLiteral("capture"), {QStringLiteral("Capturer la fenêtre"), QStringLiteral("camera"), S::vue}},
        {QStringLiteral("capture_web"), {QStringLiteral("Capturer la page web"), QStringLiteral("camera.viewfinder"), S::navigateur, P::intermediaire, C::unNavigateurOuvert}},
        {QStringLiteral("diffuser"), {QStringLiteral("Diffuser à tous les agents"), QStringLiteral("antenna.radiowaves.left.and.right"), S::agents, P::intermediaire, C::unAgentOuvert}},
        {QStringLiteral("fini"), {QStringLiteral("Déclarer qu'on a fini"), QStringLiteral("flag.checkered"), S::agents, P::aguerri}},
        {QStringLiteral("bloque"), {QStringLiteral("Déclarer qu'on est bloqué"), QStringLiteral("hand.raised"), S::agents, P::aguerri}},
        {QStringLiteral("postit"), {QStringLiteral("Poser un post-it"), QStringLiteral("note.text"), S::plateau}},
        {QStringLiteral("nommer_zone"), {QStringLiteral("Nommer une fenêtre"), QStringLiteral("tag"), S::plateau, P::intermediaire}},
        {QStringLiteral("relancer_agent"), {QStringLiteral("Relancer un agent"), QStringLiteral("arrow.clockwise"), S::agents, P::intermediaire, C::unAgentOuvert}},
        {QStringLiteral("script"), {QStringLiteral("Jouer le script du chantier"), QStringLiteral("play.rectangle"), S::plateau, P::intermediaire}},
        {QStringLiteral("ouvrir_chat"), {QStringLiteral("Ouvrir la conversation Ridaru"), QStringLiteral("bubble.left.and.bubble.right"), S::conversation}},
        {QStringLiteral("message_chat"), {QStringLiteral("Écrire à Ridaru"), QStringLiteral("bubble.left"), S::conversation, {}, C::unChatOuvert}},
        {QStringLiteral("attendre"), {QStringLiteral("Attendre un agent"), QStringLiteral("hourglass"), S::agents, P::aguerri, C::unAgentOuvert}},
        {QStringLiteral("envoyer_touches"), {QStringLiteral("Envoyer des touches"), QStringLiteral("command.square"), S::agents, P::aguerri, C::unAgentOuvert}},
        {QStringLiteral("nommage"), {QStringLiteral("Régler les indicatifs"), QStringLiteral("person.text.rectangle"), S::agents, P::intermediaire}},
        {QStringLiteral("fermer"), {QStringLiteral("Fermer une fenêtre"), QStringLiteral("xmark.rectangle"), S::plateau, P::debutant}},
        {QStringLiteral("fermer_tout"), {QStringLiteral("Vider la scène"), QStringLiteral("xmark.rectangle.stack"), S::plateau, P::debutant}},
    };
    return table;
}

QString plier(const QString &texte) { return Pliage::plier(texte); }

const QChar guillemetOuvrant(0x00AB);
const QChar guillemetFermant(0x00BB);
// The English table quotes with curly quotes, held tight to the words.
const QChar apostropheOuvrante(0x201C);
const QChar apostropheFermante(0x201D);

} // namespace

namespace GuideCatalogue {

QList<FicheGuide> fiches()
{
    QList<FicheGuide> toutes = GuideParcours::fiches();
    toutes += GuideConcepts::fiches();
    toutes += commandesGenerees(CommandeControle::outilsPorte());
    toutes += GuideDepannage::fiches();
    return toutes;
}

QList<FicheGuide> commandesGenerees(const QList<OutilVoix> &outils)
{
    QList<FicheGuide> resultat;
    resultat.reserve(outils.size());
    for (const OutilVoix &o : outils)
        resultat.append(fiche(o));
    return resultat;
}

FicheGuide fiche(const OutilVoix &outil)
{
    const QString &n = outil.nom;
    const QString &d = outil.description;
    const QStringList phrases = decouperEnPhrases(d);
    const QStringList tournures = tournuresCitees(d);

    FicheGuide f;
    f.sousTitre = phrases.isEmpty() ? d : phrases.first() + QLatin1Char('.');

    if (!tournures.isEmpty()) {
        QStringList citees;
        const bool anglaises = d.contains(apostropheOuvrante);
        for (const QString &t : tournures)
            citees.append(anglaises ? apostropheOuvrante + t + apostropheFermante
                                    : QString(guillemetOuvrant) + QLatin1Char(' ') + t + QLatin1Char(' ') +
                                          guillemetFermant);
        f.etapes.append(EtapeGuide(QStringLiteral("À dire ou à taper"), citees.join(QStringLiteral(" · "))));
    }
    QStringList requis;
    for (const ParamVoix &p : outil.parametres)
        if (p.requis)
            requis.append(p.nom + QStringLiteral(" — ") + p.description);
    if (!requis.isEmpty())
        f.etapes.append(EtapeGuide(QStringLiteral("Ce qu'il faut préciser"), requis.join(QLatin1Char(' '))));
    const QStringList frontieres = phrasesDeFrontiere(phrases, n);
    if (!frontieres.isEmpty()) {
        QStringList avecPoint;
        for (const QString &p : frontieres)
            avecPoint.append(p + QLatin1Char('.'));
        f.etapes.append(EtapeGuide(QStringLiteral("Ne pas confondre"), avecPoint.join(QLatin1Char(' '))));
    }
    if (f.etapes.isEmpty())
        f.etapes.append(EtapeGuide(QStringLiteral("Ce que ça fait"), d));

    for (const QString &t : tournures)
        f.phrases.append(PhraseGuide(t));
    if (!tournures.isEmpty())
        f.actions.append(ActionsGuide::RemplirCommande{tournures.first()});

    f.id = QStringLiteral("commande-") + QString(n).replace(QLatin1Char('_'), QLatin1Char('-'));
    const auto &table = parVerbe();
    const auto it = table.constFind(n);
    if (it != table.constEnd()) {
        f.titre = it->titre;
        f.symbole = it->symbole;
        f.section = it->section;
        f.auditoire = it->auditoire.value_or(PublicFiche::debutant);
        if (it->condition)
            f.conditions = {*it->condition};
    } else {
        QString t = QString(n).replace(QLatin1Char('_'), QLatin1Char(' '));
        if (!t.isEmpty())
            t[0] = t[0].toUpper();
        f.titre = t;
        f.symbole = QStringLiteral("command");
        f.section = SectionGuide::essentiels;
        f.auditoire = PublicFiche::debutant;
    }
    f.genre = GenreFiche::commande;
    return f;
}

QStringList decouperEnPhrases(const QString &texte)
{
    QStringList resultat;
    for (const QString &morceau : texte.split(QStringLiteral(". "))) {
        QString p = morceau.trimmed();
        while (p.endsWith(QLatin1Char('.')))
            p.chop(1);
        p = p.trimmed();
        if (!p.isEmpty())
            resultat.append(p);
    }
    return resultat;
}

QStringList tournuresCitees(const QString &texte)
{
    // A quotation a state moves to (the pill « passe à » one) names that state: nobody says it.
    static const QStringList versUnEtat{QStringLiteral("passe à"), QStringLiteral("goes to")};
    QStringList retenues;
    std::optional<QString> tampon;
    bool etat = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c == guillemetOuvrant || c == apostropheOuvrante) {
            tampon = QString();
            const QString avant = texte.first(i).trimmed();
            etat = std::any_of(versUnEtat.begin(), versUnEtat.end(),
                               [&](const QString &v) { return avant.endsWith(v, Qt::CaseInsensitive); });
        } else if (c == guillemetFermant || c == apostropheFermante) {
            if (!tampon)
                continue;
            const QString candidat = tampon->trimmed();
            tampon.reset();
            // Keys to press (« bas bas entree ») go into a terminal as they stand: not a phrase either.
            if (!etat && candidat.contains(QLatin1Char(' ')) && !candidat.contains(QChar(0x2026)) &&
                !candidat.contains(QStringLiteral("...")) && estUneDemande(candidat) &&
                !ToucheNommee::sequence(candidat) && !retenues.contains(candidat))
                retenues.append(candidat);
        } else if (tampon) {
            tampon->append(c);
        }
    }
    return retenues;
}

bool estUneDemande(const QString &texte)
{
    const QString t = texte.toLower();
    return !t.startsWith(QStringLiteral("quand ")) && !t.startsWith(QStringLiteral("when "));
}

QStringList phrasesDeFrontiere(const QStringList &phrases, const QString &verbe, const std::optional<QStringList> &verbes)
{
    QStringList autres;
    if (verbes) {
        autres = *verbes;
    } else {
        for (const OutilVoix &o : CommandeControle::outilsPorte())
            autres.append(o.nom);
    }
    autres.removeAll(verbe);
    if (phrases.size() < 2)
        return {};
    static const QStringList marqueurs{
        QStringLiteral("PAS"),         QStringLiteral("Différent de"),   QStringLiteral("L'inverse est"),
        QStringLiteral("plutôt que"),  QStringLiteral("Pour "),          QStringLiteral("préfère"),
        QStringLiteral("NOT"),         QStringLiteral("Different from"), QStringLiteral("The reverse is"),
        QStringLiteral("rather than"), QStringLiteral("For "),           QStringLiteral("prefer")};
    QStringList resultat;
    for (qsizetype i = 1; i < phrases.size(); ++i) {
        const QString &p = phrases[i];
        const bool marquee = std::any_of(marqueurs.begin(), marqueurs.end(), [&](const QString &m) { return p.contains(m); });
        const bool nommeUnAutre = std::any_of(autres.begin(), autres.end(), [&](const QString &v) { return p.contains(v); });
        if (marquee && nommeUnAutre)
            resultat.append(p);
    }
    return resultat;
}

std::optional<RangCorrespondance> rang(const FicheGuide &fiche, const QString &requetePliee)
{
    if (plier(fiche.titre).contains(requetePliee))
        return RangCorrespondance::titre;
    if (plier(fiche.sousTitre).contains(requetePliee))
        return RangCorrespondance::sousTitre;
    for (const EtapeGuide &e : fiche.etapes)
        if (plier(e.titre).contains(requetePliee) || plier(e.detail).contains(requetePliee))
            return RangCorrespondance::corps;
    for (const PhraseGuide &p : fiche.phrases)
        if (plier(p.texte).contains(requetePliee))
            return RangCorrespondance::corps;
    return std::nullopt;
}

QList<FicheGuide> chercher(const QString &requete, const QList<FicheGuide> &fiches)
{
    const QString q = plier(requete.trimmed());
    if (q.isEmpty()) {
        QList<FicheGuide> toutes = fiches;
        std::stable_sort(toutes.begin(), toutes.end(),
                         [](const FicheGuide &a, const FicheGuide &b) { return ordre(a.section) < ordre(b.section); });
        return toutes;
    }
    struct Classee {
        RangCorrespondance rang;
        int section;
        qsizetype position;
    };
    QList<Classee> classees;
    for (qsizetype i = 0; i < fiches.size(); ++i)
        if (const auto r = rang(fiches[i], q))
            classees.append({*r, ordre(fiches[i].section), i});
    std::stable_sort(classees.begin(), classees.end(), [](const Classee &a, const Classee &b) {
        if (a.rang != b.rang)
            return a.rang < b.rang;
        if (a.section != b.section)
            return a.section < b.section;
        return a.position < b.position;
    });
    QList<FicheGuide> resultat;
    resultat.reserve(classees.size());
    for (const Classee &c : classees)
        resultat.append(fiches[c.position]);
    return resultat;
}

QList<FicheGuide> pour(PublicFiche public_, const QSet<ConditionFiche> &conditions, const QList<FicheGuide> &fiches)
{
    QList<FicheGuide> resultat;
    for (const FicheGuide &f : fiches) {
        if (niveau(f.auditoire) > niveau(public_))
            continue;
        if (std::all_of(f.conditions.begin(), f.conditions.end(),
                        [&](ConditionFiche c) { return conditions.contains(c); }))
            resultat.append(f);
    }
    return resultat;
}

QList<FicheGuide> ordonnees(const QList<FicheGuide> &fiches, const QSet<ConditionFiche> &conditions,
                            bool debutantsDAbord)
{
    QList<FicheGuide> resultat = pour(PublicFiche::aguerri, conditions, fiches);
    if (debutantsDAbord && !fiches.isEmpty()) {
        const auto pourDebutant = [](const FicheGuide &f) { return niveau(f.auditoire) <= niveau(PublicFiche::debutant); };
        std::stable_sort(resultat.begin(), resultat.end(), [&](const FicheGuide &a, const FicheGuide &b) {
            if (a.section != b.section)
                return ordre(a.section) < ordre(b.section);
            return pourDebutant(a) && !pourDebutant(b);
        });
    }
    return resultat;
}

} // namespace GuideCatalogue
