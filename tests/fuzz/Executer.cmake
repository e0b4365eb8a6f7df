# Runs one fuzz target for SECONDES seconds: its seeds (read only) and the inputs earlier runs
# found (kept in the build folder, where the new ones go). A crash, a hang past 10 s or more
# than 2 GiB of memory fails the test; the input that did it is left in artefacts/<cible>/.
set(corpus ${DOSSIER}/corpus/${CIBLE})
set(artefacts ${DOSSIER}/artefacts/${CIBLE})
file(MAKE_DIRECTORY ${corpus} ${artefacts})
execute_process(
  COMMAND ${DOSSIER}/fuzz-${CIBLE} -max_total_time=${SECONDES} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix=${artefacts}/ ${corpus} ${GRAINES}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "fuzz-${CIBLE} a échoué (code ${code}) : l'entrée fautive est dans ${artefacts}")
endif()
