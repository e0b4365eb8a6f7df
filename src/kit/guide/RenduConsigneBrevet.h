#pragma once

#include <QList>
#include <QString>

// Cuts a tutorial instruction into plain text, keys to press (⟦…⟧) and words to type or say
// (⟨…⟩). Marks do not nest, and an opener with no closer after it stays plain text.
namespace RenduConsigneBrevet {

struct Morceau {
    enum class Genre { texte, touche, code };
    Genre genre = Genre::texte;
    QString texte;
    bool operator==(const Morceau &) const = default;
};

QList<Morceau> decouper(const QString &consigne);

} // namespace RenduConsigneBrevet
