#include "kit/companions/AppelAppeau.h"

#include "kit/texte/Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QString toRaw(EtatAppeau etat)
{
    return etat == EtatAppeau::besoin ? QStringLiteral("besoin") : QStringLiteral("fini");
}

std::optional<EtatAppeau> etatAppeauFromRaw(const QString &texte)
{
    if (texte == u"besoin")
        return EtatAppeau::besoin;
    if (texte == u"fini")
        return EtatAppeau::fini;
    return std::nullopt;
}

namespace ContratAppeau {

QString texteCourt(const QString &texte, qsizetype max)
{
    // simplified() splits at every QChar::isSpace: tabs, line ends, no-break spaces and the
    // Unicode separators. A cut right after a space would leave it at the end.
    return Graphemes::debut(texte.simplified(), std::max<qsizetype>(max, 0)).trimmed();
}

bool nomTmuxValide(const QString &nom)
{
    if (nom.isEmpty() || nom.size() > 64)
        return false;
    for (const QChar c : nom) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!ascii && u != u'-' && u != u'_')
            return false;
    }
    return true;
}

Sujet sujet(const std::optional<QString> &session, const std::optional<QString> &hote,
            std::optional<EtatAppeau> etat)
{
    Sujet s;
    if (session && nomTmuxValide(*session))
        s.session = session;
    if (hote) {
        const QString h = texteCourt(*hote, 64);
        if (!h.isEmpty())
            s.hote = h;
    }
    if (s.session)
        s.etat = etat;
    return s;
}

std::optional<CibleAppeau> cible(const QVariantMap &infos)
{
    const auto texte = [&](const char *cle) -> std::optional<QString> {
        const QVariant v = infos.value(QLatin1String(cle));
        return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
    };
    const auto session = texte("session");
    if (!session || !nomTmuxValide(*session))
        return std::nullopt;
    CibleAppeau c{*session};
    if (const auto hote = texte("hote"))
        if (QString h = texteCourt(*hote, 64); !h.isEmpty())
            c.hote = h;
    if (const auto etat = texte("etat"))
        c.etat = etatAppeauFromRaw(*etat);
    return c;
}

void Sujet::ecrire(QJsonObject &objet) const
{
    if (session)
        objet.insert(QStringLiteral("session"), *session);
    if (hote)
        objet.insert(QStringLiteral("hote"), *hote);
    if (etat)
        objet.insert(QStringLiteral("etat"), toRaw(*etat));
}

} // namespace ContratAppeau

AppelAppeau::AppelAppeau(const QString &titre, const QString &corps, const std::optional<QString> &session,
                         const std::optional<QString> &hote, std::optional<EtatAppeau> etat, bool urgence)
    : m_titre(ContratAppeau::texteCourt(titre, maxTexte)),
      m_corps(ContratAppeau::texteCourt(corps, maxTexte)), m_urgence(urgence)
{
    const ContratAppeau::Sujet s = ContratAppeau::sujet(session, hote, etat);
    m_session = s.session;
    m_hote = s.hote;
    m_etat = s.etat;
}

std::optional<QByteArray> AppelAppeau::corpsJSON() const
{
    QJsonObject o{{QStringLiteral("titre"), m_titre},
                  {QStringLiteral("corps"), m_corps},
                  {QStringLiteral("urgence"), m_urgence}};
    ContratAppeau::Sujet{m_session, m_hote, m_etat}.ecrire(o);
    // QJsonObject keeps its members sorted by key.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
