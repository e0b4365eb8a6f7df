#pragma once

#include "shell/ItemMenu.h"
#include "shell/SourcesMenu.h"

#include <QObject>
#include <QVariantList>

#include <memory>
#include <optional>

// The menu bar's content and verbs. Titles are looked up when a menu is built, so a built menu
// keeps its language until the bar is retitled (on "wx.appLanguageChanged"). Most verbs post an
// app-wide notification or write a setting; check marks are recomputed from the settings each
// time a menu opens.
class MenuActions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList barre READ barreVariant NOTIFY barreChanged)
public:
    static constexpr int tagEcoute = 7710;
    static constexpr int tagSessions = 7711;

    explicit MenuActions(std::shared_ptr<SourcesMenu> sources = {}, QObject *parent = nullptr);

    // Top-level menus, in order: "application", "edition", "connexions", "canvas", "fenetre".
    QList<MenuBarre> barre() const;
    // The content of a top-level menu or of a dynamic submenu ("Thème", "Cerveau", "Voix",
    // "Langue", anything else: connections), built now from the current settings.
    QList<ItemMenu> contenu(const QString &id);
    // Carries out a verb; `objet` is the item's represented object.
    void declencher(const QString &action, const QVariant &objet = {});

    // The notification a verb posts, with its object; none for the verbs carried out here.
    struct Poste {
        QLatin1StringView nom;
        QVariant charge;
    };
    static std::optional<Poste> poste(const QString &action, const QVariant &objet);

    // The edit commands the Edit menu sends to what holds the keyboard ("undo", "copy"…), and
    // whether `cible` can carry one out now (a text field with a selection to copy).
    Q_INVOKABLE static bool estCommandeEdition(const QString &commande);
    Q_INVOKABLE static bool commandeEditionPossible(QObject *cible, const QString &commande);

    // Every item with a key, for the window's shortcuts: {action, objet, sequences}.
    Q_INVOKABLE QVariantList raccourcis() const;
    Q_INVOKABLE QVariantList contenuVariant(const QString &id);
    Q_INVOKABLE void declencherDepuisVue(const QString &action, const QVariant &objet) { declencher(action, objet); }
    QVariantList barreVariant() const;
    // A text of the views, in the interface language.
    Q_INVOKABLE QString texte(const QString &cle) const;

    // Retitles the bar in the current language (bound to the language notification).
    void reconstruire() { emit barreChanged(); }

    static QString dossierTravail(); // ~/brelvo
    // The language choices' labels, in the order of Langue::toutes, in the interface language.
    static QStringList libellesLangues();

signals:
    void barreChanged();

private:
    QList<ItemMenu> contenuBrut(const QString &id);
    QList<ItemMenu> menuApplication();
    QList<ItemMenu> menuEdition() const;
    QList<ItemMenu> menuCanvas() const;
    QList<ItemMenu> menuFenetre() const;
    QList<ItemMenu> sousMenuTheme() const;
    QList<ItemMenu> sousMenuCerveau() const;
    QList<ItemMenu> sousMenuVoix();
    QList<ItemMenu> sousMenuLangue() const;
    QList<ItemMenu> sousMenuConnexions() const;
    void valider(ItemMenu &item) const;
    // .env or mcp.json of the workspace, created from its example or skeleton when missing.
    void ouvrirFichierReglages(const QString &nom, const QByteArray &squelette);

    std::shared_ptr<SourcesMenu> m_sources;
};
