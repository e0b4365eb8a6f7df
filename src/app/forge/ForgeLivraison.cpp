#include "forge/ForgeLivraison.h"

#include "forge/ForgeTexte.h"
#include "forge/Sha256Flux.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QtAlgorithms>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>

namespace ForgeLivraison {

namespace {

// The spaces a trim removes: the tab and every Unicode space, never a line break.
bool espaceDeRognage(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

// Non-empty lines of UTF-8 bytes given in pieces. A line is settled by its first visible
// byte: blocks of 64 bytes give at once where lines start and whether that first byte is a
// visible ASCII one, as almost every line's is; only the other starts are walked byte by byte.
class CompteurLignes {
public:
    void ajouter(const char *d, qsizetype n)
    {
        if (attente_)
            marcher(d, 0, n);
        for (qsizetype b = 0; b < n; b += 64) {
            const qsizetype longueur = std::min<qsizetype>(64, n - b);
            quint64 retours = 0, visibles = 0;
            masques(d + b, longueur, retours, visibles);
            quint64 debuts = (retours << 1) | (debut_ ? 1 : 0);
            if (longueur < 64)
                debuts &= (quint64(1) << longueur) - 1;
            debut_ = (retours >> (longueur - 1)) & 1;
            lignes += qPopulationCount(debuts & visibles);
            for (quint64 autres = debuts & ~visibles; autres; autres &= autres - 1)
                marcher(d, b + qCountTrailingZeroBits(autres), n);
        }
    }
    void finir()
    {
        // A carriage return not followed by a line feed is part of its line.
        if (attente_ && retour_)
            ++lignes;
        attente_ = retour_ = false;
        debut_ = true;
    }
    qint64 lignes = 0;

private:
    // Bit k of `retours` says byte k is a line feed, of `visibles` that it is printable ASCII
    // other than the space.
    static void masques(const char *d, qsizetype n, quint64 &retours, quint64 &visibles)
    {
#if defined(__SSE2__)
        if (n == 64) {
            const __m128i lf = _mm_set1_epi8('\n'), espace = _mm_set1_epi8(' '), del = _mm_set1_epi8(0x7f);
            for (int k = 0; k < 4; ++k) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + 16 * k));
                // Signed: bytes from 0x80 are negative, below the space.
                const __m128i v = _mm_and_si128(_mm_cmpgt_epi8(x, espace), _mm_cmplt_epi8(x, del));
                retours |= quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)))) << (16 * k);
                visibles |= quint64(quint16(_mm_movemask_epi8(v))) << (16 * k);
            }
            return;
        }
#endif
        for (qsizetype k = 0; k < n; ++k) {
            const uchar c = uchar(d[k]);
            retours |= quint64(c == '\n') << k;
            visibles |= quint64(c > ' ' && c < 0x7f) << k;
        }
    }
    // Settles the line starting at d[i]: counted at its first visible character, left at its
    // line feed when blank, pending to the next piece when neither comes before the end.
    void marcher(const char *d, qsizetype i, qsizetype n)
    {
        attente_ = false;
        while (i < n) {
            const uchar b = uchar(d[i]);
            if (b == '\n') {
                retour_ = false;
                return;
            }
            if (retour_ || (b < 0x80 && b != '\r' && b != ' ' && b != '\t')) {
                retour_ = false;
                ++lignes;
                return;
            }
            if (b < 0x80) {
                retour_ = b == '\r';
                ++i;
                continue;
            }
            const qsizetype longueur = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            const QString c = QString::fromUtf8(d + i, std::min(longueur, n - i));
            if (c.isEmpty() || !espaceDeRognage(c.at(0).isHighSurrogate() && c.size() > 1
                                                    ? QChar::surrogateToUcs4(c.at(0), c.at(1))
                                                    : c.at(0).unicode())) {
                ++lignes;
                return;
            }
            i += longueur;
        }
        attente_ = true;
    }
    bool debut_ = true;    // the next byte starts a line
    bool attente_ = false; // the last line started is not settled yet
    bool retour_ = false;  // ... and its last byte so far is a carriage return
};

// Characters as the user sees them, over pieces: the last cluster of a piece may go on in the next.
class CompteurCaracteres {
public:
    void ajouter(const QString &texte)
    {
        reste_ += texte;
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, reste_);
        f.toEnd();
        const qsizetype dernier = f.toPreviousBoundary();
        if (dernier <= 0)
            return;
        nombre += Graphemes::compter(reste_.left(dernier));
        reste_ = reste_.mid(dernier);
    }
    void finir()
    {
        nombre += Graphemes::compter(reste_);
        reste_.clear();
    }
    qint64 nombre = 0;

