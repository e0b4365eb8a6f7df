#pragma once

#include <functional>

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the dynamic submenus show of other subsystems (themes, brains, voices, keys, tmux).
// Those subsystems fill it in; until they do, SourcesMenuParDefaut shows what can be known here.
class SourcesMenu
{
public:
    struct Theme
    {
        QString id;
        QString nom;
        bool sombre = true;
        bool operator==(const Theme &) const = default;
    };
    struct Cerveau
    {
        QString id;
        bool disponible = false;
        // The tool is there but has no login nor key to reach its vendor.
        bool connecte = true;
        bool operator==(const Cerveau &) const = default;
    };
    struct Fournisseur
    {
        QString id;
        QString titre;
        QString cleEnv;
        QString editeur;
        bool operator==(const Fournisseur &) const = default;
    };
    struct OffreFournisseur
    {
        Fournisseur fournisseur;
        bool clePresente = false;
        bool operator==(const OffreFournisseur &) const = default;
    };
    struct Registre
    {
        QString id;
        QString titre;
        QString detail;
        bool muet = false;        // after its file's block is applied
        bool blocIntegre = false; // has a built-in text block
        bool operator==(const Registre &) const = default;
    };
    struct AnnoncesTaches
    {
        QString titre;
        QString detail;
        bool actif = false;
        bool operator==(const AnnoncesTaches &) const = default;
    };

    virtual ~SourcesMenu() = default;

    virtual QList<Theme> themes() const = 0;
    virtual QList<Cerveau> cerveaux() const = 0;
    // Key names available in the environment, the workspace .env file or the keychain.
    virtual QSet<QString> clesPresentes() const = 0;
    virtual std::optional<Fournisseur> fournisseurActif(const QSet<QString> &cles) const = 0;
    virtual QList<OffreFournisseur> offre(const QSet<QString> &cles) const = 0;
    virtual QString sousTitreRealtime(const std::optional<Fournisseur> &actif) const = 0;
    virtual QString titreRegistres() const = 0;
    virtual QList<Registre> registres() const = 0;
    virtual QString registreActif() const = 0;
    // Writes the register's template file when it is missing; returns its path.
    virtual QString preparerRegistre(const QString &id) const = 0;
    virtual AnnoncesTaches annoncesTaches() const = 0;
    virtual bool enConversation() const = 0;
    virtual std::optional<QString> ligneCoutVoixDuJour() const = 0;
    virtual bool tmuxPresent() const = 0;
};

// The kit's named themes; the brains of the router's catalogue; the realtime providers, tones
// and day's cost of the voice; keys from the environment and the key file; tmux on PATH.
class SourcesMenuParDefaut : public SourcesMenu
{
public:
    QList<Theme> themes() const override;
    QList<Cerveau> cerveaux() const override;
    QSet<QString> clesPresentes() const override;
    std::optional<Fournisseur> fournisseurActif(const QSet<QString> &cles) const override;
    QList<OffreFournisseur> offre(const QSet<QString> &cles) const override;
    QString sousTitreRealtime(const std::optional<Fournisseur> &actif) const override;
    QString titreRegistres() const override;
    QList<Registre> registres() const override;
    QString registreActif() const override;
    QString preparerRegistre(const QString &id) const override;
    AnnoncesTaches annoncesTaches() const override;
    bool enConversation() const override { return conversationOuverte && conversationOuverte(); }
    std::optional<QString> ligneCoutVoixDuJour() const override;
    bool tmuxPresent() const override;

    // Whether the cockpit's voice conversation is open; the root view sets it.
    static inline std::function<bool()> conversationOuverte;
};
