#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One thing worth saying about an agent: it finished, or it needs the user.
struct EvenementAnnonce {
    enum class Genre { fini, besoin };
    QString agent;
    Genre genre = Genre::fini;
    std::optional<QString> titre;
    QString scene;
    bool aLEcran = true;
};

// The texts of task announcements: a line for toasts and history, a paragraph to speak.
// Pure functions of the events and the interface language.
namespace AnnoncesTaches {
QString enumerer(const QStringList &noms);
QString scenePrecision(const EvenementAnnonce &e);
QString ligne(const QList<EvenementAnnonce> &evenements);
} // namespace AnnoncesTaches

namespace PhrasesRepli {
QStringList bouts(const QList<EvenementAnnonce> &evenements);
QString phrase(const QList<EvenementAnnonce> &evenements);
} // namespace PhrasesRepli
