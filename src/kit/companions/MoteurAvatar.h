#pragma once

#include "kit/companions/GeometrieAvatar.h"

#include <limits>

// Brings the companion to life: springs between poses and silhouettes, expressions changed at
// moments drawn from the mood and style, blinks, gaze, breathing and sway. Deterministic for a
// seed and a sequence of calls.
class MoteurAvatar {
public:
    MoteurAvatar(HumeurCompagnon humeur, std::uint64_t graine);

    void appliquer(HumeurCompagnon humeur);
    void adopter(ExpressionAvatar e); // now; the next change stays as scheduled
    void cligner();
    void avancer(double secondes);
    RenduAvatar rendu() const;

    HumeurCompagnon humeur() const { return humeur_; }
    ExpressionAvatar expression() const { return expression_; }
    const StyleCompagnon &style() const { return style_; }
    void setStyle(const StyleCompagnon &style);

    double raideur = 13;
    double amorti = 0.78;
    QPointF cible; // where it looks: x right, y down
    bool immobile = false;

    // Read by tests and tools.
    double horloge() const { return horloge_; }
    double progression() const { return t_; }
    double progressionSilhouette() const { return st_; }
    SilhouetteAvatar silhouetteDepuis() const { return siDepuis_; }
    SilhouetteAvatar silhouetteVers() const { return siVers_; }
    double prochaineExpression() const { return prochaineExpression_; }
    double prochainClignement() const { return prochainClignement_; }
    std::optional<double> clignementDebut() const { return clignementDebut_; }
    // How open the eyes are right now under the blink (1: not blinking).
    double facteurClignement() const;

private:
    SilhouetteAvatar silhouettePour(ExpressionAvatar e) const;
    void planifierExpression();
    void planifierClignement();

    PoseAvatar depuis_, vers_;
    double t_ = 1, vitesse_ = 0;
    SilhouetteAvatar siDepuis_ = SilhouetteAvatar::squircle, siVers_ = SilhouetteAvatar::squircle;
    double st_ = 1, sVitesse_ = 0;
    double horloge_ = 0;
    std::optional<double> clignementDebut_;
    double prochainClignement_ = std::numeric_limits<double>::infinity();
    double prochaineExpression_ = std::numeric_limits<double>::infinity();
    TirageAvatar tirage_;
    HumeurCompagnon humeur_;
    ExpressionAvatar expression_ = ExpressionAvatar::neutre;
    QPointF regard_;
    StyleCompagnon style_ = StyleCompagnon::normal();
};
