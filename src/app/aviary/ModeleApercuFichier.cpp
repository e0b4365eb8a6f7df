#include "aviary/ModeleApercuFichier.h"

#include "aviary/ModeleDocuments.h"

#include "aviary/ApercuFichier.h"
#include "shell/Traduction.h"

namespace {

using namespace ContenuApercuCas;

template <class T> const T *cas(const std::optional<ContenuApercu> &c)
{
    return c ? std::get_if<T>(&*c) : nullptr;
}

} // namespace

ModeleApercuFichier::ModeleApercuFichier(QObject *parent) : QObject(parent) {}

QVariant ModeleApercuFichier::enVariant(const ContenuApercu &contenu)
{
    return QVariant::fromValue(contenu);
}

void ModeleApercuFichier::setChemin(const QString &chemin)
{
    if (chemin == m_chemin)
        return;
    m_chemin = chemin;
    emit change();
}

QVariant ModeleApercuFichier::contenuVariant() const
{
    return m_contenu ? enVariant(*m_contenu) : QVariant();
}

void ModeleApercuFichier::setContenu(const QVariant &contenu)
{
    if (contenu.canConvert<ContenuApercu>() && contenu.metaType() == QMetaType::fromType<ContenuApercu>())
        setContenu(contenu.value<ContenuApercu>());
    else if (m_contenu) {
        m_contenu.reset();
        emit change();
    }
}

void ModeleApercuFichier::setContenu(const ContenuApercu &contenu)
{
    if (m_contenu == contenu)
        return;
    m_contenu = contenu;
    emit change();
}

void ModeleApercuFichier::charger()
{
    setContenu(ApercuFichier::charger(QUrl::fromLocalFile(m_chemin)));
}

QString ModeleApercuFichier::nom() const
{
    const QStringList parts = m_chemin.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? m_chemin : parts.last();
}

QString ModeleApercuFichier::dossier() const
{
    QString c = m_chemin;
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    const qsizetype barre = c.lastIndexOf(u'/');
    if (barre < 0)
        return {};
    return barre == 0 ? QStringLiteral("/") : c.left(barre);
}

QString ModeleApercuFichier::glyphe() const
{
    return NatureApercuVue::glyphe(ApercuFichier::nature(m_chemin));
}

QString ModeleApercuFichier::teinte() const
{
    return NatureApercuVue::teinte(ApercuFichier::nature(m_chemin));
}

QString ModeleApercuFichier::cas() const
{
    if (!m_contenu)
        return {};
    static const char *const noms[] = {"code", "markdown", "table", "image", "binaire", "absent"};
    return QString::fromLatin1(noms[m_contenu->index()]);
}

QStringList ModeleApercuFichier::lignes() const
{
    const auto *c = ::cas<Code>(m_contenu);
    return c ? c->lignes : QStringList();
}

bool ModeleApercuFichier::tronque() const
{
    const auto *c = ::cas<Code>(m_contenu);
    return c && c->tronque;
}

QString ModeleApercuFichier::texte() const
{
    const auto *m = ::cas<Markdown>(m_contenu);
    return m ? m->texte : QString();
}

QVariantList ModeleApercuFichier::blocs() const
{
    const auto *m = ::cas<Markdown>(m_contenu);
    return m ? ModeleDocuments::blocs(m->texte) : QVariantList();
}

QStringList ModeleApercuFichier::entetes() const
{
    const auto *t = ::cas<Table>(m_contenu);
    return t ? t->table.entetes : QStringList();
}

QVariantList ModeleApercuFichier::rangees() const
{
    QVariantList l;
    if (const auto *t = ::cas<Table>(m_contenu)) {
        for (const QStringList &r : t->table.lignes)
            l.append(r);
    }
    return l;
}

int ModeleApercuFichier::colonnes() const
{
    const auto *t = ::cas<Table>(m_contenu);
    return t ? int(std::max<qsizetype>(t->table.colonnes(), 1)) : 0;
}

bool ModeleApercuFichier::tableTronquee() const
{
    const auto *t = ::cas<Table>(m_contenu);
    return t && t->table.tronquee;
}

QUrl ModeleApercuFichier::image() const
{
    const auto *i = ::cas<Image>(m_contenu);
    return i ? i->url : QUrl();
}

QString ModeleApercuFichier::legende() const
{
    const auto *i = ::cas<Image>(m_contenu);
    return i ? ApercuFichier::mention(i->taille) : QString();
}

QString ModeleApercuFichier::message() const
{
    if (const auto *b = ::cas<Binaire>(m_contenu))
        return Lf(QStringLiteral("Fichier binaire · %@"), ApercuFichier::mention(b->octets));
    if (const auto *a = ::cas<Absent>(m_contenu))
        return a->raison;
    return {};
}

QString ModeleApercuFichier::symboleVide() const
{
    if (::cas<Binaire>(m_contenu))
        return QStringLiteral("shippingbox");
    if (::cas<Absent>(m_contenu))
        return QStringLiteral("questionmark.folder");
    return {};
}

QString ModeleApercuFichier::accessible() const
{
    return Lf(QStringLiteral("Aperçu de %@"), nom());
}

QString ModeleApercuFichier::piedCode() const
{
    return Lf(QStringLiteral("Aperçu coupé à %lld lignes."), qlonglong(ApercuFichier::plafondLignes));
}

QString ModeleApercuFichier::piedTable() const
{
    return Lf(QStringLiteral("Les %lld premières lignes."), qlonglong(ApercuFichier::plafondRangees));
}
