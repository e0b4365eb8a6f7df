#include "voice/ParoleReelle.h"

#include "kit/voice/TexteVoix.h"

#include <algorithm>

namespace ParoleReelle {

namespace {

const QSet<QString> &bruits()
{
    static const QSet<QString> s{"euh", "heu", "hum", "hmm", "mmh", "hein", "bah", "ben", "eh"};
    return s;
}

const QSet<QString> &amorcesVides()
{
    static const QSet<QString> s{"vasy", "vasi", "allez", "alors", "bon", "donc", "voila"};
    return s;
}

const QSet<QString> &determinants()
{
    static const QSet<QString> s{"le", "la",    "les", "l",  "un",  "une", "des", "du", "de",
                                 "ce", "cette", "mon", "ma", "mes", "ton", "ta",  "the"};
    return s;
}

// Compared with the lower-cased word, accents kept.
const QSet<QString> &particulesFinales()
{
    static const QSet<QString> s{"là", "hein", "voilà"};
    return s;
}

const QSet<QString> &liantsAutocorrection()
{
    static const QSet<QString> s{"en", "enfin", "plutot", "finalement"};
    return s;
}

const QSet<QString> &verbesOuverture()
{
    static const QSet<QString> s{"ouvre", "ouvres", "ouvrir", "lance", "lancer", "demarre",
                                 "moi",   "open",   "start",  "spawn", "run"};
    return s;
}

Regle regle(const char16_t *variante, const char16_t *canonique, Position position, QSet<QString> apres,
            QSet<QString> ancres, const char16_t *preuve)
{
    return Regle{QString::fromUtf16(variante).split(u' ', Qt::SkipEmptyParts),
                 QString::fromUtf16(canonique),
                 position,
                 std::move(apres),
                 std::move(ancres),
                 QString::fromUtf16(preuve)};
}

bool partagent(const QSet<QString> &a, const QSet<QString> &b)
{
    return a.intersects(b);
}

// Drops fillers at both ends of a segment, and empty openers at its start while two words remain.
// Words that hold a letter or a digit: a lone "!" is punctuation, not something left to say.
qsizetype motsPleins(const QStringList &mots)
{
    return std::count_if(mots.begin(), mots.end(), [](const QString &m) {
        return std::any_of(m.begin(), m.end(), [](QChar c) { return c.isLetterOrNumber(); });
    });
}

void rognerSegment(QStringList &mots)
{
    while (!mots.isEmpty()) {
        const QString p = pli(mots.first());
        if (bruits().contains(p))
            mots.removeFirst();
        else if (motsPleins(mots) >= 2 && amorcesVides().contains(p))
            mots.removeFirst();
        else
            break;
    }
    while (!mots.isEmpty() && bruits().contains(pli(mots.last())))
        mots.removeLast();
}

// The last n words of `cur` are the first n of `suivant`, folded.
bool repete(const QStringList &cur, const QStringList &suivant, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (pli(cur[cur.size() - n + i]) != pli(suivant[i]))
            return false;
    }
    return true;
}

// Neighbouring segments, each pair looked at until it no longer changes. Only the segment on
// the left ever shrinks, so the walk goes forward and stays linear in the number of words.
QList<QStringList> nettoyerPaires(const QList<QStringList> &segments)
{
    QList<QStringList> sortie;
    if (segments.isEmpty())
        return sortie;
    QStringList cur = segments.first();
    for (qsizetype i = 1; i < segments.size();) {
        const QStringList &suivant = segments[i];
        const QString p = suivant.isEmpty() ? QString() : pli(suivant.first());
        if (suivant.isEmpty() || p.isEmpty() || liantsAutocorrection().contains(p)) {
            sortie.append(cur);
            cur = suivant;
            ++i;
            continue;
        }
        // A false start: the next segment begins again with the same word.
        if (!cur.isEmpty() && cur.size() <= 4) {
            const QString w = pli(cur.first());
            if (!w.isEmpty() && p.startsWith(w)) {
                cur = suivant;
                ++i;
                continue;
            }
        }
        bool change = false;
        for (qsizetype n = std::min<qsizetype>({cur.size(), suivant.size(), 3}); n >= 1; --n) {
            if (repete(cur, suivant, n)) {
                cur.remove(cur.size() - n, n);
                change = true;
                break;
            }
        }
        if (!change && !cur.isEmpty() && determinants().contains(pli(cur.last()))) {
            cur.removeLast();
            change = true;
        }
        if (change) {
            if (cur.isEmpty()) {
                cur = suivant;
                ++i;
            }
            continue;
        }
        sortie.append(cur);
        cur = suivant;
        ++i;
    }
    sortie.append(cur);
    return sortie;
}

} // namespace

