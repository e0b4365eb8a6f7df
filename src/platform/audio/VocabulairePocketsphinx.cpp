#include "platform/audio/VocabulairePocketsphinx.h"

#include "kit/texte/Pliage.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace VocabulairePocketsphinx {

namespace {

QString log10Texte(double p)
{
    return p <= 0 ? QStringLiteral("-99") : QString::number(std::log10(p), 'f', 6);
}

QStringList remplir(const QStringList &gabarits, const QString &fente, const QStringList &valeurs)
{
    QStringList sortie;
    for (const QString &g : gabarits) {
        if (!g.contains(fente)) {
            sortie << g;
            continue;
        }
        for (const QString &v : valeurs)
            sortie << QString(g).replace(fente, v);
    }
    return sortie;
}

// espeak-ng's English phonemes (its own mnemonics) and what the CMU phone set calls them.
const QHash<QString, QStringList> &tablePhones()
{
    static const QHash<QString, QStringList> t{
        {"p", {"P"}},       {"b", {"B"}},       {"t", {"T"}},        {"d", {"D"}},        {"k", {"K"}},
        {"g", {"G"}},       {"f", {"F"}},       {"v", {"V"}},        {"T", {"TH"}},       {"D", {"DH"}},
        {"s", {"S"}},       {"z", {"Z"}},       {"S", {"SH"}},       {"Z", {"ZH"}},       {"tS", {"CH"}},
        {"dZ", {"JH"}},     {"h", {"HH"}},      {"m", {"M"}},        {"n", {"N"}},        {"N", {"NG"}},
        {"l", {"L"}},       {"r", {"R"}},       {"j", {"Y"}},        {"w", {"W"}},        {"t#", {"T"}},
        {"d#", {"D"}},      {"x", {"K"}},       {"C", {"HH"}},       {"n-", {"N"}},       {"l-", {"L"}},
        {"m-", {"M"}},      {"r-", {"R"}},      {"z#", {"Z"}},       {"@L", {"AH", "L"}}, {"a", {"AE"}},
        {"aa", {"AE"}},     {"a#", {"AH"}},     {"A:", {"AA"}},      {"A", {"AA"}},       {"0", {"AA"}},
        {"O:", {"AO"}},     {"O", {"AO"}},      {"O2", {"AO"}},      {"E", {"EH"}},       {"e", {"EH"}},
        {"I", {"IH"}},      {"I2", {"IH"}},     {"I#", {"IH"}},      {"i", {"IY"}},       {"i:", {"IY"}},
        {"U", {"UH"}},      {"u:", {"UW"}},     {"u", {"UW"}},       {"V", {"AH"}},       {"@", {"AH"}},
        {"@2", {"AH"}},     {"@5", {"AH"}},     {"3", {"ER"}},       {"3:", {"ER"}},      {"aI", {"AY"}},
        {"aU", {"AW"}},     {"eI", {"EY"}},     {"OI", {"OY"}},      {"oU", {"OW"}},      {"o@", {"AO", "R"}},
        {"A@", {"AA", "R"}}, {"e@", {"EH", "R"}}, {"i@", {"IH", "R"}}, {"i@3", {"IH", "R"}}, {"U@", {"UH", "R"}},
        {"O@", {"AO", "R"}}, {"aI@", {"AY", "ER"}}, {"aI3", {"AY", "ER"}}, {"aU@", {"AW", "ER"}}, {"IR", {"IH", "R"}},
        {"VR", {"ER"}},
    };
    return t;
}

} // namespace

QString motDico(const QString &mot)
{
    const QString plie = Pliage::plier(mot);
    QString sortie;
    for (const QChar c : plie) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            sortie += c;
        else if (c == u'\'' || c == u'\u2019')
            sortie += u'\'';
    }
    // Only an apostrophe between letters belongs to the word ("harfang's", not "'bout").
    while (sortie.startsWith(u'\''))
        sortie.remove(0, 1);
    while (sortie.endsWith(u'\''))
        sortie.chop(1);
    return sortie;
}

QStringList mots(const QString &phrase)
{
    QStringList sortie;
    QString courant;
    const auto couper = [&] {
        const QString m = motDico(courant);
        if (!m.isEmpty())
            sortie << m;
        courant.clear();
    };
    for (const QChar c : phrase) {
        if (c.isSpace() || c == u'-' || c == u'_' || (c.isPunct() && c != u'\'' && c != u'\u2019'))
            couper();
        else
            courant += c;
    }
    couper();
    return sortie;
}

