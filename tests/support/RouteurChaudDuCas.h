#pragma once

namespace wxtest {

// The process-wide warm router given back as new around a case: the engine a case made (its
// claude, its recycle threshold, its child) and the listener of its cockpit never serve the
// next case of the process, nor does a router a case closed.
void oublierRouteurChaud();

struct RouteurChaudDuCas {
    RouteurChaudDuCas() { oublierRouteurChaud(); }
    ~RouteurChaudDuCas() { oublierRouteurChaud(); }
    RouteurChaudDuCas(const RouteurChaudDuCas &) = delete;
    RouteurChaudDuCas &operator=(const RouteurChaudDuCas &) = delete;
};

} // namespace wxtest