private:
    QString reste_;
};

// The tag scan of a page, fed character by character.
class Balises {
public:
    void ajouter(const QString &texte)
    {
        for (const QChar c : texte) {
            if (reponse)
                return;
            lire(c);
        }
    }
    std::optional<QString> conclure()
    {
        if (reponse)
            return reponse;
        return pile_.isEmpty() ? std::nullopt : std::optional<QString>(pile_.back());
    }
    std::optional<QString> reponse;

private:
    enum class Etat { texte, ouvert, commentaire, tag };
    static bool vide(const QString &n)
    {
        static const QSet<QString> vides{"area", "base",   "br",    "col",   "embed", "hr",    "img",     "input",
                                         "link", "meta",   "param", "source", "track", "wbr", "!doctype"};
        return vides.contains(n);
    }
    void lire(QChar c)
    {
        switch (etat_) {
        case Etat::texte:
            if (c == u'<') {
                etat_ = Etat::ouvert;
                attente_.clear();
            }
            return;
        case Etat::ouvert: {
            attente_ += c;
            static const QString ouvreur = QStringLiteral("!--");
            if (attente_ == ouvreur) {
                etat_ = Etat::commentaire;
                fin_.clear();
                return;
            }
            if (ouvreur.startsWith(attente_))
                return;
            // Not a comment: what was held back is the start of a tag.
            etat_ = Etat::tag;
            tag_ = {};
            const QString repris = attente_;
            for (const QChar r : repris)
                lire(r);
            return;
        }
        case Etat::commentaire:
            fin_ += c;
            if (fin_.size() > 3)
                fin_.remove(0, fin_.size() - 3);
            if (fin_ == u"-->")
                etat_ = Etat::texte;
            return;
        case Etat::tag:
            if (c == u'>') {
                fermer();
                etat_ = Etat::texte;
            } else {
                tag_.lire(c);
            }
            return;
        }
    }
    struct Tag {
        bool commence = false;
        bool fermant = false;
        QChar dernier;
        QString nom;
        bool nomFini = false;
        bool apresNom = false;
        void lire(QChar c)
        {
            const bool espace = espaceDeRognage(c.unicode());
            if (!commence) {
                if (espace)
                    return;
                commence = true;
                fermant = c == u'/';
            }
            if (!espace)
                dernier = c;
            if (nomFini) {
                if (!espace)
                    apresNom = true;
                return;
            }
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                nomFini = true;
                apresNom = !espace;
                return;
            }
            if (c == u'/' && nom.isEmpty())
                return;
            nom += c;
        }
        bool isEmpty() const { return !commence; }
    };
    void fermer()
    {
        if (tag_.isEmpty())
            return;
        QString nom = tag_.nom;
        // Slashes go from both ends of the tag's text: at the name's end only when nothing follows it.
        if (!tag_.apresNom)
            while (nom.endsWith(u'/'))
                nom.chop(1);
        nom = nom.toLower();
        const bool autoFermant = tag_.dernier == u'/';
        if (nom.isEmpty() || vide(nom) || autoFermant)
            return;
        if (tag_.fermant) {
            if (pile_.isEmpty())
                reponse = nom;
            else if (pile_.back() != nom)
                reponse = pile_.back();
            else
                pile_.removeLast();
            return;
        }
        pile_.append(nom);
    }
    Etat etat_ = Etat::texte;
    QString attente_;
    QString fin_;
    Tag tag_;
    QStringList pile_;
};

QString majuscules(const QString &nom)
{
    QStringList mots = nom.split(u' ');
    for (QString &m : mots)
        if (!m.isEmpty())
            m = m.left(1).toUpper() + m.mid(1).toLower();
    return mots.join(u' ');
}

Verdict ok(const QString &phrase)
{
    return {Verdict::Cas::ok, phrase};
}

Verdict rejet(const QString &phrase)
{
    return {Verdict::Cas::rejet, phrase};
}