QList<QStringList> phrases(const Ordres &ordres, const std::function<bool(const QString &)> &connu)
{
    QStringList textes = remplir(remplir(ordres.gabarits, QStringLiteral("{nom}"), ordres.noms),
                                 QStringLiteral("{outil}"), ordres.outils);
    textes << ordres.noms << ordres.outils;
    QList<QStringList> sortie;
    QSet<QString> vues;
    const auto ajouter = [&](const QStringList &m) {
        const QString cle = m.join(u' ');
        if (m.isEmpty() || vues.contains(cle))
            return;
        vues.insert(cle);
        sortie << m;
    };
    for (const QString &t : std::as_const(textes))
        ajouter(mots(t));
    for (const QString &t : ordres.phrasesSiConnues) {
        const QStringList m = mots(t);
        if (std::all_of(m.cbegin(), m.cend(), [&](const QString &x) { return connu && connu(x); }))
            ajouter(m);
    }
    return sortie;
}

QString arpa(const QList<QStringList> &lesPhrases, double kDecompte)
{
    const QString debut = QStringLiteral("<s>"), fin = QStringLiteral("</s>");
    // Counts of each n-gram, and of each history followed by anything.
    QMap<QString, double> c1;
    QMap<QStringList, double> c2, c3;
    QHash<QString, double> total1; // c(v ·)
    QHash<QStringList, double> total2;
    double n = 0;
    for (const QStringList &p : lesPhrases) {
        const QStringList s = QStringList{debut} + p + QStringList{fin};
        for (qsizetype i = 1; i < s.size(); ++i) {
            c1[s[i]] += 1;
            n += 1;
            c2[{s[i - 1], s[i]}] += 1;
            total1[s[i - 1]] += 1;
            if (i >= 2) {
                c3[{s[i - 2], s[i - 1], s[i]}] += 1;
                total2[{s[i - 2], s[i - 1]}] += 1;
            }
        }
    }
    if (n == 0)
        return {};

    QHash<QString, double> p1;
    for (auto it = c1.cbegin(); it != c1.cend(); ++it)
        p1[it.key()] = it.value() / n;

    // Bigrams: discounted, and what each history leaves for the unigrams.
    QHash<QStringList, double> p2;
    QHash<QString, double> vusApres1, nApres1;
    for (auto it = c2.cbegin(); it != c2.cend(); ++it) {
        const QString &v = it.key()[0];
        p2[it.key()] = (it.value() - kDecompte) / total1[v];
        vusApres1[v] += p1.value(it.key()[1]);
        nApres1[v] += 1;
    }
    QHash<QString, double> bo1;
    for (auto it = total1.cbegin(); it != total1.cend(); ++it) {
        const double reste = kDecompte * nApres1[it.key()] / it.value();
        const double libre = 1.0 - vusApres1[it.key()];
        bo1[it.key()] = libre > 1e-9 ? reste / libre : 1.0;
    }
    const auto bigramme = [&](const QString &v, const QString &w) {
        const auto it = p2.constFind({v, w});
        return it != p2.cend() ? *it : bo1.value(v, 1.0) * p1.value(w);
    };

    QHash<QStringList, double> p3;
    QHash<QStringList, double> vusApres2, nApres2;
    for (auto it = c3.cbegin(); it != c3.cend(); ++it) {
        const QStringList h{it.key()[0], it.key()[1]};
        p3[it.key()] = (it.value() - kDecompte) / total2[h];
        vusApres2[h] += bigramme(it.key()[1], it.key()[2]);
        nApres2[h] += 1;
    }
    QHash<QStringList, double> bo2;
    for (auto it = total2.cbegin(); it != total2.cend(); ++it) {
        const double reste = kDecompte * nApres2[it.key()] / it.value();
        const double libre = 1.0 - vusApres2[it.key()];
        bo2[it.key()] = libre > 1e-9 ? reste / libre : 1.0;
    }

    QString t;
    t += QStringLiteral("\\data\\\nngram 1=%1\nngram 2=%2\nngram 3=%3\n\n\\1-grams:\n")
             .arg(c1.size() + 1)
             .arg(c2.size())
             .arg(c3.size());
    t += QStringLiteral("-99 %1 %2\n").arg(debut, log10Texte(bo1.value(debut, 1.0)));
    for (auto it = c1.cbegin(); it != c1.cend(); ++it) {
        t += log10Texte(p1[it.key()]) + u' ' + it.key();
        if (bo1.contains(it.key()))
            t += u' ' + log10Texte(bo1[it.key()]);
        t += u'\n';
    }
    t += QStringLiteral("\n\\2-grams:\n");
    for (auto it = c2.cbegin(); it != c2.cend(); ++it) {
        t += log10Texte(p2[it.key()]) + u' ' + it.key().join(u' ');
        if (bo2.contains(it.key()))
            t += u' ' + log10Texte(bo2[it.key()]);
        t += u'\n';
    }
    t += QStringLiteral("\n\\3-grams:\n");
    for (auto it = c3.cbegin(); it != c3.cend(); ++it)
        t += log10Texte(p3[it.key()]) + u' ' + it.key().join(u' ') + u'\n';
    t += QStringLiteral("\n\\end\\\n");
    return t;
}

