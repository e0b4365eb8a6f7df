#include "mcp/MCPHumanize.h"

#include "kit/texte/Graphemes.h"
#include "shell/Traduction.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace MCPHumanize {

namespace {

const QHash<QString, QString> &catalog()
{
    static const QHash<QString, QString> titres{
        {QStringLiteral("slack_post_message"), QStringLiteral("Message Slack")},
        {QStringLiteral("slack_get_users"), QStringLiteral("Membres Slack")},
        {QStringLiteral("slack_get_channel_history"), QStringLiteral("Historique d'un canal Slack")},
        {QStringLiteral("slack_list_channels"), QStringLiteral("Canaux Slack")},
        {QStringLiteral("portfolio_summary"), QStringLiteral("Synthèse du portefeuille")},
        {QStringLiteral("find_anomalies"), QStringLiteral("Anomalies détectées")},
        {QStringLiteral("fees_total"), QStringLiteral("Total des frais")},
        {QStringLiteral("token_detail"), QStringLiteral("Détail d'un actif")},
        {QStringLiteral("token_history"), QStringLiteral("Historique d'un actif")},
        {QStringLiteral("list_fiches"), QStringLiteral("Fiches disponibles")},
        {QStringLiteral("list_stock"), QStringLiteral("Inventaire")},
        {QStringLiteral("get_stock"), QStringLiteral("Détail d'un stock")},
        {QStringLiteral("low_stock_report"), QStringLiteral("Alertes de stock bas")},
        {QStringLiteral("reserve_stock"), QStringLiteral("Réserver du stock")},
        {QStringLiteral("release_stock"), QStringLiteral("Libérer du stock")},
        {QStringLiteral("recherche"), QStringLiteral("Recherche Notion")},
    };
    return titres;
}

const QHash<QString, QString> &keyCatalog()
{
    static const QHash<QString, QString> libelles{
        {QStringLiteral("amount"), QStringLiteral("Montant")},
        {QStringLiteral("customer"), QStringLiteral("Client")},
        {QStringLiteral("currency"), QStringLiteral("Devise")},
        {QStringLiteral("reason"), QStringLiteral("Motif")},
        {QStringLiteral("channel"), QStringLiteral("Canal")},
        {QStringLiteral("text"), QStringLiteral("Message")},
        {QStringLiteral("message"), QStringLiteral("Message")},
        {QStringLiteral("user"), QStringLiteral("Destinataire")},
        {QStringLiteral("summary"), QStringLiteral("Résumé")},
        {QStringLiteral("description"), QStringLiteral("Description")},
        {QStringLiteral("priority"), QStringLiteral("Priorité")},
        {QStringLiteral("labels"), QStringLiteral("Étiquettes")},
        {QStringLiteral("comment"), QStringLiteral("Commentaire")},
        {QStringLiteral("symbol"), QStringLiteral("Actif")},
        {QStringLiteral("token"), QStringLiteral("Actif")},
        {QStringLiteral("quantity"), QStringLiteral("Quantité")},
        {QStringLiteral("sku"), QStringLiteral("Référence")},
        {QStringLiteral("query"), QStringLiteral("Recherche")},
        {QStringLiteral("title"), QStringLiteral("Titre")},
        {QStringLiteral("name"), QStringLiteral("Nom")},
        {QStringLiteral("id"), QStringLiteral("Identifiant")},
    };
    return libelles;
}

struct Nom {
    QString serveur;
    QString outil;
};

Nom split(const QString &qualifie)
{
    const qsizetype point = qualifie.indexOf(u'.');
    if (point < 0)
        return {QString(), qualifie};
    if (point + 1 == qualifie.size())
        return {qualifie.left(point), qualifie};
    return {qualifie.left(point), qualifie.sliced(point + 1)};
}

QString rognerEspaces(const QString &s)
{
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && s.at(debut) == u' ')
        ++debut;
    while (fin > debut && s.at(fin - 1) == u' ')
        --fin;
    return s.sliced(debut, fin - debut);
}

QString words(const QString &nom)
{
    QString sortie;
    QChar precedent;
    bool aPrecedent = false;
    for (const QChar c : nom) {
        if (c == u'_' || c == u'-' || c == u'.') {
            if (!sortie.endsWith(u' '))
                sortie += u' ';
        } else if (c.isUpper() && aPrecedent && precedent != u'_' && precedent != u' ') {
            sortie += u' ';
            sortie += c.toLower();
        } else {
            sortie += c.toLower();
        }
        precedent = c;
        aPrecedent = true;
    }
    return rognerEspaces(sortie);
}

