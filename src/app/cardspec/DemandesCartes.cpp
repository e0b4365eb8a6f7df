#include "cardspec/DemandesCartes.h"

#include "cardspec/CardSpecJSON.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>

namespace {

bool contientUn(const QString &texte, std::initializer_list<const char *> mots)
{
    for (const char *m : mots)
        if (texte.contains(QString::fromUtf8(m)))
            return true;
    return false;
}

bool estUn(const QString &mot, std::initializer_list<const char *> mots)
{
    for (const char *m : mots)
        if (mot == QLatin1String(m))
            return true;
    return false;
}

// Maximal runs of the characters `garde` keeps; every other character separates.
QStringList couper(const QString &texte, bool (*garde)(QChar))
{
    QStringList mots;
    QString courant;
    for (const QChar c : texte) {
        if (garde(c)) {
            courant += c;
        } else if (!courant.isEmpty()) {
            mots << courant;
            courant.clear();
        }
    }
    if (!courant.isEmpty())
        mots << courant;
    return mots;
}

QStringList motsEtTraits(const QString &texte)
{
    return couper(texte, [](QChar c) { return c.isLetter() || c == QLatin1Char('-'); });
}

QStringList motsAlnum(const QString &texte)
{
    return couper(texte, [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

namespace DemandesCartes {

QString normaliser(const QString &phrase) { return Pliage::plier(phrase); }

} // namespace DemandesCartes

namespace ComposeIntent {

std::optional<QString> parse(const QString &phrase)
{
    const QString demande = phrase.trimmed();
    const QString n = DemandesCartes::normaliser(demande);
    if (n.isEmpty())
        return std::nullopt;
    const QStringList mots = motsEtTraits(n);
    for (const auto &m : mots)
        if (estUn(m, {"note", "notes", "noter"}))
            return std::nullopt;
    if (n.contains(QLatin1String("dashboard")) || n.startsWith(QLatin1String("tableau de bord")) ||
        n.startsWith(QLatin1String("un tableau de bord")))
        return demande;
    const bool nomDeCarte = std::any_of(mots.begin(), mots.end(), [](const QString &m) {
        return estUn(m, {"carte", "instrument", "card", "widget"});
    });
    if (!nomDeCarte) {
        for (const auto &m : mots)
            for (const auto &part : m.split(QLatin1Char('-'), Qt::SkipEmptyParts))
                if (estUn(part, {"courbe", "graphe", "graphique", "tendance", "evolution", "chart", "graph", "trend"}))
                    return demande;
        if (!mots.isEmpty() && estUn(mots.first(), {"trace", "trace-moi", "plot", "graphe", "graphe-moi", "traces"}))
            return demande;
    }
    if (mots.isEmpty() ||
        !estUn(mots.first(),
               {"fais", "fais-moi", "construis", "construis-moi", "cree", "cree-moi", "genere", "monte",
                "prepare", "prepare-moi", "affiche-moi", "batis", "dessine", "fabrique", "fabrique-moi"}))
        return std::nullopt;
    if (contientUn(n, {"tableau de bord", "tableau", "vue", "panneau", "synthese", "recap", "bilan", "rapport"}))
        return demande;
    return std::nullopt;
}

} // namespace ComposeIntent

namespace InstrumentIntent {

bool wantsLive(const QString &request)
{
    return contientUn(DemandesCartes::normaliser(request),
                      {"tiens-le a jour", "tiens le a jour", "tiens-la a jour", "tiens la a jour", "tenir a jour",
                       "garde-le a jour", "garde a jour", "maintiens a jour", "a jour en continu", "en continu",
                       "en temps reel", "temps reel", "tiens-moi a jour", "surveille", "tient a jour", "tenu a jour",
                       "reste a jour", "toujours a jour"});
}

std::optional<int> spokenSmallNumber(const QString &mot)
{
    static const QHash<QString, int> nombres{
        {"une", 1},    {"un", 1},     {"one", 1},     {"deux", 2},    {"two", 2},      {"trois", 3},     {"three", 3},
        {"quatre", 4}, {"four", 4},   {"cinq", 5},    {"five", 5},    {"six", 6},      {"sept", 7},      {"seven", 7},
        {"huit", 8},   {"eight", 8},  {"neuf", 9},    {"nine", 9},    {"dix", 10},     {"ten", 10},      {"quinze", 15},
        {"fifteen", 15}, {"vingt", 20}, {"twenty", 20}, {"trente", 30}, {"thirty", 30}, {"soixante", 60}, {"sixty", 60}};
    const auto it = nombres.constFind(mot);
    return it == nombres.constEnd() ? std::nullopt : std::optional<int>(*it);
}

} // namespace InstrumentIntent

std::optional<std::pair<FilterOp, double>> InstrumentCommand::thresholdExpr(const QString &n)
{
    // A minus that follows a letter or a digit joins words ("KTR-56"), it is no sign.
    static const QRegularExpression nombre(QStringLiteral("(?<![\\p{L}\\p{N}])(-?)(\\p{N}+)(?:[.,](\\p{N}+))?(?![\\p{L}\\p{N}])"));
    static const QRegularExpression mot(QStringLiteral("[\\p{L}\\p{N}]+"));
    std::optional<double> valeur;
    for (auto it = mot.globalMatch(n); it.hasNext() && !valeur;) {
        const auto m = it.next();
        if (const auto petit = InstrumentIntent::spokenSmallNumber(m.captured())) {
            valeur = *petit;
            break;
        }
        // The number this word starts, with its sign when a lone minus stands before it.
        const auto lire = [&](qsizetype depuis) {
            return nombre.match(n, depuis, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        };
        auto chiffres = lire(m.capturedStart());
        if (m.capturedStart() > 0 && n[m.capturedStart() - 1] == QLatin1Char('-'))
            if (const auto signe = lire(m.capturedStart() - 1); signe.hasMatch())
                chiffres = signe;
        if (!chiffres.hasMatch())
            continue;
        bool entier = false;
        chiffres.captured(2).toLongLong(&entier);
        if (!entier)
            continue;
        QString texte = chiffres.captured(1) + chiffres.captured(2);
        if (chiffres.hasCaptured(3))
            texte += QLatin1Char('.') + chiffres.captured(3);
        valeur = LectureJSON::real(texte);
    }
    if (!valeur)
        return std::nullopt;
    const bool dessous = contientUn(n, {"en dessous", "en-dessous", "sous ", "moins de", "tombe", "descend", "passe sous",
                                        "below", "under ", "less than", "drops", "falls", "goes below"});
    const bool dessus = contientUn(n, {"depasse", "au-dessus", "au dessus", "plus de", "monte", "atteint", "passe au",
                                       "above", "over ", "more than", "exceed", "rises", "reaches", "goes above"});
    return std::pair{dessous && !dessus ? FilterOp::lt : FilterOp::gt, *valeur};
}

std::optional<InstrumentCommand> InstrumentCommand::parse(const QString &phrase)
{
    const QString n = DemandesCartes::normaliser(phrase);
    if (contientUn(n, {"previens", "avertis", "alerte", "signale-moi", "notify me", "alert me", "warn me", "let me know",
                       "tell me"}))
        if (const auto seuil = thresholdExpr(n))
            return InstrumentCommand{Seuil{phrase, seuil->first, seuil->second}};
    if (!contientUn(n, {"carte", "instrument", "card", "dashboard", "panel", "widget"}))
        return std::nullopt;
    if (contientUn(n, {"relance", "reprend", "reactive", "reprise", "repars", "repart", "degele", "resume", "restart",
                       "unpause", "unfreeze", "reactivate"}))
        return InstrumentCommand{Resume{phrase}};
    if (contientUn(n, {"en pause", "suspend", "gele", "fige", "pause", "freeze", "on hold", "stop "}))
        return InstrumentCommand{Pause{phrase}};
    if (contientUn(n, {"rafraichi", "actualise", "redessine", "re-dessine", "remets a jour", "met a jour", "mets a jour",
                       "refresh", "update", "redraw", "reload"}))
        return InstrumentCommand{Refresh{phrase}};
    return std::nullopt;
}

namespace {

const std::initializer_list<const char *> motsDeCarte{"carte", "instrument", "card", "panel", "widget",
                                                     "tableau", "dashboard", "panneau"};

} // namespace

namespace EditIntent {

std::optional<QString> parse(const QString &phrase)
{
    const QString demande = phrase.trimmed();
    const QStringList mots = motsAlnum(DemandesCartes::normaliser(demande));
    if (mots.isEmpty())
        return std::nullopt;
    for (const auto &m : mots)
        if (estUn(m, {"note", "notes", "noter"}))
            return std::nullopt;
    if (!estUn(mots.first(), {"ajoute", "rajoute", "enleve", "retire", "supprime", "change", "remplace", "modifie",
                              "agrandis", "complete", "add", "remove", "delete", "replace", "modify", "edit", "enlarge"}))
        return std::nullopt;
    const auto carte = [&](qsizetype j) { return estUn(mots[j], motsDeCarte); };
    if (std::none_of(mots.begin(), mots.end(), [](const QString &m) { return estUn(m, motsDeCarte); }))
        return std::nullopt;
    if (!estUn(mots.first(), {"enleve", "retire", "supprime", "remove", "delete"}))
        return demande;
    const auto prep = [&](qsizetype j) {
        return j >= 0 && estUn(mots[j], {"a", "au", "aux", "du", "de", "des", "dans", "sur", "to", "in", "on", "of", "from"});
    };
    for (qsizetype j = 0; j < mots.size(); ++j)
        if (carte(j) && (prep(j - 1) || prep(j - 2)))
            return demande;
    return std::nullopt;
}

} // namespace EditIntent

namespace ShareIntent {

std::optional<Partage> parse(const QString &phrase)
{
    const QString cible = phrase.trimmed();
    const QString n = DemandesCartes::normaliser(cible);
    const QStringList mots = motsAlnum(n);
    const auto parmi = [&](std::initializer_list<const char *> liste) {
        return std::any_of(mots.begin(), mots.end(), [&](const QString &m) { return estUn(m, liste); });
    };
    if (!parmi(motsDeCarte))
        return std::nullopt;
    if (n.contains(QLatin1String("slack"))) {
        if (parmi({"envoie", "envoyer", "poste", "poster", "publie", "publier", "partage", "partager", "transmets", "send",
                   "post", "publish", "share"}))
            return Partage{Kind::slack, cible};
        return std::nullopt;
    }
    if (parmi({"copie", "copier", "copy"}))
        return Partage{Kind::copy, cible};
    if (parmi({"exporte", "exporter", "enregistre", "enregistrer", "sauvegarde", "sauvegarder", "telecharge",
               "telecharger", "export", "save", "download"}) ||
        contientUn(n, {"en image", "en png", "as image", "as an image", "as png", "to image"}))
        return Partage{Kind::image, cible};
    return std::nullopt;
}

} // namespace ShareIntent
