#include "support/RouteurChaudDuCas.h"

#include "brains/WarmRouter.h"

// Out of line: the router's header names a turn's result as the forge does.
void wxtest::oublierRouteurChaud()
{
    WarmRouter::shared().oublier();
}
