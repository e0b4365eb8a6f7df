#pragma once

#include "workshop/CadreTirets.h"

// The dashed frame of a selected shape: 1 point, 4 on and 4 off, corners of 6.
class CadreSelectionDessin : public TraitColore {
    Q_OBJECT
public:
    using TraitColore::TraitColore;
    void paint(QPainter *p) override;
};