const QList<Regle> &homophones()
{
    static const QList<Regle> regles = [] {
        const QSet<QString> aucun;
        return QList<Regle>{
            regle(u"cloud", u"claude", Position::partout, aucun,
                  QSet<QString>{"agent", "agents", "terminal", "terminaux"}, u"s03"),
            regle(u"cloud", u"claude", Position::partout, verbesOuverture(), aucun, u"s03"),
            regle(u"a grandi", u"Agrandis", Position::enTete, aucun, aucun, u"s11"),
            regle(u"agrandi", u"Agrandis", Position::enTete, aucun, aucun, u"s11"),
            regle(u"mais", u"Mets", Position::enTete, aucun,
                  QSet<QString>{"grand", "colonnes", "grille", "scene", "vedette", "plein"}, u"s16"),
            regle(u"suspas", u"Suspends", Position::partout, aucun, aucun, u"s27"),
            regle(u"suspend", u"Suspends", Position::enTete, aucun, aucun, u"s27"),
            regle(u"reprend", u"Reprends", Position::enTete, aucun, aucun, u"s28"),
            regle(u"commis", u"commit", Position::partout, aucun,
                  QSet<QString>{"approuve", "approuves", "refuse", "refuses", "sauf"}, u"s34"),
            regle(u"comila", u"commit", Position::partout, aucun, aucun, u"s36"),
            regle(u"comilat", u"commit", Position::partout, aucun, aucun, u"s36"),
            regle(u"builds", u"build", Position::partout,
                  QSet<QString>{"le", "un", "du", "ce", "swift", "npm", "cargo", "make"}, aucun, u"s37"),
            regle(u"source", u"Sources", Position::partout,
                  QSet<QString>{"dans", "dossier", "repertoire", "scene", "projet", "folder", "directory"},
                  aucun, u"s03, s25"),
            regle(u"objectif du jour", u"Objectifs du jour", Position::partout, aucun, aucun, u"s55"),
        };
    }();
    return regles;
}

const QStringList &amorcesPolies()
{
    static const QStringList l{
        QStringLiteral("est ce que tu peux "),
        QStringLiteral("est ce que tu pourrais "),
        QStringLiteral("est ce que vous pouvez "),
        QStringLiteral("tu peux "),
        QStringLiteral("tu pourrais "),
        QStringLiteral("peux tu "),
        QStringLiteral("pourrais tu "),
        QStringLiteral("vous pouvez "),
        QStringLiteral("pouvez vous "),
        QStringLiteral("pourriez vous "),
        QStringLiteral("can you "),
        QStringLiteral("could you "),
        QStringLiteral("would you "),
        QStringLiteral("please "),
    };
    return l;
}

QStringList decouperEnSegments(const QString &texte)
{
    QString t = texte;
    t.replace(u'…', u',');
    t.replace(QStringLiteral("..."), QStringLiteral(","));
    return t.split(u',');
}

QString pli(const QString &mot)
{
    return TexteVoix::normaliser(mot).remove(u' ');
}

QString queuePonctuation(const QString &texte)
{
    qsizetype debut = texte.size();
    while (debut > 0 && !texte.at(debut - 1).isLetterOrNumber())
        --debut;
    return texte.mid(debut);
}

