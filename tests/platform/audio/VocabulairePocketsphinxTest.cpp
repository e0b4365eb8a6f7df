#include "platform/audio/VocabulairePocketsphinx.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace VocabulairePocketsphinx;

namespace {

// The model read back from its ARPA text: log10 probabilities and back-off weights by n-gram.
struct Arpa {
    QHash<QString, int> annonces; // "ngram N=count"
    QHash<QString, double> logp;  // "w1 w2 w3" → log10 p
    QHash<QString, double> bo;    // history → log10 back-off
    QStringList vocabulaire;
    QHash<int, int> lues;

    explicit Arpa(const QString &texte)
    {
        int ordre = 0;
        for (const QString &ligne : texte.split(u'\n')) {
            static const QRegularExpression annonce(QStringLiteral("^ngram (\\d)=(\\d+)$"));
            static const QRegularExpression section(QStringLiteral("^\\\\(\\d)-grams:$"));
            if (const auto m = annonce.match(ligne); m.hasMatch()) {
                annonces.insert(m.captured(1), m.captured(2).toInt());
            } else if (const auto m = section.match(ligne); m.hasMatch()) {
                ordre = m.captured(1).toInt();
            } else if (ordre > 0 && !ligne.isEmpty() && !ligne.startsWith(u'\\')) {
                const QStringList champs = ligne.split(u' ');
                const QString ngram = champs.mid(1, ordre).join(u' ');
                logp.insert(ngram, champs[0].toDouble());
                if (champs.size() > ordre + 1)
                    bo.insert(ngram, champs[ordre + 1].toDouble());
                if (ordre == 1 && ngram != u"<s>")
                    vocabulaire << ngram;
                ++lues[ordre];
            }
        }
    }

    // p(w | history), backing off as a decoder does.
    double p(const QStringList &historique, const QString &w) const
    {
        const QString cle = (historique + QStringList{w}).join(u' ');
        if (logp.contains(cle))
            return std::pow(10.0, logp[cle]);
        if (historique.isEmpty())
            return 0;
        const double b = std::pow(10.0, bo.value(historique.join(u' '), 0.0));
        return b * p(historique.mid(1), w);
    }
};

} // namespace

