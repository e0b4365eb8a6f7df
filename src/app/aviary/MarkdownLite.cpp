#include "aviary/MarkdownLite.h"

#include "kit/texte/Pliage.h"
#include "transcripts/RenduConversation.h"

#include <QUrl>

namespace MarkdownLite {

namespace {

bool estSchema(const QString &langue)
{
    static const QStringList langues{QStringLiteral("schema"), QStringLiteral("schéma"),
                                     QStringLiteral("ascii")};
    return langues.contains(langue);
}

BlocMD fermerBarriere(bool schema, const QStringList &contenu)
{
    const QString texte = contenu.join(u'\n');
    if (schema)
        return Bloc::Schema{texte};
    return Bloc::Code{texte};
}

std::optional<BlocMD> titre(const QString &ligne)
{
    if (!ligne.startsWith(u'#'))
        return std::nullopt;
    qsizetype n = 0;
    while (n < ligne.size() && ligne.at(n) == u'#')
        ++n;
    const QString reste = rogner(QStringView(ligne).mid(n));
    if (n > 6 || reste.isEmpty())
        return std::nullopt;
    return Bloc::Titre{int(n), reste};
}

} // namespace

QString rogner(QStringView texte)
{
    return Pliage::rognerEspaces(texte.toString());
}

const QSet<QChar> &blocsPleins()
{
    static const QSet<QChar> ensemble = [] {
        QSet<QChar> s;
        for (char16_t u = 0x2581; u <= 0x2588; ++u)
            s.insert(QChar(u));
        return s;
    }();
    return ensemble;
}

std::optional<BlocMD> puce(const QString &ligne)
{
    if (!ligne.startsWith(u"- ") && !ligne.startsWith(u"* ") && !ligne.startsWith(u"+ "))
        return std::nullopt;
    QString reste = ligne.mid(2);
    std::optional<bool> coche;
    const QString bas = reste.left(4).toLower();
    if (bas == u"[ ] ")
        coche = false;
    else if (bas == u"[x] ")
        coche = true;
    if (coche)
        reste = reste.mid(4);
    return Bloc::Puce{rogner(reste), coche};
}

std::optional<BlocMD> numero(const QString &ligne)
{
    // The run is counted in characters: a digit outside the basic plane is one, not two.
    qsizetype n = 0;
    int caracteres = 0;
    while (n < ligne.size()) {
        const bool paire =
            n + 1 < ligne.size() && ligne.at(n).isHighSurrogate() && ligne.at(n + 1).isLowSurrogate();
        const char32_t c =
            paire ? QChar::surrogateToUcs4(ligne.at(n), ligne.at(n + 1)) : ligne.at(n).unicode();
        if (!QChar::isNumber(c))
            break;
        n += paire ? 2 : 1;
        ++caracteres;
    }
    if (caracteres < 1 || caracteres > 3)
        return std::nullopt;
    const QStringView suite = QStringView(ligne).mid(n, 2);
    if (suite != u". " && suite != u") ")
        return std::nullopt;
    // Only ASCII digits read as a number: other scripts' digits and fractions give 0.
    bool lu = true;
    for (qsizetype i = 0; i < n; ++i)
        lu = lu && ligne.at(i) >= u'0' && ligne.at(i) <= u'9';
    const int rang = lu ? ligne.left(n).toInt() : 0;
    return Bloc::Numero{rang, rogner(QStringView(ligne).mid(n + 2))};
}

QList<BlocMD> blocs(const QString &texte)
{
    QList<BlocMD> sortie;
    bool dansBarriere = false;
    bool schema = false;
    QStringList contenu;
    for (const QString &ligne : Pliage::lignes(texte)) {
        const QString t = rogner(ligne);
        if (t.startsWith(u"```")) {
            if (dansBarriere) {
                sortie << fermerBarriere(schema, contenu);
                dansBarriere = false;
            } else {
                dansBarriere = true;
                schema = estSchema(rogner(QStringView(t).mid(3)).toLower());
                contenu.clear();
            }
            continue;
        }
        if (dansBarriere) {
            contenu << ligne;
            continue;
        }
        if (t.isEmpty()) {
            sortie << Bloc::Vide{};
        } else if (t == u"---" || t == u"***" || t == u"___") {
            sortie << Bloc::Regle{};
        } else if (auto h = titre(t)) {
            sortie << *h;
        } else if (t.startsWith(u"> ") || t == u">") {
            sortie << Bloc::Citation{rogner(QStringView(t).mid(1))};
        } else if (auto p = puce(t)) {
            sortie << *p;
        } else if (auto n = numero(t)) {
            sortie << *n;
        } else {
            sortie << Bloc::Paragraphe{t};
        }
    }
    if (dansBarriere && !contenu.isEmpty())
        sortie << fermerBarriere(schema, contenu);
    return sortie;
}

bool lienOuvrable(const QString &lien)
{
    const QUrl url(lien, QUrl::StrictMode);
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("mailto")};
    return url.isValid() && schemes.contains(url.scheme().toLower()) &&
           (url.scheme().toLower() == u"mailto" || !url.host().isEmpty());
}

QString enLigne(const QString &texte, const QString &couleurCode)
{
    // The inline reader already leaves a link to anything but the web or mail (a local file, a
    // program's scheme, a relative path) as its text, judged on the address as written.
    return RenduConversation::rendu(texte, couleurCode);
}

QList<Segment> segmentsSchema(const QString &texte)
{
    QList<Segment> sortie;
    bool crochet = false;
    for (QChar c : texte) {
        bool accent = false;
        if (c == u'\n') {
            crochet = false;
        } else if (c == u'[') {
            accent = true;
            crochet = true;
        } else if (c == u']' && crochet) {
            accent = true;
            crochet = false;
        } else {
            accent = crochet || blocsPleins().contains(c);
        }
        if (sortie.isEmpty() || sortie.last().accent != accent)
            sortie << Segment{QString(c), accent};
        else
            sortie.last().texte += c;
    }
    return sortie;
}

} // namespace MarkdownLite
