// A finished card leaving the canvas: as text on the clipboard, as a picture, to Slack.
#include "workshop/AtelierStore.h"

#include "kit/fichiers/FichierAtomique.h"
#include "workshop/ModeleCarteGeneree.h"

#include "canvas/TaillesCartes.h"
#include "cardspec/CardRecipeBuilder.h"
#include "cardspec/MoneyDisplay.h"
#include "cardspec/RenduTexteCarte.h"
#include "mcp/MCPManager.h"
#include "mcp/SlackMessage.h"
#include "platform/RevelerFichier.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMetaMethod>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

CardSpec pourAffichage(const GenerativeCardModel &c)
{
    SourceCatalogue catalogue = SourceCatalog::builtin();
    if (c.recipe)
        catalogue.append(EtalMaterializer::declaredCatalog(c.recipe->rowMaps));
    return MoneyDisplay::format(std::get<CardSpec>(c.state), catalogue);
}

} // namespace

QString AtelierStore::nomImage(const QString &titre, const QDateTime &quand)
{
    return QStringLiteral("Carte-") + slug(titre) + u'-' + quand.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmm"))
           + QStringLiteral(".png");
}

QString AtelierStore::sansMotsDePartage(const QString &phrase)
{
    // The words that say how to share name no card: « exporte la carte en image » with one
    // card on the canvas means that card.
    static const QSet<QString> motsDePartage{
        "exporte", "exporter", "enregistre", "enregistrer", "sauvegarde", "sauvegarder", "telecharge", "telecharger",
        "export",  "save",     "download",   "copie",      "copier",     "copy",       "image",      "png",
        "texte",   "text",     "envoie",     "envoyer",    "poste",      "poster",     "publie",     "publier",
        "partage", "partager", "transmets",  "send",       "post",       "publish",    "share",      "slack",
        "as",      "an",       "to"};
    QStringList gardes;
    for (const QString &m : words(phrase))
        if (!motsDePartage.contains(m))
            gardes.append(m);
    return gardes.join(u' ');
}

bool AtelierStore::applyShareCommand(ShareIntent::Kind kind, const QString &target)
{
    const auto i = resolveInstrument(sansMotsDePartage(target), false);
    if (!i)
        return missInstrument();
    return partager(*i, kind, target);
}

void AtelierStore::partagerCarte(const QString &id, const QString &kind)
{
    const auto i = indexDe(QUuid::fromString(id));
    if (!i)
        return;
    const ShareIntent::Kind k = kind == u"image"   ? ShareIntent::Kind::image
                                : kind == u"slack" ? ShareIntent::Kind::slack
                                                   : ShareIntent::Kind::copy;
    partager(*i, k, instrumentTitle(*i));
}

bool AtelierStore::partager(int index, ShareIntent::Kind kind, const QString &target)
{
    if (!std::holds_alternative<CardSpec>(m_cartes.at(index).state))
        return missInstrument();
    const GenerativeCardModel &c = m_cartes.at(index);
    const CardSpec affichee = pourAffichage(c);
    switch (kind) {
    case ShareIntent::Kind::image:
        exportCardImage(c.id);
        return true;
    case ShareIntent::Kind::copy: {
        if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            gui->clipboard()->clear();
            gui->clipboard()->setText(SpecTextRenderer::render(affichee));
        }
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Carte copiée en texte : %@"), affichee.title));
        app.say(L(QStringLiteral("C'est copié.")));
        app.showToast(Lf(QStringLiteral("Copié — %@"), affichee.title));
        return true;
    }
    case ShareIntent::Kind::slack: {
        const auto outil = app.mcp().tool(QStringLiteral("slack.slack_post_message"));
        if (!outil || outil->id() != QStringLiteral("slack.slack_post_message")) {
            app.addHistory(QStringLiteral("•"),
                           L(QStringLiteral("Partage Slack : slack_post_message n'est pas branché.")));
            app.say(L(QStringLiteral("Slack n'est pas branché.")));
            app.showToast(L(QStringLiteral("Slack n'est pas branché")));
            return true;
        }
        const QString texte = SpecTextRenderer::render(affichee);
        app.addHistory(QStringLiteral("⟳"),
                       Lf(QStringLiteral("Partage de la carte « %@ » sur Slack…"), affichee.title));
        // The post itself waits for the user's green light.
        SlackMessage::resolveSlackMessage(app, *outil, target, QStringLiteral("partager la carte ") + affichee.title,
                                          texte);
        return true;
    }
    }
    return true;
}

void AtelierStore::exportCardImage(const QUuid &id)
{
    const GenerativeCardModel *c = carte(id);
    if (!c || !std::holds_alternative<CardSpec>(c->state)) {
        app.showToast(L(QStringLiteral("Rien à exporter — la carte n'est pas prête")));
        return;
    }
    const QSizeF taille = TaillesCartes::tailleRangee(app, noeudId(id));
    if (rendreImage) {
        ecrireImage(id, rendreImage(*c, taille));
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&AtelierStore::imageDemandee))) {
        emit imageDemandee(id.toString(QUuid::WithoutBraces).toUpper(), QVariant::fromValue(*c), taille.width(),
                           taille.height());
        return;
    }
    ecrireImage(id, QImage());
}

void AtelierStore::imageRendue(const QString &id, const QImage &image) { ecrireImage(QUuid::fromString(id), image); }

void AtelierStore::ecrireImage(const QUuid &id, const QImage &image)
{
    const GenerativeCardModel *c = carte(id);
    if (!c || !std::holds_alternative<CardSpec>(c->state)) {
        app.showToast(L(QStringLiteral("Rien à exporter — la carte n'est pas prête")));
        return;
    }
    QByteArray png;
    QBuffer tampon(&png);
    if (image.isNull() || !tampon.open(QIODevice::WriteOnly) || !image.save(&tampon, "PNG")) {
        app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Export image : rendu impossible")));
        app.showToast(L(QStringLiteral("Export impossible")));
        return;
    }
    const QString titre = pourAffichage(*c).title;
    const QString nom = nomImage(titre, app.horloge().maintenant());
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString chemin = QDir(dossier).filePath(nom);
    // The folder is the user's: a missing one is said, not made.
    QString erreur;
    if (dossier.isEmpty() || !QDir(dossier).exists()) {
        erreur = L(QStringLiteral("le dossier Téléchargements n'existe pas"));
    } else {
        QSaveFile f(chemin);
        if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly) || f.write(png) != png.size() || !f.commit())
            erreur = f.errorString();
    }
    if (!erreur.isEmpty()) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Enregistrement image : %@"), erreur));
        app.showToast(L(QStringLiteral("Enregistrement impossible")));
        return;
    }
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Image enregistrée : %@"), nom));
    app.say(L(QStringLiteral("Image dans vos téléchargements.")));
    app.showToast(Lf(QStringLiteral("Image dans Téléchargements — %@"), nom));
    if (reveler)
        reveler(chemin);
    else
        RevelerFichier::reveler(chemin);
}