TEST(VocabulairePocketsphinx, WordsAreFoldedAsTheDictionaryWritesThem)
{
    const struct {
        const char *phrase;
        QStringList mots;
    } cas[] = {
        {"Close Harfang's terminal!", {"close", "harfang's", "terminal"}},
        {"Crécerelle, lance les tests", {"crecerelle", "lance", "les", "tests"}},
        {"ouvre l’agent Claude-Code", {"ouvre", "l'agent", "claude", "code"}},
        {"  'bout  the_agents'  ", {"bout", "the", "agents"}},
        {"« … » ?!", {}},
        {"set the volume to 12", {"set", "the", "volume", "to", "12"}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(mots(QString::fromUtf8(c.phrase)), c.mots) << c.phrase;
}

TEST(VocabulairePocketsphinx, TemplatesAreFilledWithEveryNameAndToolOnce)
{
    Ordres o;
    o.gabarits = {"open {outil}", "close {nom}'s terminal", "{nom}, open {outil}", "open a terminal", "open a terminal"};
    o.noms = {"Harfang", "Crécerelle"};
    o.outils = {"claude", "open code"};
    o.phrasesSiConnues = {"go to bed", "va dormir"};
    const QSet<QString> dico{"go", "to", "bed", "va"};
    const auto liste = phrases(o, [&](const QString &m) { return dico.contains(m); });
    QStringList textes;
    for (const QStringList &p : liste)
        textes << p.join(u' ');
    EXPECT_EQ(textes, (QStringList{"open claude", "open open code", "close harfang's terminal",
                                   "close crecerelle's terminal", "harfang open claude", "harfang open open code",
                                   "crecerelle open claude", "crecerelle open open code", "open a terminal",
                                   "harfang", "crecerelle", "claude", "open code", "go to bed"}));
}

// Every history's probabilities must sum to one once backed off: a wrong back-off weight makes
// the decoder favour or starve whole families of orders.
TEST(VocabulairePocketsphinx, TheModelIsATrueDistributionForEveryHistory)
{
    const QList<QStringList> corpus{
        {"open", "claude"}, {"open", "a", "terminal"}, {"open", "a", "new", "terminal"}, {"close", "the", "terminal"},
        {"close", "harfang's", "terminal"}, {"open", "claude"}, {"harfang"}, {"open", "codex"},
    };
    const Arpa m(arpa(corpus));
    EXPECT_EQ(m.annonces.value("1"), m.lues.value(1));
    EXPECT_EQ(m.annonces.value("2"), m.lues.value(2));
    EXPECT_EQ(m.annonces.value("3"), m.lues.value(3));
    ASSERT_TRUE(m.vocabulaire.contains("</s>"));

    QList<QStringList> historiques{{"<s>"}, {"open"}, {"a"}, {"terminal"}, {"<s>", "open"}, {"open", "a"},
                                   {"close", "harfang's"}, {"codex", "a"}};
    for (const QStringList &h : historiques) {
        double somme = 0;
        for (const QString &w : m.vocabulaire)
            somme += m.p(h, w);
        EXPECT_NEAR(somme, 1.0, 1e-4) << h.join(u' ').toStdString();
    }
    // What was said is likelier than what was not, and an unseen pair keeps some chance.
    EXPECT_GT(m.p({"<s>", "open"}, "claude"), m.p({"<s>", "open"}, "terminal"));
    EXPECT_GT(m.p({"open"}, "terminal"), 0.0);
    EXPECT_TRUE(arpa({}).isEmpty());
}

TEST(VocabulairePocketsphinx, EspeakPhonemesBecomeTheModelsPhones)
{
    const struct {
        const char *espeak;
        const char *phones;
    } cas[] = {
        {"k_'oU_d_E_k_s", "K OW D EH K S"},
        {"h_'A@_f_a_N", "HH AA R F AE NG"},
        {"h_'A@_f_a_N_z", "HH AA R F AE NG Z"},
        {"dZ_'3:_f_aU_t", "JH ER F AW T"},
        {"t_'3:_m_I_n_@L", "T ER M IH N AH L"},
        {"k_r_,E_s_3_r_'E_l", "K R EH S ER R EH L"},
        {"v_'O:_t#_U@", "V AO T UH R"},
        {"", ""},
        {"?_!!", ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(phonesDepuisEspeak(c.espeak).join(u' '), QString::fromLatin1(c.phones)) << c.espeak;
}

TEST(VocabulairePocketsphinx, OnlyMissingWordsArePronouncedAndTheUnsayableAreListed)
{
    QStringList demandes;
    const auto prononcer = [&](const QStringList &m) {
        demandes << m;
        return QHash<QString, QString>{{"harfang", "h_'A@_f_a_N"}, {"zzz", "?"}};
    };
    const QSet<QString> dico{"close", "terminal"};
    const Prononciations p = completer({"close", "harfang", "terminal", "harfang", "zzz", "gerfaut"},
                                       [&](const QString &m) { return dico.contains(m); }, prononcer);
    EXPECT_EQ(demandes, (QStringList{"harfang", "zzz", "gerfaut"}));
    EXPECT_EQ(p.ajouts, (QList<std::pair<QString, QString>>{{"harfang", "HH AA R F AE NG"}}));
    EXPECT_EQ(p.sansPrononciation, (QStringList{"zzz", "gerfaut"}));

    demandes.clear();
    EXPECT_EQ(completer({"close"}, [&](const QString &m) { return dico.contains(m); }, prononcer), Prononciations{});
    EXPECT_TRUE(demandes.isEmpty());
    // With no way to pronounce anything, every missing word is listed.
    EXPECT_EQ(completer({"harfang"}, [](const QString &) { return false; }, {}).sansPrononciation,
              QStringList{"harfang"});
}

TEST(VocabulairePocketsphinx, EspeakReadsTheNamesTheDictionaryLacks)
{
    const QSet<QString> dico = motsDuDictionnaire("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict");
    ASSERT_TRUE(dico.contains("terminal"));
    EXPECT_FALSE(dico.contains("harfang"));
    EXPECT_TRUE(motsDuDictionnaire("/nulle/part").isEmpty());
    const auto dits = prononcerAvecEspeak({"harfang", "gerfaut's"});
    EXPECT_EQ(phonesDepuisEspeak(dits.value("harfang")).join(u' '), "HH AA R F AE NG");
    EXPECT_EQ(phonesDepuisEspeak(dits.value("gerfaut's")).join(u' '), "JH ER F AW T S");
}

// The words of a vocabulary are read by one espeak-ng: each comes back as it does alone, and a
// word read as nothing leaves every other word its own reading.
TEST(VocabulairePocketsphinx, ManyWordsReadAtOnceAreReadAsEachAlone)
{
    const QStringList mots{"harfang", "gerfaut's", "zorglubix", "x86", "O'Brien", "hello-world", "claude"};
    QHash<QString, QString> seuls;
    for (const QString &m : mots)
        seuls.insert(m, prononcerAvecEspeak({m}).value(m));
    ASSERT_FALSE(seuls.value("harfang").isEmpty()) << "espeak-ng is installed by scripts/install-deps";
    EXPECT_EQ(prononcerAvecEspeak(mots), seuls);

    const auto avecUnVide = prononcerAvecEspeak({"harfang", "...", "gerfaut's"});
    EXPECT_EQ(avecUnVide.value("harfang"), seuls.value("harfang"));
    EXPECT_EQ(avecUnVide.value("gerfaut's"), seuls.value("gerfaut's"));
    EXPECT_FALSE(avecUnVide.contains("..."));
}
