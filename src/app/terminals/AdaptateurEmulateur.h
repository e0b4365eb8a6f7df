#pragma once

#include "terminals/SurfaceTerminal.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>

struct ThemeCouleurs;
class EcranTerminal;
class ProcessusPty;
class VueEmulateur;

// What a terminal is drawn with: the theme in force and the terminal face.
struct ApparenceTerminal {
    const ThemeCouleurs *theme = nullptr;
    QFont police;
};

// The surface that runs a real terminal: a child on a pty, its screen parsed by the model,
// drawn by a Qt Quick item the surface owns for its whole life (a hidden window keeps its
// terminal running and its screen).
class AdaptateurEmulateur : public QObject, public SurfaceTerminal {
    Q_OBJECT
public:
    static constexpr int largeurInitiale = 640;
    static constexpr int hauteurInitiale = 400;

    explicit AdaptateurEmulateur(QObject *parent = nullptr);
    // Drawn from the start in the theme and face in force, and again at every
    // "wx.themeCouleurs" notice (a theme change or a new face choice).
    AdaptateurEmulateur(std::function<ApparenceTerminal()> apparence, QObject *parent = nullptr);
    ~AdaptateurEmulateur() override;

    std::optional<qint32> pid() const override;
    std::optional<qint32> pidEnCours() const override;
    void demarrer(const ConfigTerminal &config, std::function<void(const EtatTerminal &)> quandEtat) override;
    void ecrire(const QString &texte) override;
    void afficherApercu(const QByteArray &png, std::optional<int> colonnes) override;
    GrilleTerminal grille() const override;
    QString tampon() const override;
    void rattraper() override;
    bool collageEncadre() const override;
    void prendreLeClavier() override;
    void renoncerAuClavier() override { ++m_prises; }
    void surPriseDeClavier(std::function<void()> action) override;
    void surCollageImage(std::function<bool()> action) override;
    void surCheminClique(std::function<void(const QString &)> action) override;
    void terminer(bool force) override;

    EtatTerminal etat() const { return m_etat; }
    QString titreHote() const { return m_titreHote; }
    VueEmulateur *vue() const { return m_vue; }
    EcranTerminal *ecran() const { return m_ecran; }

    // Font and colours, at creation and whenever the theme or the face changes. The font
    // is replaced only when its family or style changes, not for a size alone; a palette
    // without sixteen ANSI colours leaves the emulator's own.
    void appliquerPolice(const QFont &police);
    void appliquerCouleursTheme(const ThemeCouleurs &theme);

private:
    void signaler(const EtatTerminal &etat);
    void appliquerApparence();

    EcranTerminal *m_ecran = nullptr;
    ProcessusPty *m_pty = nullptr;
    VueEmulateur *m_vue = nullptr;
    quint64 m_prises = 0; // takes of the keyboard given up so far
    EtatTerminal m_etat = EtatsTerminal::Demarrage{};
    std::function<void(const EtatTerminal &)> m_quandEtat;
    QString m_titreHote;
    std::function<ApparenceTerminal()> m_apparence;
};
