#include "kit/voice/MondeFrais.h"

namespace MondeFrais {

bool doitRafraichir(const MondeVoix &courant, const MondeVoix &nouveau)
{
    return !(courant == nouveau);
}

} // namespace MondeFrais