QString generic(const QString &serveur, const QString &nom)
{
    const QString w = words(nom);
    if (!serveur.isEmpty())
        return w.isEmpty() ? capitalizedFirst(serveur) : capitalizedFirst(serveur) + QStringLiteral(" — ") + w;
    if (!w.isEmpty())
        return capitalizedFirst(w);
    if (!nom.isEmpty())
        return capitalizedFirst(nom);
    return L(QStringLiteral("Résultat"));
}

std::optional<QString> titreCatalogue(const QString &outil)
{
    const auto it = catalog().constFind(outil);
    if (it == catalog().cend())
        return std::nullopt;
    return L(*it);
}

QString remplacer(const QString &texte, const QRegularExpression &motif, const std::function<QString(const QRegularExpressionMatch &)> &par)
{
    QString sortie;
    qsizetype apres = 0;
    for (auto it = motif.globalMatch(texte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sortie += texte.mid(apres, m.capturedStart() - apres);
        sortie += par(m);
        apres = m.capturedEnd();
    }
    return sortie + texte.mid(apres);
}

QString espacesEtPonctuation(QString texte)
{
    static const QRegularExpression blancs(QStringLiteral("\\s{2,}"));
    texte.replace(blancs, QStringLiteral(" "));
    texte.replace(QStringLiteral(" ."), QStringLiteral("."));
    texte.replace(QStringLiteral(" ,"), QStringLiteral(","));
    return texte.trimmed();
}

} // namespace

QString capitalizedFirst(const QString &texte)
{
    if (texte.isEmpty())
        return texte;
    const QString premier = Graphemes::debut(texte, 1);
    return premier.toUpper() + texte.sliced(premier.size());
}

QString title(const QString &toolQualified, const std::optional<QString> &intent)
{
    if (intent) {
        const QString i = intent->trimmed();
        if (!i.isEmpty())
            return capitalizedFirst(i);
    }
    const Nom n = split(toolQualified);
    if (const auto t = titreCatalogue(n.outil))
        return *t;
    return generic(n.serveur, n.outil);
}

QString spokenConfirmation(const QString &toolQualified, const std::optional<QString> &resolvedTarget)
{
    const Nom n = split(toolQualified);
    const QString libelle = titreCatalogue(n.outil).value_or(generic(n.serveur, n.outil));
    const QString cible = resolvedTarget.value_or(QString()).trimmed();
    return cible.isEmpty() ? libelle : libelle + QStringLiteral(" — ") + cible;
}

QString keyLabel(const QString &key)
{
    if (const auto it = keyCatalog().constFind(key); it != keyCatalog().cend())
        return L(*it);
    const QString w = words(key);
    return w.isEmpty() ? key : capitalizedFirst(w);
}

QString shortValue(const QString &value)
{
    const QString t = value.trimmed();
    if (Graphemes::compter(t) > 22 && !t.contains(u' ') && !t.contains(u'…')) {
        const QStringList car = Graphemes::liste(t);
        return car.mid(0, 7).join(QString()) + u'…' + car.mid(car.size() - 6).join(QString());
    }
    return value;
}

QString forEar(const QString &texte)
{
    static const QRegularExpression aparte(QStringLiteral("\\s*\\([^()]*\\)"));
    static const QRegularExpression decimales(QStringLiteral("(\\d+)([.,])(\\d{3,})"));
    QString t = texte;
    t.remove(aparte);
    t = remplacer(t, decimales, [](const QRegularExpressionMatch &m) {
        bool ok = false;
        double x = (m.captured(1) + u'.' + m.captured(3)).toDouble(&ok);
        if (!ok)
            x = 0;
        const double arrondi = std::round(x * 100) / 100;
        QString ecrit = QString::asprintf("%.2f", arrondi);
        if (m.captured(2) == u",")
            ecrit.replace(u'.', u',');
        return ecrit;
    });
    return espacesEtPonctuation(t);
}

QString tidyMoney(const QString &texte)
{
    static const QRegularExpression centimes(QStringLiteral("\\s*\\(\\s*\\d[\\d  .,]*\\s*(centimes?|cents?)\\s*\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression euros(QStringLiteral("(\\d)[  .](\\d{2})(\\s*€)"));
    QString t = texte;
    t.remove(centimes);
    t.replace(euros, QStringLiteral("\\1,\\2\\3"));
    return espacesEtPonctuation(t);
}

} // namespace MCPHumanize
