#include "transcripts/RenduConversation.h"

#include "aviary/MarkdownLite.h"
#include "shell/Traduction.h"

#include <QFileInfo>
#include <QHash>
#include <QTextDocumentFragment>
#include <QVariantMap>

#include <md4c.h>

#include <vector>

namespace RenduConversation {

QList<Morceau> morceaux(const QString &texte)
{
    QList<Morceau> pieces;
    for (Section &s : sections(texte))
        pieces.push_back({std::move(s.texte), s.code});
    return pieces;
}

QList<Section> sections(const QString &texte, qsizetype depuis, bool code, bool suite, qsizetype longueur,
                        bool clotures)
{
    QList<Section> liste;
    qsizetype debut = depuis, taille = 0;
    QStringList tampon;
    const auto vider = [&](bool suivante) {
        if (tampon.isEmpty())
            return;
        liste.push_back({debut, code, suite, tampon.join(u'\n')});
        tampon.clear();
        taille = 0;
        suite = suivante;
    };
    const qsizetype n = texte.size();
    for (qsizetype pos = depuis;;) {
        qsizetype fin = texte.indexOf(u'\n', pos);
        if (fin < 0)
            fin = n;
        const QStringView ligne = QStringView(texte).mid(pos, fin - pos);
        if (clotures && ligne.startsWith(u"```")) {
            vider(false);
            code = !code;
            suite = false;
        } else {
            if (tampon.isEmpty())
                debut = pos;
            tampon.push_back(ligne.toString());
            taille += ligne.size() + 1;
            // Cut after a whole line only: the next one starts the next part.
            if (taille >= longueur && fin < n)
                vider(true);
        }
        if (fin >= n)
            break;
        pos = fin + 1;
    }
    vider(false);
    return liste;
}

namespace {

// Escaped into the output itself, with no string of its own. A space stays a space, so that
// lines wrap between words; one at a line's start or after another space is kept as a
// non-breaking one, which the rich text would otherwise fold away. `avant` is the character
// the piece follows in the text, a line feed at its start.
void echapper(QStringView texte, QString &s, QChar avant = u'\n')
{
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case '<':
            s += QStringLiteral("&lt;");
            break;
        case '>':
            s += QStringLiteral("&gt;");
            break;
        case '&':
            s += QStringLiteral("&amp;");
            break;
        case '"':
            s += QStringLiteral("&quot;");
            break;
        case '\n':
            s += QStringLiteral("<br>");
            break;
        case ' ':
            s += avant == u' ' || avant == u'\n' ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            break;
        default:
            s += c;
        }
        avant = c;
    }
}

// Runs of the raw text between a pair of the same marker; the marker alone stays as typed.
struct Marque {
    QString ouvre;
    QString balise;
};

} // namespace