QString recomposer(const QList<QStringList> &segments, const QString &defaut)
{
    QStringList morceaux;
    for (const QStringList &s : segments) {
        const QString joint = s.join(u' ');
        if (!joint.isEmpty())
            morceaux.append(joint);
    }
    return morceaux.isEmpty() ? defaut : morceaux.join(QStringLiteral(", "));
}

QStringList motsDe(const QString &texte)
{
    QStringList mots;
    QString courant;
    for (const QChar c : texte) {
        if (c.isSpace()) {
            if (!courant.isEmpty())
                mots.append(courant);
            courant.clear();
        } else {
            courant.append(c);
        }
    }
    if (!courant.isEmpty())
        mots.append(courant);
    return mots;
}

QSet<QString> briques(const QString &mot)
{
    QSet<QString> s;
    s.insert(pli(mot));
    QString courant;
    for (const QChar c : mot + u'-') {
        if (c == u'-' || c == u'\'' || c == u'\u2019' || c == u'_') {
            if (!courant.isEmpty())
                s.insert(pli(courant));
            courant.clear();
        } else {
            courant.append(c);
        }
    }
    s.remove(QString());
    return s;
}

QString sansDisfluences(const QString &texte)
{
    QList<QStringList> segments;
    for (const QString &morceau : decouperEnSegments(texte)) {
        QStringList mots = motsDe(morceau);
        rognerSegment(mots);
        if (!mots.isEmpty())
            segments.append(mots);
    }
    segments = nettoyerPaires(segments);
    segments.removeIf([](const QStringList &s) { return s.isEmpty(); });

    if (!segments.isEmpty() && segments.last().size() >= 3) {
        QStringList &dernier = segments.last();
        const QString mot = dernier.last();
        static const QString bords = QStringLiteral(" .,;:!?");
        qsizetype a = 0, b = mot.size();
        while (a < b && bords.contains(mot.at(a)))
            ++a;
        while (b > a && bords.contains(mot.at(b - 1)))
            --b;
        if (particulesFinales().contains(mot.mid(a, b - a).toLower())) {
            dernier.removeLast();
            dernier.last().append(queuePonctuation(mot));
        }
    }
    return recomposer(segments, texte);
}

QString homophonesCuits(const QString &texte)
{
    const QStringList mots = motsDe(texte);
    if (mots.isEmpty())
        return texte;
    QStringList plis;
    QList<QSet<QString>> briquesMots;
    QSet<QString> toutes;
    for (const QString &m : mots) {
        plis.append(pli(m));
        briquesMots.append(briques(m));
        toutes.unite(briquesMots.last());
    }
    QList<Regle> regles = homophones();
    std::stable_sort(regles.begin(), regles.end(),
                     [](const Regle &a, const Regle &b) { return a.variante.size() > b.variante.size(); });

    QStringList sortie;
    bool change = false;
    for (qsizetype k = 0; k < mots.size();) {
        const Regle *prise = nullptr;
        for (const Regle &r : regles) {
            const qsizetype t = r.variante.size();
            if (t < 1 || k + t > mots.size())
                continue;
            if (plis.mid(k, t) != r.variante)
                continue;
            if (r.position == Position::enTete && k != 0)
                continue;
            if (!r.apres.isEmpty() && (k == 0 || !partagent(briquesMots[k - 1], r.apres)))
                continue;
            if (!r.ancres.isEmpty() && !partagent(toutes, r.ancres))
                continue;
            prise = &r;
            break;
        }
        if (!prise) {
            sortie.append(mots[k]);
            ++k;
            continue;
        }
        const qsizetype t = prise->variante.size();
        const QString remplace = mots.mid(k, t).join(u' ');
        const QString element = prise->canonique + queuePonctuation(mots[k + t - 1]);
        if (element != remplace)
            change = true;
        sortie.append(element);
        k += t;
    }
    return change ? sortie.join(u' ') : texte;
}

} // namespace ParoleReelle
