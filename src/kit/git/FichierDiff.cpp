#include "kit/git/FichierDiff.h"

QString toRaw(CoteLigne cote)
{
    switch (cote) {
    case CoteLigne::nouvelle:
        return QStringLiteral("nouvelle");
    case CoteLigne::ancienne:
        return QStringLiteral("ancienne");
    }
    return QString();
}

QString toRaw(GenreLigneDiff genre)
{
    switch (genre) {
    case GenreLigneDiff::contexte:
        return QStringLiteral("contexte");
    case GenreLigneDiff::ajout:
        return QStringLiteral("ajout");
    case GenreLigneDiff::retrait:
        return QStringLiteral("retrait");
    }
    return QString();
}

QString toRaw(GenreFichierDiff genre)
{
    switch (genre) {
    case GenreFichierDiff::modifie:
        return QStringLiteral("modifié");
    case GenreFichierDiff::cree:
        return QStringLiteral("créé");
    case GenreFichierDiff::supprime:
        return QStringLiteral("supprimé");
    case GenreFichierDiff::renomme:
        return QStringLiteral("renommé");
    case GenreFichierDiff::binaire:
        return QStringLiteral("binaire");
    }
    return QString();
}

namespace {

template <typename E, std::size_t N> std::optional<E> chercher(const E (&cas)[N], const QString &raw)
{
    for (const E e : cas) {
        if (toRaw(e) == raw)
            return e;
    }
    return std::nullopt;
}

} // namespace

template <> std::optional<CoteLigne> fromRaw<CoteLigne>(const QString &raw)
{
    static constexpr CoteLigne cas[] = {CoteLigne::nouvelle, CoteLigne::ancienne};
    return chercher(cas, raw);
}

template <> std::optional<GenreLigneDiff> fromRaw<GenreLigneDiff>(const QString &raw)
{
    static constexpr GenreLigneDiff cas[] = {GenreLigneDiff::contexte, GenreLigneDiff::ajout,
                                             GenreLigneDiff::retrait};
    return chercher(cas, raw);
}

template <> std::optional<GenreFichierDiff> fromRaw<GenreFichierDiff>(const QString &raw)
{
    static constexpr GenreFichierDiff cas[] = {GenreFichierDiff::modifie, GenreFichierDiff::cree,
                                               GenreFichierDiff::supprime, GenreFichierDiff::renomme,
                                               GenreFichierDiff::binaire};
    return chercher(cas, raw);
}

QString signe(GenreLigneDiff genre)
{
    switch (genre) {
    case GenreLigneDiff::contexte:
        return QStringLiteral(" ");
    case GenreLigneDiff::ajout:
        return QStringLiteral("+");
    case GenreLigneDiff::retrait:
        return QString(QChar(0x2212));
    }
    return QString();
}

std::optional<AncrageLigne> LigneDiff::ancrage() const
{
    if (nouveau)
        return AncrageLigne{.ligne = *nouveau, .cote = CoteLigne::nouvelle};
    if (ancien)
        return AncrageLigne{.ligne = *ancien, .cote = CoteLigne::ancienne};
    return std::nullopt;
}

namespace {

qint64 compter(const QList<LigneDiff> &lignes, GenreLigneDiff genre)
{
    qint64 n = 0;
    for (const auto &l : lignes)
        n += l.genre == genre;
    return n;
}

} // namespace

qint64 HunkDiff::ajouts() const
{
    return compter(lignes, GenreLigneDiff::ajout);
}
qint64 HunkDiff::retraits() const
{
    return compter(lignes, GenreLigneDiff::retrait);
}

QString HunkDiff::entete() const
{
    QString texte = QStringLiteral("@@ -%1,%2 +%3,%4 @@")
                        .arg(ancienDebut)
                        .arg(ancienCompte)
                        .arg(nouveauDebut)
                        .arg(nouveauCompte);
    if (!section.isEmpty())
        texte += u' ' + section;
    return texte;
}

qint64 FichierDiff::ajouts() const
{
    qint64 n = 0;
    for (const auto &h : hunks)
        n += h.ajouts();
    return n;
}

qint64 FichierDiff::retraits() const
{
    qint64 n = 0;
    for (const auto &h : hunks)
        n += h.retraits();
    return n;
}