QString rendu(const QString &texte, const QString &couleurCode, double tailleCode)
{
    const QString ouvreCode =
        tailleCode > 0 ? QStringLiteral("<span style=\"font-family:monospace; font-size:%1px; color:%2\">")
                             .arg(QString::number(tailleCode), couleurCode)
                       : QStringLiteral("<font face=\"monospace\" color=\"%1\">").arg(couleurCode);
    const QString fermeCode = tailleCode > 0 ? QStringLiteral("</span>") : QStringLiteral("</font>");
    QString sortie;
    qsizetype i = 0;
    // The next place of each mark, kept from one search to the next: the searches move forward,
    // so a long line of opening marks that never close is read once, not once per mark.
    QHash<QString, std::pair<qsizetype, qsizetype>> trouves;
    const auto suite = [&](qsizetype depuis, const QString &marque) {
        auto it = trouves.find(marque);
        if (it != trouves.end() && depuis >= it->first && (it->second < 0 || it->second >= depuis))
            return it->second;
        const qsizetype place = texte.indexOf(marque, depuis);
        trouves.insert(marque, {depuis, place});
        return place;
    };
    const auto sansSaut = [&](qsizetype debut, qsizetype fin) {
        const qsizetype saut = suite(debut, QStringLiteral("\n"));
        return saut < 0 || saut >= fin;
    };
    while (i < texte.size()) {
        // Inline code first: nothing inside it is read as a mark.
        if (texte.at(i) == u'`') {
            const qsizetype fin = suite(i + 1, QStringLiteral("`"));
            if (fin > i + 1 && sansSaut(i + 1, fin)) {
                sortie += ouvreCode;
                echapper(QStringView(texte).mid(i + 1, fin - i - 1), sortie, u'`');
                sortie += fermeCode;
                i = fin + 1;
                continue;
            }
        }
        if (texte.at(i) == u'[') {
            const qsizetype fermeTexte = suite(i + 1, QStringLiteral("]("));
            const qsizetype fermeLien = fermeTexte > 0 ? suite(fermeTexte + 2, QStringLiteral(")")) : -1;
            if (fermeTexte > i && fermeLien > fermeTexte && sansSaut(i, fermeLien)) {
                // Only a web or mail address stays a link; any other (a file, a program's
                // scheme, a relative path) shows its text alone.
                const QString lien = texte.mid(fermeTexte + 2, fermeLien - fermeTexte - 2);
                const QString dedans = rendu(texte.mid(i + 1, fermeTexte - i - 1), couleurCode, tailleCode);
                if (MarkdownLite::lienOuvrable(lien)) {
                    sortie += QStringLiteral("<a href=\"");
                    echapper(lien, sortie, u'(');
                    sortie += QStringLiteral("\">") + dedans + QStringLiteral("</a>");
                } else {
                    sortie += dedans;
                }
                i = fermeLien + 1;
                continue;
            }
        }
        static const QList<Marque> marques{{QStringLiteral("**"), QStringLiteral("b")},
                                           {QStringLiteral("__"), QStringLiteral("b")},
                                           {QStringLiteral("~~"), QStringLiteral("s")},
                                           {QStringLiteral("*"), QStringLiteral("i")},
                                           {QStringLiteral("_"), QStringLiteral("i")}};
        bool pris = false;
        for (const Marque &m : marques) {
            if (!QStringView(texte).mid(i).startsWith(m.ouvre))
                continue;
            const qsizetype debut = i + m.ouvre.size();
            const qsizetype fin = suite(debut, m.ouvre);
            // Emphasis hugs its text: "a * b * c" stays as typed.
            if (fin <= debut || texte.at(debut).isSpace() || texte.at(fin - 1).isSpace() ||
                !sansSaut(debut, fin))
                continue;
            sortie += u'<' + m.balise + u'>' + rendu(texte.mid(debut, fin - debut), couleurCode, tailleCode) +
                      QStringLiteral("</") + m.balise + u'>';
            i = fin + m.ouvre.size();
            pris = true;
            break;
        }
        if (pris)
            continue;
        // This character as typed, and the plain text after it up to one that may begin a mark.
        qsizetype bout = i + 1;
        while (bout < texte.size() && !QStringView(u"`[*_~").contains(texte.at(bout)))
            ++bout;
        echapper(QStringView(texte).mid(i, bout - i), sortie, i > 0 ? texte.at(i - 1) : QChar(u'\n'));
        i = bout;
    }
    return sortie;
}

bool Bloc::operator==(const Bloc &) const = default;
bool Element::operator==(const Element &) const = default;

namespace {

// One open block of the answer while md4c walks it.
struct Cadre {
    MD_BLOCKTYPE type = MD_BLOCK_DOC;
    Bloc bloc;
    Element element;
    Qt::Alignment alignement = Qt::AlignLeft; // a table cell's
    bool implicite = false;                   // the text of a tight list item, which md4c gives no paragraph
    QStringList fermetures; // the closing tags of the spans open in this block, innermost last
    bool blanc = false;     // the text so far ends with a space
};

struct Lecture {
    QString couleurCode;
    std::vector<Cadre> pile;
    QList<Bloc> sortie;
    bool dansEntete = false;

    Cadre &haut() { return pile.back(); }

    Cadre *tableau()
    {
        for (auto it = pile.rbegin(); it != pile.rend(); ++it)
            if (it->type == MD_BLOCK_TABLE)
                return &*it;
        return nullptr;
    }

    void ouvrir(MD_BLOCKTYPE type)
    {
        Cadre c;
        c.type = type;
        pile.push_back(std::move(c));
    }

    // Text or a span that comes straight inside a container is a paragraph of its own.
    void texteAttendu()
    {
        const MD_BLOCKTYPE t = haut().type;
        if (t == MD_BLOCK_LI || t == MD_BLOCK_DOC || t == MD_BLOCK_QUOTE) {
            ouvrir(MD_BLOCK_P);
            haut().implicite = true;
        }
    }