QStringList phonesDepuisEspeak(const QString &mnemoniques)
{
    QStringList phones;
    for (const QString &morceau : mnemoniques.split(QRegularExpression(QStringLiteral("[_\\s]+")), Qt::SkipEmptyParts)) {
        QString p = morceau;
        // Stress and syllable marks carry no phone.
        p.remove(QRegularExpression(QStringLiteral("^[',%=]+")));
        p.remove(QRegularExpression(QStringLiteral("[',%=]+$")));
        const auto it = tablePhones().constFind(p);
        if (it != tablePhones().cend())
            phones << *it;
    }
    return phones;
}

Prononciations completer(const QStringList &lesMots, const std::function<bool(const QString &)> &connu,
                         const std::function<QHash<QString, QString>(const QStringList &)> &prononcer)
{
    QStringList manquants;
    QSet<QString> vus;
    for (const QString &m : lesMots) {
        if (m.isEmpty() || vus.contains(m) || connu(m))
            continue;
        vus.insert(m);
        manquants << m;
    }
    Prononciations sortie;
    if (manquants.isEmpty())
        return sortie;
    const QHash<QString, QString> dits = prononcer ? prononcer(manquants) : QHash<QString, QString>{};
    for (const QString &m : std::as_const(manquants)) {
        const QStringList phones = phonesDepuisEspeak(dits.value(m));
        if (phones.isEmpty())
            sortie.sansPrononciation << m;
        else
            sortie.ajouts.append({m, phones.join(u' ')});
    }
    return sortie;
}

QSet<QString> motsDuDictionnaire(const QString &chemin)
{
    QSet<QString> sortie;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return sortie;
    while (!f.atEnd()) {
        const QByteArray ligne = f.readLine();
        qsizetype fin = 0;
        while (fin < ligne.size() && ligne[fin] != ' ' && ligne[fin] != '\t' && ligne[fin] != '(' && ligne[fin] != '\n')
            ++fin;
        if (fin > 0)
            sortie.insert(QString::fromUtf8(ligne.left(fin)));
    }
    return sortie;
}

namespace {

// Every word read by one espeak-ng, a paragraph each: each paragraph's phonemes come back between
// blank lines, as each word alone gives them. Empty when the paragraphs do not come back one for
// one (a word espeak-ng reads as nothing), then each word is read on its own.
QHash<QString, QString> prononcerEnUneFois(const QStringList &mots, int delaiMs)
{
    QHash<QString, QString> sortie;
    QProcess p;
    p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-q"),
                                          QStringLiteral("-x"), QStringLiteral("--sep=_")});
    if (!p.waitForStarted(delaiMs))
        return sortie;
    p.write((mots.join(QStringLiteral("\n\n")) + u'\n').toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(delaiMs)) {
        p.kill();
        p.waitForFinished(1000);
        return sortie;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return sortie;
    static const QRegularExpression entre(QStringLiteral("\n\\s*\n"));
    const QStringList dits = QString::fromUtf8(p.readAllStandardOutput()).split(entre, Qt::SkipEmptyParts);
    QStringList lus;
    for (const QString &d : dits)
        if (!d.simplified().isEmpty())
            lus.append(d.simplified());
    if (lus.size() != mots.size())
        return sortie;
    for (qsizetype i = 0; i < mots.size(); ++i)
        sortie.insert(mots[i], lus[i]);
    return sortie;
}

} // namespace

QHash<QString, QString> prononcerAvecEspeak(const QStringList &lesMots, int delaiMs)
{
    // One process for them all: a start of espeak-ng costs about as much as reading thirty
    // words, and a vocabulary asks for thirty-odd at once.
    QStringList enUneFois;
    for (const QString &m : lesMots)
        if (!m.simplified().isEmpty() && !m.contains(u'\n') && !enUneFois.contains(m))
            enUneFois.append(m);
    if (enUneFois.size() > 1 && enUneFois.size() == lesMots.size())
        if (QHash<QString, QString> lus = prononcerEnUneFois(enUneFois, delaiMs); !lus.isEmpty())
            return lus;
    QHash<QString, QString> sortie;
    for (const QString &m : lesMots) {
        QProcess p;
        // The word goes on stdin: a name from the user's roster is never an option.
        p.start(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-q"),
                                              QStringLiteral("-x"), QStringLiteral("--sep=_")});
        if (!p.waitForStarted(delaiMs))
            return sortie; // no espeak-ng: no word will be read
        p.write(m.toUtf8() + '\n');
        p.closeWriteChannel();
        if (!p.waitForFinished(delaiMs)) {
            p.kill();
            p.waitForFinished(1000);
            continue;
        }
        const QString dit = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && !dit.isEmpty())
            sortie.insert(m, dit);
    }
    return sortie;
}

} // namespace VocabulairePocketsphinx
