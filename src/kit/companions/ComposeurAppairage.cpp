#include "kit/companions/ComposeurAppairage.h"

#include <QRegularExpression>
#include <QStringList>

namespace ComposeurAppairage {

namespace {

// Standard base64 (RFC 4648 alphabet, padded), nothing else inside.
bool estBase64(const QString &texte)
{
    if (texte.isEmpty() || texte.size() % 4 != 0)
        return false;
    qsizetype remplissage = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c == u'=') {
            ++remplissage;
            continue;
        }
        const bool alphabet = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                              c == u'+' || c == u'/';
        if (!alphabet || remplissage > 0)
            return false;
    }
    if (remplissage > 2)
        return false;
    return QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decodingStatus ==
           QByteArray::Base64DecodingStatus::Ok;
}

} // namespace

std::optional<QString> clePubliqueCourte(const QString &ligne)
{
    const QStringList pieces = ligne.split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    if (!pieces[0].startsWith(QLatin1String("ssh-")) && !pieces[0].startsWith(QLatin1String("ecdsa-")))
        return std::nullopt;
    if (!estBase64(pieces[1]))
        return std::nullopt;
    return pieces[0] + u' ' + pieces[1];
}

namespace {

// Spaces, tabs and the other space separators; line breaks stay.
QString rognerHorizontal(const QString &texte)
{
    const auto horizontal = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && horizontal(texte[debut]))
        ++debut;
    while (fin > debut && horizontal(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

} // namespace

ChargeAppairage composer(const QString &utilisateur, const std::optional<QString> &lan,
                         const std::optional<QString> &tailscale, const QStringList &clesHote,
                         const QList<HoteSSH> &hotesDeclares, const std::optional<QString> &cle,
                         const std::optional<ChargeAppairage::AppeauAppairage> &appeau)
{
    const QString qui = rognerHorizontal(utilisateur);
    const std::optional<QStringList> cles = clesHote.isEmpty() ? std::nullopt : std::optional(clesHote);
    QList<ChargeAppairage::HoteAppairage> hotes;
    for (const auto &[nom, adresse] : {std::pair{nomMac, lan}, std::pair{nomMacTailscale, tailscale}})
        if (adresse && !adresse->isEmpty() && !qui.isEmpty())
            hotes.append({nom, qui + u'@' + *adresse, std::nullopt, cles});
    for (const HoteSSH &h : hotesDeclares) {
        if (h.nom == nomMac || h.nom == nomMacTailscale)
            continue;
        hotes.append({h.nom, h.destination, h.options.isEmpty() ? std::nullopt : std::optional(h.options),
                      std::nullopt});
    }
    ChargeAppairage charge;
    if (const QString k = cle.value_or(QString()).trimmed(); !k.isEmpty())
        charge.cle = k + u'\n';
    if (!hotes.isEmpty())
        charge.hotes = hotes;
    charge.appeau = appeau;
    return charge;
}

QStringList clesHoteAEmporter(const std::optional<QString> &ed25519, const std::optional<QString> &ecdsa,
                              const std::optional<QString> &rsa, const ChargeAppairage &chargeSansCles)
{
    QStringList cles;
    for (const auto *candidat : {&ed25519, &ecdsa, &rsa})
        if (*candidat)
            if (const auto courte = clePubliqueCourte(**candidat))
                cles.append(*courte);
    // Every host carries the keys in the trial, which overestimates the final payload.
    while (cles.size() >= 2) {
        ChargeAppairage essai = chargeSansCles;
        if (essai.hotes)
            for (auto &h : *essai.hotes)
                h.clesHote = cles;
        const auto texte = essai.encoder();
        if (!texte || texte->toUtf8().size() <= ChargeAppairage::octetsMax)
            break;
        cles.removeLast();
    }
    return cles;
}

} // namespace ComposeurAppairage

namespace AuthorizedKeys {

std::optional<QString> ajouter(const QString &cle, const QString &texte)
{
    const auto courte = ComposeurAppairage::clePubliqueCourte(cle);
    if (!courte)
        return std::nullopt;
    static const QRegularExpression finDeLigne(QStringLiteral("\\r\\n|[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    for (const QString &ligne : texte.split(finDeLigne, Qt::SkipEmptyParts))
        if (ComposeurAppairage::clePubliqueCourte(ligne) == courte)
            return std::nullopt;
    QString nouveau = texte;
    if (!nouveau.isEmpty() && !nouveau.endsWith(u'\n'))
        nouveau += u'\n';
    return nouveau + *courte + u' ' + commentaire + u'\n';
}

} // namespace AuthorizedKeys