    void fermer()
    {
        Cadre c = std::move(pile.back());
        pile.pop_back();
        switch (c.type) {
        case MD_BLOCK_DOC:
            sortie = std::move(c.bloc.enfants);
            return;
        case MD_BLOCK_LI:
            haut().bloc.elements.push_back(std::move(c.element));
            return;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            if (Cadre *t = tableau(); t && !t->bloc.lignes.isEmpty())
                t->bloc.lignes.last().push_back({c.bloc.html, c.alignement});
            return;
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
        case MD_BLOCK_TR:
            return;
        default:
            break;
        }
        if (c.bloc.genre == Genre::Code) {
            if (c.bloc.texte.endsWith(u'\n'))
                c.bloc.texte.chop(1);
            static const QStringList schemas{QStringLiteral("schema"), QStringLiteral("schéma"),
                                             QStringLiteral("ascii")};
            if (schemas.contains(c.bloc.langue.toLower()))
                c.bloc.genre = Genre::Schema;
        }
        Cadre &parent = haut();
        if (parent.type == MD_BLOCK_LI)
            parent.element.blocs.push_back(std::move(c.bloc));
        else
            parent.bloc.enfants.push_back(std::move(c.bloc));
    }

    void html(const QString &morceau)
    {
        haut().bloc.html += morceau;
        haut().blanc = false;
    }

