#include "shell/Crochet.h"

#include <QSet>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace {

struct Inscrit {
    const char *nom;
    RegistreCrochets::Vide vide;
    quint64 rang;
};

struct Registre {
    std::mutex verrou;
    std::unordered_map<const void *, Inscrit> crochets;
    quint64 rangs = 0;
};

// Never destroyed: hooks of objects that outlive main() leave it at exit.
Registre &registre()
{
    static auto *r = new Registre;
    return *r;
}

} // namespace

namespace RegistreCrochets {

void inscrire(const void *crochet, const char *nom, Vide vide)
{
    Registre &r = registre();
    const std::lock_guard garde(r.verrou);
    r.crochets.insert_or_assign(crochet, Inscrit{nom, vide, ++r.rangs});
}

void retirer(const void *crochet)
{
    Registre &r = registre();
    const std::lock_guard garde(r.verrou);
    r.crochets.erase(crochet);
}

quint64 marque()
{
    Registre &r = registre();
    const std::lock_guard garde(r.verrou);
    return r.rangs;
}

QStringList vides(quint64 depuis)
{
    Registre &r = registre();
    QSet<QString> noms;
    {
        const std::lock_guard garde(r.verrou);
        for (const auto &[crochet, inscrit] : r.crochets)
            if (inscrit.rang > depuis && inscrit.vide(crochet))
                noms.insert(QString::fromLatin1(inscrit.nom));
    }
    QStringList liste(noms.begin(), noms.end());
    std::sort(liste.begin(), liste.end());
    return liste;
}

} // namespace RegistreCrochets
