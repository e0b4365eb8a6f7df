#include "voicesettings/SelecteurVoix.h"

#include "shell/Traduction.h"
#include "voicesettings/ClesVoix.h"

namespace {

QString detailDe(const VoixOfferte &v) { return v.caractere.isEmpty() ? QString() : L(v.caractere); }

} // namespace

namespace TexteSelecteurVoix {

QString titre(const SelectionVoix &s)
{
    if (const auto *d = std::get_if<SelectionVoix::Defaut>(&s.cas))
        return d->voix ? d->voix->nom : L(QStringLiteral("Défaut du fournisseur"));
    if (const auto *c = std::get_if<SelectionVoix::Catalogue>(&s.cas))
        return c->voix.nom;
    return std::get<SelectionVoix::Personnalisee>(s.cas).id;
}

QString sousTitre(const SelectionVoix &s)
{
    if (std::holds_alternative<SelectionVoix::Defaut>(s.cas))
        return L(QStringLiteral("défaut du fournisseur"));
    if (const auto *c = std::get_if<SelectionVoix::Catalogue>(&s.cas))
        return detailDe(c->voix);
    return L(QStringLiteral("voix personnalisée"));
}

} // namespace TexteSelecteurVoix

SelecteurVoix::SelecteurVoix(QObject *parent) : QObject(parent) {}

void SelecteurVoix::setProvider(const RealtimeProvider &p)
{
    m_provider = p;
    emit changed();
}

void SelecteurVoix::setProviderId(const QString &id)
{
    if (const auto p = RealtimeProvider::parId(id))
        setProvider(*p);
}

void SelecteurVoix::setValeur(const QString &v)
{
    m_valeur = v;
    emit changed();
}

void SelecteurVoix::setRequete(const QString &r)
{
    m_requete = r;
    emit changed();
}

void SelecteurVoix::setSaisieLibre(const QString &s)
{
    m_saisieLibre = s;
    emit changed();
}

SelectionVoix SelecteurVoix::selection() const { return CatalogueVoix::selection(m_valeur, m_provider); }

QString SelecteurVoix::titre() const { return TexteSelecteurVoix::titre(selection()); }

QString SelecteurVoix::sousTitre() const { return TexteSelecteurVoix::sousTitre(selection()); }

QString SelecteurVoix::entete() const { return Lf(QStringLiteral("Voix — %@"), m_provider.titre); }

QString SelecteurVoix::compte() const
{
    return Lf(QStringLiteral("%lld voix"), qlonglong(CatalogueVoix::pour(m_provider).size()));
}

bool SelecteurVoix::rechercheVisible() const { return CatalogueVoix::pour(m_provider).size() >= 13; }

bool SelecteurVoix::defautChoisi() const { return std::holds_alternative<SelectionVoix::Defaut>(selection().cas); }

QString SelecteurVoix::detailDefaut() const
{
    const auto v = CatalogueVoix::parId(m_provider.voixParDefaut, m_provider.dialecte);
    return Lf(QStringLiteral("Aucune surcharge — %@ sera employée."), v ? v->nom : m_provider.voixParDefaut);
}

QList<CatalogueVoix::Groupe> SelecteurVoix::groupesFiltres() const
{
    QList<CatalogueVoix::Groupe> l;
    for (CatalogueVoix::Groupe g : CatalogueVoix::groupes(m_provider.dialecte)) {
        g.voix = CatalogueVoix::filtrer(g.voix, m_requete);
        if (!g.voix.isEmpty())
            l.append(g);
    }
    return l;
}

QVariantList SelecteurVoix::groupesVue() const
{
    const SelectionVoix s = selection();
    const auto *choisie = std::get_if<SelectionVoix::Catalogue>(&s.cas);
    QVariantList l;
    for (const CatalogueVoix::Groupe &g : groupesFiltres()) {
        QVariantList voix;
        for (const VoixOfferte &v : g.voix)
            voix.append(QVariantMap{{QStringLiteral("id"), v.id},
                                    {QStringLiteral("nom"), v.nom},
                                    {QStringLiteral("detail"), detailDe(v)},
                                    {QStringLiteral("choisie"), choisie && choisie->voix.id == v.id}});
        l.append(QVariantMap{{QStringLiteral("famille"), L(g.famille).toUpper()}, {QStringLiteral("voix"), voix}});
    }
    return l;
}

QString SelecteurVoix::notice() const
{
    const SelectionVoix s = selection();
    const auto *p = std::get_if<SelectionVoix::Personnalisee>(&s.cas);
    if (!p || m_modeLibre)
        return {};
    return Lf(QStringLiteral("Voix personnalisée posée : %@ — hors catalogue, elle part telle quelle."), p->id);
}

bool SelecteurVoix::poserActif() const { return !ClesVoix::blanc(m_saisieLibre); }

void SelecteurVoix::ouvrir()
{
    m_requete.clear();
    m_modeLibre = false;
    m_ouvert = true;
    emit changed();
}

void SelecteurVoix::fermer()
{
    m_ouvert = false;
    emit changed();
}

void SelecteurVoix::choisirDefaut() { donner(QString()); }

void SelecteurVoix::choisirVoix(const QString &id) { donner(id); }

void SelecteurVoix::autreVoix()
{
    const SelectionVoix s = selection();
    const auto *p = std::get_if<SelectionVoix::Personnalisee>(&s.cas);
    m_saisieLibre = p ? p->id : QString();
    m_modeLibre = true;
    emit changed();
}

void SelecteurVoix::poser()
{
    if (!poserActif())
        return;
    donner(m_saisieLibre);
}

void SelecteurVoix::donner(const QString &texte)
{
    emit choisi(texte.trimmed());
    m_ouvert = false;
    emit changed();
}