    void texte(QStringView t)
    {
        Cadre &c = haut();
        if (c.type == MD_BLOCK_CODE) {
            c.bloc.texte += t;
            return;
        }
        // Spaces after a space are kept, as typed; a single one still lets the line wrap.
        QString &h = c.bloc.html;
        for (const QChar ch : t) {
            switch (ch.unicode()) {
            case '<':
                h += QStringLiteral("&lt;");
                break;
            case '>':
                h += QStringLiteral("&gt;");
                break;
            case '&':
                h += QStringLiteral("&amp;");
                break;
            case '"':
                h += QStringLiteral("&quot;");
                break;
            case ' ':
                h += c.blanc ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
                break;
            default:
                h += ch;
            }
            c.blanc = ch == u' ';
        }
    }
};

QString entite(QStringView e)
{
    // md4c only reports entities that exist; numeric ones are decoded here, named ones by Qt's
    // HTML reader.
    if (e.startsWith(u"&#")) {
        const bool hexa = e.size() > 3 && (e.at(2) == u'x' || e.at(2) == u'X');
        bool ok = false;
        const uint code = e.mid(hexa ? 3 : 2, e.size() - (hexa ? 4 : 3)).toUInt(&ok, hexa ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar(0xFFFD));
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    return QTextDocumentFragment::fromHtml(e.toString()).toPlainText();
}

QString attribut(const MD_ATTRIBUTE &a)
{
    QString s;
    if (!a.text)
        return s;
    for (int i = 0; a.substr_offsets[i] < a.size; ++i) {
        const MD_OFFSET debut = a.substr_offsets[i];
        const QString bout = QString::fromUtf8(a.text + debut, qsizetype(a.substr_offsets[i + 1] - debut));
        switch (a.substr_types[i]) {
        case MD_TEXT_NULLCHAR:
            s += QChar(0xFFFD);
            break;
        case MD_TEXT_ENTITY:
            s += entite(bout);
            break;
        default:
            s += bout;
        }
    }
    return s;
}

int entrerBloc(MD_BLOCKTYPE type, void *detail, void *donnees)
{
    auto &l = *static_cast<Lecture *>(donnees);
    if (!l.pile.empty() && l.haut().implicite)
        l.fermer();
    l.ouvrir(type);
    Cadre &c = l.haut();
    switch (type) {
    case MD_BLOCK_QUOTE:
        c.bloc.genre = Genre::Citation;
        break;
    case MD_BLOCK_UL:
        c.bloc.genre = Genre::Liste;
        break;
    case MD_BLOCK_OL:
        c.bloc.genre = Genre::Liste;
        c.bloc.ordonnee = true;
        c.bloc.debut = int(static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start);
        break;
    case MD_BLOCK_LI: {
        const auto *d = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
        if (d->is_task)
            c.element.coche = d->task_mark != ' ';
        break;
    }
    case MD_BLOCK_HR:
        c.bloc.genre = Genre::Regle;
        break;
    case MD_BLOCK_H:
        c.bloc.genre = Genre::Titre;
        c.bloc.niveau = int(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level);
        break;
    case MD_BLOCK_CODE:
        c.bloc.genre = Genre::Code;
        c.bloc.langue = attribut(static_cast<MD_BLOCK_CODE_DETAIL *>(detail)->lang);
        break;
    case MD_BLOCK_TABLE:
        c.bloc.genre = Genre::Tableau;
        break;
    case MD_BLOCK_THEAD:
        l.dansEntete = true;
        break;
    case MD_BLOCK_TBODY:
        l.dansEntete = false;
        break;
    case MD_BLOCK_TR:
        if (Cadre *t = l.tableau()) {
            t->bloc.lignes.push_back({});
            t->bloc.entetes += l.dansEntete ? 1 : 0;
        }
        break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
        switch (static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align) {
        case MD_ALIGN_CENTER:
            c.alignement = Qt::AlignHCenter;
            break;
        case MD_ALIGN_RIGHT:
            c.alignement = Qt::AlignRight;
            break;
        default:
            c.alignement = Qt::AlignLeft;
        }
        break;
    default:
        c.bloc.genre = Genre::Paragraphe; // a paragraph, or raw HTML read as text
    }
    return 0;
}

int sortirBloc(MD_BLOCKTYPE, void *, void *donnees)
{
    auto &l = *static_cast<Lecture *>(donnees);
    if (l.haut().implicite)
        l.fermer();
    l.fermer();
    return 0;
}

int entrerSpan(MD_SPANTYPE type, void *detail, void *donnees)
{
    auto &l = *static_cast<Lecture *>(donnees);
    l.texteAttendu();
    QString ouvre;
    QString ferme;
    switch (type) {
    case MD_SPAN_EM:
        ouvre = QStringLiteral("<i>");
        ferme = QStringLiteral("</i>");
        break;
    case MD_SPAN_STRONG:
        ouvre = QStringLiteral("<b>");
        ferme = QStringLiteral("</b>");
        break;
    case MD_SPAN_DEL:
        ouvre = QStringLiteral("<s>");
        ferme = QStringLiteral("</s>");
        break;
    case MD_SPAN_CODE:
        ouvre = QStringLiteral("<font face=\"monospace\" color=\"%1\">").arg(l.couleurCode.toHtmlEscaped());
        ferme = QStringLiteral("</font>");
        break;
    case MD_SPAN_A: {
        // Anything but the web or mail (a file, a program's scheme, a relative path) stays text.
        const QString lien = attribut(static_cast<MD_SPAN_A_DETAIL *>(detail)->href);
        if (MarkdownLite::lienOuvrable(lien)) {
            ouvre = QStringLiteral("<a href=\"") + lien.toHtmlEscaped() + QStringLiteral("\">");
            ferme = QStringLiteral("</a>");
        }
        break;
    }
    default:
        break; // an image shows its description, and loads nothing
    }
    if (!ouvre.isEmpty())
        l.html(ouvre);
    l.haut().fermetures.push_back(ferme);
    return 0;
}

int sortirSpan(MD_SPANTYPE, void *, void *donnees)
{
    auto &l = *static_cast<Lecture *>(donnees);
    if (l.haut().fermetures.isEmpty())
        return 0;
    const QString ferme = l.haut().fermetures.takeLast();
    if (!ferme.isEmpty())
        l.html(ferme);
    return 0;
}

int lireTexte(MD_TEXTTYPE type, const MD_CHAR *texte, MD_SIZE taille, void *donnees)
{
    auto &l = *static_cast<Lecture *>(donnees);
    l.texteAttendu();
    const QString t = QString::fromUtf8(texte, qsizetype(taille));
    switch (type) {
    case MD_TEXT_NULLCHAR:
        l.texte(QString(QChar(0xFFFD)));
        break;
    case MD_TEXT_ENTITY:
        l.texte(entite(t));
        break;
    case MD_TEXT_BR:
    case MD_TEXT_SOFTBR:
        // Agents write one thought a line: a line break is kept where it was written.
        if (l.haut().type == MD_BLOCK_CODE)
            l.texte(u"\n");
        else
            l.html(QStringLiteral("<br>"));
        break;
    default:
        l.texte(t);
    }
    return 0;
}

} // namespace

QList<Bloc> blocs(const QString &texte, const QString &couleurCode)
{
    const QByteArray octets = texte.toUtf8();
    MD_PARSER lecteur{};
    lecteur.abi_version = 0;
    lecteur.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_NOHTML;
    lecteur.enter_block = entrerBloc;
    lecteur.leave_block = sortirBloc;
    lecteur.enter_span = entrerSpan;
    lecteur.leave_span = sortirSpan;
    lecteur.text = lireTexte;
    Lecture l;
    l.couleurCode = couleurCode;
    if (md_parse(octets.constData(), MD_SIZE(octets.size()), &lecteur, &l) != 0 || !l.pile.empty()) {
        // md4c gave up (out of memory): the answer is shown as one plain paragraph.
        Bloc b;
        b.html = texte.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        return {b};
    }
    return l.sortie;
}

namespace {

QString nomGenre(Genre g)
{
    switch (g) {
    case Genre::Titre:
        return QStringLiteral("titre");
    case Genre::Paragraphe:
        return QStringLiteral("paragraphe");
    case Genre::Liste:
        return QStringLiteral("liste");
    case Genre::Citation:
        return QStringLiteral("citation");
    case Genre::Code:
        return QStringLiteral("code");
    case Genre::Schema:
        return QStringLiteral("schema");
    case Genre::Tableau:
        return QStringLiteral("tableau");
    case Genre::Regle:
        return QStringLiteral("regle");
    }
    return {};
}

QString nomAlignement(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

} // namespace

QVariantList pourVue(const QList<Bloc> &blocs)
{
    QVariantList liste;
    for (const Bloc &b : blocs) {
        QVariantMap m{{QStringLiteral("genre"), nomGenre(b.genre)}};
        switch (b.genre) {
        case Genre::Titre:
            m[QStringLiteral("niveau")] = b.niveau;
            m[QStringLiteral("html")] = b.html;
            break;
        case Genre::Paragraphe:
            m[QStringLiteral("html")] = b.html;
            break;
        case Genre::Code:
            m[QStringLiteral("texte")] = b.texte;
            m[QStringLiteral("langue")] = b.langue;
            break;
        case Genre::Schema: {
            m[QStringLiteral("texte")] = b.texte;
            QVariantList segments;
            for (const MarkdownLite::Segment &s : MarkdownLite::segmentsSchema(b.texte))
                segments << QVariantMap{{QStringLiteral("texte"), s.texte},
                                        {QStringLiteral("accent"), s.accent}};
            m[QStringLiteral("segments")] = segments;
            break;
        }
        case Genre::Citation:
            m[QStringLiteral("blocs")] = pourVue(b.enfants);
            break;
        case Genre::Liste: {
            QVariantList elements;
            int rang = b.debut;
            for (const Element &e : b.elements)
                elements << QVariantMap{{QStringLiteral("rang"), rang++},
                                        {QStringLiteral("coche"), e.coche ? int(*e.coche) : -1},
                                        {QStringLiteral("blocs"), pourVue(e.blocs)}};
            m[QStringLiteral("ordonnee")] = b.ordonnee;
            m[QStringLiteral("elements")] = elements;
            break;
        }
        case Genre::Tableau: {
            QVariantList lignes;
            for (const QList<Cellule> &ligne : b.lignes) {
                QVariantList cellules;
                for (const Cellule &c : ligne)
                    cellules << QVariantMap{{QStringLiteral("html"), c.html},
                                            {QStringLiteral("alignement"), nomAlignement(c.alignement)}};
                lignes << QVariant(cellules);
            }
            m[QStringLiteral("lignes")] = lignes;
            m[QStringLiteral("entetes")] = b.entetes;
            break;
        }
        case Genre::Regle:
            break;
        }
        liste << m;
    }
    return liste;
}

QString resume(const QList<OutilACP> &outils)
{
    if (outils.isEmpty())
        return L(QStringLiteral("réflexion"));
    const int n = int(outils.size());
    const QString compte = n < 2 ? Lf(QStringLiteral("%d outil"), n) : Lf(QStringLiteral("%d outils"), n);
    QStringList noms;
    for (const OutilACP &o : outils)
        if (o.chemin)
            noms.push_back(QFileInfo(*o.chemin).fileName());
    if (noms.isEmpty())
        return compte;
    return compte + QStringLiteral(" · ") + noms.mid(0, 3).join(QStringLiteral(", "));
}

} // namespace RenduConversation
