#include "terminals/ActiviteTerminal.h"

#include "kit/texte/Pliage.h"
#include "terminals/LectureEcran.h"
#include "terminals/ManifestesDetection.h"

#include <QRegularExpression>

#include <algorithm>

namespace ActiviteTerminal {

namespace {

bool contientUn(const QString &texte, const QStringList &marqueurs)
{
    return std::any_of(marqueurs.begin(), marqueurs.end(),
                       [&](const QString &m) { return texte.contains(m); });
}

} // namespace

const QStringList &marqueursQuestion()
{
    static const QStringList m{QStringLiteral("do you trust the files"),
                               QStringLiteral("do you want to proceed"),
                               QStringLiteral("do you want to make this edit"),
                               QStringLiteral("yes, and don't ask again"),
                               QStringLiteral("❯ 1. yes"),
                               QStringLiteral("(y/n)"),
                               QStringLiteral("[y/n]"),
                               QStringLiteral("press enter to continue"),
                               QStringLiteral("esc to interrupt")};
    return m;
}

QStringList lignesNettes(const QString &texte)
{
    QStringList lignes;
    for (const QString &brute : texte.split(u'\n')) {
        const QString ligne = Pliage::rognerEspaces(brute);
        if (!ligne.isEmpty())
            lignes.push_back(ligne);
    }
    return lignes;
}

quint64 empreinte(const QString &texte)
{
    quint64 h = 14695981039346656037ULL;
    for (const char octet : texte.toUtf8()) {
        h ^= static_cast<unsigned char>(octet);
        h *= 1099511628211ULL;
    }
    return h;
}

QString extraitLisible(const QString &ecran, int lignes)
{
    // Screens are read several times a second and only their last rows count: the text is
    // walked back from its end as far as those rows, never split whole.
    QStringList l;
    for (qsizetype fin = ecran.size(); fin >= 0 && l.size() < lignes;) {
        const qsizetype saut = fin == 0 ? -1 : ecran.lastIndexOf(u'\n', fin - 1);
        const QString ligne = Pliage::rognerEspaces(ecran.mid(saut + 1, fin - saut - 1));
        if (!ligne.isEmpty())
            l.push_back(ligne);
        fin = saut;
    }
    std::reverse(l.begin(), l.end());
    return l.join(u'\n');
}

QString ecranUtile(const QString &ecran, const std::optional<QString> &tmux)
{
    QStringList l = lignesNettes(ecran);
    // tmux's left status is ten columns wide by default: "[harlune-c" stands for
    // "[harlune-claude]". Left in, its clock would count as the agent's activity.
    if (tmux && !tmux->isEmpty() && !l.isEmpty() &&
        (l.last().contains(*tmux) || l.last().startsWith(u'[' + tmux->left(9))))
        l.removeLast();
    return l.join(u'\n');
}

bool afficheTravail(const QString &ecran, const QString &cli, int lignesBasses)
{
    const ManifesteDetection &m = ManifestesDetection::pour(cli);
    return LectureEcran::travailEnCours(LectureEcran::bas(ecran, lignesBasses), m.marqueursTravail,
                                        m.invitesVides);
}

bool demandeUneReponse(const QString &ecran, const QString &cli, int lignesBasses)
{
    const ManifesteDetection &m = ManifestesDetection::pour(cli);
    const QString b = LectureEcran::bas(ecran, lignesBasses);
    return !LectureEcran::travailEnCours(b, m.marqueursTravail, m.invitesVides) &&
           contientUn(b, m.marqueursQuestion);
}

ListeCommandes listeCommandes(const QString &ecran, const QString &cli, const QString &texte)
{
    const ManifesteDetection &m = ManifestesDetection::pour(cli);
    const QString commande = Pliage::rognerEspaces(texte).toLower();
    if (m.motifEntreeCommandes.isEmpty() || !commande.startsWith(u'/') || commande.contains(u'\n'))
        return ListeCommandes::sansObjet;
    const QStringList lignes = lignesNettes(ecran.toLower());
    qsizetype i = lignes.size() - 1;
    while (i >= 0 && !lignes[i].endsWith(commande))
        --i;
    if (i < 0)
        return ListeCommandes::sansObjet;
    // The composer's edge may lie between the command and its list.
    const auto trait = [](const QString &l) {
        return std::none_of(l.begin(), l.end(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    qsizetype j = i + 1;
    while (j < lignes.size() && trait(lignes[j]))
        ++j;
    // Read only as a slash command is about to be sent: compiled then.
    const QRegularExpressionMatch entree = j < lignes.size()
                                               ? QRegularExpression(m.motifEntreeCommandes).match(lignes[j])
                                               : QRegularExpressionMatch();
    if (!entree.hasMatch())
        return ListeCommandes::absente;
    // The list answers the word being typed: the command, or its last word once it has some.
    const QStringList mots = commande.mid(1).split(u' ', Qt::SkipEmptyParts);
    if (entree.captured(1).startsWith(mots.value(mots.size() - 1)))
        return ListeCommandes::aJour;
    // Another name first: the list for the command itself holds few entries (« /exit » proposes
    // « quit » alone), while the whole list runs on past what shows.
    if (!m.motifSuiteCommandes.isEmpty()) {
        const QRegularExpression suite(m.motifSuiteCommandes);
        for (qsizetype k = j + 1; k < lignes.size() && k <= j + 12; ++k)
            if (suite.match(lignes[k]).hasMatch())
                return ListeCommandes::enRetard;
    }
    return ListeCommandes::aJour;
}

} // namespace ActiviteTerminal
