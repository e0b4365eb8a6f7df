#include "aviary/ModeleDocuments.h"

#include "aviary/MarkdownLite.h"
#include "aviary/MoteurDocuments.h"
#include "aviary/OperationsDocuments.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"

#include <QDesktopServices>
#include <QQuickTextDocument>
#include <QTextDocument>
#include <QUrl>
#include <QVariantMap>

ModeleDocuments::ModeleDocuments(QObject *parent) : QObject(parent) {}

ModeleDocuments::~ModeleDocuments()
{
    if (m_app)
        m_app->documents().demanderPanneau = nullptr;
}

void ModeleDocuments::setApp(AppState *app)
{
    if (m_app == app)
        return;
    disconnect(m_connexion);
    if (m_app)
        m_app->documents().demanderPanneau = nullptr;
    m_app = app;
    if (m_app) {
        m_connexion = connect(&m_app->fenetres(), &FenetresStore::docsChanged, this, &ModeleDocuments::suivre);
        m_app->documents().demanderPanneau = [this] { emit panneauDemande(); };
    }
    suivre();
    emit appChanged();
}

void ModeleDocuments::suivre()
{
    m_liste.suivre(m_app ? m_app->fenetres().docs() : QList<FenetreDoc>());
}

AppState *ModeleDocuments::app() const
{
    return m_app.data();
}

QObject *ModeleDocuments::appObjet() const
{
    return m_app.data();
}

void ModeleDocuments::setAppObjet(QObject *app)
{
    setApp(qobject_cast<AppState *>(app));
}

QVariantList ModeleDocuments::blocs(const QString &texte)
{
    namespace B = MarkdownLite::Bloc;
    QVariantList liste;
    for (const MarkdownLite::BlocMD &b : MarkdownLite::blocs(texte)) {
        QVariantMap m{{"niveau", 0}, {"rang", 0}, {"coche", -1}, {"html", QString()}};
        std::visit(
            [&m](const auto &v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, B::Titre>) {
                    m["genre"] = "titre";
                    m["niveau"] = v.niveau;
                    m["texte"] = v.texte; // a heading is shown as written
                } else if constexpr (std::is_same_v<T, B::Puce>) {
                    m["genre"] = "puce";
                    m["coche"] = v.coche ? int(*v.coche) : -1;
                    m["html"] = MarkdownLite::enLigne(v.texte);
                } else if constexpr (std::is_same_v<T, B::Numero>) {
                    m["genre"] = "numero";
                    m["rang"] = v.rang;
                    m["html"] = MarkdownLite::enLigne(v.texte);
                } else if constexpr (std::is_same_v<T, B::Citation>) {
                    m["genre"] = "citation";
                    m["html"] = MarkdownLite::enLigne(v.texte);
                } else if constexpr (std::is_same_v<T, B::Paragraphe>) {
                    m["genre"] = "paragraphe";
                    m["html"] = MarkdownLite::enLigne(v.texte);
                } else if constexpr (std::is_same_v<T, B::Code>) {
                    m["genre"] = "code";
                    m["texte"] = v.texte;
                } else if constexpr (std::is_same_v<T, B::Schema>) {
                    m["genre"] = "schema";
                    QVariantList segments;
                    for (const MarkdownLite::Segment &s : MarkdownLite::segmentsSchema(v.texte))
                        segments << QVariantMap{{"texte", s.texte}, {"accent", s.accent}};
                    m["segments"] = segments;
                } else if constexpr (std::is_same_v<T, B::Regle>) {
                    m["genre"] = "regle";
                } else {
                    m["genre"] = "vide";
                }
            },
            b);
        liste << m;
    }
    return liste;
}

QString ModeleDocuments::texteDe(const QTextDocument &document)
{
    QString texte = document.toRawText();
    texte.replace(QChar::ParagraphSeparator, u'\n');
    texte.replace(QChar::LineSeparator, u'\n');
    return texte;
}

QString ModeleDocuments::texteEdite(QQuickTextDocument *document)
{
    return document && document->textDocument() ? texteDe(*document->textDocument()) : QString();
}

void ModeleDocuments::basculerMode(const QString &docId)
{
    if (m_app)
        OperationsDocuments::basculerEditionDocument(*m_app, docId);
}

void ModeleDocuments::majTexte(const QString &docId, const QString &texte)
{
    if (m_app)
        OperationsDocuments::majTexteDocument(*m_app, docId, texte);
}

void ModeleDocuments::recharger(const QString &docId)
{
    if (m_app)
        OperationsDocuments::accepterRechargement(*m_app, docId);
}

void ModeleDocuments::fermer(const QString &docId)
{
    if (m_app)
        OperationsDocuments::fermerDocument(*m_app, docId);
}

bool ModeleDocuments::ouvrirLien(const QString &lien)
{
    if (!MarkdownLite::lienOuvrable(lien))
        return false;
    return QDesktopServices::openUrl(QUrl(lien));
}

void ModeleDocuments::ouvrirFichier(const QUrl &url)
{
    if (m_app)
        OperationsDocuments::ouvrirDepuisPanneau(*m_app, url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
}