Verdict verdictLignes(const ForgeArtefact &a, qint64 trouvees)
{
    if (!a.lignesAnnoncees || *a.lignesAnnoncees == trouvees)
        return ok(Lf(QStringLiteral("CSV « %@ » : %lld lignes."), a.nom, trouvees));
    return rejet(
        Lf(QStringLiteral("CSV « %@ » : %lld lignes annoncées, %lld trouvées."), a.nom, *a.lignesAnnoncees, trouvees));
}

// Everything a verdict needs, gathered over the pieces of a file.
class Analyse {
public:
    explicit Analyse(ForgeArtefactKind kind) : kind_(kind) {}

    void ajouter(const QByteArray &morceau)
    {
        if (morceau.isEmpty())
            return;
        if (octets_ < 4)
            signature_ += morceau.left(4 - octets_);
        octets_ += morceau.size();
        if (!texte() || !valide_)
            return;
        if (!QByteArrayView(morceau).isValidUtf8()) {
            valide_ = false;
            return;
        }
        switch (kind_) {
        case ForgeArtefactKind::csv:
            lignes_.ajouter(morceau.constData(), morceau.size());
            break;
        case ForgeArtefactKind::rapport:
        case ForgeArtefactKind::script:
            caracteres_.ajouter(QString::fromUtf8(morceau));
            break;
        case ForgeArtefactKind::html:
            if (!balises_.reponse)
                balises_.ajouter(QString::fromUtf8(morceau));
            break;
        default:
            break;
        }
    }

    Verdict conclure(const ForgeArtefact &a)
    {
        const QString nom = ForgeArtefactKinds::noun(a.kind);
        if (octets_ == 0)
            return rejet(Lf(QStringLiteral("Le %@ « %@ » est vide."), nom, a.nom));
        switch (kind_) {
        case ForgeArtefactKind::fichier:
            return ok(Lf(QStringLiteral("Fichier « %@ » écrit (%lld octets)."), a.nom, octets_));
        case ForgeArtefactKind::tableur:
            if (signature_ == QByteArray("PK\x03\x04", 4))
                return ok(Lf(QStringLiteral("Tableur « %@ » écrit (%lld octets)."), a.nom, octets_));
            return rejet(Lf(QStringLiteral("« %@ » n'est pas un tableur valide (signature ZIP absente)."), a.nom));
        default:
            break;
        }
        if (!valide_)
            return rejet(Lf(QStringLiteral("« %@ » n'est pas de l'UTF-8 valide."), a.nom));
        switch (kind_) {
        case ForgeArtefactKind::csv:
            lignes_.finir();
            return verdictLignes(a, lignes_.lignes);
        case ForgeArtefactKind::html:
            if (const auto balise = balises_.conclure())
                return rejet(Lf(QStringLiteral("HTML « %@ » : balise <%@> non fermée."), a.nom, *balise));
            return ok(Lf(QStringLiteral("Page HTML « %@ » écrite, balises équilibrées."), a.nom));
        default:
            caracteres_.finir();
            return ok(Lf(QStringLiteral("%@ « %@ » écrit (%lld car.)."), majuscules(nom), a.nom, caracteres_.nombre));
        }
    }

    qint64 octets() const { return octets_; }

private:
    bool texte() const
    {
        return kind_ == ForgeArtefactKind::csv || kind_ == ForgeArtefactKind::rapport ||
               kind_ == ForgeArtefactKind::script || kind_ == ForgeArtefactKind::html;
    }
    ForgeArtefactKind kind_;
    qint64 octets_ = 0;
    QByteArray signature_;
    bool valide_ = true;
    CompteurLignes lignes_;
    CompteurCaracteres caracteres_;
    Balises balises_;
};

} // namespace

Verdict verifier(const ForgeArtefact &artefact, const QByteArray &contenu)
{
    Analyse a(artefact.kind);
    a.ajouter(contenu);
    return a.conclure(artefact);
}

Verdict verifierCSV(const ForgeArtefact &artefact, const QString &texte)
{
    CompteurLignes c;
    const QByteArray octets = texte.toUtf8();
    c.ajouter(octets.constData(), octets.size());
    c.finir();
    return verdictLignes(artefact, c.lignes);
}

std::optional<QString> premiereBaliseNonFermee(const QString &texte)
{
    Balises b;
    b.ajouter(texte);
    return b.conclure();
}

Lecture verifierFichier(const ForgeArtefact &artefact, const std::optional<QString> &chemin)
{
    Analyse a(artefact.kind);
    QFile f(chemin.value_or(QString()));
    // The digest is the costliest part of the check: it runs beside the rest, on the same pieces.
    Sha256EnFond hash;
    // Regular files only: a named pipe in the outputs would hold the check forever.
    if (chemin && QFileInfo(*chemin).isFile() && f.open(QIODevice::ReadOnly)) {
        ForgeTexte::Morceaux morceaux(f);
        for (QByteArray m = morceaux.suivant(); !m.isEmpty(); m = morceaux.suivant()) {
            hash.ajouter(m);
            a.ajouter(m);
        }
    }
    Verdict v = a.conclure(artefact);
    const QByteArray empreinte = hash.resultat();
    if (a.octets() == 0 || empreinte.isEmpty())
        return {std::move(v), std::nullopt};
    return {std::move(v), QString::fromLatin1(empreinte.toHex())};
}

} // namespace ForgeLivraison

namespace ForgeBoucle {

namespace {

// A name announced as "sortants/x.csv" means the outputs folder's x.csv, not a nested one.
QString dansSortants(const QString &nom)
{
    QString n = Pliage::rognerEspaces(nom);
    while (n.startsWith(QStringLiteral("./")))
        n.remove(0, 2);
    if (n.startsWith(QStringLiteral("sortants/")))
        n.remove(0, 9);
    return n;
}

// The visible entries of "sortants", by name in code-point order.
QStringList visibles(const ForgeChantier &chantier)
{
    QStringList noms;
    for (const QString &n :
         QDir(chantier.sortants()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!n.startsWith(u'.'))
            noms.append(n);
    std::stable_sort(noms.begin(), noms.end(), [](const QString &a, const QString &b) {
        return QStringView(a).toUcs4() < QStringView(b).toUcs4();
    });
    return noms;
}

} // namespace

QList<ForgeVerifie> verifier(const QList<ForgeArtefact> &artefacts, const ForgeChantier &chantier)
{
    QList<ForgeVerifie> resultat;
    for (const ForgeArtefact &a : artefacts) {
        const auto chemin = ForgeGarde::resoudre(dansSortants(a.nom), chantier.sortants());
        const QString url = chemin.value_or(QDir(chantier.sortants()).filePath(ForgeGarde::nomPropre(a.nom)));
        const ForgeLivraison::Lecture l = ForgeLivraison::verifierFichier(a, chemin);
        ForgeJournal::append({ForgeJournalEntry::horodatage(QDateTime::currentDateTimeUtc()),
                              l.verdict.accepte() ? QStringLiteral("livraison") : QStringLiteral("rejet"),
                              l.verdict.phrase, std::nullopt, std::nullopt, std::nullopt, l.hash},
                             chantier.journal());
        resultat.append({a, url, l.verdict});
    }
    return resultat;
}

Releve releverSortants(const ForgeChantier &chantier)
{
    Releve r;
    for (const QString &n : visibles(chantier)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(QDir(chantier.sortants()).filePath(n)).constData(), &st) != 0)
            continue;
        QByteArray empreinte;
        for (const qint64 v : {qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                               qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)})
            empreinte += QByteArray::number(v) + ' ';
        r.insert(n, empreinte);
    }
    return r;
}

QList<ForgeVerifie> verifierSortants(const ForgeChantier &chantier, const std::optional<Releve> &avant)
{
    const Releve maintenant = avant ? releverSortants(chantier) : Releve();
    QList<ForgeArtefact> artefacts;
    for (const QString &n : visibles(chantier))
        if (!avant || !avant->contains(n) || avant->value(n) != maintenant.value(n))
            artefacts.append({ForgeArtefactKinds::fromExtension(n), n});
    return verifier(artefacts, chantier);
}

QCoro::Task<QList<ForgeVerifie>> verifierEnFond(QList<ForgeArtefact> artefacts, ForgeChantier chantier)
{
    QFuture<QList<ForgeVerifie>> lecture = QtConcurrent::run([artefacts, chantier] { return verifier(artefacts, chantier); });
    QList<ForgeVerifie> resultat = co_await lecture;
    co_return resultat;
}

QCoro::Task<QList<ForgeVerifie>> verifierSortantsEnFond(ForgeChantier chantier, std::optional<Releve> avant)
{
    QFuture<QList<ForgeVerifie>> lecture =
        QtConcurrent::run([chantier, avant] { return verifierSortants(chantier, avant); });
    QList<ForgeVerifie> resultat = co_await lecture;
    co_return resultat;
}

} // namespace ForgeBoucle
